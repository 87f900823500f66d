// The editor control following a log that another process writes:
// - follow_latency_s: a 1 GiB log, followed at its end, gets a line every 10 ms
//   from a second process; the median time from a line's write to the view having
//   painted it as its last line. The writer notes each line's write time in a
//   shared table, so both clocks are the same.
// - follow_filtered_latency_s: the same under a filter that shows the written lines
//   alone, the view following the last shown line.
// - follow_mbps: the highest append rate (from a ladder of rates) at which the
//   followed view stays less than 1 s behind the writer throughout and after.
// - follow_idle_cpu_pct: the process's CPU time over 10 s with ten open documents
//   whose files do not change, as a share of one processor.
// The same program is the writer when started with "lines" or "rate".
#include "bench/BenchSupport.h"
#include "brainchild/BrainchildMessages.h"
#include "brainchild/EditorPrivate.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using testing_support::PumpPending;

namespace
{
const unsigned long long kLogBytes = 1ull << 30;
const int kTickLines = 300;
const char kTimesName[] = "QuilletFollowBenchTimes";

double Seconds()
{
    LARGE_INTEGER now = {};
    LARGE_INTEGER frequency = {};
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HANDLE OpenForAppending(const char* path)
{
    HANDLE file = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    return file;
}

// Writer: one line every 10 ms, its write time into the shared table first.
int WriteTicks(const char* path)
{
    HANDLE mapping = ::OpenFileMappingA(FILE_MAP_WRITE, FALSE, kTimesName);
    double* times = mapping != nullptr
                        ? static_cast<double*>(::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0))
                        : nullptr;
    HANDLE file = OpenForAppending(path);
    if (times == nullptr || file == INVALID_HANDLE_VALUE)
        return 1;
    const double start = Seconds();
    for (int i = 0; i < kTickLines; ++i)
    {
        while (Seconds() < start + 0.010 * i)
            ::Sleep(1);
        char line[128];
        const int length = std::snprintf(line, sizeof(line),
                                         "2026-12-15 10:00:00,000 [1] INFO  Reved.Tick - tick %d\r\n", i);
        times[i] = Seconds();
        DWORD written = 0;
        ::WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    }
    ::CloseHandle(file);
    ::UnmapViewOfFile(times);
    ::CloseHandle(mapping);
    return 0;
}

// Writer: appends lines at megabytes per second for seconds, in 10 ms steps.
int WriteAtRate(const char* path, double megabytesPerSecond, double seconds)
{
    HANDLE file = OpenForAppending(path);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::string block;
    while (block.size() < (1u << 20))
        block += "2026-12-15 10:00:00,000 [7] INFO  Reved.Stream - streamed " + std::to_string(block.size()) +
                 "\r\n";
    const double start = Seconds();
    double done = 0;
    while (Seconds() < start + seconds)
    {
        const double due = (Seconds() - start) * megabytesPerSecond * 1e6;
        while (done < due)
        {
            const size_t size = static_cast<size_t>(std::min<double>(block.size(), due - done + 1));
            DWORD written = 0;
            if (!::WriteFile(file, block.data(), static_cast<DWORD>(size), &written, nullptr))
                return 2;
            done += written;
        }
        ::Sleep(5);
    }
    ::CloseHandle(file);
    return 0;
}

bool WriteLog(const std::string& path, unsigned long long bytes)
{
    HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string chunk;
    for (unsigned i = 0; chunk.size() < (4u << 20) - 200; ++i)
        chunk += "2008-11-0" + std::to_string(1 + i % 9) + " 10:00:00,000 [" + std::to_string(i % 40) +
                 "] INFO  Reved.Core.Scheduler - step " + std::to_string(i * 7919u % 100000) +
                 " finished\r\n";
    bool ok = true;
    // Whole chunks, so that the log ends with a whole line (a little over bytes).
    for (unsigned long long written = 0; ok && written < bytes;)
    {
        const DWORD size = static_cast<DWORD>(chunk.size());
        DWORD done = 0;
        ok = ::WriteFile(file, chunk.data(), size, &done, nullptr) && done == size;
        written += done;
    }
    ::CloseHandle(file);
    return ok;
}

long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool Load(HWND editor, const std::string& path)
{
    return ::SendMessageA(editor, EDM_LOADFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) != 0;
}

void FollowTheEnd(HWND editor)
{
    ::SendMessageA(editor, EDM_GOTOLINE, static_cast<WPARAM>(INT_MAX), 0);
    ::UpdateWindow(editor);
}

// Pumps for a moment, waking for any message.
void PumpAWhile(DWORD milliseconds)
{
    ::MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    PumpPending();
}

bool StartWriter(testing_support::ChildProcess* writer, const std::string& arguments)
{
    return writer->Start(testing_support::ProgramFolder() + "bench_follow.exe", arguments);
}

// The lines the view shows: all of them, or those its filter shows.
LRESULT ShownLines(HWND editor, bool filtered)
{
    if (!filtered)
        return ::SendMessageA(editor, EDM_GETLINECOUNT, 0, 0);
    EditorFilterState state = {};
    ::SendMessageA(editor, EDM_GETFILTERSTATE, 0, reinterpret_cast<LPARAM>(&state));
    return static_cast<LRESULT>(state.shownLines);
}

double MedianLatency(HWND editor, const std::string& path, bool filtered)
{
    HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          kTickLines * sizeof(double), kTimesName);
    auto* times = static_cast<double*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    if (times == nullptr)
        return -1;
    const LRESULT before = ShownLines(editor, filtered);
    testing_support::ChildProcess writer;
    if (!StartWriter(&writer, "lines \"" + path + "\""))
        return -1;
    std::vector<double> latencies;
    LRESULT shown = before;
    const double deadline = Seconds() + 60;
    while (shown < before + kTickLines && Seconds() < deadline)
    {
        PumpAWhile(1); // paints what the timer brought in
        const LRESULT count = ShownLines(editor, filtered);
        const double now = Seconds();
        for (LRESULT line = shown; line < count; ++line)
            latencies.push_back(now - times[line - before]);
        shown = count;
    }
    writer.WaitExit(30000);
    ::UnmapViewOfFile(times);
    ::CloseHandle(mapping);
    return latencies.size() == static_cast<size_t>(kTickLines) ? bench::Median(latencies) : -1;
}

// The largest lag in seconds of the view behind a writer at the rate, during its
// run and until the view has it all; -1 when the writer failed.
double LagAtRate(HWND editor, const std::string& path, double megabytesPerSecond)
{
    testing_support::ChildProcess writer;
    char arguments[512];
    std::snprintf(arguments, sizeof(arguments), "rate \"%s\" %g 3", path.c_str(), megabytesPerSecond);
    if (!StartWriter(&writer, arguments))
        return -1;
    double worst = 0;
    auto lag = [&]
    {
        const long long behind =
            FileSize(path) - static_cast<long long>(::SendMessageA(editor, EDM_PRIVATE_INDEXEDTEXT, 0, 0));
        return behind > 0 ? static_cast<double>(behind) / (megabytesPerSecond * 1e6) : 0.0;
    };
    while (writer.Running())
    {
        PumpAWhile(10);
        worst = std::max(worst, lag());
    }
    const double stopped = Seconds();
    while (lag() > 0 && Seconds() < stopped + 5)
        PumpAWhile(5);
    worst = std::max(worst, lag() > 0 ? 5.0 : Seconds() - stopped);
    return writer.ExitCode() == 0 ? worst : -1;
}

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& time)
    { return (static_cast<double>(time.dwHighDateTime) * 4294967296.0 + time.dwLowDateTime) / 1e7; };
    return seconds(kernel) + seconds(user);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "lines") == 0)
        return WriteTicks(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "rate") == 0)
        return WriteAtRate(argv[2], std::atof(argv[3]), std::atof(argv[4]));

    const testing_support::ScopedTempDir folder("qfollow");
    const std::string logPath = folder.File("follow.log");
    HMODULE library = ::LoadLibraryA((testing_support::ProgramFolder() + "brainchild.dll").c_str());
    if (library == nullptr || !WriteLog(logPath, kLogBytes))
    {
        std::printf("follow benchmark: cannot set up (error %lu)\n", ::GetLastError());
        return 1;
    }
    HWND host = bench::CreateHostWindow();
    HWND editor = bench::CreateEditor(host);
    Load(editor, logPath);
    FollowTheEnd(editor); // waits for the 1 GiB index
    const double latency = MedianLatency(editor, logPath, false);
    // The same log under a filter that shows the writer's lines alone: the view follows
    // the last shown line.
    const EditorFilterRule rule = {"Reved.Tick", 0};
    const EditorFilter filter = {1, &rule, EDFL_ALL, 0};
    ::SendMessageA(editor, EDM_SETFILTER, 0, reinterpret_cast<LPARAM>(&filter));
    EditorFilterState state = {};
    while (::SendMessageA(editor, EDM_GETFILTERSTATE, 0, reinterpret_cast<LPARAM>(&state)) != 0 &&
           state.building)
        PumpAWhile(10);
    FollowTheEnd(editor);
    const double filteredLatency = MedianLatency(editor, logPath, true);
    const EditorFilter none = {0, nullptr, EDFL_ALL, 0};
    ::SendMessageA(editor, EDM_SETFILTER, 0, reinterpret_cast<LPARAM>(&none));

    // A smaller log for the rates: the disk, not the document's size, is what counts.
    const std::string ratePath = folder.File("rate.log");
    WriteLog(ratePath, 1 << 20);
    Load(editor, ratePath);
    FollowTheEnd(editor);
    double best = 0;
    for (double rate : {12.5, 25.0, 50.0, 100.0, 200.0, 400.0})
    {
        const double worst = LagAtRate(editor, ratePath, rate);
        std::fprintf(stderr, "follow benchmark: %g MB/s, the view at most %.3f s behind\n", rate, worst);
        if (worst < 0 || worst >= 1.0)
            break;
        best = rate;
    }

    // Ten documents whose files do not change, each followed at its end.
    ::DestroyWindow(editor);
    std::vector<HWND> editors;
    for (int i = 0; i < 10; ++i)
    {
        const std::string path = folder.File("idle" + std::to_string(i) + ".log");
        WriteLog(path, 1 << 20);
        HWND idle = bench::CreateEditor(host);
        Load(idle, path);
        FollowTheEnd(idle);
        editors.push_back(idle);
    }
    // Past the first seconds of frequent looks after a load.
    const double settle = Seconds() + 3;
    while (Seconds() < settle)
        PumpAWhile(50);
    const double cpuStart = ProcessCpuSeconds();
    const double wallStart = Seconds();
    while (Seconds() < wallStart + 10)
        PumpAWhile(100);
    const double idleCpu = (ProcessCpuSeconds() - cpuStart) / (Seconds() - wallStart) * 100;

    bench::Report("editor.follow_latency_s", latency, "s");
    bench::Report("editor.follow_filtered_latency_s", filteredLatency, "s");
    bench::Report("editor.follow_mbps", best, "MB/s");
    bench::Report("editor.follow_idle_cpu_pct", idleCpu, "%");
    ::DestroyWindow(host);
    PumpPending();
    ::FreeLibrary(library);
    return 0;
}
