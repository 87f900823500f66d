// Helpers of the benchmarks alone: clocks in seconds, medians, output. Processes,
// files, folders and message pumping come from the tests' support (TestSupport.h).
#pragma once
#include "tests/support/TestSupport.h"
#include <functional>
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
// The process's commit charge in MB: what it allocated for itself.
double PrivateMegabytes();
// A plain visible top-level window, 1000 x 720, to hold the control a benchmark times.
HWND CreateHostWindow();
} // namespace bench
