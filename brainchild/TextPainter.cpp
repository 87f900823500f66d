#include "brainchild/TextPainter.h"
#include "brainchild/LineLayout.h"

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
} // namespace

TextPainter::TextPainter() : m_controlGlyph(ChooseControlGlyph())
{
    m_font = ::CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    HDC screen = ::GetDC(nullptr);
    if (screen != nullptr)
    {
        HGDIOBJ font = m_font != nullptr ? static_cast<HGDIOBJ>(m_font) : ::GetStockObject(ANSI_FIXED_FONT);
        ScopedSelect select(screen, font);
        TEXTMETRICA metrics = {};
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
        ::ReleaseDC(nullptr, screen);
    }
}

TextPainter::~TextPainter()
{
    if (m_font != nullptr)
        ::DeleteObject(m_font);
}

void TextPainter::Paint(HDC target, const RECT& area, const TextBuffer& text, size_t topLine,
                        size_t firstColumn) const
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return;
    HDC memory = ::CreateCompatibleDC(target);
    HBITMAP bitmap = memory != nullptr ? ::CreateCompatibleBitmap(target, width, height) : nullptr;
    if (bitmap == nullptr)
    {
        // Low on GDI resources: draw directly rather than not at all.
        if (memory != nullptr)
            ::DeleteDC(memory);
        DrawRows(target, area, text, topLine, firstColumn);
        return;
    }
    {
        ScopedSelect selectBitmap(memory, bitmap);
        // The memory DC's origin is the area's top-left corner.
        ::SetViewportOrgEx(memory, -area.left, -area.top, nullptr);
        DrawRows(memory, area, text, topLine, firstColumn);
        ::SetViewportOrgEx(memory, 0, 0, nullptr);
        ::BitBlt(target, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    }
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
}

void TextPainter::DrawRows(HDC dc, const RECT& area, const TextBuffer& text, size_t topLine,
                           size_t firstColumn) const
{
    ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    HGDIOBJ font = m_font != nullptr ? static_cast<HGDIOBJ>(m_font) : ::GetStockObject(ANSI_FIXED_FONT);
    ScopedSelect selectFont(dc, font);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::SetBkMode(dc, TRANSPARENT);

    // Only the rows and columns that meet the area are laid out.
    const size_t firstRow = static_cast<size_t>(area.top > 0 ? area.top / m_lineHeight : 0);
    const size_t lastRow = static_cast<size_t>((area.bottom + m_lineHeight - 1) / m_lineHeight);
    const size_t columns = static_cast<size_t>(area.right / m_charWidth + 1);
    for (size_t row = firstRow; row < lastRow; ++row)
    {
        const size_t index = topLine + row;
        if (index >= text.LineCount())
            break;
        TextBuffer::Line line = text.GetLine(index);
        std::string visible =
            LineLayout::VisibleColumns(line.text, line.length, firstColumn, columns, m_controlGlyph);
        if (!visible.empty())
            ::TextOutA(dc, 0, static_cast<int>(row) * m_lineHeight, visible.c_str(),
                       static_cast<int>(visible.size()));
    }
}
