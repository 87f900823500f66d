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

class CSidebarDlg;
class ClsSplitter;
class ClsMDIChildWindow;

class BCFrameWnd : public ClsMDIMainWindow
{
public:
    static const int kDefaultSidebarWidth = 501;
    static const int kCollapsedSidebarWidth = 23;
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
    void SetLogFolder(const char* path);
    const char* GetLogFolder() const { return m_logFolder; }

    // Opens the file of the sidebar list's selected row.
    void OpenSelectedLogFile();
    // Opens a file as a document; for now it records the request.
    bool OpenDocument(const char* path);
    const std::vector<std::string>& GetOpenRequests() const { return m_openRequests; }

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
    // Files dropped on the window, in the order given.
    const std::vector<std::string>& GetDroppedFiles() const { return m_droppedFiles; }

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
    std::vector<ClsMDIChildWindow*> m_documents;
    ClsSplitter* m_splitter = nullptr;
    BCStatus m_status;
    BCToolbar m_toolbar;
    BCMenu m_mainMenu;
    BCMenu m_contextMenu;
    HIMAGELIST m_menuImages = nullptr;
    ClsMRU m_recentFiles;
    ClsDotNetTabCtrl m_tabs;

    bool m_tabDragging = false;
    std::vector<std::string> m_receivedCommandLines;
    std::vector<std::string> m_droppedFiles;
    std::vector<std::string> m_openRequests;
};
