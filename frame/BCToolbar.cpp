#include "frame/BCToolbar.h"
#include "common/Messages.h"
#include "cls/ClsApp.h"
#include "cls/ClsMRU.h"
#include "cls/ClsPaint.h"
#include "cls/ClsString.h"
#include "resource.h"

namespace
{
// The colours of the XP look, taken from the current system colours each time, so a
// change of the colour scheme shows at the next paint.
struct XPColours
{
    COLORREF frame;      // around a hot button
    COLORREF hot;        // inside a hot button
    COLORREF pressed;    // inside a pressed button
    COLORREF background; // the buttons' ground
    COLORREF shadow;     // the shadow of a lifted image
    COLORREF gray;       // disabled images, the separators, an open menu's button

    static XPColours Current();
};

XPColours XPColours::Current()
{
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    XPColours colours;
    colours.frame = highlight;
    colours.hot = ClsLighten(highlight, 0.7);
    colours.pressed = ClsLighten(highlight, 0.5);
    colours.background = ClsLighten(::GetSysColor(COLOR_BTNFACE), 0.2);
    colours.shadow = ClsLighten(highlight, 0.3);
    colours.gray = ::GetSysColor(COLOR_GRAYTEXT);
    return colours;
}

// The shape of an image in one colour: its mask is drawn black on white into a
// monochrome bitmap, and the brush goes where the mask is black.
void DrawSilhouette(HDC dc, HIMAGELIST images, int image, int x, int y, COLORREF colour)
{
    int width = 0;
    int height = 0;
    if (!::ImageList_GetIconSize(images, &width, &height))
        return;
    HDC maskDC = ::CreateCompatibleDC(dc);
    HBITMAP mask = ::CreateBitmap(width, height, 1, 1, nullptr);
    HBRUSH brush = ::CreateSolidBrush(colour);
    if (maskDC != nullptr && mask != nullptr && brush != nullptr)
    {
        HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
        ::PatBlt(maskDC, 0, 0, width, height, WHITENESS);
        ::ImageList_Draw(images, image, maskDC, 0, 0, ILD_MASK);

        // Monochrome to colour: black source bits become the text colour, white ones
        // the background colour; with black and white the bits stay as they are.
        const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        const DWORD kBrushWhereSourceBlack = 0x00B8074A; // PSDPxax
        ::BitBlt(dc, x, y, width, height, maskDC, 0, 0, kBrushWhereSourceBlack);
        ::SelectObject(dc, oldBrush);
        ::SetBkColor(dc, oldBack);
        ::SetTextColor(dc, oldText);
        ::SelectObject(maskDC, oldMask);
    }
    if (brush != nullptr)
        ::DeleteObject(brush);
    if (mask != nullptr)
        ::DeleteObject(mask);
    if (maskDC != nullptr)
        ::DeleteDC(maskDC);
}

// A small triangle pointing down, centred in rect.
void DrawDropDownArrow(HDC dc, const RECT& rect, COLORREF colour)
{
    const int kWidth = 5;
    const int kHeight = 3;
    const int left = rect.left + (rect.right - rect.left - kWidth) / 2;
    const int top = rect.top + (rect.bottom - rect.top - kHeight) / 2;
    for (int row = 0; row < kHeight; ++row)
        ClsFillSolid(dc, {left + row, top + row, left + kWidth - row, top + row + 1}, colour);
}

// The entries of the toolbar, left to right; image is a number of the system's
// standard small images (standard) or a position in the program's strip.
struct ButtonEntry
{
    UINT command;
    int image;
    bool standard;
    BYTE state;
    BYTE style;
    const char* tip;
};

const ButtonEntry kSeparator = {0, 0, false, TBSTATE_ENABLED, BTNS_SEP, nullptr};

const ButtonEntry kButtons[] = {
    {IDM_FILE_OPEN, STD_FILEOPEN, true, TBSTATE_ENABLED, BTNS_DROPDOWN, "Open"},
    {IDM_VIEW_RELOAD, 27, false, 0, BTNS_BUTTON, "Reload"},
    kSeparator,
    {IDM_EDIT_COPY, STD_COPY, true, 0, BTNS_BUTTON, "Copy"},
    {IDM_EDIT_FINDINFILES, 28, false, TBSTATE_ENABLED, BTNS_BUTTON, "Find in Files"},
    {IDM_EDIT_FIND, 19, false, 0, BTNS_BUTTON, "Find"},
    kSeparator,
    {IDM_BOOKMARK_TOGGLE, 18, false, 0, BTNS_BUTTON, "Toggle Bookmark"},
    {IDM_BOOKMARK_NEXT, 16, false, 0, BTNS_BUTTON, "Go To Next Bookmark"},
    {IDM_BOOKMARK_PREVIOUS, 17, false, 0, BTNS_BUTTON, "Go To Previous Bookmark"},
    {IDM_BOOKMARK_CLEARALL, 15, false, 0, BTNS_BUTTON, "Clear All Bookmarks"},
    kSeparator,
    {IDM_FILE_PRINT, STD_PRINT, true, 0, BTNS_BUTTON, "Print"},
    {IDM_FILE_SENDMAIL, 29, false, 0, BTNS_BUTTON, "Send as Email"},
};
const int kButtonCount = static_cast<int>(sizeof(kButtons) / sizeof(kButtons[0]));
// What decides how a button is drawn.
struct ButtonLook
{
    bool dropDown = false;
    bool enabled = false;
    bool hot = false;
    bool pressed = false;
    bool menuOpen = false;
};

void DrawButtonBackground(HDC dc, const XPColours& colours, const ButtonLook& look, const RECT& button,
                          const RECT& imagePart, const RECT& arrowPart)
{
    if (look.menuOpen)
    {
        ClsFillSolid(dc, button, colours.background);
        ClsFrameSolid(dc, button, colours.gray);
    }
    else if (look.hot && look.enabled)
    {
        ClsFillSolid(dc, imagePart, look.pressed ? colours.pressed : colours.hot);
        ClsFrameSolid(dc, imagePart, colours.frame);
        if (look.dropDown)
        {
            ClsFillSolid(dc, arrowPart, colours.hot);
            ClsFrameSolid(dc, arrowPart, colours.frame);
        }
    }
    else
        ClsFillSolid(dc, button, colours.background);
}

// The image centred in its part: a gray silhouette while disabled, lifted over its
// shadow while hot.
void DrawButtonImage(HDC dc, const XPColours& colours, const ButtonLook& look, HIMAGELIST images, int image,
                     const RECT& imagePart)
{
    int width = 0;
    int height = 0;
    if (images == nullptr || image < 0 || !::ImageList_GetIconSize(images, &width, &height))
        return;
    const int x = imagePart.left + (imagePart.right - imagePart.left - width) / 2;
    const int y = imagePart.top + (imagePart.bottom - imagePart.top - height) / 2;
    if (!look.enabled)
        DrawSilhouette(dc, images, image, x, y, colours.gray);
    else if (look.hot && !look.pressed && !look.menuOpen)
    {
        DrawSilhouette(dc, images, image, x + 1, y + 1, colours.shadow);
        ::ImageList_Draw(images, image, dc, x - 1, y - 1, ILD_TRANSPARENT);
    }
    else
        ::ImageList_Draw(images, image, dc, x, y, ILD_TRANSPARENT);
}
} // namespace

BCToolbar::BCToolbar() = default;

BCToolbar::~BCToolbar()
{
    // The control goes first: it may still draw from the bitmap until then.
    Destroy();
    if (m_bitmap != nullptr)
        ::DeleteObject(m_bitmap);
}

bool BCToolbar::Create(HWND frame, ClsMRU* recentFiles)
{
    if (m_hWnd != nullptr)
        return false;
    HINSTANCE instance = ClsApp::Instance();
    // Magenta becomes the button face, which the toolbar's image list treats as
    // transparent when the bitmap is added.
    COLORMAP transparent = {RGB(255, 0, 255), ::GetSysColor(COLOR_BTNFACE)};
    HBITMAP bitmap = ::CreateMappedBitmap(instance, IDB_TOOLBAR, 0, &transparent, 1);
    if (bitmap == nullptr)
        return false;
    if (!ClsToolbar::Create(frame, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, 0))
    {
        ::DeleteObject(bitmap);
        return false;
    }
    if (m_bitmap != nullptr)
        ::DeleteObject(m_bitmap);
    m_bitmap = bitmap;
    m_recentFiles = recentFiles;

    SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    SetButtonStructSize();
    SetButtonSize(16, 15);
    AddBitmap(1, HINST_COMMCTRL, IDB_STD_SMALL_COLOR);
    const int firstStripImage = AddBitmap(1, nullptr, reinterpret_cast<UINT_PTR>(bitmap));

    TBBUTTON buttons[kButtonCount] = {};
    for (int i = 0; i < kButtonCount; ++i)
    {
        const ButtonEntry& entry = kButtons[i];
        TBBUTTON& button = buttons[i];
        if (entry.style != BTNS_SEP)
            button.iBitmap = entry.standard ? entry.image : firstStripImage + entry.image;
        button.idCommand = static_cast<int>(entry.command);
        button.fsState = entry.state;
        button.fsStyle = entry.style;
        button.dwData = reinterpret_cast<DWORD_PTR>(entry.tip);
        button.iString = -1;
    }
    AddButtons(buttons, kButtonCount);
    AutoSize();
    return true;
}

void BCToolbar::EnableButton(UINT command, bool enable)
{
    SendMessage(TB_ENABLEBUTTON, command, MAKELPARAM(enable ? TRUE : FALSE, 0));
}

bool BCToolbar::IsButtonEnabled(UINT command) const
{
    return SendMessage(TB_ISBUTTONENABLED, command) != 0;
}

int BCToolbar::GetHeight() const
{
    RECT rect = {};
    if (m_hWnd == nullptr || !::GetWindowRect(m_hWnd, &rect))
        return 0;
    return rect.bottom - rect.top;
}

LRESULT BCToolbar::OnPaint()
{
    // The control paints its own separators; ours go over them once it is done.
    const LRESULT result = DefaultProc(WM_PAINT, 0, 0);
    PostMessage(WM_PAINTSEPARATORS);
    return result;
}

LRESULT BCToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINTSEPARATORS)
    {
        PaintSeparators();
        return 0;
    }
    return ClsToolbar::WindowProc(message, wParam, lParam);
}

void BCToolbar::PaintSeparators()
{
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr)
        return;
    const XPColours colours = XPColours::Current();
    const int count = GetButtonCount();
    for (int i = 0; i < count; ++i)
    {
        TBBUTTONINFOA info = {};
        info.dwMask = TBIF_BYINDEX | TBIF_STYLE;
        RECT rect = {};
        if (GetButtonInfo(static_cast<UINT>(i), &info) < 0 || info.fsStyle != BTNS_SEP ||
            !GetItemRect(i, &rect))
            continue;
        ClsFillSolid(dc, rect, colours.background);
        const int middle = rect.left + (rect.right - rect.left) / 2;
        ClsFillSolid(dc, {middle - 1, rect.top + 1, middle, rect.bottom - 1}, colours.gray);
    }
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT BCToolbar::OnCustomDraw(LPNMCUSTOMDRAW customDraw)
{
    switch (customDraw->dwDrawStage)
    {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return DrawButton(*customDraw);
    default:
        return CDRF_DODEFAULT;
    }
}

LRESULT BCToolbar::DrawButton(const NMCUSTOMDRAW& item)
{
    const UINT command = static_cast<UINT>(item.dwItemSpec);
    // The text comes with the rest; the buttons carry no labels, so it is not drawn.
    char text[128] = "";
    TBBUTTONINFOA info = {};
    info.dwMask = TBIF_IMAGE | TBIF_STATE | TBIF_STYLE | TBIF_TEXT;
    info.pszText = text;
    info.cchText = static_cast<int>(sizeof(text));
    if (GetButtonInfo(command, &info) < 0)
        return CDRF_DODEFAULT;

    ButtonLook look;
    look.dropDown = (info.fsStyle & BTNS_DROPDOWN) != 0;
    look.enabled = (info.fsState & TBSTATE_ENABLED) != 0;
    look.hot = (item.uItemState & CDIS_HOT) != 0;
    look.pressed = (item.uItemState & CDIS_SELECTED) != 0 || (info.fsState & TBSTATE_PRESSED) != 0;
    look.menuOpen = m_menuOpenCommand != 0 && command == m_menuOpenCommand;

    const XPColours colours = XPColours::Current();
    const RECT& button = item.rc;
    RECT imagePart = button;
    RECT arrowPart = button;
    if (look.dropDown)
    {
        imagePart.right -= ::GetSystemMetrics(SM_CXMENUCHECK) - 1;
        arrowPart.left = imagePart.right - 1;
    }
    DrawButtonBackground(item.hdc, colours, look, button, imagePart, arrowPart);
    if (look.dropDown)
    {
        const RECT glyph = {imagePart.right - 2, button.top + 2, button.right, button.bottom};
        DrawDropDownArrow(item.hdc, glyph, look.enabled ? ::GetSysColor(COLOR_BTNTEXT) : colours.gray);
    }
    DrawButtonImage(item.hdc, colours, look, GetImageList(), info.iImage, imagePart);
    return CDRF_SKIPDEFAULT;
}

LRESULT BCToolbar::OnDropDown(LPNMTOOLBARA toolbar)
{
    HMENU menu = m_recentFiles != nullptr ? m_recentFiles->GetMenu().GetHandle() : nullptr;
    const UINT command = static_cast<UINT>(toolbar->iItem);
    RECT button = {};
    if (menu == nullptr || !GetRect(command, &button))
        return TBDDRET_DEFAULT;

    m_menuOpenCommand = command;
    RECT screen = button;
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    m_recentFiles->GetMenu().SetDropButton(&screen);
    // The button shows the open menu before the modal menu loop starts.
    ::InvalidateRect(m_hWnd, &button, FALSE);
    ::UpdateWindow(m_hWnd);

    // A chosen entry reaches the frame as WM_COMMAND.
    ::TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, screen.left, screen.bottom, GetParent(), nullptr);

    m_menuOpenCommand = 0;
    m_recentFiles->GetMenu().SetDropButton(nullptr);
    ::InvalidateRect(m_hWnd, &button, FALSE);
    ::UpdateWindow(m_hWnd);
    return TBDDRET_DEFAULT;
}

LRESULT BCToolbar::OnGetInfoTip(LPNMTBGETINFOTIPA tip)
{
    TBBUTTONINFOA info = {};
    info.dwMask = TBIF_LPARAM;
    if (GetButtonInfo(static_cast<UINT>(tip->iItem), &info) >= 0 && info.lParam != 0 &&
        tip->pszText != nullptr && tip->cchTextMax > 0)
        CopyString(tip->pszText, static_cast<size_t>(tip->cchTextMax),
                   reinterpret_cast<const char*>(info.lParam));
    return 0;
}
