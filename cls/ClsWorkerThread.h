// ClsWorkerThread: one worker thread at a time with a stop request and a pause.
// The worker asks ShouldStop between pieces of work: an atomic read while it runs
// freely, so asking costs nothing; only a paused worker sleeps on the events, until
// it is resumed or stopped. Stop and Join wait for the thread to end, so the worker
// must never wait on the thread that stops it.
#pragma once
#include "cls/ClsEvent.h"
#include <atomic>

class ClsWorkerThread
{
  public:
    using Procedure = unsigned(__stdcall*)(void* argument);

    ClsWorkerThread() = default;
    ~ClsWorkerThread();
    ClsWorkerThread(const ClsWorkerThread&) = delete;
    ClsWorkerThread& operator=(const ClsWorkerThread&) = delete;

    // Starts procedure(argument); false when the events or the thread cannot be made.
    bool Start(Procedure procedure, void* argument);
    // Asks the worker to stop, waits until it has ended and clears the running flag.
    void Stop();
    // Waits for a worker that is ending by itself; the running flag stays.
    void Join();
    void Pause();
    void Resume();

    bool IsRunning() const { return m_running; }
    bool HasThread() const { return m_thread != nullptr; }
    // Worker side: true when the worker should end now; sleeps while paused.
    bool ShouldStop();

  private:
    void WaitAndRelease();

    ClsEvent m_stop; // manual reset, not signalled
    ClsEvent m_run;  // manual reset, signalled unless paused
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_paused{false};
    HANDLE m_thread = nullptr;
    unsigned m_threadId = 0;
    bool m_running = false;
};
