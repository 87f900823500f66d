// ClsWorkerThread: one worker thread with a stop request. The worker asks ShouldStop
// between pieces of work, an atomic read that costs nothing.
//
// The owner never waits for the worker without a limit: a worker may be blocked in a
// system call (a read from a share that has died) for as long as the network takes.
// Wait is bounded, and a worker that has not ended by then is let go (Release) and
// ends by itself later. So whatever the worker uses, this object included, must stay
// alive until the worker has ended: the owner shares it with the worker, which holds
// a reference of its own, rather than owning it alone.
#pragma once
#include <windows.h>
#include <atomic>

class ClsWorkerThread
{
  public:
    using Procedure = unsigned(__stdcall*)(void* argument);

    ClsWorkerThread() = default;
    // Asks a worker that still runs to stop and lets it go; never waits (the worker
    // itself may be the one that ends this object).
    ~ClsWorkerThread();
    ClsWorkerThread(const ClsWorkerThread&) = delete;
    ClsWorkerThread& operator=(const ClsWorkerThread&) = delete;

    // Starts procedure(argument) once; false when the thread cannot be made or one
    // was started before.
    bool Start(Procedure procedure, void* argument);
    // Asks the worker to stop; does not wait.
    void RequestStop() { m_stopRequested = true; }
    // Waits at most timeoutMs for the worker to end and releases it; true when no
    // worker is held any more (it has ended, or was let go or never started).
    bool Wait(DWORD timeoutMs);
    // Lets the worker go on by itself, without waiting.
    void Release();

    bool HasThread() const { return m_thread != nullptr; }
    // The worker's thread, while it is held; for cancelling the calls it waits in.
    HANDLE GetHandle() const { return m_thread; }
    // Worker side: true when the worker should end now.
    bool ShouldStop() const { return m_stopRequested; }

  private:
    std::atomic<bool> m_stopRequested{false};
    HANDLE m_thread = nullptr;
    bool m_started = false;
};
