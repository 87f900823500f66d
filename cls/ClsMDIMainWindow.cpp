/*
 * Creates the MDI client inside the frame and gives its handle to both the application and the
 * default frame processing, until the frame's WM_NCDESTROY withdraws it.
 */
#include "cls/ClsMDIMainWindow.h"
#include "cls/ClsApp.h"

void ClsMDIMainWindow::OnChildDestroyed(ClsWindow*) {}

bool ClsMDIMainWindow::CreateMDIClient(DWORD exStyle, DWORD style, UINT id, UINT firstChildId)
{
    CLIENTCREATESTRUCT ccs = {};
    ccs.hWindowMenu = nullptr;
    // Child windows are numbered upward from this id, so the ids that follow it must stay free of
    // other commands.
    ccs.idFirstChild = firstChildId;
    HINSTANCE instance = ClsApp::Instance();
    // Needs m_hWnd as parent, and starts with no size.
    m_mdiClient = ::CreateWindowExA(exStyle, "MDICLIENT", nullptr, style, 0, 0, 0, 0, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, &ccs);
    if (m_mdiClient == nullptr)
        return false;
    if (ClsApp* app = ClsApp::Get())
        app->SetMDIClient(m_mdiClient);
    return true;
}

LRESULT ClsMDIMainWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcA(m_hWnd, m_mdiClient, message, wParam, lParam);
}

LRESULT ClsMDIMainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Child windows are destroyed before their parent's WM_NCDESTROY, so the client handle is
    // already dead here.
    if (message == WM_NCDESTROY)
    {
        ClsApp* app = ClsApp::Get();
        if (app != nullptr)
            app->SetMDIClient(nullptr);
        m_mdiClient = nullptr;
    }
    return ClsWindow::WindowProc(message, wParam, lParam);
}
