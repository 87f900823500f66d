// What a long search shows and listens to on the view's thread: after a moment a
// small window over the control tells how far the search has come, and Escape
// stops it. Searches shorter than the moment show nothing.
#pragma once
#include <windows.h>
#include <cstdint>

class SearchProgress
{
  public:
    static constexpr DWORD kDelayMs = 300;

    explicit SearchProgress(HWND control);
    ~SearchProgress();
    SearchProgress(const SearchProgress&) = delete;
    SearchProgress& operator=(const SearchProgress&) = delete;

    // Between two pieces of the search: false once the user pressed Escape.
    bool Update(uint64_t done, uint64_t total);

  private:
    void Show();

    HWND m_control;
    DWORD m_start;
    DWORD m_lastShown = 0;
    HWND m_window = nullptr;
    HCURSOR m_oldCursor = nullptr;
};
