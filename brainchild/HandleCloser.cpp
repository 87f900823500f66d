/*
 * Closes a batch of handles on a worker thread, which is joined before the next batch is stored
 * and again in the destructor, so one thread at a time uses m_handles.
 */
#include "brainchild/HandleCloser.h"

HandleCloser::~HandleCloser()
{
    Wait();
}

void HandleCloser::Wait()
{
    if (m_thread == nullptr)
        return;
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    m_thread = nullptr;
}

void HandleCloser::Close(std::vector<HANDLE> handles)
{
    // The handles of an earlier call are long closed by now: joining costs nothing.
    Wait();
    m_handles.clear();
    for (HANDLE handle : handles)
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            m_handles.push_back(handle);
    if (m_handles.empty())
        return;
    m_thread = ::CreateThread(nullptr, 0, ThreadEntry, this, 0, nullptr);
    // Called directly, the entry leaves m_thread null, so the next Wait returns at once.
    if (m_thread == nullptr)
        ThreadEntry(this);
}

DWORD WINAPI HandleCloser::ThreadEntry(void* self)
{
    auto* closer = static_cast<HandleCloser*>(self);
    for (HANDLE handle : closer->m_handles)
        ::CloseHandle(handle);
    closer->m_handles.clear();
    return 0;
}
