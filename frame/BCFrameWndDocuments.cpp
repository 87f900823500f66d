// The frame's documents: opening, reloading and closing them, the tab strip's
// notifications, and the recent files. The document set keeps their order.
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

// Does nothing while there is no sidebar or no path for a selected row.
void BCFrameWnd::OpenSelectedLogFile()
{
    if (m_sidebar == nullptr)
        return;
    char path[MAX_PATH];
    if (m_sidebar->GetList().GetSelectedLogPath(path, sizeof(path)))
        OpenDocument(path);
}

// The steps build on each other: the full path is needed to recognise an open document, and the
// file is tested before a document is made, so a failure leaves no empty window behind.
bool BCFrameWnd::OpenDocument(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    char fullPath[MAX_PATH];
    if (!MakeFullPath(path, fullPath))
        return false;
    // This comes before the test of the file, so a document that is already open is brought
    // forward even if its file has since been deleted or locked. It is neither loaded again nor
    // scrolled to its end.
    if (ActivateOpenDocument(fullPath))
        return true;
    if (!CanOpenFile(fullPath))
        return false;
    BCChildWnd* document = CreateDocument(fullPath);
    // Ends quietly, since CreateDocument has already reported a lack of memory.
    if (document == nullptr)
        return false;
    m_status.ShowCaretPanes(true);
    // The new document is already counted here, so the strip appears with the second one.
    // OnChildDestroyed hides it again by the opposite test.
    if (m_documents.Count() > 1)
        ShowTabStrip(true);
    HideAreaScrollBarsUnderMaximizedDocument();
    LoadIntoDocument(document, fullPath);
    m_documents.CloseBeyondLimit();
    if (m_scrollToEnd)
        ScrollActiveDocumentToEnd();
    return true;
}

bool BCFrameWnd::MakeFullPath(const char* path, char* fullPath)
{
    // On success the result is the length without the terminating null, so at most 259 fits. For a
    // longer path it is the size needed, which is above MAX_PATH, and 0 means failure.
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
    BCChildWnd* document = m_documents.FindByPath(fullPath);
    if (document == nullptr)
        return false;
    SelectDocumentTab(document);
    // Selecting the tab need not activate the window, for instance when that tab was selected
    // already; the window is then activated directly.
    if (GetActiveDocument() != document)
        ActivateDocument(document);
    return true;
}

bool BCFrameWnd::CanOpenFile(const char* fullPath)
{
    // Sharing for reading and writing lets the test succeed on a log that another program still
    // holds open for writing. A folder fails here, because opening one would need
    // FILE_FLAG_BACKUP_SEMANTICS, and is reported like any other failure.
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
    // Only a lack of memory is turned into a message and null; any other exception passes on to
    // the caller.
    try
    {
        return m_documents.Add(this, this, fullPath);
    }
    catch (const std::bad_alloc&)
    {
        ReportDocumentCreationFailure();
        return nullptr;
    }
}

void BCFrameWnd::LoadIntoDocument(BCChildWnd* document, const char* fullPath)
{
    Brainchild& editor = document->GetEditor();
    // Each new editor gets the present state of the option; ToggleFollowEnd changes it later for
    // the documents that are open.
    editor.SetFollowEnd(m_followEnd != 0);
    editor.LoadFile(fullPath, false);
    document->ApplyRememberedFilter();
    // The set passes the path on to the recent files. As this comes after CanOpenFile, a file that
    // could not be opened is not added to them.
    m_documents.Loaded(document);
    document->UpdateIconAndTitle();
    editor.SetReadOnly(true);
}

void BCFrameWnd::ScrollActiveDocumentToEnd()
{
    // The active document is asked for anew instead of taken from OpenDocument, and it may be
    // null.
    BCChildWnd* active = GetActiveDocument();
    if (active != nullptr)
        active->GetEditor().GotoLine(active->GetEditor().GetLineCount());
}

void BCFrameWnd::ReportUnopenableFile(const char* path, DWORD error)
{
    char text[2 * MAX_PATH + 512];
    // Only a missing file gets the short message. A missing folder has a different error code,
    // ERROR_PATH_NOT_FOUND, and therefore shows the system's text as an error.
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
    // Runs for both kinds of message, and only after the user has closed the box. MakeFullPath
    // hands over the path as it was given, CanOpenFile the absolute one.
    m_recentFiles.RemoveRecentFile(path);
}

void BCFrameWnd::ReportDocumentCreationFailure()
{
    char reason[512];
    OpenFailureReason(ERROR_NOT_ENOUGH_MEMORY, reason, sizeof(reason));
    // Large enough for the longest reason: 36 characters of fixed text, up to 511 of the reason
    // and the terminating null make 548.
    char text[600];
    FormatString(text, sizeof(text), "Unable to create document.\nReason:\n\n%s", reason);
    ::MessageBoxA(m_hWnd, text, "Quillet", MB_OK | MB_ICONERROR);
}

bool BCFrameWnd::OpenDocumentAtLine(const char* path, int line)
{
    // Also true for a document that was open before, so a second search result in the same file
    // just moves to its line.
    if (!OpenDocument(path))
        return false;
    BCChildWnd* document = GetActiveDocument();
    if (document == nullptr)
        return false;
    Brainchild& editor = document->GetEditor();
    // Comes after OpenDocument, which may have scrolled to the end; the line asked for wins over
    // that option. MarkLine takes no line number, so the caret has to be on the line first.
    editor.GotoLine(line);
    editor.ExecuteCommand(EditorCommand::MarkLine);
    // Marking may have moved the view; the line is brought back into it.
    editor.GotoLine(line);
    // The panes are set directly to the line asked for, at column 1.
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
    // Has to be read before the file is loaded again, as the caret's old line is what the view
    // returns to.
    int line = editor.GetLine();
    editor.LoadFile(document->GetFilePath(), true);
    editor.GotoLine(m_scrollToEnd ? editor.GetLineCount() : line);
}

void BCFrameWnd::CloseActiveDocument()
{
    BCChildWnd* document = GetActiveDocument();
    // The document closes itself; its tab and its place in the set are dealt with when
    // OnChildDestroyed hears of the destroyed window.
    if (document != nullptr)
        document->CloseDocument();
}

void BCFrameWnd::CloseAllDocuments()
{
    m_documents.CloseAll();
}

void BCFrameWnd::OpenWithDialog()
{
    CLogFileDialog dialog;
    // The dialog starts in the folder of the active document, or in the current directory when
    // there is none.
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
    // The path is copied into a local buffer, so it stays valid while OpenDocument adds to the
    // list of recent files or removes from it.
    if (m_recentFiles.GetRecentFile(id, path, sizeof(path)))
        OpenDocument(path);
}

BCChildWnd* BCFrameWnd::GetActiveDocument() const
{
    // There is no MDI client to ask before the document area has been created.
    if (m_mdiClient == nullptr)
        return nullptr;
    // The MDI client knows only windows; the set translates the active one back into its document.
    return m_documents.FindByWindow(
        reinterpret_cast<HWND>(::SendMessageA(m_mdiClient, WM_MDIGETACTIVE, 0, 0)));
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

void BCFrameWnd::SelectDocumentTab(BCChildWnd* document)
{
    m_documents.SelectTabOf(document);
}

// step is 1 or -1, and the selection wraps around at both ends.
void BCFrameWnd::SelectNextTab(int step)
{
    int count = m_tabs.GetItemCount();
    if (count == 0)
        return;
    int selected = m_tabs.GetCurSel();
    // Adding count keeps the sum from going negative, since % keeps the sign in C++. With 3 tabs,
    // going back from tab 0 gives (0 - 1 + 3) % 3 = 2, and going on from tab 2 gives (2 + 1 + 3) %
    // 3 = 0. With no tab selected the first one is taken.
    int next = selected < 0 ? 0 : (selected + step + count) % count;
    m_tabs.SetCurSel(next);
}

// Answers 0 for the tab strip's notifications handled here and -1 for all others.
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
        // The set repeats the move of the tab, because tab indexes are used to look up documents:
        // in a different order, a click would activate the wrong one.
        m_documents.Move(move->iItem1, move->iItem2);
        m_tabDragging = false;
    }
    else if (header->code == CTCN_SELCHANGE)
    {
        BCChildWnd* document = m_documents.At(reinterpret_cast<NMCTCITEM*>(header)->iItem);
        // A change of selection during a drag does not switch documents. The flag is cleared by
        // the end of the drag, whether the tab was moved or the drag cancelled.
        if (!m_tabDragging && document != nullptr)
            ActivateDocument(document);
    }
    else
        return -1;
    return 0;
}

void BCFrameWnd::OnChildDestroyed(ClsWindow* child)
{
    // The object goes once its window has finished being destroyed.
    if (m_documents.Remove(child))
        PostMessage(kReleaseDocumentsMessage);
    // The remaining document keeps showing its caret; only the last one takes the
    // caret panes with it.
    if (m_documents.IsEmpty())
        m_status.ShowCaretPanes(false);
    // Counted after the removal above, so closing one of two documents already hides the strip.
    if (m_documents.Count() <= 1)
        ShowTabStrip(false);
}

void BCFrameWnd::OnDropFiles(HDROP drop)
{
    ::SetForegroundWindow(m_hWnd);
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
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

// The leading :: in the body picks the free function of the same name; without it the call would
// look only at this member.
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
