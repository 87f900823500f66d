#include "document/BCChildWnd.h"
#include "cls/ClsString.h"
#include <cstring>

BCChildWnd::BCChildWnd() = default;
BCChildWnd::~BCChildWnd() = default;

bool BCChildWnd::CreateForFile(ClsMDIMainWindow* frame, const char* path, DWORD style)
{
    CopyString(m_path, path);
    return Create(frame, path, style);
}

void BCChildWnd::SetFilePath(const char* path)
{
    CopyString(m_path, path);
    SetWindowText(path);
    // Every load (the user's or the control's own) comes with the name: old news goes.
    SetFileNote(FileNote::None);
}

void BCChildWnd::SetFileNote(FileNote note)
{
    m_fileNote = note;
    ShowNote();
}

void BCChildWnd::SetFollowing(bool following)
{
    m_following = following;
    ShowNote();
}

void BCChildWnd::GetNoteText(char* text, size_t size) const
{
    const char* file = "";
    switch (m_fileNote)
    {
    case FileNote::Reloaded:
        file = "File was cut short or replaced: reloaded";
        break;
    case FileNote::Deleted:
        file = "File deleted: showing its last content";
        break;
    case FileNote::DeletedKeptInMemory:
        file =
            "File deleted and no copy could be made in the temporary folder: its content is kept in memory";
        break;
    case FileNote::DeletedKeptEnd:
        file = "File deleted and no copy could be made in the temporary folder: only its last lines are kept";
        break;
    case FileNote::None:
        break;
    }
    const char* follow = m_following ? "LIVE - following the end of the file" : "";
    FormatString(text, size, "%s%s%s", follow, *follow != '\0' && *file != '\0' ? "  |  " : "", file);
}

bool BCChildWnd::IsActive() const
{
    if (m_hWnd == nullptr || m_host == nullptr)
        return false;
    return reinterpret_cast<HWND>(::SendMessageA(m_host->GetDocumentClient(), WM_MDIGETACTIVE, 0, 0)) ==
           m_hWnd;
}

void BCChildWnd::ShowNote() const
{
    if (!IsActive())
        return;
    char text[MAX_PATH];
    GetNoteText(text, sizeof(text));
    m_host->ShowDocumentNote(text);
}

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
    if (m_hWnd == nullptr || m_host == nullptr)
        return;
    HWND area = m_host->GetDocumentClient();
    ::SendMessageA(area, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    // The document shown next can be moved into place with the closed one's pixels
    // copied along (seen under Wine: a strip of its selection stayed); all of the
    // area is painted again, so none stay.
    ::RedrawWindow(area, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT BCChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFOCUS && m_editor.IsBound())
        ::SetFocus(m_editor);
    return ClsMDIChildWindow::WindowProc(message, wParam, lParam);
}

LRESULT BCChildWnd::OnMDIActivate(HWND)
{
    if (m_host == nullptr)
        return 0;
    m_host->SwitchDocumentCommands(true);
    UpdateIconAndTitle();
    m_host->ShowCaretPanes();
    m_host->ShowCaretPosition(m_editor.GetLine(), m_editor.GetColumn());
    char note[MAX_PATH];
    GetNoteText(note, sizeof(note));
    m_host->ShowDocumentNote(note);
    m_host->SelectDocumentTab(this);
    return 0;
}

LRESULT BCChildWnd::OnMDIDeactivate(HWND)
{
    if (m_host != nullptr)
        m_host->SwitchDocumentCommands(false);
    return 0;
}

void BCChildWnd::UpdateIconAndTitle()
{
    EditorFileInfo info = {};
    if (!m_editor.IsBound() || !m_editor.GetFileInfo(&info))
        return;
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(info.icon));
    // A maximized document shows its icon in the host's menu bar.
    if (m_host != nullptr)
        ::DrawMenuBar(m_host->GetHostWindow());
    UpdateTitleMark();
}

void BCChildWnd::UpdateTitleMark()
{
    // Room for a full path and its mark.
    char title[MAX_PATH + 2];
    CopyString(title, m_path);
    if (m_editor.IsModified())
        AppendString(title, "*");
    // Set only on a change: every new title repaints the caption and the tab.
    char shown[MAX_PATH + 2];
    GetWindowText(shown, sizeof(shown));
    if (std::strcmp(shown, title) != 0)
        SetWindowText(title);
}
