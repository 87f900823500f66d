// ClsFormattedText: a text with a little markup, laid out in lines of at most a
// given width and painted. The markup: "\n" breaks a line; <b>...</b> is bold;
// <a href="URL">text</a> is a link; "&lt;", "&gt;" and "&amp;" stand for < > &.
// Anything else is shown as written. A link is kept on one line; words wrap.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

class ClsFormattedText
{
  public:
    // The fonts of the three kinds of text (not owned).
    struct Fonts
    {
        HFONT normal = nullptr;
        HFONT bold = nullptr;
        HFONT link = nullptr;
    };
    // A piece of laid-out text: one style on one line.
    struct Piece
    {
        std::string text;
        bool bold = false;
        std::string url; // not empty for a link
        RECT rect = {};
    };

    void Parse(const char* markup);
    // The text without its markup; line breaks as "\n".
    std::string PlainText() const;

    // Places the text in lines of at most maxWidth pixels (a word or link longer
    // than that gets a line of its own); gives the size it takes.
    SIZE Layout(HDC dc, const Fonts& fonts, int maxWidth);
    const std::vector<Piece>& Pieces() const { return m_pieces; }
    // Paints the pieces that are not links (links are windows of their own).
    void Paint(HDC dc, const Fonts& fonts, COLORREF color) const;

  private:
    struct Run
    {
        std::string text;
        bool bold = false;
        std::string url;
        bool lineBreak = false;
    };
    void Append(char c, bool bold, const std::string& url);

    std::vector<Run> m_runs;
    std::vector<Piece> m_pieces;
};
