// BCFrameWnd: the program's main window, an MDI frame. From top to bottom: the
// toolbar, the tab strip of the documents (only while two or more are open), the work
// area split into the sidebar and the MDI client, and the status bar. It owns the
// current log folder and the two options of the Options menu, and it is the host of
// the documents, the sidebar, the log folder commands and Find in Files. Its document
// set creates and deletes the documents and keeps their order with the tab strip's.
//
// Its code is split by concern: BCFrameWnd.cpp creates, lays out and closes the
// window; BCFrameWndDocuments.cpp opens, reloads and closes documents, answers the
// tab strip and keeps the recent files; BCFrameWndCommands.cpp dispatches the
// commands; FrameCommandLine.cpp acts on command lines.
#pragma once
#include "cls/ClsMDIMainWindow.h"
#include "cls/ClsMRU.h"
#include "document/DocumentHost.h"
#include "document/DocumentSet.h"
#include "document/FilterMemory.h"
#include "findinfiles/FindInFilesHost.h"
#include "frame/BCFrameWndTabStrip.h"
#include "frame/BCMenu.h"
#include "frame/BCStatus.h"
#include "frame/BCToolbar.h"
#include "logfolder/LogFolderHost.h"
#include "monitor/SidebarHost.h"
#include <commctrl.h>
#include <string>
#include <vector>

class BCChildWnd;
class CLogFolderLocator;
class CSidebarDlg;
class ClsSplitter;
class FastFindDlg;

class BCFrameWnd : public ClsMDIMainWindow,
                   public DocumentHost,
                   public SidebarHost,
                   public LogFolderHost,
                   public FindInFilesHost
{
  public:
    static const int kDefaultSidebarWidth = 501;
    static const int kMinimumDocumentAreaWidth = 100;
    static const int kTabStripHeight = 25;

    BCFrameWnd();
    ~BCFrameWnd() override;

    // Creates the top-level window: class "ClsWindowClass", title "Quillet".
    bool Create();

    // Acts on a command line: at the end of creation with the program's own, and
    // for every command line handed over by a later start.
    void ParseCommandLine(const char* commandLine);

    // Makes path (at most 259 characters) the current log folder and passes it on to
    // the sidebar when it exists.
    void SetLogFolder(const char* path) override;
    const char* GetLogFolder() const override { return m_logFolder; }

    // Opens the file of the sidebar list's selected row.
    void OpenSelectedLogFile() override;
    // Opens a file (a relative path against the current folder) as a read-only
    // document, or activates its document when it is open already. A file that is
    // missing or cannot be read is reported and leaves the recent files. True when
    // the document is open afterwards.
    bool OpenDocument(const char* path);
    // Opens a file and marks line (from 1) with the caret on it, as a search result.
    bool OpenDocumentAtLine(const char* path, int line) override;
    // Loads the active document's file again; the caret goes back to its line, or to
    // the end with the scroll-to-end option.
    void ReloadActiveDocument();
    void CloseActiveDocument();
    void CloseAllDocuments();
    // Shows the open dialog and opens the file chosen.
    void OpenWithDialog();

    // The active document, or null.
    BCChildWnd* GetActiveDocument() const;
    bool GetActiveDocumentPath(char* buffer, size_t size) const override;
    // Selects the tab of a document that has just become active.
    void SelectDocumentTab(BCChildWnd* document) override;
    // The open documents in tab order.
    const std::vector<BCChildWnd*>& GetDocuments() const { return m_documents.Documents(); }

    void ShowSidebar() override;
    void HideSidebar() override;
    void ToggleSidebar();

    // Writes the "open with" registration, and the ".log" association while the
    // associate option is on.
    void RegisterLogExtension();

    // Parts, for the tests.
    BCToolbar& GetToolbar() { return m_toolbar; }
    BCStatus& GetStatusbar() { return m_status; }
    BCMenu& GetMainMenu() { return m_mainMenu; }
    BCMenu& GetContextMenu() { return m_contextMenu; }
    ClsMRU& GetRecentFiles() { return m_recentFiles; }
    ClsDotNetTabCtrl& GetTabStrip() { return m_tabs; }
    CSidebarDlg* GetSidebar() const { return m_sidebar; }
    ClsSplitter* GetSplitter() const { return m_splitter; }
    int GetRememberedSidebarWidth() const { return m_sidebarWidth; }
    bool GetScrollToEndOption() const { return m_scrollToEnd != 0; }
    bool GetFollowEndOption() const { return m_followEnd != 0; }
    bool GetAssociateOption() const { return m_associate != 0; }

    // The command lines this instance has acted on, oldest first.
    const std::vector<std::string>& GetReceivedCommandLines() const { return m_receivedCommandLines; }

    // Shows or hides the tab strip and lays the window out again.
    void ShowTabStrip(bool show);

    // The hosts' window: this one.
    HWND GetHostWindow() const override { return m_hWnd; }

  protected:
    LRESULT OnCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnNotify(LPNMHDR header) override;
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT OnClose() override;
    LRESULT OnCreate(LPCREATESTRUCTA createStruct) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnChildDestroyed(ClsWindow* child) override;

    // What the documents ask of their host.
    HWND GetDocumentClient() const override { return m_mdiClient; }
    void SwitchDocumentCommands(bool active) override;
    void ShowEditorStatus(bool canCopy, bool hasBookmarks) override;
    void ShowCaretPanes() override;
    void ShowCaretPosition(int line, int column) override;
    void ShowDocumentContextMenu(POINT screen) override;
    void ShowDocumentNote(const char* text) override;
    void ShowFilterBarState(bool shown) override;
    CFilterMemory* GetFilterMemory() override { return &m_filterMemory; }

  private:
    // Posted by the frame to itself: documents whose windows are gone can be deleted.
    static const UINT kReleaseDocumentsMessage = WM_APP + 2;

    // Creation, in the order OnCreate calls them; false makes the creation fail.
    void RegisterWithApplication();
    bool CreateDocumentArea();
    bool CreateTabStrip();
    void SetProgramIcons();
    bool CreateMenus();
    bool UseXPMenus() const;
    void AttachRecentFilesMenu();
    void LoadSettings();
    void CheckOptionItems();
    void CreateSidebarAndSplitter();

    // Closing.
    void CloseSidebar();
    void WriteSettings();
    // Keeps the splitter's position as the sidebar width unless the sidebar is
    // collapsed.
    void RememberSidebarWidth();
    void LayoutWindow();
    // Takes away the document area's own scroll bars while a document is maximized.
    void HideAreaScrollBarsUnderMaximizedDocument();

    // Documents.
    // Makes path absolute in fullPath (MAX_PATH bytes); a path that cannot be made
    // absolute, or only cut, is reported.
    bool MakeFullPath(const char* path, char* fullPath);
    // Brings the document of fullPath forward when it is open already.
    bool ActivateOpenDocument(const char* fullPath);
    // Opens and closes the file at once, reporting a failure: the editor control
    // reports none of its own.
    bool CanOpenFile(const char* fullPath);
    // A new document for fullPath with its tab; null when it cannot be made (a lack
    // of memory is reported).
    BCChildWnd* CreateDocument(const char* fullPath);
    void LoadIntoDocument(BCChildWnd* document, const char* fullPath);
    void ScrollActiveDocumentToEnd();
    void ActivateDocument(BCChildWnd* document);
    // Tells the user that path cannot be opened and drops it from the recent files.
    void ReportUnopenableFile(const char* path, DWORD error);
    void ReportDocumentCreationFailure();
    void OpenRecentFile(UINT id);
    void OnDropFiles(HDROP drop);
    void SelectNextTab(int step);

    // The command line (FrameCommandLine.cpp). A failure is reported and leaves the
    // log folder as it was; a cancelled logon is reported to nobody.
    void UseCommandLineComputer(CLogFolderLocator& locator, const char* computer);
    void UseCommandLineFolder(CLogFolderLocator& locator, const char* path);
    // Opens a log file named on the command line, collapsing the sidebar for the
    // first document.
    void OpenCommandLineFile(const char* path);
    // A link of a log document: a log file (IsLogDocumentPath, also from a file: URL)
    // opens as a document (a bare name next to the active document), any other link
    // goes to RunLinkTarget.
    void FollowHyperlink(const char* link);

    // Commands.
    // The receiving side of the hand-off: comes to the foreground and acts on the
    // command line that a later start (sender) handed over. Answers 1 when it took it.
    LRESULT OnCommandLineHandoff(WPARAM sender, LPARAM storedLength);
    // Sends an editor command to the active document's control when id is one of
    // the forwarded commands; true then, also without an active document.
    bool ForwardEditorCommand(UINT id);
    // Hands a Delete Files command to the deletion; true when id is one.
    bool DeleteLogFiles(UINT id);
    void ShowFindInFiles();
    void SendActiveDocumentAsEmail();
    void ToggleOption(UINT command, int& option);
    // The view of every document may follow the end of its file, or none.
    void ToggleFollowEnd();
    // Shows or hides the active document's filter bar.
    void ToggleFilterBar();
    void CheckMenuCommand(UINT command, bool checked);
    void ShowAbout();

    int m_sidebarWidth = kDefaultSidebarWidth;
    int m_scrollToEnd = 0;
    int m_followEnd = 1;
    int m_associate = 0;
    char m_logFolder[MAX_PATH] = "";
    FastFindDlg* m_findInFiles = nullptr;
    CSidebarDlg* m_sidebar = nullptr;
    ClsSplitter* m_splitter = nullptr;
    BCStatus m_status;
    BCToolbar m_toolbar;
    BCMenu m_mainMenu;
    BCMenu m_contextMenu;
    HIMAGELIST m_menuImages = nullptr;
    ClsMRU m_recentFiles;
    BCTabStrip m_tabs;
    // The open documents; the recent files hear of each file loaded.
    DocumentSet m_documents{m_tabs, [this](const char* path) { m_recentFiles.AddRecentFile(path); }};
    CFilterMemory m_filterMemory;

    bool m_tabDragging = false;
    std::vector<std::string> m_receivedCommandLines;
};
