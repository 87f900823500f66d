// BCFrameWnd: the program's main window, an MDI frame. From top to bottom: the
// toolbar, the tab strip of the documents (only while two or more are open), the work
// area split into the sidebar and the MDI client, and the status bar. It owns the
// current log folder and the two options of the Options menu.
#pragma once
#include "cls/ClsDotNetTabCtrl.h"
#include "cls/ClsMDIMainWindow.h"
#include "cls/ClsMRU.h"
#include "frame/BCMenu.h"
#include "frame/BCStatus.h"
#include "frame/BCToolbar.h"
#include <commctrl.h>
#include <string>
#include <vector>

class BCChildWnd;
class CSidebarDlg;
class ClsSplitter;

class BCFrameWnd : public ClsMDIMainWindow
{
public:
    static const int kDefaultSidebarWidth = 501;
    static const int kCollapsedSidebarWidth = 23;
    static const int kMinimumDocumentAreaWidth = 100;
    static const int kTabStripHeight = 25;
    static const size_t kMaxDocuments = 10;

    BCFrameWnd();
    ~BCFrameWnd() override;

    // Creates the top-level window: class "ClsWindowClass", title "Quillet".
    bool Create();

    // Acts on a command line: at the end of creation with the program's own, and
    // for every command line handed over by a later start.
    void ParseCommandLine(const char* commandLine);

    // Makes path (at most 259 characters) the current log folder and passes it on to
    // the sidebar when it exists.
    void SetLogFolder(const char* path);
    const char* GetLogFolder() const { return m_logFolder; }

    // Opens the file of the sidebar list's selected row.
    void OpenSelectedLogFile();
    // Opens a file (a relative path against the current folder) as a read-only
    // document, or activates its document when it is open already. A file that is
    // missing or cannot be read is reported and leaves the recent files. True when
    // the document is open afterwards.
    bool OpenDocument(const char* path);
    // Opens a file and marks line (from 1) with the caret on it, as a search result.
    bool OpenDocumentAtLine(const char* path, int line);
    // Loads the active document's file again; the caret goes back to its line, or to
    // the end with the scroll-to-end option.
    void ReloadActiveDocument();
    void CloseActiveDocument();
    void CloseAllDocuments();
    // Shows the open dialog and opens the file chosen.
    void OpenWithDialog();

    // The active document, or null.
    BCChildWnd* GetActiveDocument() const;
    // Selects the tab of a document that has just become active.
    void SelectDocumentTab(BCChildWnd* document);
    // The open documents in tab order.
    const std::vector<BCChildWnd*>& GetDocuments() const { return m_documents; }

    void ShowSidebar();
    void HideSidebar();
    void ToggleSidebar();

    // Writes the "open with" registration, and the ".log" association while the
    // associate option is on.
    void RegisterLogExtension();

    // Parts, for the document windows and the tests.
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
    bool GetAssociateOption() const { return m_associate != 0; }

    // The command lines this instance has acted on, oldest first.
    const std::vector<std::string>& GetReceivedCommandLines() const { return m_receivedCommandLines; }

    // Shows or hides the tab strip and lays the window out again.
    void ShowTabStrip(bool show);

protected:
    LRESULT OnCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnNotify(LPNMHDR header) override;
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT OnClose() override;
    LRESULT OnCreate(LPCREATESTRUCTA createStruct) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnChildDestroyed(ClsWindow* child) override;

private:
    // The receiving side of the hand-off: reads LastCmdLine (expected length
    // storedLength), comes to the foreground and parses it. Answers 1.
    LRESULT OnCommandLineHandoff(LPARAM storedLength);
    void OnDropFiles(HDROP drop);
    // Sends an editor command to the active document's control when id is one of
    // the forwarded commands; true then, also without an active document.
    bool ForwardEditorCommand(UINT id);
    void OpenRecentFile(UINT id);
    // Commands carried out by the log folder's and the search's own windows.
    void ShowFindInFiles();
    void ChooseLogFolder();
    void DeleteLogFiles(UINT command);
    void SendActiveDocumentAsEmail();
    // Tells the user that path cannot be opened and drops it from the recent files.
    void ReportUnopenableFile(const char* path, DWORD error);
    // Deletes the objects of documents whose windows are gone.
    void ReleaseClosedDocuments();
    int IndexOfDocument(const BCChildWnd* document) const;
    void ToggleOption(UINT command, int& option);
    void ShowAbout();
    void SelectNextTab(int step);
    void LayoutWindow();
    bool UseXPMenus() const;
    void WriteSettings();

    int m_sidebarWidth = kDefaultSidebarWidth;
    int m_scrollToEnd = 0;
    int m_associate = 0;
    char m_logFolder[MAX_PATH] = "";
    CSidebarDlg* m_sidebar = nullptr;
    std::vector<BCChildWnd*> m_documents;
    ClsSplitter* m_splitter = nullptr;
    BCStatus m_status;
    BCToolbar m_toolbar;
    BCMenu m_mainMenu;
    BCMenu m_contextMenu;
    HIMAGELIST m_menuImages = nullptr;
    ClsMRU m_recentFiles;
    ClsDotNetTabCtrl m_tabs;

    bool m_tabDragging = false;
    // Documents whose windows have been destroyed, deleted once their last message
    // has returned.
    std::vector<BCChildWnd*> m_closedDocuments;
    std::vector<std::string> m_receivedCommandLines;
};
