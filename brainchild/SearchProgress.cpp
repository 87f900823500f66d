#include "brainchild/SearchProgress.h"
#include <cstdio>

SearchProgress::SearchProgress(HWND control) : m_control(control), m_start(::GetTickCount()) {}

SearchProgress::~SearchProgress()
{
    if (m_window != nullptr)
        ::DestroyWindow(m_window);
    if (m_oldCursor != nullptr)
        ::SetCursor(m_oldCursor);
}

void SearchProgress::Show()
{
    RECT area;
    ::GetWindowRect(m_control, &area);
    const int width = 280;
    const int height = 40;
    const int x = (area.left + area.right - width) / 2;
    const int y = (area.top + area.bottom - height) / 2;
    // A plain static window, owned by the control's top-level window so that it
    // stays above it; it takes no focus.
    m_window = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "STATIC", "",
                                 WS_POPUP | WS_BORDER | SS_CENTER | SS_CENTERIMAGE, x, y, width, height,
                                 ::GetAncestor(m_control, GA_ROOT), nullptr, nullptr, nullptr);
    if (m_window != nullptr)
    {
        ::SendMessageA(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                       FALSE);
        ::ShowWindow(m_window, SW_SHOWNOACTIVATE);
    }
    m_oldCursor = ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
}

bool SearchProgress::Update(uint64_t done, uint64_t total)
{
    const DWORD now = ::GetTickCount();
    if (now - m_start < kDelayMs)
        return true;
    // Keys pressed during the search are taken off the queue: Escape stops it, the
    // others would otherwise run as commands after it.
    MSG message;
    while (::PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE)
            return false;
    if (m_window == nullptr && m_oldCursor == nullptr)
        Show();
    if (m_window != nullptr && now - m_lastShown >= 100)
    {
        m_lastShown = now;
        char text[96];
        const unsigned percent = total > 0 ? static_cast<unsigned>(done * 100 / total) : 0;
        std::snprintf(text, sizeof(text), "Searching... %u %%  (Esc stops)", percent);
        ::SetWindowTextA(m_window, text);
        ::UpdateWindow(m_window);
    }
    return true;
}
