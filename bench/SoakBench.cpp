// A long run of the whole viewer against a busy log folder: five writers append,
// rotate by renaming and truncate their logs while the main window watches the
// folder, three of the logs are open and followed, and a Find in Files search runs
// every minute. Prints the open handles, the memory and the longest time the main
// window took to answer a message, at the start and at the end; the figures should
// stay flat and no answer should take longer than 250 ms.
//
//   soak_quillet.exe [MINUTES]    (default 30; QUILLET_SOAK_MINUTES also sets it)
#include "bench/BenchSupport.h"
#include "common/Settings.h"
#include "cls/ClsApp.h"
#include "frame/BCFrameWnd.h"
#include "resource.h"
#include "tests/support/FrameFixture.h"
#include <commctrl.h>
#include <psapi.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
const int kWriters = 5;
const int kFollowed = 3;
const unsigned long long kRotateBytes = 512 * 1024;

// The number of open handles; where the system does not count them (Wine), the value
// of a new handle stands in: the lowest free slot is used, so leaked handles push it up.
unsigned long HandleCount()
{
    DWORD count = 0;
    if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count != 0)
        return count;
    HANDLE probe = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    count = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(probe) / 4);
    ::CloseHandle(probe);
    return count;
}

double WorkingSetMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

std::string SummaryLine(int generation)
{
    char line[64];
    std::snprintf(line, sizeof(line), "%d %d %d\r\n", generation % 4, generation % 7, generation % 5);
    return line;
}

// Appends lines to name.log. At kRotateBytes it rotates (.log.2 goes, .log.1 becomes
// .log.2, .log becomes .log.1, a new .log starts); every third time it truncates the
// log in place instead, as a writer that starts its file over does.
void Writer(const std::string& folder, int index, const std::atomic<bool>& stop)
{
    const std::string path = folder + "\\Writer" + std::to_string(index) + ".log";
    int generation = 0;
    while (!stop.load())
    {
        const bool truncate = generation % 3 == 2;
        HANDLE file =
            ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, truncate ? CREATE_ALWAYS : OPEN_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
        {
            ::Sleep(50); // a reader holds it just now
            continue;
        }
        LARGE_INTEGER size = {};
        ::GetFileSizeEx(file, &size);
        if (size.QuadPart == 0)
        {
            std::string head =
                "VidEdevedu log of writer " + std::to_string(index) + "\r\n" + SummaryLine(generation);
            DWORD done = 0;
            ::WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &done, nullptr);
        }
        ::SetFilePointer(file, 0, nullptr, FILE_END);
        unsigned long long written = 0;
        unsigned long long step = 0;
        while (written < kRotateBytes && !stop.load())
        {
            char line[200];
            const int length = std::snprintf(
                line, sizeof(line),
                "2008-11-03 10:%02llu:%02llu,%03d [%d] %s Reved.NetInst.Setup - step %llu\r\n",
                (step / 60) % 60, step % 60, index, index, step % 13 == 0 ? "ERROR" : "INFO ", step);
            DWORD done = 0;
            ::WriteFile(file, line, static_cast<DWORD>(length), &done, nullptr);
            written += done;
            ++step;
            if (step % 8 == 0)
                ::Sleep(5);
        }
        ::CloseHandle(file);
        if (!truncate)
        {
            ::DeleteFileA((path + ".2").c_str());
            ::MoveFileA((path + ".1").c_str(), (path + ".2").c_str());
            ::MoveFileA(path.c_str(), (path + ".1").c_str());
        }
        ++generation;
    }
}

// Asks the main window to answer an empty message every 20 ms from another thread and
// keeps the longest wait of the current period.
class Pinger
{
  public:
    explicit Pinger(HWND window) : m_window(window), m_thread([this] { Run(); }) {}
    // The last ping may wait for this thread's window: messages are pumped meanwhile.
    ~Pinger()
    {
        m_stop = true;
        testing_support::PumpUntil([this] { return m_done.load(); }, 120000);
        m_thread.join();
    }
    // While set, answers count as answers during a search.
    void SetSearching(bool searching) { m_searching = searching; }
    // The longest answer since the last call, in milliseconds.
    double TakeLongestMs() { return m_longest.exchange(0.0); }
    double TakeLongestSearchingMs() { return m_longestSearching.exchange(0.0); }
    double LongestEverMs() const { return m_ever.load(); }

  private:
    void Run()
    {
        while (!m_stop.load())
        {
            const double start = testing_support::NowMs();
            DWORD_PTR answer = 0;
            ::SendMessageTimeoutA(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
            const double took = testing_support::NowMs() - start;
            std::atomic<double>& bucket = m_searching.load() ? m_longestSearching : m_longest;
            double longest = bucket.load();
            while (took > longest && !bucket.compare_exchange_weak(longest, took))
            {
            }
            if (took > m_ever.load())
                m_ever.store(took);
            ::Sleep(20);
        }
        m_done = true;
    }

    HWND m_window;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_searching{false};
    std::atomic<double> m_longest{0.0};
    std::atomic<double> m_longestSearching{0.0};
    std::atomic<double> m_ever{0.0};
    std::thread m_thread;
};

// Pumps the main thread's messages for a while and keeps the slowest one handled:
// which message to which window class, so a slow answer names its cause.
class TimedPump
{
  public:
    void For(DWORD milliseconds)
    {
        const double deadline = testing_support::NowMs() + milliseconds;
        for (;;)
        {
            MSG message;
            for (;;)
            {
                const double before = testing_support::NowMs();
                if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                {
                    // Messages sent from other threads are handled inside the look itself.
                    Keep(testing_support::NowMs() - before, nullptr, "(sent from another thread)");
                    break;
                }
                if (message.message == WM_QUIT)
                    continue;
                const double start = testing_support::NowMs();
                testing_support::ProcessMessage(&message);
                Keep(testing_support::NowMs() - start, &message, nullptr);
            }
            const double left = deadline - testing_support::NowMs();
            if (left <= 0)
                return;
            ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left) + 1, QS_ALLINPUT,
                                          MWMO_INPUTAVAILABLE);
        }
    }

    // The slowest message since the last call, as text.
    std::string TakeSlowest()
    {
        std::string slowest = m_slowest;
        m_slowest = "none";
        m_slowestMs = 0.0;
        return slowest;
    }

  private:
    void Keep(double took, const MSG* message, const char* what)
    {
        if (took <= m_slowestMs)
            return;
        m_slowestMs = took;
        char className[64] = "";
        char text[160];
        if (message != nullptr)
        {
            if (message->hwnd != nullptr)
                ::GetClassNameA(message->hwnd, className, sizeof(className));
            std::snprintf(text, sizeof(text), "message 0x%04x (wParam 0x%llx) to %s, %.0f ms",
                          message->message, static_cast<unsigned long long>(message->wParam),
                          className[0] != 0 ? className : "the thread", took);
        }
        else
            std::snprintf(text, sizeof(text), "%s, %.0f ms", what, took);
        m_slowest = text;
    }

    double m_slowestMs = 0.0;
    std::string m_slowest = "none";
};

// One search of the whole folder through the Find in Files dialog, as a user starts
// it; gives the count text it ended with.
std::string SearchFolder(BCFrameWnd& frame, const std::string& folder)
{
    frame.SendMessage(WM_COMMAND, IDM_EDIT_FINDINFILES);
    HWND dialog = nullptr;
    testing_support::PumpUntil(
        [&] { return (dialog = testing_support::FindDialog("Find in Files")) != nullptr; }, 10000);
    if (dialog == nullptr)
        return "(no dialog)";
    ::SetDlgItemTextA(dialog, IDC_FIND_TEXT, "ERROR");
    ::SetDlgItemTextA(dialog, IDC_FIND_LOOKIN, folder.c_str());
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, EN_CHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_FIND_TEXT)));
    HWND start = ::GetDlgItem(dialog, IDC_FIND_START);
    ::SendMessageA(start, BM_CLICK, 0, 0);
    testing_support::PumpUntil(
        [&]
        {
            return testing_support::WindowText(start) == "Start" &&
                   testing_support::WindowText(::GetDlgItem(dialog, IDC_FIND_COUNT)).find("Searched") !=
                       std::string::npos;
        },
        120000);
    const std::string summary = testing_support::WindowText(::GetDlgItem(dialog, IDC_FIND_COUNT));
    ::SendMessageA(dialog, WM_CLOSE, 0, 0);
    return summary;
}

struct Sample
{
    unsigned long handles;
    double megabytes;
    double committedMegabytes;
    double longestMs;          // outside the searches
    double longestSearchingMs; // while a search ran
};

void Print(const char* when, const Sample& sample)
{
    std::printf(
        "%s: %lu handles, %.1f MB working set, %.1f MB committed, longest answer %.0f ms (%.0f ms during "
        "the search)\n",
        when, sample.handles, sample.megabytes, sample.committedMegabytes, sample.longestMs,
        sample.longestSearchingMs);
}
} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    double minutes = 30;
    if (argc > 1)
        minutes = std::atof(argv[1]);
    else if (const char* text = std::getenv("QUILLET_SOAK_MINUTES"))
        minutes = std::atof(text);
    if (minutes <= 0)
        minutes = 30;

    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                                 ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_ANIMATE_CLASS};
    ::InitCommonControlsEx(&icc);
    ClsApp app;
    app.Setup(::GetModuleHandleA(nullptr), "", SW_SHOWNORMAL, IDI_QUILLET, "Quillet");
    if (::LoadLibraryA((testing_support::ProgramFolder() + "brainchild.dll").c_str()) == nullptr)
    {
        std::printf("brainchild.dll not found beside the soak program\n");
        return 1;
    }

    testing_support::ScopedTempDir folder("qsoak");
    for (int i = 0; i < kWriters; ++i)
        testing_support::WriteTextFile(folder.File("Writer" + std::to_string(i) + ".log"),
                                       "VidEdevedu log\r\n0 0 0\r\n");
    for (int i = 0; i < 20; ++i)
        testing_support::WriteTextFile(folder.File("Old" + std::to_string(i) + ".log"),
                                       "VidEdevedu log\r\n1 " + std::to_string(i) + " 0\r\nold line\r\n");

    testing_support::ScopedRegistryValue scrollToEnd(HKEY_CURRENT_USER, kSettingsKeyPath, kScrollToEndValue,
                                                     DWORD{1});
    testing_support::ScopedRegistryValue followEnd(HKEY_CURRENT_USER, kSettingsKeyPath, kFollowEndValue,
                                                   DWORD{1});
    auto frame = testing_support::OpenFrame(1100, 760);
    if (!frame->IsBound())
    {
        std::printf("the main window could not be created\n");
        return 1;
    }
    std::printf("soak of %.1f minutes in %s\n", minutes, folder.Path().c_str());
    frame->SetLogFolder(folder.Path().c_str());
    for (int i = 0; i < kFollowed; ++i)
        frame->OpenDocument(folder.File("Writer" + std::to_string(i) + ".log").c_str());

    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back(Writer, folder.Path(), i, std::cref(stop));

    Sample first = {};
    Sample last = {};
    int searches = 0;
    {
        Pinger pinger(*frame);
        TimedPump pump;
        const double start = bench::NowSeconds();
        const double end = start + minutes * 60.0;
        double nextSearch = start + 60.0;
        bool firstTaken = false;
        while (bench::NowSeconds() < end)
        {
            pump.For(500);
            if (bench::NowSeconds() < nextSearch)
                continue;
            pinger.SetSearching(true);
            const std::string summary = SearchFolder(*frame, folder.Path());
            pinger.SetSearching(false);
            ++searches;
            const Sample sample = {HandleCount(), WorkingSetMegabytes(), bench::PrivateMegabytes(),
                                   pinger.TakeLongestMs(), pinger.TakeLongestSearchingMs()};
            std::printf("search %d: %s\n", searches, summary.c_str());
            Print("  now", sample);
            std::printf("  slowest message outside the searches: %s\n", pump.TakeSlowest().c_str());
            std::fflush(stdout);
            if (!firstTaken)
                first = sample;
            firstTaken = true;
            last = sample;
            nextSearch += 60.0;
        }
        stop = true;
        for (std::thread& writer : writers)
            writer.join();
        std::printf("longest answer over the whole run: %.0f ms\n", pinger.LongestEverMs());
        bench::Report("soak.longest_answer_ms", pinger.LongestEverMs(), "ms");
    }
    Print("start (after the first minute)", first);
    Print("end", last);
    std::printf("%d searches\n", searches);
    bench::Report("soak.handles_start", static_cast<double>(first.handles), "handles");
    bench::Report("soak.handles_end", static_cast<double>(last.handles), "handles");
    bench::Report("soak.memory_start_mb", first.megabytes, "MB");
    bench::Report("soak.memory_end_mb", last.megabytes, "MB");
    bench::Report("soak.committed_start_mb", first.committedMegabytes, "MB");
    bench::Report("soak.committed_end_mb", last.committedMegabytes, "MB");
    testing_support::CloseFrame(frame);
    return 0;
}
