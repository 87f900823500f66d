/*
 * Gives tests pixels they can read back and compare. A canvas is a memory DC with a top-down DIB
 * selected into it: GDI draws through the DC, while reads go straight to the DIB's memory, so GDI
 * has to be flushed between the two. The capture functions below bring a window or the screen into
 * such a canvas, SaveBitmap writes one out as a 24-bit file, and the colour helpers turn the
 * COLORREF values read from it into numbers or text for assertions.
 */
#include "tests/support/TestSupport.h"
#include "cls/ClsPaint.h"
#include <cstdlib>

namespace testing_support
{
// Stops early when the bitmap cannot be created; Pixel and SaveBitmap test m_bits for null because
// of this.
PixelCanvas::PixelCanvas(int width, int height, COLORREF fill) : m_width(width), m_height(height)
{
    m_dc = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    m_bitmap = ClsCreateTopDownDib(m_dc, width, height, &bits);
    if (m_bitmap == nullptr)
        return;
    m_bits = static_cast<const DWORD*>(bits);
    // The DC's former bitmap is kept because a bitmap must not be deleted while it is selected;
    // the destructor puts the old one back first.
    m_old = ::SelectObject(m_dc, m_bitmap);
    Fill(fill);
}

PixelCanvas::~PixelCanvas()
{
    if (m_bitmap != nullptr)
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
    }
    ::DeleteDC(m_dc);
}

void PixelCanvas::Fill(COLORREF color)
{
    RECT all = {0, 0, m_width, m_height};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_dc, &all, brush);
    ::DeleteObject(brush);
}

// The DIB holds 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so red and blue change places: 0x00FF8000
// becomes RGB(255, 128, 0). Callers check the range and flush GDI beforehand.
COLORREF PixelCanvas::ColorAt(int x, int y) const
{
    DWORD pixel = m_bits[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

COLORREF PixelCanvas::Pixel(int x, int y) const
{
    // A point outside the canvas gives CLR_INVALID instead of reading beyond the pixel memory.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_bits == nullptr)
        return CLR_INVALID;
    ::GdiFlush();
    return ColorAt(x, y);
}

bool PixelCanvas::SaveBitmap(const std::string& path) const
{
    if (m_bits == nullptr)
        return false;
    ::GdiFlush();
    // Bottom-up rows of three bytes, each row padded to four bytes.
    const int stride = (m_width * 3 + 3) & ~3;
    // A width of 5 needs 15 bytes, which the stride rounds up to 16. The vector starts out zeroed,
    // so the padding bytes are zero.
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            COLORREF c = ColorAt(x, y);
            // Flips the rows: with a height of 10, y = 0 goes to row 9 of the file.
            uint8_t* p = &rows[static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(stride) +
                               static_cast<size_t>(x) * 3];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = m_width;
    // A positive height declares the rows bottom-up, matching the flip above.
    header.biHeight = m_height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + rows.size());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool written = std::fwrite(&file, sizeof(file), 1, out) == 1 &&
                   std::fwrite(&header, sizeof(header), 1, out) == 1 &&
                   std::fwrite(rows.data(), 1, rows.size(), out) == rows.size();
    // fclose comes first so that the file is closed even after a failed write, and so that a
    // failure to flush counts too.
    return std::fclose(out) == 0 && written;
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

std::string Hex(COLORREF color)
{
    char text[16];
    snprintf(text, sizeof(text), "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

// Prints the raw COLORREF, so blue comes first: RGB(255, 128, 0) gives "0080FF" here and "#FF8000"
// from Hex.
std::string HexValue(COLORREF color)
{
    char text[16];
    snprintf(text, sizeof(text), "%06lX", static_cast<unsigned long>(color));
    return text;
}

// The weights add up to 1000, which keeps white at 255; pure green gives 149 after integer
// division.
int Luminance(COLORREF color)
{
    return (GetRValue(color) * 299 + GetGValue(color) * 587 + GetBValue(color) * 114) / 1000;
}

int MeanChannel(COLORREF color)
{
    return color == CLR_INVALID ? 255 : (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
}

// The window paints itself into the canvas during the SendMessage call, so it need not be on the
// screen. Whatever it leaves unpainted keeps the fill colour.
std::unique_ptr<PixelCanvas> PrintClient(HWND window, COLORREF fill)
{
    RECT client = {};
    ::GetClientRect(window, &client);
    auto canvas = std::make_unique<PixelCanvas>(client.right, client.bottom, fill);
    ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->Dc()), PRF_CLIENT);
    return canvas;
}

// Copies what the window's DC already shows and, unlike PrintClient, does not ask for a repaint.
std::unique_ptr<PixelCanvas> CaptureClient(HWND window)
{
    RECT client = {};
    ::GetClientRect(window, &client);
    auto canvas = std::make_unique<PixelCanvas>(client.right, client.bottom);
    HDC dc = ::GetDC(window);
    ::BitBlt(canvas->Dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(window, dc);
    return canvas;
}

void SaveScreenshot(const char* name, HWND window)
{
    char folder[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableA("QUILLET_SCREENSHOTS", folder, sizeof(folder));
    // Zero means the variable is unset or empty, and a length of at least the buffer size means
    // the folder did not fit; either way no picture is taken.
    if (length == 0 || length >= sizeof(folder))
        return;
    RECT rect = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (window != nullptr)
        ::GetWindowRect(window, &rect);
    PixelCanvas shot(rect.right - rect.left, rect.bottom - rect.top);
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(shot.Dc(), 0, 0, shot.Width(), shot.Height(), screen, rect.left, rect.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    shot.SaveBitmap(std::string(folder) + "\\" + name + ".bmp");
}
} // namespace testing_support
