#include "cls/ClsXPMenuPainter.h"
#include "cls/ClsImagePixels.h"
#include "cls/ClsPaint.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace
{
const int kDefaultImageSize = 16;
const int kImagePadding = 4;    // on each side of the image in the band
const int kTextGap = 8;         // between the band and the text
const int kShortcutGap = 24;    // at least between the text and its shortcut
const int kArrowArea = 18;      // at the right: room for a submenu arrow
const int kVerticalPadding = 6; // added to the taller of image and text
const int kSeparatorHeight = 5;
const int kMenuCheckSize = 16; // the drawn check mark, when there is no image

int ImageSize(HIMAGELIST images, bool wantHeight)
{
    int width = kDefaultImageSize;
    int height = kDefaultImageSize;
    if (images != nullptr)
        ImageList_GetIconSize(images, &width, &height);
    return wantHeight ? height : width;
}

// A check mark of lines two pixels thick, centred in box.
void DrawCheckMark(HDC dc, const RECT& box, COLORREF color)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(dc, pen);
    int x = (box.left + box.right) / 2 - 4;
    int y = (box.top + box.bottom) / 2 - 1;
    for (int row = 0; row < 2; ++row)
    {
        POINT points[3] = {{x, y + row}, {x + 3, y + 3 + row}, {x + 9, y - 3 + row}};
        ::Polyline(dc, points, 3);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

void DrawRadioDot(HDC dc, const RECT& box, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    int x = (box.left + box.right) / 2;
    int y = (box.top + box.bottom) / 2;
    ::Ellipse(dc, x - 3, y - 3, x + 4, y + 4);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

// A small solid triangle pointing right, centred vertically at y.
void DrawArrow(HDC dc, int x, int y, COLORREF color)
{
    for (int column = 0; column < 4; ++column)
    {
        RECT line = {x + column, y - 3 + column, x + column + 1, y + 4 - column};
        ClsFillSolid(dc, line, color);
    }
}

// The label and the shortcut of a menu text, split at its first tab.
void SplitText(const char* text, std::string* label, std::string* shortcut)
{
    const char* tab = std::strchr(text, '\t');
    if (tab == nullptr)
    {
        label->assign(text);
        shortcut->clear();
        return;
    }
    label->assign(text, static_cast<size_t>(tab - text));
    shortcut->assign(tab + 1);
}

SIZE MeasureText(HDC dc, const std::string& text, UINT format)
{
    RECT rect = {0, 0, 0, 0};
    if (!text.empty())
        ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                    format | DT_CALCRECT | DT_SINGLELINE);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The popup menu window that dc paints, or null (a memory DC, another window).
HWND PopupMenuOf(HDC dc)
{
    HWND window = ::WindowFromDC(dc);
    char className[16] = "";
    if (window == nullptr || ::GetClassNameA(window, className, sizeof(className)) == 0 ||
        std::strcmp(className, "#32768") != 0)
        return nullptr;
    return window;
}

// The system fills a popup's margins (between its frame and the items) with the
// menu's background; the band is carried through them, so that it runs from the
// frame's top to its bottom as one column. The item's DC may be clipped to the
// items, so the popup's own DC is used. Only pixels of the background colour next
// to the item are taken, so the frame itself is never painted over.
void ExtendBandIntoMargins(HWND popup, const RECT& rc, int band, COLORREF background, COLORREF bandColor)
{
    const int kMaxMargin = 8;
    HDC dc = ::GetDC(popup);
    if (dc == nullptr)
        return;
    int left = rc.left;
    while (left > 0 && rc.left - left < kMaxMargin &&
           ::GetPixel(dc, left - 1, (rc.top + rc.bottom) / 2) == background)
        --left;
    RECT side = {left, rc.top, rc.left, rc.bottom};
    ClsFillSolid(dc, side, bandColor);
    const int x = rc.left + band / 2;
    int top = rc.top;
    while (top > 0 && rc.top - top < kMaxMargin && ::GetPixel(dc, x, top - 1) == background)
        --top;
    RECT above = {left, top, rc.left + band, rc.top};
    ClsFillSolid(dc, above, bandColor);
    int bottom = rc.bottom;
    while (bottom - rc.bottom < kMaxMargin && ::GetPixel(dc, x, bottom) == background)
        ++bottom;
    RECT below = {left, rc.bottom, rc.left + band, bottom};
    ClsFillSolid(dc, below, bandColor);
    ::ReleaseDC(popup, dc);
}

// If the popup's window sits right under the button it dropped from, its top
// frame is opened where the button is (the frame's rows take the colours of the
// row below them), so that menu and button look joined.
void OpenTopEdgeUnderButton(HWND popup, const RECT& button)
{
    RECT window;
    if (!::GetWindowRect(popup, &window) || window.top < button.bottom - 2 || window.top > button.bottom + 2)
        return;
    int left = std::max(button.left, window.left) + 1 - window.left;
    int right = std::min(button.right, window.right) - 1 - window.left;
    if (right <= left)
        return;
    HDC windowDC = ::GetWindowDC(popup);
    if (windowDC == nullptr)
        return;
    // The frame is at most two pixels thick in the classic look.
    const int kFrameRows = 2;
    for (int row = 0; row < kFrameRows; ++row)
        ::BitBlt(windowDC, left, row, right - left, 1, windowDC, left, kFrameRows, SRCCOPY);
    ::ReleaseDC(popup, windowDC);
}
} // namespace

ClsXPMenuPainter::~ClsXPMenuPainter()
{
    if (m_font != nullptr)
        ::DeleteObject(m_font);
    if (m_boldFont != nullptr)
        ::DeleteObject(m_boldFont);
    if (m_background != nullptr)
        ::DeleteObject(m_background);
}

COLORREF ClsXPMenuPainter::BackgroundColor()
{
    return ::GetSysColor(COLOR_WINDOW);
}

COLORREF ClsXPMenuPainter::BandColor()
{
    return ::GetSysColor(COLOR_BTNFACE);
}

COLORREF ClsXPMenuPainter::HotFrameColor()
{
    return ::GetSysColor(COLOR_HIGHLIGHT);
}

COLORREF ClsXPMenuPainter::HotFillColor()
{
    return ClsLighten(::GetSysColor(COLOR_HIGHLIGHT), 0.7);
}

COLORREF ClsXPMenuPainter::SilhouetteColor()
{
    return ClsLighten(::GetSysColor(COLOR_GRAYTEXT), 0.3);
}

int ClsXPMenuPainter::BandWidth(HIMAGELIST images)
{
    return std::max(ImageSize(images, false), kMenuCheckSize) + 2 * kImagePadding;
}

HBRUSH ClsXPMenuPainter::GetBackgroundBrush()
{
    // Recreated when the system colours change, so the margins follow the items.
    COLORREF color = BackgroundColor();
    if (m_background == nullptr || color != m_backgroundColor)
    {
        HBRUSH brush = ::CreateSolidBrush(color);
        if (brush == nullptr)
            return m_background;
        if (m_background != nullptr)
            ::DeleteObject(m_background);
        m_background = brush;
        m_backgroundColor = color;
    }
    return m_background;
}

HFONT ClsXPMenuPainter::GetFont(bool bold)
{
    HFONT& font = bold ? m_boldFont : m_font;
    if (font == nullptr)
    {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof(metrics);
        if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        if (bold)
            metrics.lfMenuFont.lfWeight = FW_BOLD;
        font = ::CreateFontIndirectA(&metrics.lfMenuFont);
    }
    return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void ClsXPMenuPainter::Measure(const ClsXPMenuItemLook& item, HIMAGELIST images, UINT* width, UINT* height)
{
    int band = BandWidth(images);
    if (item.separator)
    {
        *width = static_cast<UINT>(band);
        *height = kSeparatorHeight;
        return;
    }
    std::string label;
    std::string shortcut;
    SplitText(item.text, &label, &shortcut);
    HDC dc = ::GetDC(nullptr);
    // The bold font is the wider one; a default item is drawn bold.
    HGDIOBJ old = ::SelectObject(dc, GetFont(true));
    SIZE labelSize = MeasureText(dc, label, 0);
    SIZE shortcutSize = MeasureText(dc, shortcut, DT_NOPREFIX);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);

    int textHeight = std::max<int>(metrics.tmHeight, labelSize.cy);
    int imageHeight = std::max(ImageSize(images, true), kMenuCheckSize);
    int total = band + kTextGap + labelSize.cx + kArrowArea;
    if (!shortcut.empty())
        total += kShortcutGap + shortcutSize.cx;
    *width = static_cast<UINT>(total);
    *height = static_cast<UINT>(std::max(textHeight, imageHeight) + kVerticalPadding);
}

void ClsXPMenuPainter::MeasureImage(HIMAGELIST images, UINT* width, UINT* height)
{
    *width = static_cast<UINT>(ImageSize(images, false));
    *height = static_cast<UINT>(ImageSize(images, true));
}

void ClsXPMenuPainter::DrawImage(const DRAWITEMSTRUCT& draw, HIMAGELIST images, int image)
{
    if (images == nullptr || image < 0 || image >= ImageList_GetImageCount(images))
        return;
    const RECT& rc = draw.rcItem;
    int x = rc.left + (rc.right - rc.left - ImageSize(images, false)) / 2;
    int y = rc.top + (rc.bottom - rc.top - ImageSize(images, true)) / 2;
    if ((draw.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0)
    {
        ClsImagePixels pixels;
        if (pixels.Capture(images, image))
            pixels.DrawSilhouette(draw.hDC, x, y, SilhouetteColor());
    }
    else
        ImageList_Draw(images, image, draw.hDC, x, y, ILD_TRANSPARENT);
}

void ClsXPMenuPainter::Draw(const DRAWITEMSTRUCT& draw, const ClsXPMenuItemLook& item, HIMAGELIST images,
                            const RECT* dropButton)
{
    HDC dc = draw.hDC;
    const RECT& rc = draw.rcItem;
    const int band = BandWidth(images);
    const bool grayed = (draw.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const bool hot = (draw.itemState & ODS_SELECTED) != 0 && !item.separator;
    const bool checked = (draw.itemState & ODS_CHECKED) != 0;

    RECT bandRect = {rc.left, rc.top, rc.left + band, rc.bottom};
    RECT rest = {rc.left + band, rc.top, rc.right, rc.bottom};
    if (hot)
    {
        ClsFillSolid(dc, rc, HotFillColor());
        ClsFrameSolid(dc, rc, HotFrameColor());
    }
    else
    {
        ClsFillSolid(dc, bandRect, BandColor());
        ClsFillSolid(dc, rest, BackgroundColor());
    }

    if (HWND popup = PopupMenuOf(dc))
    {
        ExtendBandIntoMargins(popup, rc, band, BackgroundColor(), BandColor());
        if (dropButton != nullptr)
            OpenTopEdgeUnderButton(popup, *dropButton);
    }

    if (item.separator)
    {
        int y = (rc.top + rc.bottom) / 2;
        RECT line = {rc.left + band + kTextGap, y, rc.right, y + 1};
        ClsFillSolid(dc, line, ::GetSysColor(COLOR_BTNSHADOW));
        return;
    }

    const COLORREF textColor = ::GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
    const int imageWidth = ImageSize(images, false);
    const int imageHeight = ImageSize(images, true);
    const bool hasImage =
        images != nullptr && item.image >= 0 && item.image < ImageList_GetImageCount(images);
    const int boxWidth = hasImage ? imageWidth : kMenuCheckSize;
    const int boxHeight = hasImage ? imageHeight : kMenuCheckSize;
    RECT imageRect;
    imageRect.left = rc.left + (band - boxWidth) / 2;
    imageRect.top = rc.top + (rc.bottom - rc.top - boxHeight) / 2;
    imageRect.right = imageRect.left + boxWidth;
    imageRect.bottom = imageRect.top + boxHeight;

    if (checked)
    {
        RECT box = imageRect;
        ::InflateRect(&box, 2, 2);
        ClsFillSolid(dc, box, ClsLighten(HotFrameColor(), hot ? 0.5 : 0.85));
        ClsFrameSolid(dc, box, grayed ? ::GetSysColor(COLOR_GRAYTEXT) : HotFrameColor());
        if (!hasImage)
        {
            if (item.radio)
                DrawRadioDot(dc, imageRect, textColor);
            else
                DrawCheckMark(dc, imageRect, textColor);
        }
    }
    if (hasImage)
    {
        if (grayed)
        {
            ClsImagePixels pixels;
            if (pixels.Capture(images, item.image))
                pixels.DrawSilhouette(dc, imageRect.left, imageRect.top, SilhouetteColor());
        }
        else
            ImageList_Draw(images, item.image, dc, imageRect.left, imageRect.top, ILD_TRANSPARENT);
    }

    std::string label;
    std::string shortcut;
    SplitText(item.text, &label, &shortcut);
    HGDIOBJ oldFont = ::SelectObject(dc, GetFont((draw.itemState & ODS_DEFAULT) != 0));
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, textColor);
    UINT prefix = (draw.itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;
    RECT textRect = {rc.left + band + kTextGap, rc.top, rc.right - kArrowArea, rc.bottom};
    ::DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &textRect,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | prefix);
    if (!shortcut.empty())
        ::DrawTextA(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &textRect,
                    DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);

    if (item.submenu)
    {
        DrawArrow(dc, rc.right - kArrowArea + 7, (rc.top + rc.bottom) / 2, textColor);
        // The system draws its own arrow after this item; keep it out of our area.
        ::ExcludeClipRect(dc, rc.right - kArrowArea, rc.top, rc.right, rc.bottom);
    }
}
