// Helpers of the benchmarks alone: clocks in seconds, medians, output. Processes,
// files, folders and message pumping come from the tests' support (TestSupport.h).
#pragma once
#include "tests/support/TestSupport.h"
#include <functional>
#include <string>
#include <vector>

namespace bench
{
double NowSeconds();
double Median(std::vector<double> values);
// Prints "bench <name>: <value> <unit>".
void Report(const char* name, double value, const char* unit);
// Pumps this thread's messages until done() holds; gives the seconds it took, or -1
// after timeoutS. Looks at done() at least every 2 ms, so the figure is that close.
double SecondsUntil(const std::function<bool()>& done, double timeoutS);
// Opens a file for reading as the viewer opens a log (shared for writing and
// deleting); INVALID_HANDLE_VALUE when it cannot.
HANDLE OpenForReading(const std::string& path, DWORD flags = FILE_ATTRIBUTE_NORMAL);
// The process's commit charge in MB: what it allocated for itself.
double PrivateMegabytes();
// A plain visible top-level window, 1000 x 720, to hold the control a benchmark times.
HWND CreateHostWindow();
// The editor control as a visible child filling host's client area.
HWND CreateEditor(HWND host);
// About 4 MiB of log lines as VidEdevedu writes them: timestamps, levels (half of the
// lines INFO), loggers, messages of varied length with numbers, keywords and quotes.
std::string LogChunk(unsigned seed);
// A generated log of bytes bytes (a few different chunks, so that the file is not one
// block repeated) whose last bytes are tail.
bool WriteGeneratedLog(const std::string& path, unsigned long long bytes, const std::string& tail);
// Runs a shell command line of the Unix side through Wine's bridge to Unix programs
// and gives the seconds until it ended, or -1 when it could not start or took over 300
// s; *output: what it wrote. The bridge gives no handle to wait on, so the shell writes
// a marker file after the command, which is polled for.
double RunNativeCommand(const std::string& command, std::string* output);
// The Unix path of a file for the native tools.
using testing_support::UnixPathOf;
// The median seconds of runs of the command (after one run that warms the cache),
// and what its last run wrote; -1 when it could not run.
double MedianNativeCommand(const std::string& command, int runs, std::string* output);
} // namespace bench
