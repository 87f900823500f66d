// The monitor thread: it keeps the log list's model in step with the folder. It
// waits for the list's requests (the five events of MonitorEvent) and for the
// folder's change notification, and runs the model's scans, sorts and summary passes
// for them. Changes that come in bursts are gathered into one quick scan 3 seconds
// after the last scan; a folder that cannot be watched is polled every 5 seconds for
// a notification. Like the model, it never touches a window.
#pragma once
#include "monitor/LogFileListModel.h"
#include <windows.h>

class CMonitorThread
{
  public:
    explicit CMonitorThread(CLogFileListModel& model) : m_model(model) {}
    ~CMonitorThread() { CloseNotification(); }
    CMonitorThread(const CMonitorThread&) = delete;
    CMonitorThread& operator=(const CMonitorThread&) = delete;

    // Serves requests until "StopThread" or the model's stop flag.
    void Run();

  private:
    // Which object ended the wait: WAIT_OBJECT_0 + a MonitorEvent, or + kMonitorEventCount
    // for the change notification; WAIT_TIMEOUT; WAIT_FAILED; kNamedStop for the shared
    // "StopThread", which another process's list sets when it closes.
    static constexpr DWORD kNamedStop = 0xFFFF0000;
    DWORD WaitForRequest() const;
    void Serve(DWORD which);
    // A scan now; the next change is measured from its end.
    void Scan(bool full);
    void OnFolderChanged();
    void OnWaitRanOut();
    // Watches the model's current folder, in place of what was watched before;
    // without a notification (the folder cannot be watched) the thread polls.
    void WatchFolder();
    void CloseNotification();

    CLogFileListModel& m_model;
    HANDLE m_notification = nullptr;
    unsigned long long m_lastScan = 0; // in seconds
    // How long to wait for the next request: a debounced scan is pending when finite.
    DWORD m_timeout = INFINITE;
};

// The thread's entry; param is a heap-allocated std::shared_ptr<CLogFileListModel>
// that the thread deletes. Exit code 0.
unsigned __stdcall MonitorThreadProc(void* param);
