#include "frame/BCFrameWnd.h"
#include "frame/FileAssociation.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "cls/ClsApp.h"
#include "cls/ClsSplitter.h"
#include "cls/ClsString.h"
#include "document/BCChildWnd.h"
#include "findinfiles/FastFindDlg.h"
#include "logfolder/DefaultLogFolder.h"
#include "monitor/SidebarDlg.h"
#include "resource.h"
#include <shellapi.h>

namespace
{
const UINT kMDIClientId = 3244;
const UINT kFirstDocumentId = 2989;
const UINT kTabStripId = 3245;
const DWORD kTabStripStyle = 0x46006401; // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | tab options
const UINT kFirstRecentFileCommand = 57005;
const int kRecentFileCapacity = 10;
// The gap between the toolbar and the tab strip or the work area.
const int kToolbarGap = 2;
} // namespace

BCFrameWnd::BCFrameWnd() = default;

BCFrameWnd::~BCFrameWnd()
{
    // Windows of documents still open go the MDI way, so the client stays consistent.
    CloseAllDocuments();
    m_documents.ReleaseClosed();
    delete m_splitter;
    m_splitter = nullptr;
    delete m_sidebar;
    m_sidebar = nullptr;
    delete m_findInFiles;
    m_findInFiles = nullptr;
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
    return ClsWindow::Create(WS_EX_ACCEPTFILES, ClsApp::kWindowClass, "Quillet", WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
}

LRESULT BCFrameWnd::OnCreate(LPCREATESTRUCTA)
{
    RegisterWithApplication();
    if (!CreateDocumentArea() || !CreateTabStrip())
        return -1;
    SetProgramIcons();
    if (!CreateMenus())
        return -1;
    if (!m_status.Create(m_hWnd) || !m_toolbar.Create(m_hWnd, &m_recentFiles))
        return -1;
    // The sidebar does not exist yet: the default folder only becomes the member.
    LoadSettings();
    RegisterLogExtension();
    CheckOptionItems();
    CreateSidebarAndSplitter();
    ShowSidebar();
    // The command line may choose another folder, so the sidebar starts watching only
    // after it.
    ClsApp* app = ClsApp::Get();
    ParseCommandLine(app != nullptr ? app->GetCommandLine() : "");
    m_sidebar->SetLogFolder(m_logFolder);
    return 0;
}

void BCFrameWnd::RegisterWithApplication()
{
    ClsApp* app = ClsApp::Get();
    if (app == nullptr)
        return;
    app->SetMainWindow(m_hWnd);
    app->SetForwardedMessage(WM_COMMANDLINE_HANDOFF);
}

bool BCFrameWnd::CreateDocumentArea()
{
    return CreateMDIClient(WS_EX_CLIENTEDGE,
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, kMDIClientId,
                           kFirstDocumentId);
}

bool BCFrameWnd::CreateTabStrip()
{
    if (!m_tabs.Create(m_hWnd, kTabStripStyle, kTabStripId))
        return false;
    // A tab's image is its file's index in the shell's small system image list.
    SHFILEINFOA info = {};
    m_tabs.SetImageList(reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA("C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)));
    return true;
}

void BCFrameWnd::SetProgramIcons()
{
    ClsApp* app = ClsApp::Get();
    if (app == nullptr)
        return;
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(app->GetIcon(true)));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app->GetIcon(false)));
}

bool BCFrameWnd::CreateMenus()
{
    m_menuImages = ::ImageList_LoadImageA(ClsApp::Instance(), MAKEINTRESOURCEA(IDB_TOOLBAR), 16, 0,
                                          RGB(255, 0, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (m_menuImages == nullptr)
        return false;
    if (!m_mainMenu.Create(ClsApp::Instance(), IDR_MAINMENU, m_menuImages, false) ||
        !m_contextMenu.Create(ClsApp::Instance(), 0, m_menuImages, true))
        return false;
    ::SendMessageA(m_mdiClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(m_mainMenu.GetHandle()), 0);
    m_recentFiles.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirstRecentFileCommand,
                                  kRecentFileCapacity);
    if (m_recentFiles.GetMenu().GetHandle() == nullptr)
        return false;
    // The XP style only where the system draws classic menus; the recent files keep it
    // everywhere.
    bool xp = UseXPMenus();
    m_mainMenu.SetPlainStyle(!xp);
    m_contextMenu.SetPlainStyle(!xp);
    m_recentFiles.GetMenu().SetPlainStyle(false);
    AttachRecentFilesMenu();
    return true;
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

void BCFrameWnd::AttachRecentFilesMenu()
{
    MENUITEMINFOA item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_SUBMENU;
    item.hSubMenu = m_recentFiles.GetMenu().GetHandle();
    ::SetMenuItemInfoA(m_mainMenu.GetHandle(), IDM_FILE_RECENT, FALSE, &item);
    ::DrawMenuBar(m_hWnd);
}

void BCFrameWnd::LoadSettings()
{
    m_sidebarWidth = static_cast<int>(LoadSettingDword(kSplitterWidthValue, kDefaultSidebarWidth));
    m_associate = LoadSettingDword(kAssociateValue, 0) != 0 ? 1 : 0;
    m_scrollToEnd = LoadSettingDword(kScrollToEndValue, 0) != 0 ? 1 : 0;
    m_followEnd = LoadSettingDword(kFollowEndValue, 1) != 0 ? 1 : 0;
    m_filterMemory.Load();
    char folder[MAX_PATH];
    GetDefaultLogFolder(folder, sizeof(folder));
    SetLogFolder(folder);
}

void BCFrameWnd::CheckOptionItems()
{
    CheckMenuCommand(IDM_OPTIONS_ASSOCIATE, m_associate != 0);
    CheckMenuCommand(IDM_OPTIONS_SCROLLTOEND, m_scrollToEnd != 0);
    CheckMenuCommand(IDM_OPTIONS_FOLLOWEND, m_followEnd != 0);
}

void BCFrameWnd::CreateSidebarAndSplitter()
{
    m_sidebar = new CSidebarDlg(this);
    m_sidebar->Create(m_hWnd);
    m_splitter = new ClsSplitter();
    m_splitter->Create(m_hWnd, *m_sidebar, m_mdiClient, CSidebarDlg::kCollapsedWidth,
                       kMinimumDocumentAreaWidth);
    if (m_sidebar->GetSafeHWND() != nullptr)
        ::ShowWindow(*m_sidebar, SW_SHOW);
}

void BCFrameWnd::CheckMenuCommand(UINT command, bool checked)
{
    ::CheckMenuItem(m_mainMenu.GetHandle(), command, checked ? MF_CHECKED : MF_UNCHECKED);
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

void BCFrameWnd::ShowSidebar()
{
    CheckMenuCommand(IDM_VIEW_SIDEBAR, true);
    if (m_splitter != nullptr)
        m_splitter->SetPosition(m_sidebarWidth);
}

void BCFrameWnd::HideSidebar()
{
    CheckMenuCommand(IDM_VIEW_SIDEBAR, false);
    if (m_splitter == nullptr)
        return;
    RememberSidebarWidth();
    m_splitter->SetPosition(CSidebarDlg::kCollapsedWidth);
}

void BCFrameWnd::ToggleSidebar()
{
    if (m_splitter != nullptr && m_splitter->GetPosition() <= CSidebarDlg::kCollapsedWidth)
        ShowSidebar();
    else
        HideSidebar();
}

void BCFrameWnd::RememberSidebarWidth()
{
    if (m_splitter->GetPosition() > CSidebarDlg::kCollapsedWidth)
        m_sidebarWidth = m_splitter->GetPosition();
}

void BCFrameWnd::ShowTabStrip(bool show)
{
    if (m_tabs.IsWindowVisible() == show)
        return;
    m_tabs.ShowWindow(show ? SW_SHOW : SW_HIDE);
    LayoutWindow();
}

void BCFrameWnd::LayoutWindow()
{
    RECT client;
    if (!GetClientRect(&client))
        return;
    int top = m_toolbar.GetHeight() + kToolbarGap;
    if (m_tabs.IsBound() && m_tabs.IsWindowVisible())
    {
        m_tabs.MoveWindow(0, top, client.right, kTabStripHeight);
        top += kTabStripHeight;
    }
    int bottom = client.bottom - m_status.GetHeight();
    if (bottom < top)
        bottom = top;
    RECT area = {0, top, client.right, bottom};
    if (m_splitter != nullptr)
        m_splitter->Layout(area);
    else if (m_mdiClient != nullptr)
        ::MoveWindow(m_mdiClient, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    HideAreaScrollBarsUnderMaximizedDocument();
}

// A maximized document fills the document area, which then needs no scroll bars of
// its own. The area can be left with a pair it showed while a document was created in
// it before the frame was laid out (a start with a log on its line), and it does not
// look at them again when only its size changes.
void BCFrameWnd::HideAreaScrollBarsUnderMaximizedDocument()
{
    if (m_mdiClient == nullptr)
        return;
    BOOL maximized = FALSE;
    HWND active = reinterpret_cast<HWND>(
        ::SendMessageA(m_mdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
    const LONG bars = ::GetWindowLongA(m_mdiClient, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
    if (active == nullptr || !maximized || bars == 0)
        return;
    ::ShowScrollBar(m_mdiClient, SB_BOTH, FALSE);
}

LRESULT BCFrameWnd::OnSize(UINT sizeType, int width, int height)
{
    // The status bar and the toolbar place themselves at the bottom and the top.
    LPARAM size = MAKELPARAM(width, height);
    if (m_status.IsBound())
        m_status.SendMessage(WM_SIZE, sizeType, size);
    if (m_toolbar.IsBound())
        m_toolbar.SendMessage(WM_SIZE, sizeType, size);
    LayoutWindow();
    return 0;
}

LRESULT BCFrameWnd::OnClose()
{
    // The sidebar goes first: its list stops the monitor and stores its sort order.
    CloseSidebar();
    WriteSettings();
    CloseAllDocuments();
    ::PostQuitMessage(0);
    // Handled: the window itself goes when the frame object is destroyed after the
    // message loop.
    return 0;
}

void BCFrameWnd::CloseSidebar()
{
    if (m_splitter == nullptr)
        return;
    if (m_sidebar != nullptr)
    {
        m_sidebar->SendMessage(WM_CLOSE);
        delete m_sidebar;
        m_sidebar = nullptr;
    }
    RememberSidebarWidth();
    delete m_splitter;
    m_splitter = nullptr;
}

void BCFrameWnd::WriteSettings()
{
    SaveSettingDwords({{kSplitterWidthValue, static_cast<DWORD>(m_sidebarWidth)},
                       {kFrameMaximizedValue, ::IsZoomed(m_hWnd) ? 1u : 0u},
                       {kAssociateValue, static_cast<DWORD>(m_associate)},
                       {kScrollToEndValue, static_cast<DWORD>(m_scrollToEnd)},
                       {kFollowEndValue, static_cast<DWORD>(m_followEnd)}});
    SaveSettingString(kLastLogFolderValue, m_logFolder);
    m_recentFiles.SaveRecentFiles();
}

LRESULT BCFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMANDLINE_HANDOFF:
        return OnCommandLineHandoff(wParam, lParam);
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        break;
    case WM_LOGSCAN_BUSY:
        if (m_sidebar != nullptr)
            m_sidebar->ShowBusy(lParam != 0);
        break;
    case kReleaseDocumentsMessage:
        m_documents.ReleaseClosed();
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
