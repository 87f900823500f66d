#include "app/HandoffLock.h"

bool CHandoffLock::Acquire(DWORD timeoutMs)
{
    if (m_held)
        return true;
    if (m_mutex == nullptr)
        m_mutex = ::CreateMutexA(nullptr, FALSE, kMutexName);
    if (m_mutex == nullptr)
        return false;
    // An abandoned lock belonged to a start that died; it is ours now.
    DWORD wait = ::WaitForSingleObject(m_mutex, timeoutMs);
    m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    return m_held;
}

void CHandoffLock::Release()
{
    if (m_held)
        ::ReleaseMutex(m_mutex);
    m_held = false;
    if (m_mutex != nullptr)
        ::CloseHandle(m_mutex);
    m_mutex = nullptr;
}
