// The log list on a folder of 10,000 VidEdevedu-style logs: time until every name is
// listed and every summary filled, a quick scan after one file changed, a sort by
// Errors, and the growth of the process's private memory. Beside them, what the
// system alone takes for the same folder: listing it (folder.list_only_s, under the
// quick scan) and opening, reading the head of and closing every log on one thread
// (folder.open_read_close_s, under the summaries).
#include "bench/BenchSupport.h"
#include "cls/ClsApp.h"
#include "cls/ClsWindow.h"
#include "monitor/LogFileListCtrl.h"
#include "tests/monitor/LogListTestAccess.h"
#include <commctrl.h>
#include <psapi.h>
#include <cstdio>
#include <vector>

using testing_support::PumpFor;

namespace
{
const int kFiles = 10000;

void WriteLog(const std::string& path, int i)
{
    char text[2048];
    int length = std::snprintf(text, sizeof(text),
                               "reved VidEdevedu 4.2.%d log started 2008-11-03 10:00:00\r\n"
                               "NetInst : Setup [Significance: %d] --- [Errors: %d] --- [Warnings: %d]\r\n",
                               i, i % 4, (i * 7) % 13, (i * 3) % 17);
    for (int line = 0; line < 20 && length < 1900; ++line)
        length += std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length),
                                "2008-11-03 10:00:%02d,000 [1] INFO  Reved.NetInst.Setup - step %d\r\n", line,
                                line);
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr);
    ::CloseHandle(file);
}

// The name of the folder's ith log.
std::string LogName(const std::string& folder, int i)
{
    return folder + "\\NetInst_Setup_" + std::to_string(100000 + i) + ".log";
}

class Host : public ClsWindow
{
};

// What the system alone takes for the quick scan's listing, without the list: the
// folder's names with their sizes and times. Median of three.
double ListOnlySeconds(const std::string& folder)
{
    std::vector<double> times;
    for (int run = 0; run < 3; ++run)
    {
        const double start = bench::NowSeconds();
        WIN32_FIND_DATAA found;
        HANDLE search = ::FindFirstFileExA((folder + "\\*.log*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        int names = 0;
        if (search != INVALID_HANDLE_VALUE)
        {
            do
                ++names;
            while (::FindNextFileA(search, &found));
            ::FindClose(search);
        }
        times.push_back(names == kFiles ? bench::NowSeconds() - start : -1);
    }
    return bench::Median(times);
}

// What the system alone takes for the summaries, without the list: opening,
// reading the head of and closing each of the folder's logs, on one thread. Median
// of three.
double OpenReadCloseSeconds(const std::string& folder)
{
    std::vector<double> times;
    for (int run = 0; run < 3; ++run)
    {
        const double start = bench::NowSeconds();
        int read = 0;
        for (int i = 0; i < kFiles; ++i)
        {
            HANDLE file = bench::OpenForReading(LogName(folder, i));
            if (file == INVALID_HANDLE_VALUE)
                continue;
            char head[4096];
            DWORD got = 0;
            if (::ReadFile(file, head, sizeof(head), &got, nullptr) && got > 0)
                ++read;
            ::CloseHandle(file);
        }
        times.push_back(read == kFiles ? bench::NowSeconds() - start : -1);
    }
    return bench::Median(times);
}
} // namespace

int main()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    ClsApp app;
    app.Setup(::GetModuleHandleA(nullptr), "", SW_SHOWNORMAL, 0, "Quillet");

    testing_support::ScopedTempDir folderDir("qfolder");
    const std::string& folder = folderDir.Path();
    for (int i = 0; i < kFiles; ++i)
        WriteLog(LogName(folder, i), i);

    Host host;
    host.Create(0, ClsApp::kWindowClass, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                nullptr);
    HWND window = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                                    0, 0, 780, 560, host, reinterpret_cast<HMENU>(1003), nullptr, nullptr);
    PumpFor(200);
    testing_support::ScopedTempDir emptyDir("qempty");
    const std::string& empty = emptyDir.Path();
    const int kRuns = 3;
    std::vector<double> names;
    std::vector<double> summaries;
    std::vector<double> quick;
    std::vector<double> sort;
    double memoryBefore = bench::PrivateMegabytes();
    std::vector<double> memory;
    {
        CLogFileListCtrl list;
        list.StartMonitor(window);
        for (int run = 0; run < kRuns; ++run)
        {
            // From an empty folder to the big one: names, then summaries.
            list.SetLogFolder(empty.c_str());
            bench::SecondsUntil([&] { return list.GetItemCount() == 1; }, 60);
            PumpFor(300);
            int passes = LogListTestAccess::SummaryPasses(list);
            double start = bench::NowSeconds();
            list.SetLogFolder(folder.c_str());
            names.push_back(bench::SecondsUntil([&] { return list.GetItemCount() == kFiles; }, 120));
            bench::SecondsUntil([&] { return LogListTestAccess::SummaryPasses(list) > passes; }, 120);
            summaries.push_back(bench::NowSeconds() - start);
            // Growth since before the list existed, with the big folder shown; how the
            // heap settles varies with the threads' timing, so this is a median too.
            memory.push_back(bench::PrivateMegabytes() - memoryBefore);

            // A quick scan after one file changed (past the quiet period after the last scan).
            PumpFor(3500);
            int completed = LogListTestAccess::ScansCompleted(list);
            WriteLog(LogName(folder, 5), 999990 + run);
            quick.push_back(
                bench::SecondsUntil([&] { return LogListTestAccess::ScansCompleted(list) > completed; }, 30));

            // A sort by Errors, from the click to the rows in order.
            PumpFor(500);
            int sorts = LogListTestAccess::Sorts(list);
            double sortStart = bench::NowSeconds();
            list.OnColumnClick(kColumnErrors);
            bench::SecondsUntil([&] { return LogListTestAccess::Sorts(list) > sorts; }, 30);
            sort.push_back(bench::NowSeconds() - sortStart);
        }
        list.StopMonitor();
    }
    const double listOnly = ListOnlySeconds(folder);
    const double openReadClose = OpenReadCloseSeconds(folder);
    bench::Report("folder.names_s", bench::Median(names), "s");
    bench::Report("folder.summaries_s", bench::Median(summaries), "s");
    bench::Report("folder.quick_scan_s", bench::Median(quick), "s");
    bench::Report("folder.sort_s", bench::Median(sort), "s");
    bench::Report("folder.memory_mb", bench::Median(memory), "MB");
    bench::Report("folder.list_only_s", listOnly, "s");
    bench::Report("folder.open_read_close_s", openReadClose, "s");
    return 0;
}
