// The frame's documents: opening, reloading and closing them, the tab strip that
// follows them, and the recent files.
#include "frame/BCFrameWnd.h"
#include "common/ErrorReport.h"
#include "brainchild/EditorCommands.h"
#include "cls/ClsString.h"
#include "document/BCChildWnd.h"
#include "document/LogFileDialog.h"
#include "frame/DocumentCommands.h"
#include "monitor/SidebarDlg.h"
#include "resource.h"
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <new>

namespace
{
// The system's text for an error code, or "Error %ld occured." when it has none.
void OpenFailureReason(DWORD error, char* buffer, size_t size)
{
    if (!GetSystemErrorText(error, buffer, size))
        FormatString(buffer, size, "Error %ld occured.", static_cast<long>(error));
}
} // namespace

void BCFrameWnd::OpenSelectedLogFile()
{
    if (m_sidebar == nullptr)
        return;
    char path[MAX_PATH];
    if (m_sidebar->GetList().GetSelectedLogPath(path, sizeof(path)))
        OpenDocument(path);
}

bool BCFrameWnd::OpenDocument(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    char fullPath[MAX_PATH];
    if (!MakeFullPath(path, fullPath))
        return false;
    if (ActivateOpenDocument(fullPath))
        return true;
    if (!CanOpenFile(fullPath))
        return false;
    BCChildWnd* document = CreateDocument(fullPath);
    if (document == nullptr)
        return false;
    m_status.ShowCaretPanes(true);
    AddDocumentTab(fullPath);
    HideAreaScrollBarsUnderMaximizedDocument();
    LoadIntoDocument(document, fullPath);
    CloseDocumentsBeyondLimit();
    if (m_scrollToEnd)
        ScrollActiveDocumentToEnd();
    return true;
}

bool BCFrameWnd::MakeFullPath(const char* path, char* fullPath)
{
    DWORD length = ::GetFullPathNameA(path, MAX_PATH, fullPath, nullptr);
    if (length != 0 && length < MAX_PATH)
        return true;
    // A cut path could name another file; such a path is refused instead.
    ReportUnopenableFile(path,
                         length == 0 ? ::GetLastError() : static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    return false;
}

bool BCFrameWnd::ActivateOpenDocument(const char* fullPath)
{
    for (BCChildWnd* document : m_documents)
    {
        if (!document->IsBound() || CompareNoCase(document->GetFilePath(), fullPath) != 0)
            continue;
        SelectDocumentTab(document);
        if (GetActiveDocument() != document)
            ActivateDocument(document);
        return true;
    }
    return false;
}

bool BCFrameWnd::CanOpenFile(const char* fullPath)
{
    HANDLE file = ::CreateFileA(fullPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        ReportUnopenableFile(fullPath, ::GetLastError());
        return false;
    }
    ::CloseHandle(file);
    return true;
}

BCChildWnd* BCFrameWnd::CreateDocument(const char* fullPath)
{
    BCChildWnd* document = nullptr;
    try
    {
        document = new BCChildWnd();
        document->SetHost(this);
        m_documents.push_back(document);
    }
    catch (const std::bad_alloc&)
    {
        delete document;
        ReportDocumentCreationFailure();
        return nullptr;
    }
    if (!document->CreateForFile(this, fullPath, WS_VISIBLE | WS_MAXIMIZE))
    {
        // A window that came into being and went again is already among the
        // closed documents; otherwise the object is deleted here.
        int index = IndexOfDocument(document);
        if (index >= 0)
        {
            m_documents.erase(m_documents.begin() + index);
            delete document;
        }
        return nullptr;
    }
    return document;
}

void BCFrameWnd::AddDocumentTab(const char* fullPath)
{
    // The file's small shell icon, by its index in the system image list.
    SHFILEINFOA info = {};
    int image = -1;
    if (::SHGetFileInfoA(fullPath, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                         SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES) != 0)
    {
        image = info.iIcon;
        if (info.hIcon != nullptr)
            ::DestroyIcon(info.hIcon);
    }
    int tab = m_tabs.InsertItem(m_tabs.GetItemCount(), ::PathFindFileNameA(fullPath), image, fullPath);
    m_tabs.SetCurSel(tab);
    if (m_tabs.GetItemCount() > 1)
        ShowTabStrip(true);
}

void BCFrameWnd::LoadIntoDocument(BCChildWnd* document, const char* fullPath)
{
    Brainchild& editor = document->GetEditor();
    editor.SetFollowEnd(m_followEnd != 0);
    editor.LoadFile(fullPath, false);
    document->ApplyRememberedFilter();
    m_recentFiles.AddRecentFile(fullPath);
    document->UpdateIconAndTitle();
    editor.SetReadOnly(true);
}

void BCFrameWnd::CloseDocumentsBeyondLimit()
{
    // The leftmost tab's document goes.
    if (m_documents.size() > kMaxDocuments)
        m_documents.front()->CloseDocument();
}

void BCFrameWnd::ScrollActiveDocumentToEnd()
{
    BCChildWnd* active = GetActiveDocument();
    if (active != nullptr)
        active->GetEditor().GotoLine(active->GetEditor().GetLineCount());
}

void BCFrameWnd::ReportUnopenableFile(const char* path, DWORD error)
{
    char text[2 * MAX_PATH + 512];
    if (error == ERROR_FILE_NOT_FOUND)
    {
        FormatString(text, sizeof(text), "\"%s\"\n\ndoes not exist.", path);
        ::MessageBoxA(m_hWnd, text, "Quillet", MB_OK | MB_ICONINFORMATION);
    }
    else
    {
        char reason[512];
        OpenFailureReason(error, reason, sizeof(reason));
        FormatString(text, sizeof(text), "\"%s\"\n\ncould not be opened.\nReason:\n\n%s", path, reason);
        ::MessageBoxA(m_hWnd, text, "Quillet", MB_OK | MB_ICONERROR);
    }
    m_recentFiles.RemoveRecentFile(path);
}

void BCFrameWnd::ReportDocumentCreationFailure()
{
    char reason[512];
    OpenFailureReason(ERROR_NOT_ENOUGH_MEMORY, reason, sizeof(reason));
    char text[600];
    FormatString(text, sizeof(text), "Unable to create document.\nReason:\n\n%s", reason);
    ::MessageBoxA(m_hWnd, text, "Quillet", MB_OK | MB_ICONERROR);
}

bool BCFrameWnd::OpenDocumentAtLine(const char* path, int line)
{
    if (!OpenDocument(path))
        return false;
    BCChildWnd* document = GetActiveDocument();
    if (document == nullptr)
        return false;
    Brainchild& editor = document->GetEditor();
    editor.GotoLine(line);
    editor.ExecuteCommand(EditorCommand::MarkLine);
    // Marking may have moved the view; the line is brought back into it.
    editor.GotoLine(line);
    m_status.SetLineColumn(line, 1);
    ::RedrawWindow(*document, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return true;
}

void BCFrameWnd::ReloadActiveDocument()
{
    BCChildWnd* document = GetActiveDocument();
    if (document == nullptr)
        return;
    Brainchild& editor = document->GetEditor();
    int line = editor.GetLine();
    editor.LoadFile(document->GetFilePath(), true);
    editor.GotoLine(m_scrollToEnd ? editor.GetLineCount() : line);
}

void BCFrameWnd::CloseActiveDocument()
{
    BCChildWnd* document = GetActiveDocument();
    if (document != nullptr)
        document->CloseDocument();
}

void BCFrameWnd::CloseAllDocuments()
{
    while (!m_documents.empty())
    {
        size_t before = m_documents.size();
        BCChildWnd* first = m_documents.front();
        if (first->IsBound())
            first->CloseDocument();
        if (m_documents.size() == before)
        {
            // A window that did not go (or never was) must not stop the loop.
            m_documents.erase(m_documents.begin());
            m_tabs.DeleteItem(0);
            if (first->IsBound())
                m_closedDocuments.push_back(first);
            else
                delete first;
        }
    }
}

void BCFrameWnd::OpenWithDialog()
{
    CLogFileDialog dialog;
    BCChildWnd* active = GetActiveDocument();
    char folder[MAX_PATH] = "";
    if (active != nullptr)
    {
        CopyString(folder, active->GetFilePath());
        ::PathRemoveFileSpecA(folder);
    }
    else
        ::GetCurrentDirectoryA(sizeof(folder), folder);
    dialog.SetInitialFolder(folder);
    if (dialog.DoModal(m_hWnd))
        OpenDocument(dialog.GetFileName());
}

void BCFrameWnd::OpenRecentFile(UINT id)
{
    char path[MAX_PATH];
    if (m_recentFiles.GetRecentFile(id, path, sizeof(path)))
        OpenDocument(path);
}

BCChildWnd* BCFrameWnd::GetActiveDocument() const
{
    if (m_mdiClient == nullptr)
        return nullptr;
    HWND active = reinterpret_cast<HWND>(::SendMessageA(m_mdiClient, WM_MDIGETACTIVE, 0, 0));
    if (active == nullptr)
        return nullptr;
    for (BCChildWnd* document : m_documents)
    {
        if (document->GetSafeHWND() == active)
            return document;
    }
    return nullptr;
}

bool BCFrameWnd::GetActiveDocumentPath(char* buffer, size_t size) const
{
    BCChildWnd* document = GetActiveDocument();
    if (document == nullptr)
        return false;
    return CopyString(buffer, size, document->GetFilePath());
}

void BCFrameWnd::ActivateDocument(BCChildWnd* document)
{
    ::SendMessageA(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(document->GetSafeHWND()), 0);
}

int BCFrameWnd::IndexOfDocument(const BCChildWnd* document) const
{
    for (size_t i = 0; i < m_documents.size(); ++i)
    {
        if (m_documents[i] == document)
            return static_cast<int>(i);
    }
    return -1;
}

void BCFrameWnd::SelectDocumentTab(BCChildWnd* document)
{
    int index = IndexOfDocument(document);
    // A new document is activated before its tab exists.
    if (index < 0 || index >= m_tabs.GetItemCount())
        return;
    if (m_tabs.GetCurSel() != index)
        m_tabs.SetCurSel(index);
}

void BCFrameWnd::SelectNextTab(int step)
{
    int count = m_tabs.GetItemCount();
    if (count == 0)
        return;
    int selected = m_tabs.GetCurSel();
    int next = selected < 0 ? 0 : (selected + step + count) % count;
    m_tabs.SetCurSel(next);
}

void BCFrameWnd::ReleaseClosedDocuments()
{
    std::vector<BCChildWnd*> closed;
    closed.swap(m_closedDocuments);
    for (BCChildWnd* document : closed)
    {
        if (document->IsBound())
            m_closedDocuments.push_back(document); // its window is still going
        else
            delete document;
    }
}

LRESULT BCFrameWnd::OnNotify(LPNMHDR header)
{
    if (header->hwndFrom != m_tabs.GetSafeHWND())
        return -1;
    if (header->code == CTCN_BEGINITEMDRAG)
        m_tabDragging = true;
    else if (header->code == CTCN_CANCELITEMDRAG)
        m_tabDragging = false;
    else if (header->code == CTCN_ITEMMOVE)
    {
        auto* move = reinterpret_cast<NMCTC2ITEMS*>(header);
        int count = static_cast<int>(m_documents.size());
        if (move->iItem1 >= 0 && move->iItem1 < count && move->iItem2 >= 0 && move->iItem2 < count)
        {
            BCChildWnd* document = m_documents[static_cast<size_t>(move->iItem1)];
            m_documents.erase(m_documents.begin() + move->iItem1);
            m_documents.insert(m_documents.begin() + move->iItem2, document);
        }
        m_tabDragging = false;
    }
    else if (header->code == CTCN_SELCHANGE)
    {
        auto* item = reinterpret_cast<NMCTCITEM*>(header);
        if (!m_tabDragging && !m_documents.empty() && item->iItem >= 0 &&
            item->iItem < static_cast<int>(m_documents.size()))
            ActivateDocument(m_documents[static_cast<size_t>(item->iItem)]);
    }
    else
        return -1;
    return 0;
}

void BCFrameWnd::OnChildDestroyed(ClsWindow* child)
{
    for (size_t i = 0; i < m_documents.size(); ++i)
    {
        if (m_documents[i] == child)
        {
            // The object goes once its window has finished being destroyed.
            m_closedDocuments.push_back(m_documents[i]);
            m_documents.erase(m_documents.begin() + static_cast<ptrdiff_t>(i));
            m_tabs.DeleteItem(static_cast<int>(i));
            PostMessage(kReleaseDocumentsMessage);
            break;
        }
    }
    // The remaining document keeps showing its caret; only the last one takes the
    // caret panes with it.
    if (m_documents.empty())
        m_status.ShowCaretPanes(false);
    if (m_documents.size() <= 1)
        ShowTabStrip(false);
}

void BCFrameWnd::OnDropFiles(HDROP drop)
{
    ::SetForegroundWindow(m_hWnd);
    UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i)
    {
        char path[MAX_PATH] = "";
        UINT length = ::DragQueryFileA(drop, i, path, sizeof(path));
        // One that cannot be opened is reported; the others are still opened. A path
        // too long for the buffer would arrive cut, naming another file.
        if (length >= sizeof(path))
            ReportUnopenableFile(path, ERROR_FILENAME_EXCED_RANGE);
        else if (length > 0)
            OpenDocument(path);
    }
    ::DragFinish(drop);
}

void BCFrameWnd::SwitchDocumentCommands(bool active)
{
    ::SwitchDocumentCommands(m_mainMenu.GetHandle(), m_toolbar, active);
    // An activated document checks the item for its own bar.
    if (!active)
        CheckMenuCommand(IDM_VIEW_FILTERBAR, false);
}

void BCFrameWnd::ShowFilterBarState(bool shown)
{
    CheckMenuCommand(IDM_VIEW_FILTERBAR, shown);
}

void BCFrameWnd::ShowEditorStatus(bool canCopy, bool hasBookmarks)
{
    ::ShowEditorStatus(m_mainMenu.GetHandle(), m_contextMenu.GetHandle(), m_toolbar, canCopy, hasBookmarks);
}

void BCFrameWnd::ShowCaretPanes()
{
    m_status.ShowCaretPanes(true);
}

void BCFrameWnd::ShowCaretPosition(int line, int column)
{
    m_status.SetLineColumn(line, column);
}

void BCFrameWnd::ShowDocumentNote(const char* text)
{
    m_status.SetNote(text);
}

void BCFrameWnd::ShowDocumentContextMenu(POINT screen)
{
    // The frame owns the menu, so its commands arrive at the frame's command handler.
    ::TrackPopupMenuEx(m_contextMenu.GetHandle(), TPM_RIGHTBUTTON, screen.x, screen.y, m_hWnd, nullptr);
}
