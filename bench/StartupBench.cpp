// Start-up figures under Wine: a trivial program's start and exit (the reference),
// quillet.exe from process start to its frame shown, and to its frame laid out and
// painted (the process idle in its message loop for the first time), and a second
// start handing a file over to the running instance until it has ended.
#include "bench/BenchSupport.h"
#include <cstdio>

using testing_support::ChildProcess;

namespace
{
const int kRuns = 9;

double TrivialRun()
{
    ChildProcess process;
    double start = bench::NowSeconds();
    process.Start("bench_trivial.exe", "");
    process.WaitExit(30000);
    return bench::NowSeconds() - start;
}

// Starts an instance and waits for its frame; gives the time, and leaves it running.
double StartInstance(ChildProcess& process, HWND* frame)
{
    double start = bench::NowSeconds();
    if (!process.Start("quillet.exe", ""))
        return -1;
    while ((*frame = process.VisibleWindow("ClsWindowClass")) == nullptr)
    {
        if (process.WaitExit(0))
            return -1;
        ::Sleep(1);
    }
    return bench::NowSeconds() - start;
}

void CloseInstance(ChildProcess& process, HWND frame)
{
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    process.WaitExit(20000);
}
} // namespace

int main()
{
    // A temporary folder and settings key of the benchmark's own would be ideal; the
    // program's files go to a temporary folder of this run.
    testing_support::ScopedTempDir temp("qbench");
    ::SetEnvironmentVariableA("TEMP", temp.Path().c_str());
    ::SetEnvironmentVariableA("TMP", temp.Path().c_str());
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Quillet", 0, nullptr, 0, KEY_WRITE, nullptr,
                      &key, nullptr);
    if (key != nullptr)
        ::RegCloseKey(key);

    TrivialRun(); // warm the file cache and the server
    std::vector<double> trivial;
    for (int i = 0; i < kRuns; ++i)
        trivial.push_back(TrivialRun());
    double reference = bench::Median(trivial);

    std::vector<double> shown;
    std::vector<double> painted;
    std::vector<double> handoff;
    for (int i = 0; i < kRuns; ++i)
    {
        ChildProcess instance;
        HWND frame = nullptr;
        double toFrame = StartInstance(instance, &frame);
        if (toFrame < 0)
        {
            std::fprintf(stderr, "quillet.exe did not show its frame\n");
            return 1;
        }
        shown.push_back(toFrame);
        CloseInstance(instance, frame);

        // Laid out and painted: the new instance has handled everything its creation
        // and first show queued, and waits for input.
        ChildProcess idle;
        double start = bench::NowSeconds();
        idle.Start("quillet.exe", "");
        ::WaitForInputIdle(idle.Handle(), 30000);
        painted.push_back(bench::NowSeconds() - start);
        frame = idle.VisibleWindow("ClsWindowClass");

        ChildProcess second;
        start = bench::NowSeconds();
        second.Start("quillet.exe", "C:\\Logs\\handed-over.log");
        second.WaitExit(30000);
        handoff.push_back(bench::NowSeconds() - start);
        CloseInstance(idle, frame);
    }
    bench::Report("startup.wine_process_s", reference, "s");
    bench::Report("startup.frame_shown_s", bench::Median(shown) - reference, "s");
    bench::Report("startup.frame_painted_s", bench::Median(painted) - reference, "s");
    bench::Report("startup.handoff_s", bench::Median(handoff) - reference, "s");
    return 0;
}
