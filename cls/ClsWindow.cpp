#include "cls/ClsWindow.h"
#include "cls/ClsApp.h"
#include "cls/ClsXPMenu.h"
#include <commctrl.h>

namespace
{
const char kObjectProperty[] = "ClsWindowObject";
const UINT_PTR kSubclassId = 0x436C73; // one subclass per attached window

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
    return static_cast<ClsWindow*>(::GetPropA(hWnd, kObjectProperty));
}

bool ClsWindow::Create(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                       int height, HWND parent, HMENU menuOrId)
{
    if (m_hWnd != nullptr)
        return false;
    ClsApp* app = ClsApp::Get();
    HINSTANCE instance = app != nullptr ? app->GetInstanceHandle() : ::GetModuleHandleA(nullptr);
    HWND hWnd = CreateBound([&] {
        return ::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId,
                                 instance, this);
    });
    if (hWnd == nullptr)
        return false;
    // Windows of other classes never see our WM_NCCREATE; attach them by subclassing.
    if (m_hWnd == nullptr)
        return Attach(hWnd);
    return true;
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
    if (!::SetWindowSubclass(hWnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_subclassed = true;
    Bind(hWnd);
    return true;
}

void ClsWindow::Detach()
{
    if (m_hWnd == nullptr)
        return;
    if (m_subclassed)
        ::RemoveWindowSubclass(m_hWnd, SubclassProc, kSubclassId);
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
    ::SetPropA(hWnd, kObjectProperty, this);
}

void ClsWindow::Unbind()
{
    if (m_hWnd != nullptr && ::GetPropA(m_hWnd, kObjectProperty) == this)
        ::RemovePropA(m_hWnd, kObjectProperty);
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
void ClsWindow::OnFinalMessage()
{
}

LRESULT ClsWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_subclassed)
        return ::DefSubclassProc(m_hWnd, message, wParam, lParam);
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
        // The kit's own menus draw their items; other items are the window's.
        if (ClsXPMenu::HandleMessage(m_hWnd, message, wParam, lParam, &result))
            return result;
        result = -1;
        break;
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
            ::RemoveWindowSubclass(hWnd, SubclassProc, kSubclassId);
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

LRESULT CALLBACK ClsWindow::StaticWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ClsWindow* window = FromHandle(hWnd);
    if (window == nullptr && message == WM_NCCREATE && t_creating != nullptr)
    {
        auto* cs = reinterpret_cast<LPCREATESTRUCTA>(lParam);
        if (cs->lpCreateParams == t_creating)
        {
            window = t_creating;
            t_creating = nullptr;
            window->Bind(hWnd);
        }
    }
    if (window == nullptr)
        return UnboundProc(hWnd, message, wParam, lParam, false);
    return RouteMessage(window, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK ClsWindow::StaticMDIChildProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ClsWindow* window = FromHandle(hWnd);
    if (window == nullptr && message == WM_NCCREATE && t_creating != nullptr)
    {
        auto* cs = reinterpret_cast<LPCREATESTRUCTA>(lParam);
        auto* mdi = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams);
        if (mdi != nullptr && mdi->lParam == reinterpret_cast<LPARAM>(t_creating))
        {
            window = t_creating;
            t_creating = nullptr;
            window->Bind(hWnd);
        }
    }
    if (window == nullptr)
        return UnboundProc(hWnd, message, wParam, lParam, true);
    return RouteMessage(window, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK ClsWindow::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR refData)
{
    auto* window = reinterpret_cast<ClsWindow*>(refData);
    if (window == nullptr || window->m_hWnd != hWnd)
        return ::DefSubclassProc(hWnd, message, wParam, lParam);
    return RouteMessage(window, hWnd, message, wParam, lParam);
}
