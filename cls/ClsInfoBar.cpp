/*
 * Paints a window's text over one colour or a gradient built from solid bands. The setters store
 * their value and invalidate the window; the drawing itself happens in Draw, reached through an
 * off-screen canvas on WM_PAINT and directly on WM_PRINTCLIENT. Draw lays down the background,
 * selects a font from CaptionFont and hands the text to the horizontal or the vertical routine,
 * which shortens it and records the result in m_drawnText. Fonts are made on first use and kept
 * until SetFont, OnFinalMessage or the destructor drops them.
 */
#include "cls/ClsInfoBar.h"
#include "cls/ClsPaint.h"
#include <shlwapi.h>
#include <algorithm>

namespace
{
const char kEllipsis[] = "...";

// Works in int so that a falling channel comes out right: from 200 to 100 at step 1 of 4 is 200 +
// (-100 * 1 / 4) = 175. Step 0 gives from and step == steps gives to; steps must not be 0.
BYTE Mix(BYTE from, BYTE to, int step, int steps)
{
    return static_cast<BYTE>(from + (static_cast<int>(to) - static_cast<int>(from)) * step / steps);
}
} // namespace

ClsInfoBar::ClsInfoBar()
    : m_colorFrom(::GetSysColor(COLOR_ACTIVECAPTION)), m_colorTo(::GetSysColor(COLOR_GRADIENTACTIVECAPTION))
{
}

ClsInfoBar::~ClsInfoBar()
{
    DeleteFonts();
}

void ClsInfoBar::OnFinalMessage()
{
    // The handles are null afterwards, so the destructor finds nothing to delete twice and a later
    // draw makes the fonts anew.
    DeleteFonts();
}

void ClsInfoBar::DeleteFonts()
{
    // These two fields hold just the fonts that CaptionFont created. The caller's font and the
    // stock font are returned without being stored, so they are not deleted here.
    if (m_captionFont != nullptr)
        ::DeleteObject(m_captionFont);
    if (m_verticalFont != nullptr)
        ::DeleteObject(m_verticalFont);
    m_captionFont = nullptr;
    m_verticalFont = nullptr;
}

void ClsInfoBar::Redraw() const
{
    // Without a window there is nothing to invalidate, so the setters may be called before
    // attaching. No erase is requested because Draw covers the whole client area.
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void ClsInfoBar::SetGradient(COLORREF colorFrom, COLORREF colorTo)
{
    m_colorFrom = colorFrom;
    m_colorTo = colorTo;
    m_gradient = true;
    Redraw();
}

void ClsInfoBar::SetBackgroundColor(COLORREF color)
{
    m_colorFrom = color;
    m_colorTo = color;
    m_gradient = false;
    Redraw();
}

void ClsInfoBar::SetTextColor(COLORREF color)
{
    m_textColor = color;
    m_hasTextColor = true;
    Redraw();
}

void ClsInfoBar::SetInactiveCaption(bool inactive)
{
    m_inactive = inactive;
    Redraw();
}

COLORREF ClsInfoBar::GetTextColor() const
{
    if (m_hasTextColor)
        return m_textColor;
    return ::GetSysColor(m_inactive ? COLOR_INACTIVECAPTIONTEXT : COLOR_CAPTIONTEXT);
}

void ClsInfoBar::SetVertical(bool vertical)
{
    if (m_vertical == vertical)
        return;
    m_vertical = vertical;
    Redraw();
}

void ClsInfoBar::SetPathMode(bool pathMode)
{
    m_pathMode = pathMode;
    Redraw();
}

void ClsInfoBar::SetFont(HFONT font)
{
    m_userFont = font;
    // The cached vertical font may be a turned copy of the previous font, so it has to go. The
    // caller must keep the new font alive as long as the bar uses it.
    DeleteFonts();
    Redraw();
}

HFONT ClsInfoBar::CaptionFont(bool vertical)
{
    // One cache slot for each direction. The result may also be the caller's font or a stock font,
    // so whoever calls this must not delete it.
    HFONT& made = vertical ? m_verticalFont : m_captionFont;
    if (made != nullptr)
        return made;
    LOGFONTA description = {};
    if (m_userFont != nullptr)
    {
        // Horizontal text can use the caller's font as it is; vertical text needs a turned copy
        // built from its description.
        if (!vertical)
            return m_userFont;
        if (::GetObjectA(m_userFont, sizeof(description), &description) == 0)
            return m_userFont;
    }
    else
    {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof(metrics);
        if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        description = metrics.lfCaptionFont;
    }
    if (vertical)
    {
        // Turned a quarter to the left; only outline fonts turn, so ask for one.
        description.lfEscapement = 900;
        // Angles are in tenths of a degree, so 900 is 90 degrees. GDI's compatible graphics mode
        // expects escapement and orientation to be equal.
        description.lfOrientation = 900;
        description.lfOutPrecision = OUT_TT_PRECIS;
    }
    made = ::CreateFontIndirectA(&description);
    // The fallback is not stored in the slot, so the next call tries to create the font again.
    return made != nullptr ? made : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void ClsInfoBar::DrawBackground(HDC dc, const RECT& rect) const
{
    if (!m_gradient || m_colorFrom == m_colorTo)
    {
        ClsFillSolid(dc, rect, m_colorFrom);
        return;
    }
    // Bands along the text: left to right, or bottom to top when upright. The first
    // band has colorFrom and the last colorTo exactly.
    int span = m_vertical ? rect.bottom - rect.top : rect.right - rect.left;
    if (span <= 0)
        return;
    // A colour channel has 256 values, so more bands would add no smoothness. A bar of 100 pixels
    // gets 100 bands of one pixel.
    int steps = std::min(span, 256);
    for (int step = 0; step < steps; ++step)
    {
        // Each band ends where the next begins, so rounding leaves no gaps: a span of 1000 in 256
        // steps starts with 0 to 3, then 3 to 7, and the last band ends at 1000.
        int begin = span * step / steps;
        int end = span * (step + 1) / steps;
        // Keeps Mix from dividing by zero when the bar is one pixel long; that single band has
        // colorFrom.
        int last = std::max(steps - 1, 1);
        COLORREF color = RGB(Mix(GetRValue(m_colorFrom), GetRValue(m_colorTo), step, last),
                             Mix(GetGValue(m_colorFrom), GetGValue(m_colorTo), step, last),
                             Mix(GetBValue(m_colorFrom), GetBValue(m_colorTo), step, last));
        RECT band = rect;
        if (m_vertical)
        {
            band.bottom = rect.bottom - begin;
            band.top = rect.bottom - end;
        }
        else
        {
            band.left = rect.left + begin;
            band.right = rect.left + end;
        }
        ClsFillSolid(dc, band, color);
    }
}

void ClsInfoBar::DrawHorizontalText(HDC dc, const RECT& rect, char* text, int length)
{
    // Both ways of shortening write into text itself, so it must be a writable buffer, and what it
    // holds after the drawing is what was shown.
    RECT textRect = rect;
    ::InflateRect(&textRect, -kMargin, 0);
    int width = std::max(0, static_cast<int>(textRect.right - textRect.left));
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (m_pathMode)
    {
        // The text buffer holds MAX_PATH characters, as PathCompactPath needs.
        ::PathCompactPathA(dc, text, static_cast<UINT>(width));
        length = static_cast<int>(::lstrlenA(text));
    }
    else
    {
        format |= DT_END_ELLIPSIS | DT_MODIFYSTRING;
    }
    ::DrawTextA(dc, text, length, &textRect, format);
    m_drawnText = text;
}

void ClsInfoBar::DrawVerticalText(HDC dc, const RECT& rect, const char* text, int length)
{
    // GDI measures text as if it were not turned: cx is the length that must fit the bar's height,
    // and cy lies across its width.
    SIZE extent = {};
    ::GetTextExtentPoint32A(dc, text, length, &extent);
    int room = std::max(0, static_cast<int>(rect.bottom - rect.top) - 2 * kMargin);
    std::string shown(text, static_cast<size_t>(length));
    if (extent.cx > room)
    {
        // Cut at the end with an ellipsis, as the horizontal text is.
        SIZE ellipsis = {};
        ::GetTextExtentPoint32A(dc, kEllipsis, 3, &ellipsis);
        // The ellipsis gets its room first: with 100 pixels free and an ellipsis of 12, the
        // characters must fit in 88. If none fits, the ellipsis stands alone.
        int fit = 0;
        ::GetTextExtentExPointA(dc, text, length, std::max(0, room - static_cast<int>(ellipsis.cx)), &fit,
                                nullptr, &extent);
        shown.assign(text, static_cast<size_t>(std::max(0, fit)));
        shown += kEllipsis;
        ::GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    }
    // Turned to the left, the text's top faces the left edge: it starts at the
    // bottom and runs up, its height lying across the bar.
    int x = rect.left + (static_cast<int>(rect.right - rect.left) - extent.cy) / 2;
    // In a bar 24 wide, text 14 high starts 5 pixels from the left edge. The margin at the top was
    // already taken off room.
    int y = rect.bottom - kMargin;
    ::ExtTextOutA(dc, x, y, ETO_CLIPPED, &rect, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
    m_drawnText = shown;
}

void ClsInfoBar::Draw(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    DrawBackground(dc, client);

    // Room for the ellipsis that DT_MODIFYSTRING may add.
    char text[MAX_PATH + 4] = "";
    int length = GetWindowText(text, MAX_PATH);
    // The font, mode and colour are put back at the end because dc may be the sender's own, as
    // with WM_PRINTCLIENT.
    HGDIOBJ oldFont = ::SelectObject(dc, CaptionFont(m_vertical));
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, GetTextColor());
    if (m_vertical)
        DrawVerticalText(dc, client, text, length);
    else
        DrawHorizontalText(dc, client, text, length);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}

LRESULT ClsInfoBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ERASEBKGND:
        // Claims the erasing as done; the background is painted together with the text, which
        // avoids a flash in between.
        return 1;
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        RECT client;
        GetClientRect(&client);
        // Drawn off screen and copied in one go: the text never flickers over the bands.
        ClsMemoryCanvas canvas(dc, client.right, client.bottom);
        Draw(canvas.Dc());
        canvas.Flush();
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        Draw(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_UPDATEUISTATE:
    {
        // A static control paints at once on these, over the bar; the window text
        // is kept by the default window procedure for both kinds of window.
        LRESULT result = ::DefWindowProcA(m_hWnd, message, wParam, lParam);
        Redraw();
        return result;
    }
    default:
        break;
    }
    return ClsWindow::WindowProc(message, wParam, lParam);
}
