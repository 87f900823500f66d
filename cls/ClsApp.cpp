/*
 * Registers the kit's three window classes and runs the message loop. The first object constructed
 * becomes the process-wide one, and Setup works for that one only, loading the icons before it
 * registers the classes that use them. Run passes what it retrieves to ProcessMessage, which
 * offers it to the accelerator tables, the MDI client, the kit windows and the active window's
 * dialog keys in turn. The first to take a message ends its journey; one that nobody takes is
 * translated and dispatched normally.
 */
#include "cls/ClsApp.h"
#include "cls/ClsString.h"
#include "cls/ClsWindow.h"

namespace
{
ClsApp* g_app = nullptr;
}

ClsApp::ClsApp()
{
    // A later object leaves the first in place, and its own Setup then returns false.
    if (g_app == nullptr)
        g_app = this;
}

ClsApp::~ClsApp()
{
    // The classes go first because they still hold the icon handles destroyed below.
    UnregisterClasses();
    if (m_smallIcon != nullptr)
        ::DestroyIcon(m_smallIcon);
    if (m_icon != nullptr)
        ::DestroyIcon(m_icon);
    if (g_app == this)
        g_app = nullptr;
}

ClsApp* ClsApp::Get()
{
    return g_app;
}

HINSTANCE ClsApp::Instance()
{
    ClsApp* app = Get();
    return app != nullptr ? app->GetInstanceHandle() : ::GetModuleHandleA(nullptr);
}

bool ClsApp::Setup(HINSTANCE instance, LPCSTR commandLine, int showCommand, UINT iconId, LPCSTR appName)
{
    if (g_app != this)
        return false;
    m_instance = instance;
    m_commandLine = commandLine != nullptr ? commandLine : "";
    m_showCommand = showCommand;
    CopyString(m_name, appName);
    m_icon = static_cast<HICON>(
        ::LoadImageA(instance, MAKEINTRESOURCEA(iconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    // Loaded without LR_SHARED, both icons belong to this object and are destroyed with it; a null
    // icon does not make Setup fail.
    m_smallIcon = static_cast<HICON>(::LoadImageA(instance, MAKEINTRESOURCEA(iconId), IMAGE_ICON, 16, 16, 0));
    return RegisterClasses();
}

bool ClsApp::RegisterClasses()
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ClsWindow::StaticWindowProc;
    wc.hInstance = m_instance;
    wc.hIcon = m_icon;
    wc.hIconSm = m_smallIcon;
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    // A system colour used as a class brush must be its index plus one, so that index 0 is not
    // taken for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    if (::RegisterClassExA(&wc) == 0)
        return false;

    wc.lpfnWndProc = ClsWindow::StaticMDIChildProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kMDIChildClass;
    if (::RegisterClassExA(&wc) == 0)
    {
        ::UnregisterClassA(kWindowClass, m_instance);
        // Each failure takes back the classes registered so far, since m_registered stays false
        // and UnregisterClasses would skip them.
        return false;
    }

    // Popups such as menus' shadows; the shadow style is refused on some systems.
    wc.lpfnWndProc = ClsWindow::StaticWindowProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kDropShadowClass;
    wc.style = CS_DBLCLKS | CS_DROPSHADOW;
    if (::RegisterClassExA(&wc) == 0)
    {
        wc.style = CS_DBLCLKS;
        if (::RegisterClassExA(&wc) == 0)
        {
            ::UnregisterClassA(kMDIChildClass, m_instance);
            ::UnregisterClassA(kWindowClass, m_instance);
            return false;
        }
    }
    m_registered = true;
    return true;
}

void ClsApp::UnregisterClasses()
{
    if (!m_registered)
        return;
    ::UnregisterClassA(kDropShadowClass, m_instance);
    ::UnregisterClassA(kMDIChildClass, m_instance);
    ::UnregisterClassA(kWindowClass, m_instance);
    m_registered = false;
}

void ClsApp::AddAccelerator(HACCEL table, HWND window)
{
    if (table != nullptr && window != nullptr)
        m_accelerators.push_back({table, window});
}

void ClsApp::RemoveAccelerators(HWND window)
{
    m_accelerators.erase(std::remove_if(m_accelerators.begin(), m_accelerators.end(),
                                        [window](const Accelerator& a) { return a.window == window; }),
                         m_accelerators.end());
}

// The main window's shortcuts are tried for every message, so that they also work
// while a modeless dialog has the focus.
bool ClsApp::TranslateAccelerators(MSG* message) const
{
    for (const Accelerator& a : m_accelerators)
    {
        // An entry whose window was destroyed without RemoveAccelerators is passed over here.
        if (::IsWindow(a.window) && ::TranslateAcceleratorA(a.window, a.table, message))
            return true;
    }
    return false;
}

bool ClsApp::TranslateMDIKeys(MSG* message) const
{
    return m_mdiClient != nullptr && ::IsWindow(m_mdiClient) && ::TranslateMDISysAccel(m_mdiClient, message);
}

// The kit windows' own pre-translation, from the target up its parent chain.
bool ClsApp::PreTranslateInWindows(MSG* message)
{
    // GetParent gives the owner of an owned popup, so the walk continues from a dialog to the
    // window that owns it.
    for (HWND hWnd = message->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd))
    {
        ClsWindow* window = ClsWindow::FromHandle(hWnd);
        if (window != nullptr && window->PreTranslateMessage(message))
            return true;
    }
    return false;
}

bool ClsApp::TranslateDialogKeys(MSG* message)
{
    HWND active = ::GetActiveWindow();
    // True means IsDialogMessage has already processed the message, so the caller must not
    // dispatch it again.
    return active != nullptr && ::IsDialogMessageA(active, message);
}

void ClsApp::ProcessMessage(MSG* message)
{
    if (TranslateAccelerators(message) || TranslateMDIKeys(message) || PreTranslateInWindows(message) ||
        TranslateDialogKeys(message))
        return;
    ::TranslateMessage(message);
    ::DispatchMessageA(message);
}

int ClsApp::Run()
{
    MSG message;
    for (;;)
    {
        // GetMessage has three outcomes, so its result cannot be tested as a plain bool: 0 is
        // WM_QUIT, -1 an error.
        BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            return -1;
        ProcessMessage(&message);
    }
}
