// What tests and the folder benchmark read of the log list beyond its interface: how
// many scans, sorts and summary passes its model ran (to wait for one), the model's
// own view of a row, and whether a monitor thread is recorded.
#pragma once
#include "monitor/LogFileListCtrl.h"
#include <string>
#include <vector>

struct LogListTestAccess
{
    static int QuickScans(CLogFileListCtrl& list) { return list.Model().m_counters.quickScans.load(); }
    static int FullScans(CLogFileListCtrl& list) { return list.Model().m_counters.fullScans.load(); }
    static int Sorts(CLogFileListCtrl& list) { return list.Model().m_counters.sorts.load(); }
    static int SummaryPasses(CLogFileListCtrl& list) { return list.Model().m_counters.summaryPasses.load(); }
    // Listings that ended, whether they found files or showed a message row.
    static int ScansCompleted(CLogFileListCtrl& list)
    {
        return list.Model().m_counters.scansCompleted.load();
    }

    // The model's cells of the row of file name; empty when it has no such row. Only
    // while the thread waits: the model's rows are the thread's.
    static std::vector<std::string> RowCells(CLogFileListCtrl& list, const std::string& name)
    {
        return list.Model().RowCells(name);
    }
    static size_t RowCount(CLogFileListCtrl& list) { return list.Model().RowCount(); }

    static bool IsMonitorRunning(const CLogFileListCtrl& list) { return list.m_thread != nullptr; }
};
