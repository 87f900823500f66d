// ClsHyperLink: a link that the shell opens when it is clicked: a push button, usually
// one of a dialog's, bound by Attach and drawn as a link (underlined, in the link
// colour, the hand cursor). Its target is a web or mail address or a folder. A link
// is opened, never run: an address reaches the shell only when it is http:, https: or
// mailto:, a folder only when it is an existing directory; anything else (a program,
// a document, a file: URL) is refused. The folder rule matters because the sidebar's
// folder comes from settings that may have been written on another computer.
//
// The formatted message box shows its links in windows of their own (ClsLinkWindow)
// that follow the same address rule and answer the same kGetLastOpen.
#pragma once
#include "cls/ClsButton.h"
#include <string>

class ClsHyperLink : public ClsButton
{
  public:
    // The window class of the message box's link windows (see ClsLinkWindow).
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

    // How a link hands its target to the shell; ShellExecuteA unless a test says
    // otherwise (opening a folder under Wine starts a file manager).
    using Opener = HINSTANCE(WINAPI*)(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                      LPCSTR directory, INT show);

    // Links are blue, as the user knows them; the system's hot-tracking colour is not
    // blue in every colour scheme.
    static constexpr COLORREF kLinkColor = RGB(0, 0, 255);
    static constexpr COLORREF kDefaultVisitedColor = RGB(128, 0, 128);

    ClsHyperLink();
    ~ClsHyperLink() override;

    // True for the addresses a link may hand to the shell.
    static bool IsOpenableUrl(const char* url);
    // True for a path of an existing directory (local or UNC).
    static bool IsOpenableFolder(const char* path);

    // The address or folder that a click opens.
    void SetTarget(const char* target);
    const char* GetTarget() const { return m_target.c_str(); }
    COLORREF GetLinkColor() const { return m_linkColor; }
    void SetLinkColor(COLORREF color);
    // The colour of the text after the link has been opened once.
    void SetVisitedColor(COLORREF color);
    COLORREF GetVisitedColor() const { return m_visitedColor; }
    bool IsVisited() const { return m_visited; }

    // Opens the target as a click does, within the rules above.
    void Open();
    OpenState GetLastOpenState() const { return m_openState; }
    // What the opener gave on the last call (ShellExecute: > 32 for success).
    INT_PTR GetLastShellResult() const { return m_shellResult; }

    void SetOpener(Opener opener) { m_opener = opener; }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnReflectedCommand(UINT notifyCode) override;
    LRESULT OnCustomDraw(LPNMCUSTOMDRAW customDraw) override;

  private:
    void Draw(HDC dc, const RECT& rect, UINT itemState);
    HFONT LinkFont();
    void DeleteLinkFont();

    std::string m_target;
    COLORREF m_linkColor = kLinkColor;
    COLORREF m_visitedColor = kDefaultVisitedColor;
    bool m_visited = false;
    OpenState m_openState = kNotClicked;
    INT_PTR m_shellResult = 0;
    Opener m_opener;
    // The button's font, underlined; made again when the button's font changes.
    HFONT m_linkFont = nullptr;
    HFONT m_linkFontFrom = nullptr;
};
