// Reading the summary of a log file from the file itself: the Windows side of
// LogSummary, which stays pure so that it also builds natively.
#pragma once
#include "monitor/LogSummary.h"
#include <atomic>

// The summary on the second line of the log at path; an empty summary when the file
// cannot be opened, has no second line, or its first line runs on past a limit.
// stop ends a read of a long first line early. The writer keeps its log open: the
// file is read without denying it anything.
LogSummary ReadLogSummaryFile(const char* path, const std::atomic<bool>& stop);
