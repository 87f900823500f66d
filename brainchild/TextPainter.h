// Draws the visible rows of a document: the selection margin, then each row's
// visible columns in the colours of its colouring spans and of the selection, all
// into a back buffer that is copied to the screen at once. Only the rows and
// columns in view are read, laid out and coloured, whatever the size of the file
// or the length of a line.
#pragma once
#include "brainchild/Bookmarks.h"
#include "brainchild/FilterView.h"
#include "brainchild/LineSource.h"
#include "brainchild/RangeColouring.h"
#include "brainchild/RowCells.h"
#include "brainchild/TextNavigation.h"
#include <windows.h>
#include <string>
#include <vector>

// The colours of a view, resolved from its definition and the system's colours.
struct ViewPalette
{
    COLORREF text = RGB(0, 0, 0);
    COLORREF background = RGB(255, 255, 255);
    COLORREF selectionText = RGB(255, 255, 255);
    COLORREF selectionBackground = RGB(0, 0, 128);
    COLORREF margin = RGB(255, 255, 255);
    COLORREF bookmark = RGB(0, 128, 192);
    COLORREF hyperlink = RGB(0, 0, 255);   // the underline of a link
    COLORREF markerText = RGB(96, 96, 96); // the marker of hidden lines in a filtered view
    COLORREF markerBand = RGB(232, 232, 236);
    std::vector<COLORREF> styleText;       // by colouring style
    std::vector<COLORREF> styleBackground; // by colouring style

    COLORREF TextOf(uint16_t style) const { return style < styleText.size() ? styleText[style] : text; }
    COLORREF BackgroundOf(uint16_t style) const
    {
        return style < styleBackground.size() ? styleBackground[style] : background;
    }
};

struct PaintRequest
{
    LineSource* source = nullptr;
    TextNavigator* navigator = nullptr;
    RangeColouring* colouring = nullptr;
    const ViewPalette* palette = nullptr;
    uint64_t topLine = 0;
    uint64_t firstColumn = 0;
    TextPosition selectionStart; // selectionStart <= selectionEnd; equal: nothing selected
    TextPosition selectionEnd;
    unsigned tabSize = 8;
    const Bookmarks* bookmarks = nullptr; // marked in the selection margin
    bool hyperlinks = false;              // links in the visible text are underlined
    // In a filtered view: the rows (source is then the same object); bookmarks are by file line.
    FilterView* rows = nullptr;
};

class TextPainter
{
  public:
    // The selection margin's width in pixels: room for the bookmark marks.
    static constexpr int kMarginWidth = 20;

    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // The font of the text; the stock fixed font when the face cannot be had.
    void SetFont(const std::string& face, int height, int weight);
    void SetMargin(bool shown) { m_margin = shown; }
    int LineHeight() const { return m_lineHeight; }
    int CharWidth() const { return m_charWidth; }
    int MarginWidth() const { return m_margin ? kMarginWidth : 0; }

    // Paints area of a view whose client rectangle is client.
    void Paint(HDC target, const RECT& area, const RECT& client, const PaintRequest& request);

  private:
    void DrawRow(HDC dc, int top, int right, uint64_t line, const PaintRequest& request);
    void DrawBookmark(HDC dc, int top, COLORREF colour);
    // A run of hidden lines: a thin band with its text in a small font.
    void DrawMarker(HDC dc, int top, int right, uint64_t row, const PaintRequest& request);
    // Underlines the cells of the laid-out row (m_row) that belong to a link.
    void UnderlineLinks(HDC dc, int top, COLORREF colour);
    bool EnsureBackBuffer(int width, int height);
    void ReleaseBackBuffer();
    HGDIOBJ Font() const;

    HFONT m_font = nullptr;
    HFONT m_markerFont = nullptr;
    int m_lineHeight = 16;
    int m_charWidth = 8;
    bool m_margin = true;
    char m_controlGlyph = '?';

    HDC m_bufferDc = nullptr;
    HBITMAP m_buffer = nullptr;
    HGDIOBJ m_oldBuffer = nullptr;
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;

    // Per-row work space, kept to spare allocations while painting.
    RowCells m_row;
    std::vector<INT> m_advances;
};
