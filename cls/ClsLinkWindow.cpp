/*
 * Draws clickable text in a child window and passes its URL to the shell. Create registers the
 * window class when needed, and the URL travels through the creation parameter into a LinkState
 * that WM_NCCREATE allocates and stores in the window's extra bytes. Later messages fetch that
 * state: painting uses its font, and a press followed by a release inside the window reaches Open.
 * The outcome of the last click stays in the state for kGetLastOpen to report, and WM_NCDESTROY
 * frees the state.
 */
#include "cls/ClsLinkWindow.h"
#include "cls/ClsApp.h"
#include "cls/ClsHyperLink.h"
#include <shellapi.h>
#include <string>

namespace
{
// The state of one link window, kept in the window's extra bytes from WM_NCCREATE
// to WM_NCDESTROY.
struct LinkState
{
    std::string url;
    // Borrowed: it is selected but not deleted here, so it must outlive the window's use of it.
    HFONT font = nullptr;
    bool pressed = false;
    WORD openState = ClsHyperLink::kNotClicked;
    WORD shellResult = 0;
};

// Null until WM_NCCREATE has stored the pointer and again once WM_NCDESTROY has cleared it, so the
// caller must test the result.
LinkState* StateOf(HWND window)
{
    return reinterpret_cast<LinkState*>(::GetWindowLongPtrA(window, 0));
}

// Applies the address rule on each click, before the shell sees the URL. A refusal leaves
// shellResult as it was, so openState must be read first.
void Open(HWND window, LinkState* state)
{
    if (!ClsHyperLink::IsOpenableUrl(state->url.c_str()))
    {
        state->openState = ClsHyperLink::kRefused;
        return;
    }
    state->openState = ClsHyperLink::kShellCalled;
    HINSTANCE result = ::ShellExecuteA(::GetAncestor(window, GA_ROOT), "open", state->url.c_str(), nullptr,
                                       nullptr, SW_SHOWNORMAL);
    // ShellExecuteA returns a number in the form of a handle: above 32 means success, lower values
    // are error codes. The low word is kept because kGetLastOpen has 16 bits for it.
    state->shellResult = static_cast<WORD>(reinterpret_cast<INT_PTR>(result) & 0xFFFF);
}

void Paint(HWND window, HDC dc, const LinkState* state)
{
    RECT client;
    ::GetClientRect(window, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_3DFACE));
    // Longer window texts are cut to 511 characters plus the terminator.
    char text[512] = "";
    int length = ::GetWindowTextA(window, text, sizeof(text));
    // With WM_PRINTCLIENT the device context belongs to the sender, so font, background mode and
    // colour are all put back afterwards.
    HGDIOBJ oldFont = state->font != nullptr ? ::SelectObject(dc, state->font) : nullptr;
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, ClsHyperLink::kLinkColor);
    ::TextOutA(dc, 0, 0, text, length);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        ::SelectObject(dc, oldFont);
}
} // namespace

bool ClsLinkWindow::Register()
{
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof(existing);
    // Registering the same class name again would fail, so a class that exists counts as success
    // and Create can call this every time.
    if (::GetClassInfoExA(ClsApp::Instance(), ClsHyperLink::kClassName, &existing))
        return true;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    // Room for one pointer at offset 0, where StateOf reads it.
    windowClass.cbWndExtra = sizeof(LinkState*);
    windowClass.hInstance = ClsApp::Instance();
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_HAND);
    windowClass.lpszClassName = ClsHyperLink::kClassName;
    return ::RegisterClassExA(&windowClass) != 0;
}

HWND ClsLinkWindow::Create(HWND parent, const RECT& rect, const char* text, const char* url, HFONT font,
                           int id)
{
    if (!Register())
        return nullptr;
    // A null url is replaced by an empty string because WM_NCCREATE assigns the parameter to a
    // std::string, which must not be given null.
    HWND window = ::CreateWindowExA(0, ClsHyperLink::kClassName, text, WS_CHILD | WS_VISIBLE, rect.left,
                                    rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ClsApp::Instance(),
                                    const_cast<char*>(url != nullptr ? url : ""));
    if (window != nullptr)
        ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return window;
}

LRESULT CALLBACK ClsLinkWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing may throw through the system's call of a window procedure.
    try
    {
        if (message == WM_NCCREATE)
        {
            auto* create = reinterpret_cast<LPCREATESTRUCTA>(lParam);
            auto* state = new LinkState;
            state->url = static_cast<const char*>(create->lpCreateParams);
            ::SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
            return ::DefWindowProcA(window, message, wParam, lParam);
        }
        LinkState* state = StateOf(window);
        if (state == nullptr)
            return ::DefWindowProcA(window, message, wParam, lParam);
        switch (message)
        {
        case WM_NCDESTROY:
            ::SetWindowLongPtrA(window, 0, 0);
            delete state;
            return ::DefWindowProcA(window, message, wParam, lParam);
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam) != 0)
                ::InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        case WM_ERASEBKGND:
            // Paint fills the whole client area, so the erase is reported as done to avoid
            // flicker.
            return 1;
        case WM_PAINT:
        {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window, &paint);
            Paint(window, dc, state);
            ::EndPaint(window, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(window, reinterpret_cast<HDC>(wParam), state);
            return 0;
        case WM_LBUTTONDOWN:
            state->pressed = true;
            ::SetCapture(window);
            return 0;
        case WM_LBUTTONUP:
        {
            // Must be read before ReleaseCapture, which sends WM_CAPTURECHANGED at once and so
            // clears the flag.
            bool wasPressed = state->pressed;
            state->pressed = false;
            if (::GetCapture() == window)
                ::ReleaseCapture();
            RECT client;
            ::GetClientRect(window, &client);
            // While the mouse is captured, positions left of or above the window are negative: a
            // low word of 0xFFFB has to read as -5, not as 65531.
            POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // A press that was dragged off the link is no click.
            if (wasPressed && ::PtInRect(&client, point))
                Open(window, state);
            return 0;
        }
        // When another window takes the capture, the press is cancelled and a later release opens
        // nothing.
        case WM_CAPTURECHANGED:
            state->pressed = false;
            return 0;
        case ClsHyperLink::kGetLastOpen:
            return MAKELRESULT(state->openState, state->shellResult);
        default:
            return ::DefWindowProcA(window, message, wParam, lParam);
        }
    }
    catch (...)
    {
        ::OutputDebugStringA("Quillet: exception stopped at the link window procedure\n");
        // For WM_NCCREATE this 0 also makes the creation fail, so Create returns null.
        return 0;
    }
}
