/*
 * Keeps a size grip in the dialog's lower right corner and limits how small the user can drag the
 * window. The grip is made at WM_INITDIALOG and placed again on each WM_SIZE, while the minimum is
 * stored and applied when the system asks for it.
 */
#include "cls/ClsSizeDialog.h"

void ClsSizeDialog::SetMinTrackSize(int width, int height)
{
    m_minTrack.cx = width;
    m_minTrack.cy = height;
}

void ClsSizeDialog::PlaceGrip()
{
    RECT client = {};
    // WM_SIZE can arrive before WM_INITDIALOG has made the grip.
    if (m_grip == nullptr || !GetClientRect(&client))
        return;
    const int width = ::GetSystemMetrics(SM_CXVSCROLL);
    const int height = ::GetSystemMetrics(SM_CYHSCROLL);
    ::SetWindowPos(m_grip, HWND_BOTTOM, client.right - width, client.bottom - height, width, height,
                   SWP_NOACTIVATE);
    // Hidden while maximised: a grip that cannot size the window would mislead.
    ::ShowWindow(m_grip, ::IsZoomed(m_hWnd) ? SW_HIDE : SW_SHOWNA);
}

LRESULT ClsSizeDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
    {
        // The system's size box scroll bar draws the grip and sizes its parent when
        // dragged.
        m_grip = ::CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, 0, 0, 0, 0,
                                   m_hWnd, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        // The base runs after the grip exists, so resizing during initialisation already moves it.
        // The placement afterwards covers a dialog whose size did not change.
        const LRESULT result = ClsDialog::WindowProc(message, wParam, lParam);
        PlaceGrip();
        return result;
    }
    case WM_SIZE:
    {
        PlaceGrip();
        break;
    }
    case WM_GETMINMAXINFO:
    {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // A zero leaves the value the system filled in, separately for width and height.
        if (m_minTrack.cx > 0)
            info->ptMinTrackSize.x = m_minTrack.cx;
        if (m_minTrack.cy > 0)
            info->ptMinTrackSize.y = m_minTrack.cy;
        return 0;
    }
    default:
        break;
    }
    return ClsDialog::WindowProc(message, wParam, lParam);
}
