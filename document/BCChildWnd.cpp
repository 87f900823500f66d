#include "document/BCChildWnd.h"
#include "cls/ClsString.h"
#include "frame/BCFrameWnd.h"
#include "resource.h"
#include <cstring>

namespace
{
// Main-menu items a document's activation switches on.
const UINT kMenuItemsOnActivation[] = {
    IDM_FILE_CLOSE,    IDM_EDIT_FIND,      IDM_EDIT_FINDNEXT, IDM_EDIT_FINDPREVIOUS, IDM_BOOKMARK_TOGGLE,
    IDM_EDIT_GOTO,     IDM_EDIT_SELECTALL, IDM_FILE_PRINT,    IDM_FILE_PAGESETUP,    IDM_VIEW_RELOAD,
    IDM_FILE_SENDMAIL,
};
const UINT kButtonsOnActivation[] = {
    IDM_EDIT_FIND, IDM_BOOKMARK_TOGGLE, IDM_FILE_PRINT, IDM_VIEW_RELOAD, IDM_FILE_SENDMAIL,
};
// Main-menu items and buttons a document's deactivation grays: those above and the
// ones that follow the control's status (Copy, the bookmark navigation).
const UINT kMenuItemsOnDeactivation[] = {
    IDM_FILE_CLOSE,        IDM_EDIT_FIND,      IDM_EDIT_FINDNEXT,     IDM_EDIT_FINDPREVIOUS, IDM_EDIT_COPY,
    IDM_BOOKMARK_TOGGLE,   IDM_BOOKMARK_NEXT,  IDM_BOOKMARK_PREVIOUS, IDM_BOOKMARK_CLEARALL, IDM_FILE_PRINT,
    IDM_FILE_PAGESETUP,    IDM_VIEW_RELOAD,    IDM_EDIT_GOTO,         IDM_EDIT_SELECTALL,    IDM_BOOKMARK_FIRST,
    IDM_BOOKMARK_LAST,     IDM_FILE_SENDMAIL,
};
const UINT kButtonsOnDeactivation[] = {
    IDM_EDIT_COPY,         IDM_EDIT_FIND,  IDM_BOOKMARK_TOGGLE, IDM_BOOKMARK_NEXT, IDM_BOOKMARK_PREVIOUS,
    IDM_BOOKMARK_CLEARALL, IDM_FILE_PRINT, IDM_VIEW_RELOAD,     IDM_FILE_SENDMAIL,
};

void EnableMenuItems(HMENU menu, const UINT* commands, size_t count, bool enable)
{
    for (size_t i = 0; i < count; ++i)
        ::EnableMenuItem(menu, commands[i], MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void EnableButtons(BCToolbar& toolbar, const UINT* commands, size_t count, bool enable)
{
    for (size_t i = 0; i < count; ++i)
        toolbar.EnableButton(commands[i], enable);
}

template <size_t N> size_t CountOf(const UINT (&)[N])
{
    return N;
}
} // namespace

BCChildWnd::BCChildWnd() = default;
BCChildWnd::~BCChildWnd() = default;

LRESULT BCChildWnd::OnMDICreate(LPCREATESTRUCTA)
{
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    m_editor.SetOwner(this);
    const RECT initial = {0, 0, 100, 100};
    return m_editor.Create(m_hWnd, initial, 0) ? 1 : 0;
}

LRESULT BCChildWnd::OnSize(UINT, int width, int height)
{
    if (m_editor.IsBound())
        ::SetWindowPos(m_editor, nullptr, 0, 0, width, height, SWP_NOZORDER);
    // The MDI default processing keeps track of maximized documents.
    return -1;
}

LRESULT BCChildWnd::OnClose()
{
    CloseDocument();
    return 0;
}

void BCChildWnd::CloseDocument()
{
    if (m_hWnd == nullptr || m_frame == nullptr)
        return;
    ::SendMessageA(m_frame->GetMDIClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT BCChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFOCUS && m_editor.IsBound())
        ::SetFocus(m_editor);
    return ClsMDIChildWindow::WindowProc(message, wParam, lParam);
}

LRESULT BCChildWnd::OnMDIActivate(HWND)
{
    if (m_frame == nullptr)
        return 0;
    EnableMenuItems(m_frame->GetMainMenu().GetHandle(), kMenuItemsOnActivation, CountOf(kMenuItemsOnActivation),
                    true);
    EnableButtons(m_frame->GetToolbar(), kButtonsOnActivation, CountOf(kButtonsOnActivation), true);
    UpdateIconAndTitle();
    BCStatus& status = m_frame->GetStatusbar();
    status.ShowCaretPanes(true);
    status.SetLineColumn(m_editor.GetLine(), m_editor.GetColumn());
    m_frame->SelectDocumentTab(this);
    return 0;
}

LRESULT BCChildWnd::OnMDIDeactivate(HWND)
{
    if (m_frame == nullptr)
        return 0;
    EnableMenuItems(m_frame->GetMainMenu().GetHandle(), kMenuItemsOnDeactivation,
                    CountOf(kMenuItemsOnDeactivation), false);
    EnableButtons(m_frame->GetToolbar(), kButtonsOnDeactivation, CountOf(kButtonsOnDeactivation), false);
    return 0;
}

void BCChildWnd::UpdateIconAndTitle()
{
    EditorFileInfo info = {};
    if (!m_editor.IsBound() || !m_editor.GetFileInfo(&info))
        return;
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(info.icon));
    // A maximized document shows its icon in the frame's menu bar.
    if (m_frame != nullptr)
        ::DrawMenuBar(*m_frame);
    UpdateTitleMark();
}

void BCChildWnd::UpdateTitleMark()
{
    // Room for a full path and its mark.
    char title[MAX_PATH + 2];
    GetWindowText(title, sizeof(title));
    size_t length = std::strlen(title);
    bool marked = length > 0 && title[length - 1] == '*';
    if (m_editor.IsModified())
    {
        if (!marked && AppendString(title, "*"))
            SetWindowText(title);
    }
    else if (marked)
    {
        title[length - 1] = '\0';
        SetWindowText(title);
    }
}

bool BCChildWnd::GetFilePath(char* buffer, size_t size) const
{
    char title[MAX_PATH + 2];
    GetWindowText(title, sizeof(title));
    size_t length = std::strlen(title);
    if (length > 0 && title[length - 1] == '*')
        title[length - 1] = '\0';
    return CopyString(buffer, size, title);
}
