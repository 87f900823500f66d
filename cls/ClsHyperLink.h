// ClsHyperLink: a child window that shows a link (blue, underlined, with the hand
// cursor) and opens its URL with the shell when clicked. A link is opened, never
// run: only http:, https: and mailto: URLs reach the shell; any other (file:, a
// program path, ...) is refused.
#pragma once
#include <windows.h>

class ClsHyperLink
{
public:
    static constexpr const char* kClassName = "ClsHyperLink";

    // What the last click did, answered by the message kGetLastOpen: LOWORD is an
    // OpenState, HIWORD the value ShellExecute gave when it was called.
    static const UINT kGetLastOpen = WM_USER + 0x48;
    enum OpenState
    {
        kNotClicked = 0,
        kRefused = 1,
        kShellCalled = 2
    };

    // Creates a link window showing text in font (not owned; an underlined one).
    static HWND Create(HWND parent, const RECT& rect, const char* text, const char* url, HFONT font, int id);
    // True for the URLs a link may hand to the shell.
    static bool IsOpenableUrl(const char* url);

private:
    static bool Register();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
