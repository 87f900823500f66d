// Hours of VidEdevedu writing and rotating logs, compressed into minutes: the list
// stays equal to the folder, handles and memory stay bounded, and the user-interface
// thread answers within 250 ms all the time.
#include "tests/monitor/MonitorFixture.h"
#include <psapi.h>
#include <atomic>
#include <thread>

using namespace testing_support;

namespace
{
const unsigned long long kRotateBytes = 256 * 1024;

double CommittedMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
}

// The number of open handles; where the system does not count them (Wine), the value
// of a new handle stands in: the lowest free slot is used, so leaked handles push it up.
DWORD HandleCount()
{
    DWORD count = 0;
    if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count != 0)
        return count;
    HANDLE probe = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    count = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(probe) / 4);
    ::CloseHandle(probe);
    return count;
}

// Appends log lines to name.log; at 256 KB it rotates: .log.2 goes, .log.1 becomes
// .log.2, .log becomes .log.1, and a new .log starts with a fresh summary line.
void Writer(const std::string& folder, const std::string& name, int seed, const std::atomic<bool>& stop)
{
    std::string path = folder + "\\" + name + ".log";
    int generation = 0;
    while (!stop.load())
    {
        WriteTextFile(path, LogText(generation % 4, generation % 7, generation % 5, 0));
        HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        unsigned long long written = 0;
        while (file != INVALID_HANDLE_VALUE && written < kRotateBytes && !stop.load())
        {
            char line[160];
            int length = std::snprintf(
                line, sizeof(line),
                "2008-11-03 10:00:00,%03d [%d] INFO  Reved.NetInst.Setup - step %llu of the run\r\n", seed,
                seed, written);
            DWORD done = 0;
            ::WriteFile(file, line, static_cast<DWORD>(length), &done, nullptr);
            written += done;
            ::Sleep(2);
        }
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        ::DeleteFileA((path + ".2").c_str());
        ::MoveFileA((path + ".1").c_str(), (path + ".2").c_str());
        ::MoveFileA(path.c_str(), (path + ".1").c_str());
        ++generation;
    }
}

TEST_F(LogListTest, StaysRightLightAndResponsiveWhileLogsAreWrittenAndRotated)
{
    char text[32] = "";
    DWORD length = ::GetEnvironmentVariableA("QUILLET_SOAK_SECONDS", text, sizeof(text));
    double seconds = length > 0 && length < sizeof(text) ? std::atof(text) : 120.0;

    for (int i = 0; i < 20; ++i)
        WriteTextFile(Folder("old" + std::to_string(i) + ".log"), LogText(1, i, 0));
    StartList(m_dir.Path());
    ASSERT_TRUE(WaitForFolder());

    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back(Writer, m_dir.Path(), "writer" + std::to_string(w), w, std::cref(stop));

    // A probe from another thread: the list's window must answer within 250 ms.
    std::atomic<int> probes{0};
    std::atomic<int> missed{0};
    std::atomic<bool> probing{true};
    HWND target = m_parent;
    std::thread probe(
        [&]
        {
            while (probing.load())
            {
                DWORD_PTR result = 0;
                if (!::SendMessageTimeoutA(target, WM_NULL, 0, 0, SMTO_NORMAL, 250, &result))
                    ++missed;
                ++probes;
                ::Sleep(100);
            }
        });

    // Warm up, then take the baseline.
    PumpUntil([] { return false; }, 10000);
    double memoryStart = CommittedMegabytes();
    DWORD handlesStart = HandleCount();
    double memoryPeak = memoryStart;
    DWORD handlesPeak = handlesStart;
    double end = NowMs() + (seconds - 10) * 1000;
    while (NowMs() < end)
    {
        PumpUntil([] { return false; }, 1000);
        memoryPeak = std::max(memoryPeak, CommittedMegabytes());
        handlesPeak = std::max(handlesPeak, HandleCount());
    }
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_TRUE(WaitForFolder(20000)) << Describe(ListRows(*m_list));
    probing = false;
    while (probe.joinable())
    {
        PumpUntil([] { return false; }, 200);
        probe.join();
    }

    std::printf("soak: %.0f s, %d probes, %d missed, memory %.1f -> peak %.1f MB, handles %lu -> peak %lu, "
                "quick scans %d, full scans %d\n",
                seconds, probes.load(), missed.load(), memoryStart, memoryPeak, handlesStart, handlesPeak,
                LogListTestAccess::QuickScans(*m_list), LogListTestAccess::FullScans(*m_list));
    EXPECT_EQ(missed.load(), 0) << "the user-interface thread answered every probe within 250 ms";
    EXPECT_GT(probes.load(), 10);
    EXPECT_LT(memoryPeak - memoryStart, 30.0) << "memory stays bounded";
    EXPECT_LT(handlesPeak, handlesStart + 64) << "handles stay bounded";
}
} // namespace
