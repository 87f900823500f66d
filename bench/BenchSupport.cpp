#include "bench/BenchSupport.h"
#include <psapi.h>
#include <algorithm>
#include <cstdio>

namespace bench
{
double NowSeconds()
{
    return testing_support::NowMs() / 1000.0;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Report(const char* name, double value, const char* unit)
{
    std::printf("bench %s: %.4g %s\n", name, value, unit);
    std::fflush(stdout);
}

double SecondsUntil(const std::function<bool()>& done, double timeoutS)
{
    const DWORD kPollMs = 2;
    double start = NowSeconds();
    if (!testing_support::PumpUntil(done, static_cast<DWORD>(timeoutS * 1000), kPollMs))
        return -1;
    return NowSeconds() - start;
}
double PrivateMegabytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof(counters));
    return static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
}

HWND CreateHostWindow()
{
    static const char kHostClass[] = "QuilletBenchHost";
    WNDCLASSEXA hostClass = {};
    hostClass.cbSize = sizeof(hostClass);
    hostClass.lpfnWndProc = ::DefWindowProcA;
    hostClass.hInstance = ::GetModuleHandleA(nullptr);
    hostClass.lpszClassName = kHostClass;
    ::RegisterClassExA(&hostClass);
    return ::CreateWindowExA(0, kHostClass, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 720,
                             nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
}
} // namespace bench
