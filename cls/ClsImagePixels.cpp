/*
 * Turns one image of an image list into premultiplied 32-bit pixels and paints its shape in a
 * single colour. Capture renders the image into a temporary DIB and leaves the result in m_pixels
 * with its width and height; DrawSilhouette reads just the alpha byte of those pixels and blends a
 * DIB of its own. A Capture that fails leaves the object empty, and DrawSilhouette then draws
 * nothing.
 */
#include "cls/ClsImagePixels.h"
#include "cls/ClsPaint.h"
#include <algorithm>
#include <cstring>

namespace
{
uint32_t Channel(uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFFu;
}
} // namespace

// The image is drawn once on black and once on white: where both agree the pixel
// is opaque, where they differ by the full range it is transparent. On black the
// result is already the premultiplied colour. This works for masked lists and for
// lists with an alpha channel alike, without asking which kind the list is.
bool ClsImagePixels::Capture(HIMAGELIST images, int index)
{
    // Emptied before the checks, so a failed call does not leave the previous image behind.
    m_pixels.clear();
    m_width = m_height = 0;
    int width = 0;
    int height = 0;
    if (images == nullptr || index < 0 || index >= ImageList_GetImageCount(images) ||
        !ImageList_GetIconSize(images, &width, &height) || width <= 0 || height <= 0)
        return false;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (memory == nullptr)
        return false;
    void* bits = nullptr;
    HBITMAP dib = ClsCreateTopDownDib(memory, width, height, &bits);
    if (dib == nullptr)
    {
        ::DeleteDC(memory);
        return false;
    }
    HGDIOBJ old = ::SelectObject(memory, dib);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* dibPixels = static_cast<uint32_t*>(bits);
    std::vector<uint32_t> onBlack(count);
    std::vector<uint32_t> onWhite(count);
    const uint8_t backgrounds[2] = {0x00, 0xFF};
    std::vector<uint32_t>* results[2] = {&onBlack, &onWhite};
    for (int pass = 0; pass < 2; ++pass)
    {
        std::memset(dibPixels, backgrounds[pass], count * sizeof(uint32_t));
        ::GdiFlush();
        ImageList_Draw(images, index, memory, 0, 0, ILD_TRANSPARENT);
        ::GdiFlush();
        // GDI may batch its drawing, so without the flush above the copy could miss the image.
        std::copy(dibPixels, dibPixels + count, results[pass]->begin());
    }
    ::SelectObject(memory, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory);

    m_pixels.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // The largest difference of the three colour channels counts. Half-transparent pure red
        // reads 128, 0, 0 on black and 255, 127, 127 on white: the spread is 127, alpha 128 and
        // the pixel 0x80800000.
        uint32_t spread = 0;
        for (int shift = 0; shift <= 16; shift += 8)
        {
            uint32_t black = Channel(onBlack[i], shift);
            uint32_t white = Channel(onWhite[i], shift);
            spread = std::max(spread, white > black ? white - black : 0u);
        }
        uint32_t alpha = 255u - std::min(spread, 255u);
        uint32_t pixel = alpha << 24;
        // No channel may exceed alpha in a premultiplied pixel, so rounding in the drawing is
        // capped here.
        for (int shift = 0; shift <= 16; shift += 8)
            pixel |= std::min(Channel(onBlack[i], shift), alpha) << shift;
        m_pixels[i] = alpha == 0 ? 0 : pixel;
    }
    m_width = width;
    m_height = height;
    return true;
}

void ClsImagePixels::DrawSilhouette(HDC dc, int x, int y, COLORREF color) const
{
    if (m_pixels.empty())
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    if (memory == nullptr)
        return;
    void* bits = nullptr;
    HBITMAP dib = ClsCreateTopDownDib(memory, m_width, m_height, &bits);
    if (dib == nullptr)
    {
        ::DeleteDC(memory);
        return;
    }
    auto* out = static_cast<uint32_t*>(bits);
    const uint32_t red = GetRValue(color);
    const uint32_t green = GetGValue(color);
    const uint32_t blue = GetBValue(color);
    for (size_t i = 0; i < m_pixels.size(); ++i)
    {
        uint32_t alpha = m_pixels[i] >> 24;
        // The colour is premultiplied too, as AC_SRC_ALPHA requires: gray 128 at alpha 128 gives
        // 128 * 128 / 255 = 64, so 0x80404040.
        out[i] = (alpha << 24) | ((red * alpha / 255u) << 16) | ((green * alpha / 255u) << 8) |
                 (blue * alpha / 255u);
    }
    ::GdiFlush();
    HGDIOBJ old = ::SelectObject(memory, dib);
    // The constant alpha of 255 leaves the per-pixel alpha alone in charge.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::GdiAlphaBlend(dc, x, y, m_width, m_height, memory, 0, 0, m_width, m_height, blend);
    ::SelectObject(memory, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory);
}
