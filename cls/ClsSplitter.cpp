/*
 * Divides an area of the parent into left pane, bar and right pane. SetPosition clamps the wanted
 * width and hands over to Layout, which moves all three windows; a drag goes the same way from the
 * mouse messages. Create gives the bar no size, so SetPosition or Layout has to follow before it
 * shows.
 */
#include "cls/ClsSplitter.h"
#include "cls/ClsApp.h"
#include <windowsx.h>

bool ClsSplitter::Create(HWND parent, HWND leftPane, HWND rightPane, int minLeft, int minRight)
{
    m_left = leftPane;
    m_right = rightPane;
    m_minLeft = minLeft;
    m_minRight = minRight;
    ::GetClientRect(parent, &m_area);
    if (!ClsWindow::Create(0, ClsApp::kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                           parent, nullptr))
        return false;
    ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, 0); // the cursor is set per message below
    return true;
}

int ClsSplitter::Clamp(int position) const
{
    // In an area 400 wide with a right minimum of 100 the limit is 296. At width 200 it drops to
    // 96, and a left minimum of 150 then wins because it is checked last.
    int maximum = (m_area.right - m_area.left) - m_minRight - kBarWidth;
    if (position > maximum)
        position = maximum;
    if (position < m_minLeft)
        position = m_minLeft;
    return position;
}

void ClsSplitter::SetPosition(int position)
{
    m_position = Clamp(position);
    Layout(m_area);
}

void ClsSplitter::Layout(const RECT& area)
{
    m_area = area;
    int height = area.bottom - area.top;
    int width = area.right - area.left;
    // Only the local width is cut to the area; m_position stays, so the pane regains its width
    // when the area grows again.
    int left = m_position < width ? m_position : width;
    int right = width - left - kBarWidth;
    if (right < 0)
        right = 0;
    // The three moves are gathered and done together. Each call may return a different handle,
    // which the next must use, and null means the batch has failed and must not be continued or
    // ended.
    HDWP positions = ::BeginDeferWindowPos(3);
    if (m_left != nullptr && positions != nullptr)
        positions = ::DeferWindowPos(positions, m_left, nullptr, area.left, area.top, left, height,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_hWnd != nullptr && positions != nullptr)
        positions = ::DeferWindowPos(positions, m_hWnd, nullptr, area.left + left, area.top, kBarWidth,
                                     height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_right != nullptr && positions != nullptr)
        // Drawn anew whole: the system may keep the old pixels of the area that the
        // right pane takes over when it grows to the left.
        positions = ::DeferWindowPos(positions, m_right, nullptr, area.left + left + kBarWidth, area.top,
                                     right, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    if (positions != nullptr)
        ::EndDeferWindowPos(positions);
}

LRESULT ClsSplitter::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT ClsSplitter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32644))); // IDC_SIZEWE
        return TRUE;
    case WM_LBUTTONDOWN:
        m_dragging = true;
        // Where in the bar it was grabbed, so that the bar does not jump to the pointer. The
        // capture keeps moves coming once the pointer leaves the narrow bar.
        m_dragOffset = GET_X_LPARAM(lParam);
        ::SetCapture(m_hWnd);
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging)
        {
            // The bar moves during the drag, so its own coordinates shift; the parent's stay put.
            // With the area at 10, a pointer at 212 and an offset of 2, the position is 200.
            POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), &point, 1);
            int position = point.x - m_area.left - m_dragOffset;
            // Skips the layout while the pointer is beyond a limit.
            if (Clamp(position) != m_position)
            {
                SetPosition(position);
                ::UpdateWindow(::GetParent(m_hWnd));
            }
        }
        return 0;
    case WM_LBUTTONUP:
        // Releasing sends WM_CAPTURECHANGED, which ends the drag; losing the capture to another
        // window ends it the same way.
        if (m_dragging)
            ::ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    default:
        return ClsWindow::WindowProc(message, wParam, lParam);
    }
}
