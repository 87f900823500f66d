/*
 * Prints a range of lines in two steps: Layout makes the font, measures it and counts the pages,
 * and RenderPage then draws any one of them from those stored measures. Layout must therefore run
 * first, and again when the range or the device changes. Each row is laid out as cells and drawn
 * in runs of equal style.
 */
#include "brainchild/PageRenderer.h"
#include "brainchild/LineLayout.h"
#include <algorithm>

// The source, the palette and the colouring are not copied and must outlive the renderer; the
// print settings are.
PageRenderer::PageRenderer(LineSource& source, RangeColouring* colouring, const ViewPalette& palette,
                           const PrintSettings& print, unsigned tabSize)
    : m_source(source), m_colouring(colouring), m_palette(palette), m_print(print), m_tabSize(tabSize)
{
}

PageRenderer::~PageRenderer()
{
    if (m_font != nullptr)
        ::DeleteObject(m_font);
}

uint64_t PageRenderer::Layout(HDC dc, const RECT& printable, TextPosition start, TextPosition end)
{
    m_printable = printable;
    m_start = start;
    m_end = end;
    if (m_font != nullptr)
        ::DeleteObject(m_font);
    const int points = m_print.fontSize > 0 ? m_print.fontSize : kDefaultPoints;
    // A negative height asks for the size of the characters rather than of the cell: 10 points at
    // 600 dots an inch give -83.
    const int height = -::MulDiv(points, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    m_font = ::CreateFontA(height, 0, 0, 0, m_print.fontWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                           m_print.fontName.c_str());
    HGDIOBJ old = ::SelectObject(dc, m_font);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, "X", 1, &size);
    ::SelectObject(dc, old);
    m_lineHeight = std::max(1L, metrics.tmHeight);
    m_charWidth = std::max(1L, size.cx > 0 ? size.cx : metrics.tmAveCharWidth);
    // At least one line a page, even on an area lower than a line, keeps the division below from
    // dividing by zero.
    m_linesPerPage = static_cast<uint64_t>(std::max(1L, (printable.bottom - printable.top) / m_lineHeight));
    // An end at the start of a line takes nothing of that line.
    const uint64_t lastLine = end.offset == 0 && end.line > start.line ? end.line - 1 : end.line;
    const uint64_t lines = lastLine - start.line + 1;
    // Rounds up: 61 lines at 60 a page make 2 pages.
    return (lines + m_linesPerPage - 1) / m_linesPerPage;
}

void PageRenderer::RenderPage(HDC dc, uint64_t page)
{
    HGDIOBJ old = ::SelectObject(dc, m_font);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // The same rule as in Layout, so that the pages drawn match the number it gave.
    const uint64_t lastLine = m_end.offset == 0 && m_end.line > m_start.line ? m_end.line - 1 : m_end.line;
    const uint64_t first = m_start.line + page * m_linesPerPage;
    for (uint64_t row = 0; row < m_linesPerPage && first + row <= lastLine; ++row)
        RenderLine(dc, m_printable.top + static_cast<int>(row) * m_lineHeight, first + row);
    ::SelectObject(dc, old);
}

void PageRenderer::RenderLine(HDC dc, int top, uint64_t line)
{
    const size_t columns =
        static_cast<size_t>(std::max(0L, m_printable.right - m_printable.left) / m_charWidth);
    const uint64_t length = m_source.LineLength(line);
    const uint64_t from = line == m_start.line ? std::min(m_start.offset, length) : 0;
    // The offsets are clamped to the line's length, and only the first and last lines of the range
    // are cut by them.
    const uint64_t to = line == m_end.line ? std::min(m_end.offset, length) : length;
    if (to <= from || columns == 0)
        return;
    // At most one byte a column from the line's start is needed to fill the row.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(to - from, columns + 1));
    m_row.Lay(m_source, m_print.syntaxColoring ? m_colouring : nullptr, line, from, want, 0, 0, columns,
              m_tabSize, '?');
    const size_t cells = m_row.count;

    size_t span = 0;
    size_t runStart = 0;
    uint16_t runStyle = 0;
    // One step beyond the last cell draws the final run: styles 0, 0, 3 draw cells 0 and 1 at cell
    // 2, and cell 2 at cell 3.
    for (size_t cell = 0; cell <= cells; ++cell)
    {
        const uint16_t style = cell < cells ? m_row.StyleOf(cell, &span) : 0;
        if (cell > 0 && (cell == cells || style != runStyle))
        {
            const COLORREF text = m_palette.TextOf(runStyle);
            const COLORREF back = m_palette.BackgroundOf(runStyle);
            ::SetTextColor(dc, text);
            // Paper stays white; only a style with a background of its own (a keyword) fills behind its text.
            ::SetBkColor(dc, back);
            ::SetBkMode(dc, back != m_palette.background ? OPAQUE : TRANSPARENT);
            const int x = m_printable.left + static_cast<int>(runStart) * m_charWidth;
            // Explicit advances keep each character on the column grid, whatever widths the font's
            // own glyphs have.
            std::vector<INT> advances(cell - runStart, m_charWidth);
            ::ExtTextOutA(dc, x, top, 0, nullptr, m_row.cells.data() + runStart,
                          static_cast<UINT>(cell - runStart), advances.data());
            runStart = cell;
        }
        runStyle = style;
    }
}
