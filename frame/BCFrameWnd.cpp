#include "frame/BCFrameWnd.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "cls/ClsApp.h"
#include "cls/ClsRegKey.h"
#include "cls/ClsString.h"
#include "resource.h"

namespace
{
const UINT kMDIClientId = 3244;
const UINT kFirstDocumentId = 2989;
const DWORD kHandoffBufferSize = 10000;
const int kHandoffReads = 3;
const DWORD kHandoffRetryMs = 100;
const UINT kFirstRecentFileCommand = 57005;
const int kRecentFileCapacity = 10;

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
    if (m_hWnd != nullptr)
        Destroy();
}

bool BCFrameWnd::Create()
{
    return ClsWindow::Create(WS_EX_ACCEPTFILES, ClsApp::kWindowClass, "Quillet", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
}

LRESULT BCFrameWnd::OnCreate(LPCREATESTRUCTA)
{
    ClsApp* app = ClsApp::Get();
    if (app != nullptr)
    {
        app->SetMainWindow(m_hWnd);
        app->SetForwardedMessage(WM_COMMANDLINE_HANDOFF);
    }
    if (!CreateMDIClient(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                         kMDIClientId, kFirstDocumentId))
        return -1;
    if (app != nullptr)
    {
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(app->GetIcon(true)));
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app->GetIcon(false)));
    }
    HINSTANCE instance = app != nullptr ? app->GetInstanceHandle() : ::GetModuleHandleA(nullptr);
    m_mainMenu = ::LoadMenuA(instance, MAKEINTRESOURCEA(IDR_MAINMENU));
    if (m_mainMenu == nullptr)
        return -1;
    ::SendMessageA(m_mdiClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(m_mainMenu), 0);

    m_recentFiles.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirstRecentFileCommand,
                                  kRecentFileCapacity);
    m_sidebarWidth = static_cast<int>(LoadSettingDword(kSplitterWidthValue, kDefaultSidebarWidth));
    m_associate = static_cast<int>(LoadSettingDword(kAssociateValue, 0));
    m_scrollToEnd = static_cast<int>(LoadSettingDword(kScrollToEndValue, 0));

    ParseCommandLine(app != nullptr ? app->GetCommandLine() : "");
    return 0;
}

void BCFrameWnd::SetLogFolder(const char* path)
{
    CopyString(m_logFolder, path);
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

LRESULT BCFrameWnd::OnCommand(UINT, UINT id, HWND)
{
    switch (id)
    {
    case IDM_FILE_EXIT:
        SendMessage(WM_CLOSE);
        return 0;
    default:
        return -1;
    }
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
    WriteSettings();
    ::PostQuitMessage(0);
    // The window itself goes when the frame object is destroyed after the loop.
    return 0;
}

LRESULT BCFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMANDLINE_HANDOFF:
        return OnCommandLineHandoff(lParam);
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
