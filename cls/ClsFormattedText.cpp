/*
 * Turns markup into runs of one style and then into positioned pieces that can be painted. Parse
 * fills m_runs, Layout measures them and fills m_pieces, and Paint draws those, so the calls go in
 * that order. Layout can be repeated with another width from the same runs, while a new Parse
 * drops the pieces. Paint should get the same fonts as Layout, since the rectangles come from
 * Layout's measurements.
 */
#include "cls/ClsFormattedText.h"
#include <algorithm>
#include <cstring>

namespace
{
// True when text at position starts with prefix, without regard to case.
bool StartsWithNoCase(const char* text, const char* prefix)
{
    size_t length = std::strlen(prefix);
    // strnlen stops at the terminator, so a text shorter than the prefix is compared at its real
    // length and found unequal.
    return ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text, static_cast<int>(strnlen(text, length)),
                            prefix, static_cast<int>(length)) == CSTR_EQUAL;
}

// Reads <a href="URL"> or <a href='URL'> at text; gives the length of the tag.
size_t ParseLinkTag(const char* text, std::string* url)
{
    if (!StartsWithNoCase(text, "<a href="))
        return 0;
    // 8 is the length of the tag's fixed start, so value points at the opening quote.
    const char* value = text + 8;
    char quote = *value;
    if (quote != '"' && quote != '\'')
        return 0;
    const char* end = std::strchr(value + 1, quote);
    if (end == nullptr || end[1] != '>')
        return 0;
    url->assign(value + 1, static_cast<size_t>(end - value - 1));
    // The 2 covers the closing quote and the bracket. With a one-letter URL, value is at 8 and end
    // at 10, which makes the tag 12 characters long.
    return static_cast<size_t>(end + 2 - text);
}

SIZE Extent(HDC dc, const std::string& text)
{
    SIZE size = {0, 0};
    if (!text.empty())
        ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// A link goes before bold, and a missing font falls through to the next choice: a bold link
// without a link font gets the bold font.
HFONT FontOf(const ClsFormattedText::Fonts& fonts, bool bold, bool link)
{
    if (link && fonts.link != nullptr)
        return fonts.link;
    if (bold && fonts.bold != nullptr)
        return fonts.bold;
    return fonts.normal;
}
} // namespace

// Adds to the last run while style and URL stay the same. A line break run is closed to text, so
// the character after it starts a new run.
void ClsFormattedText::Append(char c, bool bold, const std::string& url)
{
    if (m_runs.empty() || m_runs.back().lineBreak || m_runs.back().bold != bold || m_runs.back().url != url)
    {
        Run run;
        run.bold = bold;
        run.url = url;
        m_runs.push_back(run);
    }
    m_runs.back().text += c;
}

void ClsFormattedText::Parse(const char* markup)
{
    m_runs.clear();
    m_pieces.clear();
    if (markup == nullptr)
        return;
    // A depth rather than a flag: nested bold lasts until the outermost tag closes, and a stray
    // closing tag leaves it at 0.
    int bold = 0;
    std::string url;
    for (const char* p = markup; *p != '\0';)
    {
        std::string linkUrl;
        size_t tag = 0;
        // A carriage return is skipped further down, so CR LF gives one line break.
        if (*p == '\n')
        {
            Run lineBreak;
            lineBreak.lineBreak = true;
            m_runs.push_back(lineBreak);
            ++p;
        }
        else if (*p == '\r')
            ++p;
        else if (StartsWithNoCase(p, "<b>"))
        {
            ++bold;
            p += 3;
        }
        else if (StartsWithNoCase(p, "</b>"))
        {
            bold = std::max(0, bold - 1);
            p += 4;
        }
        else if ((tag = ParseLinkTag(p, &linkUrl)) != 0)
        {
            // Links do not nest; a new link tag replaces the URL in force.
            url = linkUrl;
            p += tag;
        }
        else if (StartsWithNoCase(p, "</a>"))
        {
            url.clear();
            p += 4;
        }
        else if (std::strncmp(p, "&lt;", 4) == 0)
        {
            Append('<', bold > 0, url);
            p += 4;
        }
        else if (std::strncmp(p, "&gt;", 4) == 0)
        {
            Append('>', bold > 0, url);
            p += 4;
        }
        else if (std::strncmp(p, "&amp;", 5) == 0)
        {
            // The ampersand made here is not scanned again, so an entity name that follows it
            // stays plain text.
            Append('&', bold > 0, url);
            p += 5;
        }
        else
        {
            Append(*p, bold > 0, url);
            ++p;
        }
    }
}

std::string ClsFormattedText::PlainText() const
{
    std::string text;
    for (const Run& run : m_runs)
        text += run.lineBreak ? std::string("\n") : run.text;
    return text;
}

SIZE ClsFormattedText::Layout(HDC dc, const Fonts& fonts, int maxWidth)
{
    // A pen at (x, y) moves over the runs, plain text going in word by word and a link as one
    // unit. The width returned leaves out the spaces at a line's end.
    m_pieces.clear();
    HGDIOBJ oldFont = ::SelectObject(dc, fonts.normal);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    // Every line gets the height of the normal font, whatever fonts its pieces use.
    const int lineHeight = metrics.tmHeight;
    int x = 0;
    int y = 0;
    int width = 0;
    bool lineHasText = false;
    auto newLine = [&]()
    {
        x = 0;
        y += lineHeight;
        lineHasText = false;
    };
    // Adds a word (or a whole link) with the spaces that follow it; the spaces do
    // not count when deciding whether the word still fits on the line.
    auto place = [&](const Run& run, const std::string& word, const std::string& spaces)
    {
        ::SelectObject(dc, FontOf(fonts, run.bold, !run.url.empty()));
        int wordWidth = Extent(dc, word).cx;
        // With maxWidth 100 and the pen at 70, a word of 30 stays and one of 31 wraps. The
        // lineHasText test keeps a word that is too wide for any line from leaving an empty line
        // before it.
        if (lineHasText && x + wordWidth > maxWidth)
            newLine();
        if (!lineHasText && word.empty())
            return; // spaces at the start of a wrapped line are dropped
        std::string text = word + (run.url.empty() ? spaces : std::string());
        int textWidth = Extent(dc, text).cx;
        Piece* last = m_pieces.empty() ? nullptr : &m_pieces.back();
        // Words of one style on one line grow into a single piece. Links stay apart, because a
        // link piece carries its own URL and rectangle.
        bool joins = last != nullptr && lineHasText && last->rect.top == y && last->bold == run.bold &&
                     last->url.empty() && run.url.empty();
        if (joins)
        {
            // The joined text is measured again as a whole, since Paint draws it with one call.
            last->text += text;
            last->rect.right = last->rect.left + Extent(dc, last->text).cx;
        }
        else
        {
            Piece piece;
            piece.text = text;
            piece.bold = run.bold;
            piece.url = run.url;
            piece.rect = {x, y, x + textWidth, y + lineHeight};
            m_pieces.push_back(piece);
        }
        x = m_pieces.back().rect.right;
        width = std::max<int>(width, x - (run.url.empty() ? Extent(dc, spaces).cx : 0));
        lineHasText = true;
        if (!run.url.empty() && !spaces.empty())
            x += Extent(dc, spaces).cx;
    };

    bool anyText = false;
    for (const Run& run : m_runs)
    {
        if (run.lineBreak)
        {
            newLine();
            continue;
        }
        anyText = true;
        if (!run.url.empty())
        {
            // Passed whole, so the spaces inside a link give no place to wrap.
            place(run, run.text, std::string());
            continue;
        }
        size_t i = 0;
        while (i < run.text.size())
        {
            size_t wordEnd = run.text.find(' ', i);
            if (wordEnd == std::string::npos)
                wordEnd = run.text.size();
            // For "ab", two spaces and "cd", the first pass has wordEnd 2 and spaceEnd 4, the
            // second starts at 4 and ends at 6. A run that begins with spaces gives an empty word
            // first.
            size_t spaceEnd = run.text.find_first_not_of(' ', wordEnd);
            if (spaceEnd == std::string::npos)
                spaceEnd = run.text.size();
            place(run, run.text.substr(i, wordEnd - i), run.text.substr(wordEnd, spaceEnd - wordEnd));
            i = spaceEnd;
        }
    }
    ::SelectObject(dc, oldFont);
    // y is the top of the last line, so one more line is added: two lines of height 16 end with y
    // at 16 and give 32. No runs at all give 0.
    int height = anyText || !m_runs.empty() ? y + lineHeight : 0;
    return {width, height};
}

void ClsFormattedText::Paint(HDC dc, const Fonts& fonts, COLORREF color) const
{
    // Selected here to learn the caller's font, which is put back at the end along with the mode
    // and color.
    HGDIOBJ oldFont = ::SelectObject(dc, fonts.normal);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, color);
    for (const Piece& piece : m_pieces)
    {
        if (!piece.url.empty())
            continue;
        ::SelectObject(dc, FontOf(fonts, piece.bold, false));
        ::TextOutA(dc, piece.rect.left, piece.rect.top, piece.text.c_str(),
                   static_cast<int>(piece.text.size()));
    }
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}
