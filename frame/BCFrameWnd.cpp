#include "frame/BCFrameWnd.h"
#include "app/FileAssociation.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "cls/ClsApp.h"
#include "document/BCChildWnd.h"
#include "document/LogFileDialog.h"
#include "cls/ClsMessageBox.h"
#include "cls/ClsRegKey.h"
#include "cls/ClsSplitter.h"
#include "cls/ClsString.h"
#include "logfolder/DefaultLogFolder.h"
#include "monitor/SidebarDlg.h"
#include "resource.h"
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <cstring>
#include <new>

namespace
{
const UINT kMDIClientId = 3244;
const UINT kFirstDocumentId = 2989;
const UINT kTabStripId = 3245;
const DWORD kTabStripStyle = 0x46006401; // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | tab options
const DWORD kHandoffBufferSize = 10000;
const int kHandoffReads = 3;
const DWORD kHandoffRetryMs = 100;
const UINT kFirstRecentFileCommand = 57005;
const int kRecentFileCapacity = 10;
// Posted by the frame to itself: documents whose windows are gone can be deleted.
const UINT WM_RELEASEDOCUMENTS = WM_APP + 2;
// The control's command that selects the caret line.
const int kEditorMarkLine = 203;

// Frame commands that the active document's editor control carries out, with the
// control's command numbers.
struct EditorCommand
{
    UINT command;
    int editorCommand;
};
const EditorCommand kEditorCommands[] = {
    {IDM_FILE_PAGESETUP, 305},    // DialogPageSetup
    {IDM_FILE_PRINT, 403},        // FilePrint
    {IDM_EDIT_COPY, 226},         // ClipCopy
    {IDM_EDIT_PASTE, 225},        // ClipPaste
    {IDM_EDIT_SELECTALL, 201},    // MarkAll
    {IDM_EDIT_FIND, 301},         // DialogFind
    {IDM_EDIT_FINDNEXT, 277},     // FindNext
    {IDM_EDIT_FINDPREVIOUS, 278}, // FindPrevious
    {IDM_EDIT_GOTO, 300},         // DialogGoto
    {IDM_BOOKMARK_TOGGLE, 252},   // BookmarkToggle
    {IDM_BOOKMARK_CLEARALL, 253}, // BookmarkClearAll
    {IDM_BOOKMARK_FIRST, 256},    // BookmarkGotoFirst
    {IDM_BOOKMARK_NEXT, 254},     // BookmarkGotoNext
    {IDM_BOOKMARK_PREVIOUS, 255}, // BookmarkGotoPrevious
    {IDM_BOOKMARK_LAST, 257},     // BookmarkGotoLast
};

// The system's text for an error code, or "Error %ld occured." when it has none.
void SystemReason(DWORD error, char* buffer, size_t size)
{
    char* text = nullptr;
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    if (length > 0 && text != nullptr)
        CopyString(buffer, size, text);
    else
        FormatString(buffer, size, "Error %ld occured.", static_cast<long>(error));
    if (text != nullptr)
        ::LocalFree(text);
}

const char kUsage[] =
    "Quillet.exe [Parameters]\n\nParameters (also in combinations):\n"
    "-computer <ComputerName>\t\tOpens the active log folder on a remote computer\n"
    "-folder <LogFolder>\t\tOpens a log folder (UNC or local)\n"
    "-filter <FilterString>\t\tFilters the log files after a certain name\n"
    "<LogFilePath or LogFolder>\t\tOpens a log file or a log folder\n";

const char kAboutText[] =
    "<b>Quillet " QUILLET_VERSION_TEXT "</b>\n"
    "Freeware viewer for the log files of reved VidEdevedu.\n\n"
    "Copyright \xA9 2008-2026 Velmora. All rights reserved.\n\n"
    "News and updates: <a href=\"https://velmora.example/quillet\">https://velmora.example/quillet</a>";

// When QUILLET_COMMANDLINE_LOG names a file, every command line the instance acts on
// is appended to it, one per line: a diagnostic that lets an administrator (and the
// tests) see what a running instance was handed.
void TraceCommandLine(const char* commandLine)
{
    char path[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableA("QUILLET_COMMANDLINE_LOG", path, sizeof(path));
    if (length == 0 || length >= sizeof(path))
        return;
    HANDLE file = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string line = std::string(commandLine) + "\n";
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(file);
}

} // namespace

BCFrameWnd::BCFrameWnd() = default;

BCFrameWnd::~BCFrameWnd()
{
    // Windows of documents still open go the MDI way, so the client stays consistent.
    CloseAllDocuments();
    ReleaseClosedDocuments();
    for (BCChildWnd* document : m_documents)
        delete document;
    m_documents.clear();
    delete m_splitter;
    m_splitter = nullptr;
    delete m_sidebar;
    m_sidebar = nullptr;
    HMENU menu = m_mainMenu.GetHandle();
    if (menu != nullptr)
    {
        // The recent-files menu belongs to its list, not to the File menu.
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_SUBMENU;
        info.hSubMenu = nullptr;
        ::SetMenuItemInfoA(menu, IDM_FILE_RECENT, FALSE, &info);
    }
    if (m_hWnd != nullptr)
    {
        // The main menu belongs to its object, not to the window.
        ::SetMenu(m_hWnd, nullptr);
        Destroy();
    }
    if (m_menuImages != nullptr)
        ::ImageList_Destroy(m_menuImages);
}

bool BCFrameWnd::Create()
{
    return ClsWindow::Create(WS_EX_ACCEPTFILES, ClsApp::kWindowClass, "Quillet", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
}

bool BCFrameWnd::UseXPMenus() const
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    if (!::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) || mode.dmBitsPerPel <= 8)
        return false;
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!::GetVersionExA(&version))
        return false;
#pragma GCC diagnostic pop
    return version.dwMajorVersion <= 5;
}

LRESULT BCFrameWnd::OnCreate(LPCREATESTRUCTA)
{
    ClsApp* app = ClsApp::Get();
    if (app != nullptr)
    {
        app->SetMainWindow(m_hWnd);
        app->SetForwardedMessage(WM_COMMANDLINE_HANDOFF);
    }
    // 1. The MDI client.
    if (!CreateMDIClient(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                         kMDIClientId, kFirstDocumentId))
        return -1;
    // 2. The hidden tab strip, with the shell's small icons as its images.
    if (!m_tabs.Create(m_hWnd, kTabStripStyle, kTabStripId))
        return -1;
    SHFILEINFOA info = {};
    m_tabs.SetImageList(reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA("C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)));
    // 3. The icons.
    if (app != nullptr)
    {
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(app->GetIcon(true)));
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app->GetIcon(false)));
    }
    // 4. The menus' images.
    m_menuImages = ::ImageList_LoadImageA(ClsApp::Instance(), MAKEINTRESOURCEA(IDB_TOOLBAR), 16, 0, RGB(255, 0, 255),
                                          IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (m_menuImages == nullptr)
        return -1;
    // 5. The main menu and the document context menu.
    if (!m_mainMenu.Create(ClsApp::Instance(), IDR_MAINMENU, m_menuImages, false) ||
        !m_contextMenu.Create(ClsApp::Instance(), 0, m_menuImages, true))
        return -1;
    ::SendMessageA(m_mdiClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(m_mainMenu.GetHandle()), 0);
    // 6. The recent files.
    m_recentFiles.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirstRecentFileCommand,
                                  kRecentFileCapacity);
    if (m_recentFiles.GetMenu().GetHandle() == nullptr)
        return -1;
    // 7. The menus' look: the XP style where the system draws classic menus.
    bool xp = UseXPMenus();
    m_mainMenu.SetPlainStyle(!xp);
    m_contextMenu.SetPlainStyle(!xp);
    m_recentFiles.GetMenu().SetPlainStyle(false);
    // 8. The recent files as the File menu's "Recent Files" submenu.
    MENUITEMINFOA item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_SUBMENU;
    item.hSubMenu = m_recentFiles.GetMenu().GetHandle();
    ::SetMenuItemInfoA(m_mainMenu.GetHandle(), IDM_FILE_RECENT, FALSE, &item);
    ::DrawMenuBar(m_hWnd);
    // 9. The status bar and the toolbar.
    if (!m_status.Create(m_hWnd) || !m_toolbar.Create(m_hWnd, &m_recentFiles))
        return -1;
    // 10. The settings and the default log folder.
    m_sidebarWidth = static_cast<int>(LoadSettingDword(kSplitterWidthValue, kDefaultSidebarWidth));
    m_associate = LoadSettingDword(kAssociateValue, 0) != 0 ? 1 : 0;
    m_scrollToEnd = LoadSettingDword(kScrollToEndValue, 0) != 0 ? 1 : 0;
    char folder[MAX_PATH];
    GetDefaultLogFolder(folder, sizeof(folder));
    SetLogFolder(folder);
    // 11. The shell registration.
    RegisterLogExtension();
    // 12. The options' check marks.
    ::CheckMenuItem(m_mainMenu.GetHandle(), IDM_OPTIONS_ASSOCIATE, m_associate ? MF_CHECKED : MF_UNCHECKED);
    ::CheckMenuItem(m_mainMenu.GetHandle(), IDM_OPTIONS_SCROLLTOEND, m_scrollToEnd ? MF_CHECKED : MF_UNCHECKED);
    // 13. The sidebar.
    m_sidebar = new CSidebarDlg(this);
    m_sidebar->Create(m_hWnd);
    // 14. The splitter between the sidebar and the documents.
    m_splitter = new ClsSplitter();
    m_splitter->Create(m_hWnd, *m_sidebar, m_mdiClient, kCollapsedSidebarWidth, kMinimumDocumentAreaWidth);
    if (m_sidebar->GetSafeHWND() != nullptr)
        ::ShowWindow(*m_sidebar, SW_SHOW);
    // 15. The sidebar shown.
    ShowSidebar();
    // 16. The command line; 17. the folder to the sidebar, which starts watching it.
    ParseCommandLine(app != nullptr ? app->GetCommandLine() : "");
    m_sidebar->SetLogFolder(m_logFolder);
    return 0;
}

void BCFrameWnd::SetLogFolder(const char* path)
{
    CopyString(m_logFolder, path);
    if (m_sidebar != nullptr)
        m_sidebar->SetLogFolder(m_logFolder);
}

void BCFrameWnd::RegisterLogExtension()
{
    ::RegisterLogExtension(m_associate != 0);
}

void BCFrameWnd::OpenSelectedLogFile()
{
    if (m_sidebar == nullptr)
        return;
    char path[MAX_PATH];
    if (m_sidebar->GetList().GetSelectedLogPath(path, sizeof(path)))
        OpenDocument(path);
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
        SystemReason(error, reason, sizeof(reason));
        FormatString(text, sizeof(text), "\"%s\"\n\ncould not be opened.\nReason:\n\n%s", path, reason);
        ::MessageBoxA(m_hWnd, text, "Quillet", MB_OK | MB_ICONERROR);
    }
    m_recentFiles.RemoveRecentFile(path);
}

bool BCFrameWnd::OpenDocument(const char* path)
{
    // 1. The full path.
    if (path == nullptr || path[0] == '\0')
        return false;
    char fullPath[MAX_PATH];
    DWORD length = ::GetFullPathNameA(path, sizeof(fullPath), fullPath, nullptr);
    if (length == 0 || length >= sizeof(fullPath))
    {
        // A cut path could name another file; such a path is refused instead.
        ReportUnopenableFile(path, length == 0 ? ::GetLastError() : static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
        return false;
    }
    // 2. Open already: its tab, which activates it.
    for (size_t i = 0; i < m_documents.size(); ++i)
    {
        BCChildWnd* document = m_documents[i];
        char open[MAX_PATH];
        if (!document->IsBound() || !document->GetFilePath(open, sizeof(open)) || CompareNoCase(open, fullPath) != 0)
            continue;
        SelectDocumentTab(document);
        if (GetActiveDocument() != document)
            ::SendMessageA(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(document->GetSafeHWND()), 0);
        return true;
    }
    // 3. A test open; the control reports no failures of its own.
    HANDLE file = ::CreateFileA(fullPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        ReportUnopenableFile(fullPath, ::GetLastError());
        return false;
    }
    ::CloseHandle(file);
    // 4. The document window, always maximized in the MDI area.
    BCChildWnd* document = nullptr;
    try
    {
        document = new BCChildWnd();
        document->SetFrame(this);
        m_documents.push_back(document);
    }
    catch (const std::bad_alloc&)
    {
        delete document;
        char reason[512];
        SystemReason(ERROR_NOT_ENOUGH_MEMORY, reason, sizeof(reason));
        char text[600];
        FormatString(text, sizeof(text), "Unable to create document.\nReason:\n\n%s", reason);
        ::MessageBoxA(m_hWnd, text, "Quillet", MB_OK | MB_ICONERROR);
        return false;
    }
    if (!document->Create(this, fullPath, WS_VISIBLE | WS_MAXIMIZE))
    {
        // A window that came into being and went again is already among the
        // closed documents; otherwise the object is deleted here.
        int index = IndexOfDocument(document);
        if (index >= 0)
        {
            m_documents.erase(m_documents.begin() + index);
            delete document;
        }
        return false;
    }
    // 5. The status bar shows the caret.
    m_status.ShowCaretPanes(true);
    // 6. The file's small shell icon, by its index in the system image list.
    SHFILEINFOA info = {};
    int image = -1;
    if (::SHGetFileInfoA(fullPath, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                         SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES) != 0)
    {
        image = info.iIcon;
        if (info.hIcon != nullptr)
            ::DestroyIcon(info.hIcon);
    }
    // 7. Its tab at the end, selected; the strip shows from two documents on.
    int tab = m_tabs.InsertItem(m_tabs.GetItemCount(), ::PathFindFileNameA(fullPath), image, fullPath);
    m_tabs.SetCurSel(tab);
    if (m_tabs.GetItemCount() > 1)
        ShowTabStrip(true);
    // 8. The text, then the recent files.
    Brainchild& editor = document->GetEditor();
    editor.LoadFile(fullPath, false);
    m_recentFiles.AddRecentFile(fullPath);
    // 9. Icon and title from the control; read-only.
    document->UpdateIconAndTitle();
    editor.SetReadOnly(true);
    // 10. At most ten documents: the leftmost goes.
    if (m_documents.size() > kMaxDocuments)
        m_documents.front()->CloseDocument();
    // 11. The last line, when asked for.
    if (m_scrollToEnd)
    {
        BCChildWnd* active = GetActiveDocument();
        if (active != nullptr)
            active->GetEditor().GotoLine(active->GetEditor().GetLineCount());
    }
    return true;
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
    editor.ExecuteCommand(kEditorMarkLine);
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
    // The file, without the title's change mark.
    char path[MAX_PATH];
    document->GetFilePath(path, sizeof(path));
    editor.LoadFile(path, true);
    editor.GotoLine(m_scrollToEnd ? editor.GetLineCount() : line);
}

void BCFrameWnd::CloseActiveDocument()
{
    BCChildWnd* document = GetActiveDocument();
    if (document != nullptr)
        ::SendMessageA(m_mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(document->GetSafeHWND()), 0);
}

void BCFrameWnd::CloseAllDocuments()
{
    while (!m_documents.empty())
    {
        size_t before = m_documents.size();
        BCChildWnd* first = m_documents.front();
        if (first->IsBound())
            ::SendMessageA(m_mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first->GetSafeHWND()), 0);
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
    if (active != nullptr && active->GetFilePath(folder, sizeof(folder)))
        ::PathRemoveFileSpecA(folder);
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

bool BCFrameWnd::ForwardEditorCommand(UINT id)
{
    for (const EditorCommand& entry : kEditorCommands)
    {
        if (entry.command != id)
            continue;
        BCChildWnd* document = GetActiveDocument();
        if (document != nullptr)
            document->GetEditor().ExecuteCommand(entry.editorCommand);
        return true;
    }
    return false;
}

void BCFrameWnd::ShowFindInFiles()
{
    // The Find in Files dialog is created here on first use once it exists.
}

void BCFrameWnd::ChooseLogFolder()
{
    // The Change Log Folder dialog runs here and its path goes to SetLogFolder.
}

void BCFrameWnd::DeleteLogFiles(UINT)
{
    // The deletion of the log folder's files by age runs here.
}

void BCFrameWnd::SendActiveDocumentAsEmail()
{
    BCChildWnd* document = GetActiveDocument();
    if (document == nullptr)
        return;
    char path[MAX_PATH];
    document->GetFilePath(path, sizeof(path));
    // The mail tool is handed path here.
}

void BCFrameWnd::ShowSidebar()
{
    ::CheckMenuItem(m_mainMenu.GetHandle(), IDM_VIEW_SIDEBAR, MF_CHECKED);
    if (m_splitter != nullptr)
        m_splitter->SetPosition(m_sidebarWidth);
}

void BCFrameWnd::HideSidebar()
{
    ::CheckMenuItem(m_mainMenu.GetHandle(), IDM_VIEW_SIDEBAR, MF_UNCHECKED);
    if (m_splitter == nullptr)
        return;
    if (m_splitter->GetPosition() > kCollapsedSidebarWidth)
        m_sidebarWidth = m_splitter->GetPosition();
    m_splitter->SetPosition(kCollapsedSidebarWidth);
}

void BCFrameWnd::ToggleSidebar()
{
    if (m_splitter != nullptr && m_splitter->GetPosition() <= kCollapsedSidebarWidth)
        ShowSidebar();
    else
        HideSidebar();
}

void BCFrameWnd::ShowTabStrip(bool show)
{
    if (m_tabs.IsWindowVisible() == show)
        return;
    m_tabs.ShowWindow(show ? SW_SHOW : SW_HIDE);
    LayoutWindow();
}

void BCFrameWnd::ParseCommandLine(const char* commandLine)
{
    m_receivedCommandLines.emplace_back(commandLine != nullptr ? commandLine : "");
    TraceCommandLine(m_receivedCommandLines.back().c_str());
}

LRESULT BCFrameWnd::OnCommandLineHandoff(LPARAM storedLength)
{
    std::vector<char> buffer(kHandoffBufferSize, '\0');
    ClsRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ) == ERROR_SUCCESS)
    {
        // The sender wrote the value before it sent; a start at nearly the same moment
        // may have overwritten it, so the length is checked and the value read again.
        for (int read = 0; read < kHandoffReads; ++read)
        {
            DWORD size = kHandoffBufferSize;
            if (::RegQueryValueExA(key.GetHandle(), kLastCmdLineValue, nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
                buffer[0] = '\0';
            buffer[kHandoffBufferSize - 1] = '\0';
            if (static_cast<LPARAM>(std::strlen(buffer.data())) == storedLength)
                break;
            ::Sleep(kHandoffRetryMs);
        }
    }
    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
    ParseCommandLine(buffer.data());
    return 1;
}

void BCFrameWnd::ToggleOption(UINT command, int& option)
{
    option = option ? 0 : 1;
    if (option)
    {
        ::CheckMenuItem(m_mainMenu.GetHandle(), command, MF_CHECKED);
        RegisterLogExtension();
    }
    else
        ::CheckMenuItem(m_mainMenu.GetHandle(), command, MF_UNCHECKED);
}

void BCFrameWnd::ShowAbout()
{
    ClsMessageBox box;
    box.SetTitle("Quillet");
    ClsApp* app = ClsApp::Get();
    box.SetIcon(app != nullptr ? app->GetIcon(false) : nullptr);
    box.SetText(kAboutText);
    box.AddButton("&OK", IDOK);
    box.DoModal(m_hWnd);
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

LRESULT BCFrameWnd::OnCommand(UINT, UINT id, HWND)
{
    // 1. The recent files, whichever menu they were chosen from.
    if (m_recentFiles.IsRecentFileCommand(id))
    {
        OpenRecentFile(id);
        return 0;
    }
    // 2. The editor's commands.
    if (ForwardEditorCommand(id))
        return 0;
    // 3. The frame's own.
    switch (id)
    {
    case IDM_FILE_OPEN:
        OpenWithDialog();
        return 0;
    case IDM_FILE_CLOSE:
        CloseActiveDocument();
        return 0;
    case IDM_FILE_CLOSEALL:
        CloseAllDocuments();
        return 0;
    case IDM_VIEW_RELOAD:
        ReloadActiveDocument();
        return 0;
    case IDM_FILE_EXIT:
        SendMessage(WM_CLOSE);
        return 0;
    case IDM_HELP_ABOUT:
        ShowAbout();
        return 0;
    case IDM_WINDOW_NEXTTAB:
        SelectNextTab(1);
        return 0;
    case IDM_WINDOW_PREVTAB:
        SelectNextTab(-1);
        return 0;
    case IDM_VIEW_SIDEBAR:
        ToggleSidebar();
        return 0;
    case IDM_OPTIONS_ASSOCIATE:
        ToggleOption(id, m_associate);
        return 0;
    case IDM_OPTIONS_SCROLLTOEND:
        ToggleOption(id, m_scrollToEnd);
        return 0;
    case IDM_EDIT_FINDINFILES:
        ShowFindInFiles();
        return 0;
    case IDM_LOGFOLDER_OPEN:
        ChooseLogFolder();
        return 0;
    case IDM_HELP_COMMANDLINE:
        ::MessageBoxA(m_hWnd, kUsage, "Command Line Parameters", MB_OK);
        return 0;
    case IDM_DELETE_ALL:
    case IDM_DELETE_MINUTE:
    case IDM_DELETE_HOUR:
    case IDM_DELETE_DAY:
    case IDM_DELETE_WEEK:
    case IDM_DELETE_MONTH:
        DeleteLogFiles(id);
        return 0;
    case IDM_FILE_SENDMAIL:
        SendActiveDocumentAsEmail();
        return 0;
    default:
        return -1;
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
            ::SendMessageA(m_mdiClient, WM_MDIACTIVATE,
                           reinterpret_cast<WPARAM>(m_documents[static_cast<size_t>(item->iItem)]->GetSafeHWND()), 0);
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
            PostMessage(WM_RELEASEDOCUMENTS);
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

void BCFrameWnd::LayoutWindow()
{
    RECT client;
    if (!GetClientRect(&client))
        return;
    int toolbarHeight = m_toolbar.GetHeight();
    int top = toolbarHeight + 2;
    if (m_tabs.IsBound() && m_tabs.IsWindowVisible())
    {
        m_tabs.MoveWindow(0, toolbarHeight + 2, client.right, kTabStripHeight);
        top = toolbarHeight + 2 + kTabStripHeight;
    }
    int bottom = client.bottom - m_status.GetHeight();
    if (bottom < top)
        bottom = top;
    RECT area = {0, top, client.right, bottom};
    if (m_splitter != nullptr)
        m_splitter->Layout(area);
    else if (m_mdiClient != nullptr)
        ::MoveWindow(m_mdiClient, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

LRESULT BCFrameWnd::OnSize(UINT sizeType, int width, int height)
{
    LPARAM size = MAKELPARAM(width, height);
    if (m_status.IsBound())
        m_status.SendMessage(WM_SIZE, sizeType, size);
    if (m_toolbar.IsBound())
        m_toolbar.SendMessage(WM_SIZE, sizeType, size);
    LayoutWindow();
    return 0;
}

void BCFrameWnd::WriteSettings()
{
    {
        ClsRegKey key;
        if (key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE) == ERROR_SUCCESS)
        {
            key.SetDword(kSplitterWidthValue, static_cast<DWORD>(m_sidebarWidth));
            key.SetDword(kFrameMaximizedValue, ::IsZoomed(m_hWnd) ? 1 : 0);
            key.SetDword(kAssociateValue, static_cast<DWORD>(m_associate));
            key.SetDword(kScrollToEndValue, static_cast<DWORD>(m_scrollToEnd));
        }
    }
    ClsRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE) == ERROR_SUCCESS)
        key.SetString(kLastLogFolderValue, m_logFolder, false);
    m_recentFiles.SaveRecentFiles();
}

LRESULT BCFrameWnd::OnClose()
{
    // 1. The sidebar goes first: its list stops the monitor and stores its sort order.
    if (m_splitter != nullptr)
    {
        if (m_sidebar != nullptr)
        {
            m_sidebar->SendMessage(WM_CLOSE);
            delete m_sidebar;
            m_sidebar = nullptr;
        }
        if (m_splitter->GetPosition() > kCollapsedSidebarWidth)
            m_sidebarWidth = m_splitter->GetPosition();
        delete m_splitter;
        m_splitter = nullptr;
    }
    // 2.-4. The settings, the last log folder and the recent files.
    WriteSettings();
    // 5. Every document, then the end of the message loop.
    CloseAllDocuments();
    ::PostQuitMessage(0);
    // 6. The window itself goes when the frame object is destroyed after the loop.
    return 0;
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

LRESULT BCFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMANDLINE_HANDOFF:
        return OnCommandLineHandoff(lParam);
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        break;
    case WM_LOGSCAN_BUSY:
        if (m_sidebar != nullptr)
            m_sidebar->ShowBusy(lParam != 0);
        break;
    case WM_RELEASEDOCUMENTS:
        ReleaseClosedDocuments();
        return 0;
    case WM_NCDESTROY:
    {
        ClsApp* app = ClsApp::Get();
        if (app != nullptr && app->GetMainWindow() == m_hWnd)
            app->SetMainWindow(nullptr);
        break;
    }
    default:
        break;
    }
    return ClsMDIMainWindow::WindowProc(message, wParam, lParam);
}
