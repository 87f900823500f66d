/*
 * Helpers for drawing without flicker and without leftover GDI state. The fills borrow the DC's
 * background colour and put it back, and the frame is built from four such fills. The canvas
 * collects drawing in an off-screen bitmap that reaches the target only through Flush, so Flush
 * has to come after the last drawing call and before the canvas goes.
 */
#include "cls/ClsPaint.h"
#include <algorithm>

COLORREF ClsLighten(COLORREF color, double factor)
{
    auto channel = [factor](BYTE value)
    {
        // Adding 0.5 before the cast, which cuts off the fraction, rounds to nearest: 100 with
        // factor 0.5 gives 177.5, then 178. The clamp keeps factors outside 0 to 1 within a byte.
        double lightened = value + (255.0 - value) * factor;
        return static_cast<BYTE>(std::min(255.0, std::max(0.0, lightened + 0.5)));
    };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

void ClsFillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    // An opaque ExtTextOut with no characters paints just the rectangle in the background colour.
    COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

void ClsFrameSolid(HDC dc, const RECT& rect, COLORREF color)
{
    // Right and bottom are exclusive, so the last column of a rect from 0 to 10 is 9.
    ClsFillSolid(dc, {rect.left, rect.top, rect.right, rect.top + 1}, color);
    ClsFillSolid(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
    ClsFillSolid(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, color);
    ClsFillSolid(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

LOGFONTA ClsMessageFont()
{
    NONCLIENTMETRICSA metrics = {};
    // The call relies on cbSize to know the structure's version.
    metrics.cbSize = sizeof(metrics);
    LOGFONTA font = {};
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        font = metrics.lfMessageFont;
    else
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return font;
}

HBITMAP ClsCreateTopDownDib(HDC dc, int width, int height, void** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

ClsMemoryCanvas::ClsMemoryCanvas(HDC target, int width, int height)
    : m_target(target), m_width(width), m_height(height)
{
    m_dc = ::CreateCompatibleDC(target);
    // Made compatible with the target, because a new memory DC holds a monochrome bitmap. At least
    // one pixel is asked for, so that an empty window gets a usable bitmap too.
    m_bitmap =
        m_dc != nullptr ? ::CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1)) : nullptr;
    if (m_bitmap != nullptr)
        m_oldBitmap = ::SelectObject(m_dc, m_bitmap);
}

ClsMemoryCanvas::~ClsMemoryCanvas()
{
    // A bitmap must be out of the DC before it can be deleted.
    if (m_bitmap != nullptr)
    {
        ::SelectObject(m_dc, m_oldBitmap);
        ::DeleteObject(m_bitmap);
    }
    if (m_dc != nullptr)
        ::DeleteDC(m_dc);
}

void ClsMemoryCanvas::Flush() const
{
    // Without a bitmap the drawing already went straight to the target.
    if (m_bitmap != nullptr)
        ::BitBlt(m_target, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
}
