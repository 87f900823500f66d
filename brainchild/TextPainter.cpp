/*
 * Paints the visible rows of a text view with GDI, through an off-screen bitmap when one can be
 * made. SetFont establishes the cell size that the drawing code uses to turn rows and columns into
 * pixels. Paint walks the rows that meet the area and sends each to DrawMarker or DrawRow, adds
 * bookmarks, and finally copies the area to the target. DrawRow lays a line out into m_row, draws
 * it in runs of equal colour, and then UnderlineLinks reads the same m_row, so the layout must
 * come first. Fonts, buffer DC and bitmap belong to the painter and live until replaced or
 * destroyed.
 */
#include "brainchild/TextPainter.h"
#include "brainchild/LinkDetector.h"
#include "brainchild/LineLayout.h"
#include <algorithm>

namespace
{
// A middle dot where the code page has one byte per character; in multi-byte
// code pages 0xB7 may be a lead byte and would swallow the next character.
char ChooseControlGlyph()
{
    CPINFO info = {};
    if (::GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1)
        return static_cast<char>(0xB7);
    return '?';
}

// Selects an object into a DC for one scope.
class ScopedSelect
{
  public:
    ScopedSelect(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(::SelectObject(dc, object)) {}
    ~ScopedSelect() { ::SelectObject(m_dc, m_old); }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

  private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Fills through the opaque background of a zero-length text output, which needs no brush. It
// leaves the DC's background colour changed, so text drawn afterwards sets its own.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    ::SetBkColor(dc, colour);
    ::ExtTextOutA(dc, rect.left, rect.top, ETO_OPAQUE, &rect, "", 0, nullptr);
}

bool Inside(const TextPosition& position, const PaintRequest& request)
{
    // The end is exclusive, so a selection whose start equals its end contains nothing.
    return !(position < request.selectionStart) && position < request.selectionEnd;
}
} // namespace

TextPainter::TextPainter() : m_controlGlyph(ChooseControlGlyph())
{
    // Gives the painter a font and cell size before the first Paint. A negative height asks for
    // the character height instead of the cell height.
    SetFont("Courier New", -13, FW_NORMAL);
}

TextPainter::~TextPainter()
{
    ReleaseBackBuffer();
    if (m_font != nullptr)
        ::DeleteObject(m_font);
    if (m_markerFont != nullptr)
        ::DeleteObject(m_markerFont);
}

HGDIOBJ TextPainter::Font() const
{
    // The stock font stands in when creation failed. It belongs to the system, so only m_font
    // itself is ever deleted.
    return m_font != nullptr ? static_cast<HGDIOBJ>(m_font) : ::GetStockObject(ANSI_FIXED_FONT);
}

void TextPainter::SetFont(const std::string& face, int height, int weight)
{
    if (m_font != nullptr)
        ::DeleteObject(m_font);
    if (m_markerFont != nullptr)
        ::DeleteObject(m_markerFont);
    m_markerFont = nullptr;
    // The cached advances hold the old character width; DrawRow fills them again with the new one.
    m_advances.clear();
    m_font = ::CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, face.c_str());
    HDC screen = ::GetDC(nullptr);
    // Without a screen DC the previous cell size stays in force and there is no marker font, for
    // which DrawMarker falls back to Font().
    if (screen == nullptr)
        return;
    {
        ScopedSelect select(screen, Font());
        TEXTMETRICA metrics = {};
        // Zero sizes are refused because Paint divides by m_lineHeight and DrawRow by m_charWidth.
        if (::GetTextMetricsA(screen, &metrics) && metrics.tmHeight > 0 && metrics.tmAveCharWidth > 0)
        {
            m_lineHeight = metrics.tmHeight;
            m_charWidth = metrics.tmAveCharWidth;
        }
        SIZE size = {};
        // A fixed-pitch font's average width is its one width; measure in case the
        // system substituted a font whose average differs.
        if (::GetTextExtentPoint32A(screen, "X", 1, &size) && size.cx > 0)
            m_charWidth = size.cx;
    }
    ::ReleaseDC(nullptr, screen);
    // Markers stand apart from the text: smaller, in a proportional face.
    m_markerFont = ::CreateFontA(-std::max(8, m_lineHeight * 3 / 4 - 1), 0, 0, 0, FW_NORMAL, TRUE, FALSE,
                                 FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Tahoma");
}

bool TextPainter::EnsureBackBuffer(int width, int height)
{
    // A larger buffer is kept when the window shrinks. After 800 by 600, a request for 400 by 300
    // reuses it, while 900 by 300 replaces it with one of exactly that size.
    if (m_bufferDc != nullptr && width <= m_bufferWidth && height <= m_bufferHeight)
        return true;
    ReleaseBackBuffer();
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
        return false;
    m_bufferDc = ::CreateCompatibleDC(screen);
    m_buffer = m_bufferDc != nullptr ? ::CreateCompatibleBitmap(screen, width, height) : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (m_buffer == nullptr)
    {
        // Also clears up the half-made state in which the DC exists but the bitmap does not.
        ReleaseBackBuffer();
        return false;
    }
    // The DC's original bitmap is kept so that it can be put back before ours is deleted.
    m_oldBuffer = ::SelectObject(m_bufferDc, m_buffer);
    m_bufferWidth = width;
    m_bufferHeight = height;
    return true;
}

void TextPainter::ReleaseBackBuffer()
{
    // Deselecting comes first, since a bitmap still selected into a DC can't be deleted.
    if (m_bufferDc != nullptr && m_oldBuffer != nullptr)
        ::SelectObject(m_bufferDc, m_oldBuffer);
    if (m_buffer != nullptr)
        ::DeleteObject(m_buffer);
    if (m_bufferDc != nullptr)
        ::DeleteDC(m_bufferDc);
    m_bufferDc = nullptr;
    m_buffer = nullptr;
    m_oldBuffer = nullptr;
    // With the sizes and handles reset, a second call does nothing and EnsureBackBuffer starts
    // afresh.
    m_bufferWidth = m_bufferHeight = 0;
}

void TextPainter::Paint(HDC target, const RECT& area, const RECT& client, const PaintRequest& request)
{
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0 || area.right <= area.left || area.bottom <= area.top)
        return;
    // Without a back buffer (short of GDI resources) draw directly rather than not at all.
    const bool buffered = EnsureBackBuffer(width, height);
    // The buffer uses the same coordinates as the target, so the drawing below does not depend on
    // which of them it gets.
    HDC dc = buffered ? m_bufferDc : target;
    // Deselected when Paint returns, which leaves SetFont free to delete the font between paints
    // even though the buffer DC lives on.
    ScopedSelect selectFont(dc, Font());
    ::SetBkMode(dc, OPAQUE);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const ViewPalette& palette = *request.palette;

    const int margin = MarginWidth();
    if (margin > 0 && area.left < margin)
        FillSolid(dc, RECT{0, area.top, margin, area.bottom}, palette.margin);

    // Only the rows that meet the area are laid out.
    const int firstRow = std::max(0, static_cast<int>(area.top / m_lineHeight));
    // Rounded up and exclusive, so a row cut by the lower edge is included. With rows of 16 pixels
    // and an area from 20 to 50, firstRow is 1 and lastRow is 65 / 16 = 4, which draws rows 1 to
    // 3.
    const int lastRow = static_cast<int>((area.bottom + m_lineHeight - 1) / m_lineHeight);
    const uint64_t count = request.source->LineCount();
    for (int row = firstRow; row < lastRow; ++row)
    {
        const int top = row * m_lineHeight;
        const uint64_t line = request.topLine + static_cast<uint64_t>(row);
        // The second test catches topLine + row wrapping around. Rows past the end are still
        // filled, because the buffer may hold an earlier picture.
        if (line >= count || line < request.topLine)
        {
            FillSolid(dc, RECT{margin, top, client.right, top + m_lineHeight}, palette.background);
            continue;
        }
        // With a filter, line counts rows of the view while bookmarks are kept by line of the
        // file. Text, selection and layout go on using the row number.
        uint64_t fileLine = line;
        if (request.rows != nullptr)
        {
            const FilterView::RowInfo info = request.rows->Describe(line);
            if (info.kind == FilterView::Kind::Marker)
            {
                DrawMarker(dc, top, client.right, line, request);
                continue;
            }
            fileLine = info.first;
        }
        DrawRow(dc, top, client.right, line, request);
        if (margin > 0 && request.bookmarks != nullptr && request.bookmarks->Has(fileLine))
            DrawBookmark(dc, top, palette.bookmark);
    }
    // Only the area is copied; the rest of the buffer may be out of date.
    if (buffered)
        ::BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, m_bufferDc,
                 area.left, area.top, SRCCOPY);
}

void TextPainter::DrawMarker(HDC dc, int top, int right, uint64_t row, const PaintRequest& request)
{
    const ViewPalette& palette = *request.palette;
    const int margin = MarginWidth();
    FillSolid(dc, RECT{margin, top, right, top + m_lineHeight}, palette.background);
    // The band is inset so that the background shows above and below it: a row 16 pixels high gets
    // an inset of 2 and a band of 12.
    const int inset = std::max(1, m_lineHeight / 6);
    // A marker is shown selected as a whole, and only when the selection goes on into a later row.
    // One that ends within the marker's row leaves it plain.
    const bool selected = request.selectionStart.line <= row && row < request.selectionEnd.line;
    const RECT band = {margin, top + inset, right, top + m_lineHeight - inset};
    FillSolid(dc, band, selected ? palette.selectionBackground : palette.markerBand);
    // At most 160 bytes are shown. The text gets no terminating zero, so its length is passed on
    // to the drawing call.
    char text[160];
    const size_t length = request.source->ReadLine(row, 0, sizeof(text), text);
    ScopedSelect selectFont(dc, m_markerFont != nullptr ? static_cast<HGDIOBJ>(m_markerFont) : Font());
    ::SetTextColor(dc, selected ? palette.selectionText : palette.markerText);
    ::SetBkMode(dc, TRANSPARENT);
    RECT box = band;
    box.left += m_charWidth;
    ::DrawTextA(dc, text, static_cast<int>(length), &box,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SetBkMode(dc, OPAQUE);
}

void TextPainter::DrawBookmark(HDC dc, int top, COLORREF colour)
{
    // A rounded mark in the middle of the margin, a little smaller than the row.
    const int size = std::max(4, std::min(MarginWidth() - 6, m_lineHeight - 4));
    // With a margin of 20 and rows of 16 the size is min(14, 12) = 12, which puts the mark 4
    // pixels from the left and 2 below the row's top.
    const int left = (MarginWidth() - size) / 2;
    const int y = top + (m_lineHeight - size) / 2;
    HBRUSH brush = ::CreateSolidBrush(colour);
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    // The guards are confined to this block, so brush and pen are out of the DC before they are
    // deleted.
    if (brush != nullptr && pen != nullptr)
    {
        ScopedSelect selectBrush(dc, brush);
        ScopedSelect selectPen(dc, pen);
        ::RoundRect(dc, left, y, left + size, y + size, 4, 4);
    }
    if (brush != nullptr)
        ::DeleteObject(brush);
    if (pen != nullptr)
        ::DeleteObject(pen);
}

void TextPainter::UnderlineLinks(HDC dc, int top, COLORREF colour)
{
    // The spans are offsets into the row's laid-out bytes, the same base as byteOfCell, so the two
    // can be compared directly.
    const std::vector<LinkSpan> links = LinkDetector::FindAll(m_row.bytes.data(), m_row.got);
    if (links.empty())
        return;
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    if (pen == nullptr)
        return;
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const int y = top + m_lineHeight - 1;
    const size_t cells = m_row.count;
    size_t link = 0;
    size_t cell = 0;
    // Cells and links are walked together in one pass, which relies on both being in ascending
    // byte order.
    while (cell < cells && link < links.size())
    {
        const size_t byte = m_row.byteOfCell[cell];
        if (byte >= links[link].start + links[link].length)
        {
            // Only the link advances here; the same cell is then tested against the next one.
            ++link;
            continue;
        }
        if (byte < links[link].start)
        {
            ++cell;
            continue;
        }
        // Gathers the cells of one link into a single line. Several cells may share a byte, so the
        // length is counted in cells, not bytes.
        const size_t from = cell;
        while (cell < cells && m_row.byteOfCell[cell] < links[link].start + links[link].length)
            ++cell;
        const int left = MarginWidth() + static_cast<int>(from) * m_charWidth;
        ::MoveToEx(dc, left, y, nullptr);
        ::LineTo(dc, MarginWidth() + static_cast<int>(cell) * m_charWidth, y);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void TextPainter::DrawRow(HDC dc, int top, int right, uint64_t line, const PaintRequest& request)
{
    const ViewPalette& palette = *request.palette;
    const int margin = MarginWidth();
    const RECT row = {margin, top, right, top + m_lineHeight};
    FillSolid(dc, row, palette.background);
    // The extra column covers one that is only partly visible: 805 pixels at 8 per character give
    // 100 + 1.
    const size_t columns = static_cast<size_t>(std::max(0, right - margin) / m_charWidth + 1);

    // The bytes that make the visible columns: from the one that covers the first
    // column on, at most one byte a column.
    const uint64_t length = request.source->LineLength(line);
    uint64_t byteColumn = 0;
    // When the first visible column falls inside a tab, byteColumn is less than firstColumn; Lay
    // gets both, so the tab can start off to the left.
    const uint64_t first = request.firstColumn == 0
                               ? 0
                               : request.navigator->OffsetAtColumn(line, request.firstColumn, &byteColumn);
    // The inner min keeps the subtraction from wrapping if first lies beyond the length.
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(length - std::min(first, length), columns + 1));
    m_row.Lay(*request.source, request.colouring, line, first, want, byteColumn, request.firstColumn, columns,
              request.tabSize, m_controlGlyph);
    const size_t got = m_row.got;
    const size_t cells = m_row.count;

    // All entries are equal, so each run can use the array from its start. Explicit advances hold
    // the characters on the cell grid whatever widths the font has.
    if (m_advances.size() < cells)
        m_advances.assign(cells, m_charWidth);
    // Declared outside the loop so that StyleOf can carry its place from one cell to the next.
    size_t span = 0;
    size_t runStart = 0;
    uint16_t runStyle = 0;
    bool runSelected = false;
    // The extra pass at cell == cells draws the last run. With 10 cells and a change at 4, cells 0
    // to 3 are drawn at 4 and cells 4 to 9 at 10; an empty row draws nothing.
    for (size_t cell = 0; cell <= cells; ++cell)
    {
        uint16_t style = 0;
        bool selected = false;
        if (cell < cells)
        {
            const uint64_t byte = first + m_row.byteOfCell[cell];
            style = m_row.StyleOf(cell, &span);
            selected = Inside(TextPosition{line, byte}, request);
        }
        if (cell > 0 && (cell == cells || style != runStyle || selected != runSelected))
        {
            const int x = margin + static_cast<int>(runStart) * m_charWidth;
            const RECT box = {x, top, std::min(right, margin + static_cast<int>(cell) * m_charWidth),
                              top + m_lineHeight};
            COLORREF text = palette.TextOf(runStyle);
            COLORREF back = palette.BackgroundOf(runStyle);
            // Selection colours replace both colours of the style, so a selected run looks the
            // same whatever its style.
            if (runSelected)
            {
                text = palette.selectionText;
                back = palette.selectionBackground;
            }
            ::SetTextColor(dc, text);
            ::SetBkColor(dc, back);
            ::ExtTextOutA(dc, x, top, ETO_OPAQUE | ETO_CLIPPED, &box, m_row.cells.data() + runStart,
                          static_cast<UINT>(cell - runStart), m_advances.data());
            runStart = cell;
        }
        runStyle = style;
        runSelected = selected;
    }

    // Comes after the runs, whose opaque boxes would paint over the lines.
    if (request.hyperlinks && got > 0)
        UnderlineLinks(dc, top, palette.hyperlink);

    // A selected line break shows as one selected cell after the line's text.
    const uint64_t count = request.source->LineCount();
    // The break sits at offset length, and the last line has none. The final test makes sure the
    // line's end was laid out, as endColumn is counted from those bytes.
    if (line + 1 < count && Inside(TextPosition{line, length}, request) && first + got >= length)
    {
        const uint64_t endColumn =
            LineLayout::ColumnAfter(m_row.bytes.data(), got, byteColumn, request.tabSize);
        // The first comparison guards the unsigned subtraction. Scrolled to column 10, a line
        // ending at column 14 gets its mark in cell 4, and one ending at column 5 gets none.
        if (endColumn >= request.firstColumn && endColumn - request.firstColumn < columns)
        {
            const int x = margin + static_cast<int>(endColumn - request.firstColumn) * m_charWidth;
            FillSolid(dc, RECT{x, top, std::min(right, x + m_charWidth), top + m_lineHeight},
                      palette.selectionBackground);
        }
    }
}
