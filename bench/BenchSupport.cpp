/*
 * Gives benchmarks their timing, medians, memory figures, windows and generated log files. The
 * timed helpers measure with NowSeconds and return -1 when they cannot start or run out of time.
 * MedianNativeCommand repeats RunNativeCommand, and WriteGeneratedLog fills its file from
 * LogChunk, whose fixed seeds give the same text on each run. CreateEditor needs a host window,
 * and the editor's window class has to be registered first.
 */
#include "bench/BenchSupport.h"
#include "brainchild/BrainchildMessages.h"
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <string>

namespace bench
{
double NowSeconds()
{
    return testing_support::NowMs() / 1000.0;
}

// Takes the values by copy, so sorting leaves the caller's order alone.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    // An even count averages the two in the middle: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Report(const char* name, double value, const char* unit)
{
    std::printf("bench %s: %.4g %s\n", name, value, unit);
    // Gets the line out at once, so it is not lost if a later benchmark crashes.
    std::fflush(stdout);
}

// Runs command through a Unix shell and waits for a marker file. Drive Z: has to map to the Unix
// root, as it usually does under Wine, because the same files are named once as Z:\tmp and once as
// /tmp.
double RunNativeCommand(const std::string& command, std::string* output)
{
    const char kOut[] = "Z:\\tmp\\quillet_bench_native.txt";
    // Both files are deleted before the start; a marker left by an earlier run would end the wait
    // at once.
    const char kDone[] = "Z:\\tmp\\quillet_bench_native.done";
    ::DeleteFileA(kOut);
    ::DeleteFileA(kDone);
    // The semicolon creates the marker after the command ends, even if it failed, so its exit
    // status is not seen. The command stands inside double quotes and must not contain any itself.
    std::string line = "Z:\\bin\\sh -c \"" + command +
                       " > /tmp/quillet_bench_native.txt; echo > /tmp/quillet_bench_native.done\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    const double start = NowSeconds();
    if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return -1;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    while (::GetFileAttributesA(kDone) == INVALID_FILE_ATTRIBUTES)
    {
        // Gives up after 300 seconds and leaves output untouched.
        if (NowSeconds() - start > 300)
            return -1;
        ::Sleep(1);
    }
    // Includes the start of the shell and the polling delay, which weigh most on short commands.
    const double seconds = NowSeconds() - start;
    *output = testing_support::ReadTextFile(kOut);
    return seconds;
}

double MedianNativeCommand(const std::string& command, int runs, std::string* output)
{
    // This first run is not timed: it warms the caches and finds out whether the command can run
    // at all.
    if (RunNativeCommand(command, output) < 0)
        return -1;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(RunNativeCommand(command, output));
    return Median(times);
}

// Keeps pumping messages while it waits, so done may depend on window messages. The result is only
// about as fine as the 2 ms poll.
double SecondsUntil(const std::function<bool()>& done, double timeoutS)
{
    const DWORD kPollMs = 2;
    double start = NowSeconds();
    if (!testing_support::PumpUntil(done, static_cast<DWORD>(timeoutS * 1000), kPollMs))
        return -1;
    return NowSeconds() - start;
}

// Shares reading, writing and deleting, so a log that another handle has open for these can still
// be opened. The caller checks for INVALID_HANDLE_VALUE and closes the handle.
HANDLE OpenForReading(const std::string& path, DWORD flags)
{
    return ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, flags, nullptr);
}

double PrivateMegabytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof(counters));
    // PagefileUsage is the memory committed for this process alone, not its working set; it is
    // given in units of 1024 * 1024 bytes.
    return static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
}

HWND CreateHostWindow()
{
    // On a repeated call the class exists already and registering it fails, but the window is
    // still created from it.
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
// The editor gets the host's client size once; DefWindowProc does not resize children, so it keeps
// that size when the host changes.
HWND CreateEditor(HWND host)
{
    RECT client = {};
    ::GetClientRect(host, &client);
    return ::CreateWindowExA(0, BRAINCHILD_CLASSNAME, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0,
                             0, client.right, client.bottom, host, nullptr, ::GetModuleHandleA(nullptr),
                             nullptr);
}

// Builds just under 4 MB of log lines from seed alone: equal seeds give equal text, which keeps
// runs comparable.
std::string LogChunk(unsigned seed)
{
    // "INFO " fills three of the six places, so about half of the lines get it.
    static const char* const kLevels[] = {"DEBUG", "INFO ", "INFO ", "INFO ", "WARN ", "ERROR"};
    static const char* const kLoggers[] = {"NetInst.Setup", "Core.Scheduler", "Net.Transfer", "Db.Session",
                                           "Ui.Shell"};
    // Each entry takes exactly one unsigned argument, and a new one has to do the same. The
    // divisors 7, 6 and 5 below are the sizes of the three tables and have to follow them.
    static const char* const kMessages[] = {
        "step %u finished",
        "copied 'setup%u.msi' to the target folder",
        "Warning: retry %u of the connection to the server",
        "Error 0x%x while reading the package list",
        "session %u opened for user administrator on host build-agent-07",
        "------------------------------------------ %u",
        "waiting for %u ms",
    };
    std::string chunk;
    chunk.reserve(4u << 20);
    char line[512];
    // Stops 512 bytes early: a line has at most 511 characters, so the last one stays within the
    // reserved space.
    while (chunk.size() < (4u << 20) - 512)
    {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so eight of them are
        // dropped.
        const unsigned r = seed >> 8;
        char message[200];
        std::snprintf(message, sizeof(message), kMessages[r % 7], r % 100000);
        // For r = 100: day 17, time 04:03:00,100, [21], "WARN ", Net.Transfer and "Warning: retry
        // 100 of the connection to the server". Days stop at 28.
        const int length =
            std::snprintf(line, sizeof(line), "2008-11-%02u %02u:%02u:%02u,%03u [%u] %s Reved.%s - %s\r\n",
                          1 + r % 28, r % 24, (r >> 5) % 60, (r >> 11) % 60, r % 1000, 1 + r % 40,
                          kLevels[r % 6], kLoggers[(r >> 3) % 5], message);
        chunk.append(line, static_cast<size_t>(length));
    }
    return chunk;
}

// Makes a file of exactly bytes bytes that ends in tail, so tail must not be longer than bytes. A
// failed write leaves the partial file behind.
bool WriteGeneratedLog(const std::string& path, unsigned long long bytes, const std::string& tail)
{
    HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    unsigned long long written = 0;
    unsigned seed = 1;
    std::string chunk = LogChunk(seed);
    bool ok = true;
    while (ok && written < bytes)
    {
        // Blocks 0 to 14 repeat the text of seed 1 and block 15 brings in seed 2; reuse saves
        // generating a large file line by line.
        if ((written / chunk.size()) % 16 == 15)
            chunk = LogChunk(++seed);
        const unsigned long long left = bytes - written;
        // The last block is cut to fit: 10,000,000 bytes take two full chunks and about 1.6
        // million bytes of a third.
        const DWORD size = static_cast<DWORD>(left < chunk.size() ? left : chunk.size());
        DWORD done = 0;
        ok = ::WriteFile(file, chunk.data(), size, &done, nullptr) && done == size;
        written += done;
    }
    LARGE_INTEGER at = {};
    // The tail overwrites the end instead of being appended, so the size stays as asked; the line
    // before it may be cut in the middle.
    at.QuadPart = static_cast<LONGLONG>(bytes - tail.size());
    DWORD done = 0;
    ok = ok && ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
         ::WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &done, nullptr) &&
         done == tail.size();
    // On the disk before anything is timed, as a log written a while ago is: the
    // system's write-back of a fresh gigabyte would otherwise run under the timing.
    ok = ok && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    return ok;
}
} // namespace bench
