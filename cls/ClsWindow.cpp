#include "cls/ClsWindow.h"
#include "cls/ClsApp.h"
#include <commctrl.h>

#include <unordered_map>

namespace
{
// The objects of the windows, by handle. Looked up for every message of every kit
// window, so it stays in the process: a window property costs a round trip to the
// window server under Wine.
SRWLOCK g_objectsLock = SRWLOCK_INIT;
std::unordered_map<HWND, ClsWindow*>& Objects()
{
    static std::unordered_map<HWND, ClsWindow*> objects;
    return objects;
}

// Procedures of windows detached while another procedure was chained after ours.
std::unordered_map<HWND, WNDPROC>& Orphans()
{
    static std::unordered_map<HWND, WNDPROC> orphans;
    return orphans;
}

// The object whose window is being created on this thread. Binding compares the
// creation parameter with it, so foreign creation data is never dereferenced.
thread_local ClsWindow* t_creating = nullptr;

bool IsTopLevel(HWND hWnd)
{
    return (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) == 0;
}

// Another top-level window of "ClsWindowClass" may be the first one a starting
// process finds; it passes the hand-off on to the main window.
bool ForwardToMainWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    ClsApp* app = ClsApp::Get();
    if (app == nullptr || message == 0 || message != app->GetForwardedMessage())
        return false;
    HWND main = app->GetMainWindow();
    if (main == nullptr || main == hWnd || !::IsWindow(main) || !IsTopLevel(hWnd))
        return false;
    char className[64] = "";
    ::GetClassNameA(hWnd, className, sizeof(className));
    if (lstrcmpiA(className, ClsApp::kWindowClass) != 0)
        return false;
    *result = ::SendMessageA(main, message, wParam, lParam);
    return true;
}
} // namespace

ClsWindow::ClsWindow() = default;

ClsWindow::~ClsWindow()
{
    // A window must not outlive its object; destroy it while the object still exists.
    if (m_hWnd != nullptr)
    {
        if (m_subclassed)
            Detach();
        else
        {
            HWND hWnd = m_hWnd;
            Unbind();
            ::DestroyWindow(hWnd);
        }
    }
}

ClsWindow* ClsWindow::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    ::AcquireSRWLockShared(&g_objectsLock);
    auto found = Objects().find(hWnd);
    ClsWindow* window = found != Objects().end() ? found->second : nullptr;
    ::ReleaseSRWLockShared(&g_objectsLock);
    return window;
}

bool ClsWindow::Create(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                       int width, int height, HWND parent, HMENU menuOrId)
{
    if (m_hWnd != nullptr)
        return false;
    HINSTANCE instance = ClsApp::Instance();
    HWND hWnd = CreateBound(
        [&]
        {
            return ::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent,
                                     menuOrId, instance, this);
        });
    if (hWnd == nullptr)
        return false;
    // Windows of other classes never see our WM_NCCREATE; attach them by subclassing.
    if (m_hWnd == nullptr)
        return Attach(hWnd);
    return true;
}

void ClsWindow::RememberOrphan(HWND hWnd, WNDPROC previous)
{
    ::AcquireSRWLockExclusive(&g_objectsLock);
    Orphans()[hWnd] = previous;
    ::ReleaseSRWLockExclusive(&g_objectsLock);
}

WNDPROC ClsWindow::OrphanProc(HWND hWnd, bool forget)
{
    ::AcquireSRWLockExclusive(&g_objectsLock);
    auto found = Orphans().find(hWnd);
    WNDPROC previous = found != Orphans().end() ? found->second : nullptr;
    if (forget && found != Orphans().end())
        Orphans().erase(found);
    ::ReleaseSRWLockExclusive(&g_objectsLock);
    return previous;
}

ClsWindow* ClsWindow::BeginCreate()
{
    ClsWindow* outer = t_creating;
    t_creating = this;
    return outer;
}

void ClsWindow::EndCreate(ClsWindow* outer)
{
    t_creating = outer;
}

bool ClsWindow::Attach(HWND hWnd)
{
    if (hWnd == nullptr || m_hWnd != nullptr || FromHandle(hWnd) != nullptr)
        return false;
    // The window procedure is replaced by hand rather than with SetWindowSubclass:
    // that keeps its chain in a window property, which Wine fetches from the window
    // server for every message, and a list of thousands of rows took seconds to fill.
    Bind(hWnd);
    ::SetLastError(0);
    LONG_PTR previous = ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AttachedProc));
    if (previous == 0 && ::GetLastError() != 0)
    {
        Unbind();
        return false;
    }
    m_previousProc = reinterpret_cast<WNDPROC>(previous);
    // A window of the kit's own classes created by others (a dialog template) has the
    // kit's procedure, which would hand the default processing straight back here.
    if (m_previousProc == StaticWindowProc)
        m_previousProc = ::DefWindowProcA;
    else if (m_previousProc == StaticMDIChildProc)
        m_previousProc = ::DefMDIChildProcA;
    m_subclassed = true;
    return true;
}

void ClsWindow::Detach()
{
    if (m_hWnd == nullptr)
        return;
    if (m_subclassed)
        RestoreProc(m_hWnd);
    m_subclassed = false;
    Unbind();
}

bool ClsWindow::Destroy()
{
    if (m_hWnd == nullptr)
        return false;
    return ::DestroyWindow(m_hWnd) != FALSE;
}

void ClsWindow::Bind(HWND hWnd)
{
    m_hWnd = hWnd;
    ::AcquireSRWLockExclusive(&g_objectsLock);
    Objects()[hWnd] = this;
    ::ReleaseSRWLockExclusive(&g_objectsLock);
}

void ClsWindow::Unbind()
{
    if (m_hWnd != nullptr)
    {
        ::AcquireSRWLockExclusive(&g_objectsLock);
        auto found = Objects().find(m_hWnd);
        if (found != Objects().end() && found->second == this)
            Objects().erase(found);
        ::ReleaseSRWLockExclusive(&g_objectsLock);
    }
    m_hWnd = nullptr;
}

bool ClsWindow::PreTranslateMessage(MSG*)
{
    return false;
}

LRESULT ClsWindow::OnCommand(UINT, UINT, HWND)
{
    return -1;
}
LRESULT ClsWindow::OnNotify(LPNMHDR)
{
    return -1;
}
LRESULT ClsWindow::OnSize(UINT, int, int)
{
    return -1;
}
LRESULT ClsWindow::OnClose()
{
    return -1;
}
LRESULT ClsWindow::OnCreate(LPCREATESTRUCTA)
{
    return 0;
}
LRESULT ClsWindow::OnPaint()
{
    return -1;
}
LRESULT ClsWindow::OnReflectedNotify(LPNMHDR)
{
    return -1;
}
LRESULT ClsWindow::OnReflectedCommand(UINT)
{
    return -1;
}
void ClsWindow::OnFinalMessage() {}

LRESULT ClsWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_subclassed)
        return ::CallWindowProcA(m_previousProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT ClsWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = -1;
    switch (message)
    {
    case WM_INITMENUPOPUP:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_MENUCHAR:
    {
        // Owner-drawn menus answer for their items; other items are the window's.
        ClsApp* app = ClsApp::Get();
        if (app != nullptr && app->HandleMenuMessage(m_hWnd, message, wParam, lParam, &result))
            return result;
        result = -1;
        break;
    }
    case WM_COMMAND:
    {
        HWND control = reinterpret_cast<HWND>(lParam);
        ClsWindow* child = FromHandle(control);
        if (child != nullptr && child != this && ::GetParent(control) == m_hWnd)
        {
            result = child->OnReflectedCommand(HIWORD(wParam));
            if (result != -1)
                return result;
        }
        result = OnCommand(HIWORD(wParam), LOWORD(wParam), control);
        break;
    }
    case WM_NOTIFY:
    {
        LPNMHDR header = reinterpret_cast<LPNMHDR>(lParam);
        ClsWindow* child = header != nullptr ? FromHandle(header->hwndFrom) : nullptr;
        if (child != nullptr && child != this && ::GetParent(header->hwndFrom) == m_hWnd)
        {
            result = child->OnReflectedNotify(header);
            if (result != -1)
                return result;
        }
        result = OnNotify(header);
        break;
    }
    case WM_SIZE:
        result = OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_CLOSE:
        result = OnClose();
        break;
    case WM_CREATE:
        // -1 from OnCreate means failure here, not default processing.
        return OnCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam));
    case WM_PAINT:
        result = OnPaint();
        break;
    default:
        break;
    }
    if (result == -1)
        result = DefaultProc(message, wParam, lParam);
    return result;
}

LRESULT ClsWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

LRESULT ClsWindow::RouteMessage(ClsWindow* window, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ForwardToMainWindow(hWnd, message, wParam, lParam, &result))
        return result;
    // Nothing may throw through the system's window procedure call.
    try
    {
        result = window->WindowProc(message, wParam, lParam);
    }
    catch (...)
    {
        ::OutputDebugStringA("Quillet: exception stopped at a window procedure\n");
        result = 0;
    }
    if (message == WM_NCDESTROY && window->m_hWnd == hWnd)
    {
        if (window->m_subclassed)
            window->RestoreProc(hWnd);
        window->m_subclassed = false;
        window->Unbind();
        window->OnFinalMessage();
    }
    return result;
}

LRESULT ClsWindow::UnboundProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, bool mdiChild)
{
    LRESULT result = 0;
    if (ForwardToMainWindow(hWnd, message, wParam, lParam, &result))
        return result;
    return mdiChild ? ::DefMDIChildProcA(hWnd, message, wParam, lParam)
                    : ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// The object whose window is being created on this thread, bound to hWnd when the
// creation parameter names it.
ClsWindow* ClsWindow::BindCreating(HWND hWnd, const void* creationParameter)
{
    if (t_creating == nullptr || creationParameter != t_creating)
        return nullptr;
    ClsWindow* window = t_creating;
    t_creating = nullptr;
    window->Bind(hWnd);
    return window;
}

LRESULT CALLBACK ClsWindow::StaticWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ClsWindow* window = FromHandle(hWnd);
    if (window == nullptr && message == WM_NCCREATE && t_creating != nullptr)
        window = BindCreating(hWnd, reinterpret_cast<LPCREATESTRUCTA>(lParam)->lpCreateParams);
    if (window == nullptr)
        return UnboundProc(hWnd, message, wParam, lParam, false);
    return RouteMessage(window, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK ClsWindow::StaticMDIChildProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ClsWindow* window = FromHandle(hWnd);
    if (window == nullptr && message == WM_NCCREATE && t_creating != nullptr)
    {
        auto* mdi = static_cast<MDICREATESTRUCTA*>(reinterpret_cast<LPCREATESTRUCTA>(lParam)->lpCreateParams);
        if (mdi != nullptr)
            window = BindCreating(hWnd, reinterpret_cast<void*>(mdi->lParam));
    }
    if (window == nullptr)
        return UnboundProc(hWnd, message, wParam, lParam, true);
    return RouteMessage(window, hWnd, message, wParam, lParam);
}

void ClsWindow::RestoreProc(HWND hWnd)
{
    // Only when nobody replaced the procedure after us; otherwise the chain stays, and
    // AttachedProc keeps passing the window's messages on to the procedure it replaced.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == AttachedProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    else
        RememberOrphan(hWnd, m_previousProc);
}

LRESULT CALLBACK ClsWindow::AttachedProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ClsWindow* window = FromHandle(hWnd);
    if (window == nullptr || !window->m_subclassed)
    {
        WNDPROC previous = OrphanProc(hWnd, message == WM_NCDESTROY);
        return previous != nullptr ? ::CallWindowProcA(previous, hWnd, message, wParam, lParam)
                                   : ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
    return RouteMessage(window, hWnd, message, wParam, lParam);
}
