/*
 * Creates a document window through the frame's MDI client and turns its messages into virtual
 * calls. Create needs a frame whose client already exists. WindowProc calls the handlers first and
 * then passes the message to the base class, except when OnMDICreate refuses the creation.
 */
#include "cls/ClsMDIChildWindow.h"
#include "cls/ClsApp.h"
#include "cls/ClsMDIMainWindow.h"

bool ClsMDIChildWindow::Create(ClsMDIMainWindow* frame, LPCSTR title, DWORD style)
{
    if (frame == nullptr || frame->GetMDIClient() == nullptr || m_hWnd != nullptr)
        return false;
    // Set before the creation because messages already arrive during it, and WM_DESTROY needs the
    // frame.
    m_frame = frame;
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = ClsApp::kMDIChildClass;
    mcs.szTitle = title;
    mcs.hOwner = ClsApp::Instance();
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.style = style;
    mcs.lParam = reinterpret_cast<LPARAM>(this);
    HWND client = frame->GetMDIClient();
    HWND hWnd = CreateBound(
        [&] {
            return reinterpret_cast<HWND>(
                ::SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        });
    // A handle alone is not enough: this object must also have been bound to that same window.
    return hWnd != nullptr && m_hWnd == hWnd;
}

LRESULT ClsMDIChildWindow::OnMDIActivate(HWND)
{
    return -1;
}

LRESULT ClsMDIChildWindow::OnMDIDeactivate(HWND)
{
    return -1;
}

LRESULT ClsMDIChildWindow::OnMDICreate(LPCREATESTRUCTA)
{
    return 1;
}

LRESULT ClsMDIChildWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

LRESULT ClsMDIChildWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_NCCREATE:
        if (OnMDICreate(reinterpret_cast<LPCREATESTRUCTA>(lParam)) == 0)
            return FALSE;
        break;
    case WM_MDIACTIVATE:
    {
        HWND deactivated = reinterpret_cast<HWND>(wParam);
        HWND activated = reinterpret_cast<HWND>(lParam);
        // Both the window losing activation and the one gaining it receive this message, so each
        // compares the two handles with its own.
        if (deactivated == m_hWnd)
            OnMDIDeactivate(activated);
        if (activated == m_hWnd)
            OnMDIActivate(deactivated);
        break;
    }
    case WM_DESTROY:
        if (m_frame != nullptr)
            m_frame->OnChildDestroyed(this);
        break;
    default:
        break;
    }
    return ClsWindow::WindowProc(message, wParam, lParam);
}
