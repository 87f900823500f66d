#include "cls/ClsWorkerThread.h"
#include <process.h>

ClsWorkerThread::~ClsWorkerThread()
{
    // The owner stops the worker before the data it uses goes; this is the last guard.
    Stop();
    Join();
}

bool ClsWorkerThread::Start(Procedure procedure, void* argument)
{
    m_running = false;
    if (!m_stop.Create(true, false) || !m_run.Create(true, true))
        return false;
    m_stopRequested = false;
    m_paused = false;
    m_stop.Reset();
    m_run.Set();
    const uintptr_t thread = ::_beginthreadex(nullptr, 0, procedure, argument, 0, &m_threadId);
    if (thread == 0)
        return false;
    m_thread = reinterpret_cast<HANDLE>(thread);
    m_running = true;
    return true;
}

void ClsWorkerThread::WaitAndRelease()
{
    m_stopRequested = true;
    m_stop.Set();
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    m_thread = nullptr;
    m_stop.Reset();
    m_stopRequested = false;
}

void ClsWorkerThread::Stop()
{
    if (!m_running || m_thread == nullptr)
        return;
    WaitAndRelease();
    m_running = false;
}

void ClsWorkerThread::Join()
{
    if (m_thread != nullptr)
        WaitAndRelease();
}

void ClsWorkerThread::Pause()
{
    if (!m_running)
        return;
    m_paused = true;
    m_run.Reset();
}

void ClsWorkerThread::Resume()
{
    if (!m_running)
        return;
    m_paused = false;
    m_run.Set();
}

bool ClsWorkerThread::ShouldStop()
{
    if (m_stopRequested)
        return true;
    if (!m_paused)
        return false;
    const HANDLE pair[2] = {m_stop.GetHandle(), m_run.GetHandle()};
    // The stop event comes first and wins when both are signalled.
    const DWORD result = ::WaitForMultipleObjects(2, pair, FALSE, INFINITE);
    return result != WAIT_OBJECT_0 + 1;
}
