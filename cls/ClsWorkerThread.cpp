/*
 * Starts one thread per object and tracks it by a handle, whose closing leaves the thread running.
 */
#include "cls/ClsWorkerThread.h"
#include <process.h>

ClsWorkerThread::~ClsWorkerThread()
{
    RequestStop();
    Release();
}

bool ClsWorkerThread::Start(Procedure procedure, void* argument)
{
    if (m_started)
        return false;
    const uintptr_t thread = ::_beginthreadex(nullptr, 0, procedure, argument, 0, nullptr);
    if (thread == 0)
        return false;
    m_started = true;
    m_thread = reinterpret_cast<HANDLE>(thread);
    return true;
}

bool ClsWorkerThread::Wait(DWORD timeoutMs)
{
    if (m_thread == nullptr)
        return true;
    // On a timeout the handle is kept, so Wait can be called again.
    if (::WaitForSingleObject(m_thread, timeoutMs) != WAIT_OBJECT_0)
        return false;
    Release();
    return true;
}

void ClsWorkerThread::Release()
{
    if (m_thread != nullptr)
        ::CloseHandle(m_thread);
    // Cleared so that the destructor's Release after Wait closes nothing twice.
    m_thread = nullptr;
}
