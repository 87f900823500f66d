// ClsImagePixels: one image of an image list as 32-bit pixels with premultiplied
// alpha, whatever kind the list is (masked or with alpha). Menus use it for the
// gray silhouette of the images of grayed items.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <cstdint>
#include <vector>

class ClsImagePixels
{
  public:
    // Reads image index of images; false when there is no such image.
    bool Capture(HIMAGELIST images, int index);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Premultiplied BGRA, top-down rows.
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

    // Draws the image's shape filled with one colour at x, y.
    void DrawSilhouette(HDC dc, int x, int y, COLORREF color) const;

  private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};
