#include "monitor/MonitorThread.h"
#include <memory>

namespace
{
// How often a folder without a change notification is tried again.
const DWORD kPollMs = 5000;

// Seconds of a clock that is not set back by the user (the debounce must not stall).
unsigned long long NowSeconds()
{
    return ::GetTickCount64() / 1000;
}
} // namespace

void CMonitorThread::Run()
{
    // The first full scan takes the folder and the filter as they are from here on:
    // a change asked for before it is answered by it, one asked for after it is
    // still signalled.
    m_model.ResetEvent(kLogFolderChange);
    m_model.ResetEvent(kFilterChange);
    // Watched before it is listed: a file that comes while the listing runs, or just
    // after it, wakes the thread instead of waiting for the next change.
    WatchFolder();
    Scan(true);
    for (;;)
    {
        DWORD which = WaitForRequest();
        if (m_model.stop.load() || which == WAIT_OBJECT_0 + kStopThread)
            break;
        if (which == kNamedStop)
            continue; // another list closing: this one's stop comes with its flag set
        Serve(which);
    }
    CloseNotification();
}

DWORD CMonitorThread::WaitForRequest() const
{
    // The list's own requests first, then the same requests from outside, then the
    // folder; a request of either kind is served alike.
    HANDLE waits[2 * kMonitorEventCount + 1];
    DWORD count = 0;
    for (int i = 0; i < kMonitorEventCount; ++i)
        waits[count++] = m_model.Event(static_cast<MonitorEvent>(i));
    for (int i = 0; i < kMonitorEventCount; ++i)
        waits[count++] = m_model.NamedEvent(static_cast<MonitorEvent>(i));
    if (m_notification != nullptr)
        waits[count++] = m_notification;
    DWORD wait = m_notification != nullptr ? m_timeout : (m_timeout < kPollMs ? m_timeout : kPollMs);
    DWORD which = ::WaitForMultipleObjects(count, waits, FALSE, wait);
    if (which >= WAIT_OBJECT_0 + kMonitorEventCount && which < WAIT_OBJECT_0 + 2 * kMonitorEventCount)
    {
        which -= kMonitorEventCount;
        return which == WAIT_OBJECT_0 + kStopThread ? kNamedStop : which;
    }
    if (which == WAIT_OBJECT_0 + 2 * kMonitorEventCount)
        return WAIT_OBJECT_0 + kMonitorEventCount;
    return which;
}

void CMonitorThread::Serve(DWORD which)
{
    switch (which)
    {
    case WAIT_OBJECT_0 + kLogFolderChange:
        WatchFolder();
        Scan(true);
        break;
    case WAIT_OBJECT_0 + kFilterChange:
        Scan(true); // the folder stays, and so does its notification
        break;
    case WAIT_OBJECT_0 + kTriggerSort:
        m_model.SortIfNeeded();
        break;
    case WAIT_OBJECT_0 + kReadAllLogHeaders:
        m_model.RereadAllSummaries();
        break;
    case WAIT_OBJECT_0 + kMonitorEventCount:
        OnFolderChanged();
        break;
    case WAIT_TIMEOUT:
        OnWaitRanOut();
        break;
    default:
        // A failed wait (a handle gone bad): do not spin.
        ::Sleep(100);
        break;
    }
}

void CMonitorThread::Scan(bool full)
{
    m_model.ScanFolder(full);
    m_lastScan = NowSeconds();
    m_timeout = INFINITE;
}

void CMonitorThread::OnFolderChanged()
{
    // The notification is armed again before the folder is listed, so that changes
    // made during the listing wake the thread once more instead of going unnoticed.
    bool armed = ::FindNextChangeNotification(m_notification) != FALSE;
    // Bursts are gathered into one scan 3 s after the last.
    unsigned long long now = NowSeconds();
    if (now > m_lastScan + 2)
        Scan(false);
    else
        m_timeout = static_cast<DWORD>((m_lastScan + 3 - now) * 1000);
    if (!armed)
        CloseNotification();
}

void CMonitorThread::OnWaitRanOut()
{
    if (m_notification != nullptr)
    {
        Scan(false); // the debounced scan is due
        return;
    }
    // Polling: a full scan once the folder can be watched again. The time of the last
    // scan and the timeout stay as they were.
    WatchFolder();
    if (m_notification != nullptr)
        m_model.ScanFolder(true);
}

void CMonitorThread::WatchFolder()
{
    CloseNotification();
    char folder[MAX_PATH];
    m_model.GetFolder(folder);
    if (folder[0] == '\0')
        return; // no folder: nothing to watch (and never the current folder)
    HANDLE notification = ::FindFirstChangeNotificationA(
        folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
    m_notification = notification != INVALID_HANDLE_VALUE ? notification : nullptr;
}

void CMonitorThread::CloseNotification()
{
    if (m_notification != nullptr)
        ::FindCloseChangeNotification(m_notification);
    m_notification = nullptr;
}

unsigned __stdcall MonitorThreadProc(void* param)
{
    std::unique_ptr<std::shared_ptr<CLogFileListModel>> owner(
        static_cast<std::shared_ptr<CLogFileListModel>*>(param));
    CLogFileListModel& model = **owner;
    try
    {
        CMonitorThread thread(model);
        thread.Run();
        model.StopReaders();
    }
    catch (...)
    {
        ::OutputDebugStringA("Quillet: the log folder monitor stopped on an unexpected failure\n");
    }
    return 0;
}
