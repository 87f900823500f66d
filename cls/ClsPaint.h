// Small drawing helpers shared by the kit's self-drawn controls.
#pragma once
#include <windows.h>

// Fills rect with color without making a brush; the DC's background colour stays.
void ClsFillSolid(HDC dc, const RECT& rect, COLORREF color);
// A one-pixel frame just inside rect.
void ClsFrameSolid(HDC dc, const RECT& rect, COLORREF color);
// color moved the part factor of the way towards white on each channel (rounded):
// the lighter shades of the self-drawn toolbar and menus.
COLORREF ClsLighten(COLORREF color, double factor);

// The font dialogs and menus use (the system's message font), or the default GUI
// font when the system does not tell it.
LOGFONTA ClsMessageFont();

// A 32-bit top-down DIB section; bits receives its pixels, rows of width pixels.
HBITMAP ClsCreateTopDownDib(HDC dc, int width, int height, void** bits);

// A bitmap a window is painted into before it goes to the screen in one piece, so
// that the background never shows between the steps of painting.
class ClsMemoryCanvas
{
  public:
    ClsMemoryCanvas(HDC target, int width, int height);
    ~ClsMemoryCanvas();
    ClsMemoryCanvas(const ClsMemoryCanvas&) = delete;
    ClsMemoryCanvas& operator=(const ClsMemoryCanvas&) = delete;

    // Where to draw: the bitmap, or the target itself when no bitmap could be made.
    HDC Dc() const { return m_bitmap != nullptr ? m_dc : m_target; }
    // Copies the bitmap to the target.
    void Flush() const;

  private:
    HDC m_target;
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
};
