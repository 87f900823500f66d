// Closes handles on a thread of its own. Closing the last handle of a deleted file
// removes the file, which for a large file, or one on a share, takes long enough
// to freeze the window that would otherwise wait for it. The thread never touches
// a window; the closer's owner waits for it when the closer goes.
#pragma once
#include <windows.h>
#include <vector>

class HandleCloser
{
  public:
    HandleCloser() = default;
    ~HandleCloser();
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;

    // Takes over the handles (INVALID_HANDLE_VALUE and null ones are skipped) and
    // closes them soon; at once, on this thread, when no thread can start.
    void Close(std::vector<HANDLE> handles);

  private:
    static DWORD WINAPI ThreadEntry(void* self);
    void Wait();

    HANDLE m_thread = nullptr;
    std::vector<HANDLE> m_handles; // the thread's, while it runs
};
