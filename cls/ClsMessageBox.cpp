/*
 * Shows a modal dialog that is built in code around its measured text. The setters and AddButton
 * collect the content in Impl; DoModal assigns the control ids and opens an empty template, and
 * WM_INITDIALOG then creates the fonts, lays out the text, creates the controls and sizes the
 * window. The text area paints the formatted text, with a link window over each piece that has a
 * URL. A command ends the dialog with a button's result, which DoModal returns after deleting the
 * fonts.
 */
#include "cls/ClsMessageBox.h"
#include "cls/ClsApp.h"
#include "cls/ClsFormattedText.h"
#include "cls/ClsLinkWindow.h"
#include "cls/ClsPaint.h"
#include <commctrl.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Layout in pixels at 96 dots per inch; scaled to the screen.
const int kMargin = 12;
const int kIconGap = 12;
const int kButtonRowGap = 16;
const int kButtonWidth = 75;
const int kButtonHeight = 23;
const int kButtonGap = 6;
const int kButtonTextPadding = 10;
const int kMaxTextWidth = 460;
const int kMinClientWidth = 200;
// Generated button ids count up from here and link ids from 0x7100, so the two ranges stay apart
// for up to 256 buttons.
const int kFirstGeneratedButtonId = 0x7000;
const int kFirstLinkId = 0x7100;
const UINT_PTR kTextAreaSubclassId = 0x4D4258; // one subclass per text area

struct Button
{
    std::string text;
    int result = 0;
    int id = 0;
};

// MulDiv rounds to the nearest pixel: 75 at 120 dots per inch is 93.75 and gives 94.
int Scale(int pixels, int dpi)
{
    return ::MulDiv(pixels, dpi, 96);
}

} // namespace

struct ClsMessageBox::Impl
{
    std::string title;
    std::string markup;
    // Not destroyed by Impl, so the caller must keep the icon valid until DoModal returns.
    HICON icon = nullptr;
    std::vector<Button> buttons;

    // While the box shows:
    ClsFormattedText text;
    ClsFormattedText::Fonts fonts;
    HWND textArea = nullptr;

    ~Impl() { DeleteFonts(); }
    void CreateFonts();
    void DeleteFonts();
    void AssignButtonIds();
    // The first button added is the default: it gets the focus and answers Enter.
    int DefaultButtonIndex() const { return 0; }
    void OnInitDialog(HWND dialog);
    bool OnCommand(HWND dialog, int id);

    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK TextAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR refData);
};

// Derives the bold and underlined fonts from one base font, so they differ from it in a single
// attribute. Old fonts go first, or showing the box again would leak them.
void ClsMessageBox::Impl::CreateFonts()
{
    DeleteFonts();
    LOGFONTA font = ClsMessageFont();
    fonts.normal = ::CreateFontIndirectA(&font);
    LOGFONTA bold = font;
    bold.lfWeight = FW_BOLD;
    fonts.bold = ::CreateFontIndirectA(&bold);
    LOGFONTA link = font;
    link.lfUnderline = TRUE;
    fonts.link = ::CreateFontIndirectA(&link);
}

// Runs before each creation, after the dialog and in the destructor; setting the handles to null
// makes the repeated calls harmless.
void ClsMessageBox::Impl::DeleteFonts()
{
    HFONT* all[] = {&fonts.normal, &fonts.bold, &fonts.link};
    for (HFONT* font : all)
    {
        if (*font != nullptr)
            ::DeleteObject(*font);
        *font = nullptr;
    }
}

// A button's control id is its result when that is a usable, unique id, so that
// IDOK and IDCANCEL buttons answer Enter and Escape like in any dialog.
void ClsMessageBox::Impl::AssignButtonIds()
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        int result = buttons[i].result;
        bool usable = result > 0 && result < kFirstGeneratedButtonId;
        // Compares with the ids already given out in this pass. Results 1, 1 and 0 get the ids 1,
        // 0x7001 and 0x7002: the second is a duplicate and the third is not positive.
        for (size_t j = 0; j < i && usable; ++j)
            usable = buttons[j].id != result;
        buttons[i].id = usable ? result : kFirstGeneratedButtonId + static_cast<int>(i);
    }
}

void ClsMessageBox::Impl::OnInitDialog(HWND dialog)
{
    ::SetWindowTextA(dialog, title.c_str());
    // Layout measures with these fonts and the controls below use them, so they must exist first
    // and last as long as the dialog.
    CreateFonts();
    text.Parse(markup.c_str());

    HDC screen = ::GetDC(dialog);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    const int margin = Scale(kMargin, dpi);
    // The longest line that still reads well: a fixed measure, less on small screens.
    RECT work = {0, 0, 1024, 768};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // At 96 dots per inch a work area 1920 wide allows 1152, so 460 applies; one 640 wide allows
    // just 384.
    const int maxTextWidth = std::min<int>(Scale(kMaxTextWidth, dpi), (work.right - work.left) * 3 / 5);
    SIZE textSize = text.Layout(screen, fonts, maxTextWidth);
    // A second limit for the text area, whatever width Layout returned: a 1024 pixel work area
    // leaves 1024 - 48 = 976.
    textSize.cx = std::min<LONG>(textSize.cx, (work.right - work.left) - 4 * margin);

    // Buttons: as wide as their texts need, at least the usual width.
    HGDIOBJ oldFont = ::SelectObject(screen, fonts.normal);
    int buttonWidth = Scale(kButtonWidth, dpi);
    for (const Button& button : buttons)
    {
        RECT measured = {0, 0, 0, 0};
        ::DrawTextA(screen, button.text.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        // The buttons share one width, that of the widest text plus padding on both sides.
        buttonWidth = std::max<int>(buttonWidth, measured.right + 2 * Scale(kButtonTextPadding, dpi));
    }
    ::SelectObject(screen, oldFont);
    ::ReleaseDC(dialog, screen);
    const int buttonHeight = Scale(kButtonHeight, dpi);
    const int buttonGap = Scale(kButtonGap, dpi);
    const int buttonCount = static_cast<int>(buttons.size());
    // Two buttons of 75 with a gap of 6 take 156. The count is at least 1, because DoModal adds a
    // button to an empty list.
    const int buttonsWidth = buttonCount * buttonWidth + (buttonCount - 1) * buttonGap;

    const int iconSize = icon != nullptr ? ::GetSystemMetrics(SM_CXICON) : 0;
    const int textLeft = margin + (icon != nullptr ? iconSize + Scale(kIconGap, dpi) : 0);
    // With a 32 pixel icon and a 16 pixel text the content is 32 high, and the text starts at 12 +
    // (32 - 16) / 2 = 20.
    const int contentHeight = std::max<int>(textSize.cy, iconSize);
    // A short text sits level with the middle of the icon.
    const int textTop = margin + (contentHeight - textSize.cy) / 2;
    // The widest of three needs wins. Text 100 wide beside a 32 pixel icon needs 56 + 100 + 12 =
    // 168, and one button needs 99, so the minimum of 200 applies.
    const int clientWidth = std::max({textLeft + static_cast<int>(textSize.cx) + margin,
                                      2 * margin + buttonsWidth, Scale(kMinClientWidth, dpi)});
    const int buttonTop = margin + contentHeight + Scale(kButtonRowGap, dpi);
    const int clientHeight = buttonTop + buttonHeight + margin;

    if (icon != nullptr)
    {
        HWND iconWindow =
            ::CreateWindowExA(0, "Static", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, iconSize,
                              iconSize, dialog, reinterpret_cast<HMENU>(-1), ClsApp::Instance(), nullptr);
        ::SendMessageA(iconWindow, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    // The text area is a static control (its window text is the plain text) that
    // paints the formatted text itself.
    std::string plain = text.PlainText();
    // WS_CLIPCHILDREN keeps the area's own painting off the link windows, which are its children.
    textArea = ::CreateWindowExA(
        0, "Static", plain.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | WS_CLIPCHILDREN, textLeft,
        textTop, textSize.cx, textSize.cy, dialog, reinterpret_cast<HMENU>(-1), ClsApp::Instance(), nullptr);
    ::SetWindowSubclass(textArea, TextAreaProc, kTextAreaSubclassId, reinterpret_cast<DWORD_PTR>(this));
    ::SendMessageA(textArea, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.normal), FALSE);
    int linkId = kFirstLinkId;
    // The links are placed in the text area's client coordinates, the same ones in which the text
    // is painted.
    for (const ClsFormattedText::Piece& piece : text.Pieces())
    {
        if (!piece.url.empty())
            ClsLinkWindow::Create(textArea, piece.rect, piece.text.c_str(), piece.url.c_str(), fonts.link,
                                  linkId++);
    }

    // The row ends at the right margin: in a client area 200 wide, two buttons start at 32 and
    // 113, and the second ends at 188.
    int x = clientWidth - margin - buttonsWidth;
    for (int i = 0; i < buttonCount; ++i)
    {
        const Button& button = buttons[static_cast<size_t>(i)];
        // WS_GROUP on the first button makes the row one group, in which the arrow keys move the
        // focus.
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                      (i == DefaultButtonIndex() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND window = ::CreateWindowExA(
            0, "Button", button.text.c_str(), style, x, buttonTop, buttonWidth, buttonHeight, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), ClsApp::Instance(), nullptr);
        ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.normal), FALSE);
        x += buttonWidth + buttonGap;
    }
    ::SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(buttons[DefaultButtonIndex()].id), 0);

    // Size the window around that client area, centred over the owner (or the
    // work area) and kept on the screen.
    RECT frame = {0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT around = work;
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    // A minimised or hidden owner has no useful position on the screen, so the work area is used
    // instead.
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &around);
    int left = (around.left + around.right - width) / 2;
    int top = (around.top + around.bottom - height) / 2;
    // The right limit is applied before the left one, so a box wider than the work area still
    // shows its left edge. Centring a 300 wide box over an owner from 900 to 1100 gives 850, which
    // a work area ending at 1024 reduces to 724.
    left = std::max<int>(work.left, std::min<int>(left, work.right - width));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    ::SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetFocus(::GetDlgItem(dialog, buttons[DefaultButtonIndex()].id));
}

// Enter gives the default button's id (DM_SETDEFID), Escape and the close box
// IDCANCEL; a click gives the button's own id.
bool ClsMessageBox::Impl::OnCommand(HWND dialog, int id)
{
    // An exact match comes first, so a real IDCANCEL or IDOK button gives its own result. The
    // result is returned, not the id, since the id may be generated.
    for (const Button& button : buttons)
    {
        if (button.id == id)
        {
            ::EndDialog(dialog, button.result);
            return true;
        }
    }
    // No button has this id, so Escape and the close box count as the last button: with Yes and No
    // they answer No.
    if (id == IDCANCEL)
    {
        ::EndDialog(dialog, buttons.back().result);
        return true;
    }
    if (id == IDOK)
    {
        ::EndDialog(dialog, buttons[DefaultButtonIndex()].result);
        return true;
    }
    return false;
}

INT_PTR CALLBACK ClsMessageBox::Impl::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing may throw through the system's call of a dialog procedure.
    try
    {
        if (message == WM_INITDIALOG)
        {
            ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            reinterpret_cast<Impl*>(lParam)->OnInitDialog(dialog);
            return FALSE; // the focus is set
        }
        auto* self = reinterpret_cast<Impl*>(::GetWindowLongPtrA(dialog, DWLP_USER));
        // Messages sent before WM_INITDIALOG find no pointer yet and get the default processing.
        if (self == nullptr)
            return FALSE;
        // Lets clicks and commands without a control through, and drops other notifications such
        // as focus changes.
        if (message == WM_COMMAND && (HIWORD(wParam) == BN_CLICKED || lParam == 0))
            return self->OnCommand(dialog, LOWORD(wParam)) ? TRUE : FALSE;
        return FALSE;
    }
    catch (...)
    {
        ::OutputDebugStringA("Quillet: exception stopped at the message box procedure\n");
        // Without this an empty dialog would stay open; DoModal returns -1 instead.
        if (message == WM_INITDIALOG)
            ::EndDialog(dialog, -1);
        return FALSE;
    }
}

LRESULT CALLBACK ClsMessageBox::Impl::TextAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                   UINT_PTR, DWORD_PTR refData)
{
    auto* self = reinterpret_cast<Impl*>(refData);
    switch (message)
    {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
    {
        PAINTSTRUCT paint = {};
        // For WM_PRINTCLIENT the sender supplies the device context in wParam, so BeginPaint and
        // EndPaint are left out.
        HDC dc = message == WM_PAINT ? ::BeginPaint(window, &paint) : reinterpret_cast<HDC>(wParam);
        RECT client;
        ::GetClientRect(window, &client);
        HWND dialog = ::GetParent(window);
        // The dialog's own static background, as for any static control.
        auto brush = reinterpret_cast<HBRUSH>(::SendMessageA(
            dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
        ::FillRect(dc, &client, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_3DFACE));
        self->text.Paint(dc, self->fonts, ::GetSysColor(COLOR_WINDOWTEXT));
        if (message == WM_PAINT)
            ::EndPaint(window, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, TextAreaProc, kTextAreaSubclassId);
        // The window is going away while Impl lives on, so the handle must not stay behind. The
        // message still continues to the default processing.
        self->textArea = nullptr;
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

ClsMessageBox::ClsMessageBox() : m_impl(new Impl) {}

ClsMessageBox::~ClsMessageBox()
{
    delete m_impl;
}

void ClsMessageBox::SetTitle(const char* title)
{
    m_impl->title = title != nullptr ? title : "";
}

void ClsMessageBox::SetText(const char* markup)
{
    m_impl->markup = markup != nullptr ? markup : "";
}

void ClsMessageBox::SetIcon(HICON icon)
{
    m_impl->icon = icon;
}

void ClsMessageBox::AddButton(const char* text, int result)
{
    Button button;
    button.text = text != nullptr ? text : "";
    button.result = result;
    m_impl->buttons.push_back(button);
}

int ClsMessageBox::DoModal(HWND owner)
{
    // The added button stays in the list, so a later call shows it too.
    if (m_impl->buttons.empty())
        AddButton("&OK", IDOK);
    m_impl->AssignButtonIds();
    // A template without controls: the box places its controls once it has
    // measured the text. The template must be DWORD-aligned.
    struct
    {
        DLGTEMPLATE header;
        // Zero words mean no menu, the standard dialog class and no title; OnInitDialog sets the
        // title.
        WORD menu;
        WORD windowClass;
        WORD title;
        WORD padding;
    } dialogTemplate = {};
    dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    INT_PTR result = ::DialogBoxIndirectParamA(ClsApp::Instance(), &dialogTemplate.header, owner,
                                               Impl::DialogProc, reinterpret_cast<LPARAM>(m_impl));
    // The dialog and its controls are destroyed by now, so nothing uses the fonts any more.
    m_impl->DeleteFonts();
    return static_cast<int>(result);
}
