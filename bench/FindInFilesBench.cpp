// Find in Files on 1 GiB of VidEdevedu-style logs (500 files), warm in the cache:
// through the real dialog, from Start until the final count text, for a rare text
// with and without regard to case, against native grep -F -c on the same files in
// the same run, and for a text with 1,000,000 occurrences (time and the private
// memory the results add). A regular expression with a literal that every match
// must contain, against native rg -c --no-mmap with the same expression on the same
// files in the same run. Beside them, the time to open, read and close the same
// files with nothing else (findinfiles.read_only_s).
//
// The corpus is generated once into CORPUS (default Z:\tmp\quillet_find_corpus, the
// Unix folder /tmp/quillet_find_corpus) and kept for later runs.
#include "bench/BenchSupport.h"
#include "cls/ClsApp.h"
#include "findinfiles/FastFindDlg.h"
#include "resource.h"
#include <commctrl.h>
#include <psapi.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kFiles = 500;
const size_t kFileBytes = (size_t{1} << 30) / kFiles;
const char kRare[] = "Xq7-FATAL-CORRUPTION";
const char kMillion[] = "DISKQUOTA";
const int kMillionPerFile = 1000000 / kFiles;
const int kRarePlaces = 7;
// Error lines that carry the rare code: the literal "Xq7-FATAL-CORRUPTION" is required.
const char kRegex[] = "\\[\\d+\\] (ERROR|FATAL|WARN) +\\S+ - .*Xq7-FATAL-CORRUPTION";

std::string FileName(const std::string& folder, int i)
{
    char name[64];
    std::snprintf(name, sizeof(name), "\\NetInst_%04d.log", i);
    return folder + name;
}

// One log: lines of levels, threads, classes and messages; the million text in
// kMillionPerFile lines spread over the file, the rare text in a few files.
bool WriteLog(const std::string& path, int index)
{
    static const char* levels[] = {"INFO ", "DEBUG", "WARN ", "ERROR"};
    static const char* classes[] = {"Reved.NetInst.Setup", "Reved.Core.Scheduler", "Reved.Db.Connection",
                                    "Reved.Net.Transfer", "Reved.Ui.Shell"};
    static const char* messages[] = {"step completed in %d ms", "opening connection to server%d",
                                     "retrying transfer of block %d", "queue length is %d",
                                     "user session %d refreshed"};
    std::string text;
    text.reserve(kFileBytes + 256);
    char line[256];
    int lineNumber = 0;
    int millionLeft = kMillionPerFile;
    const size_t millionEvery = kFileBytes / 90 / kMillionPerFile;
    while (text.size() < kFileBytes)
    {
        ++lineNumber;
        int length =
            std::snprintf(line, sizeof(line), "2008-11-03 10:%02d:%02d,%03d [%d] %s %s - ",
                          (lineNumber / 3600) % 60, (lineNumber / 60) % 60, lineNumber % 1000,
                          1 + lineNumber % 12, levels[(lineNumber * 7) % 4], classes[(lineNumber * 3) % 5]);
        length += std::snprintf(line + length, sizeof(line) - static_cast<size_t>(length),
                                messages[(lineNumber * 11) % 5], (lineNumber * 37) % 10007);
        text.append(line, static_cast<size_t>(length));
        if (millionLeft > 0 && static_cast<size_t>(lineNumber) % millionEvery == 0)
        {
            text += " ";
            text += kMillion;
            --millionLeft;
        }
        if (index % (kFiles / kRarePlaces) == 3 && lineNumber == 12345)
            text += std::string(" ") + kRare;
        text += "\r\n";
    }
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && millionLeft == 0;
}

uint64_t CorpusBytes(const std::string& folder)
{
    uint64_t total = 0;
    for (int i = 0; i < kFiles; ++i)
    {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        if (!::GetFileAttributesExA(FileName(folder, i).c_str(), GetFileExInfoStandard, &data))
            return 0;
        total += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return total;
}

class Host : public FindInFilesHost
{
  public:
    HWND GetHostWindow() const override { return nullptr; }
    const char* GetLogFolder() const override { return ""; }
    bool GetActiveDocumentPath(char*, size_t) const override { return false; }
    bool OpenDocumentAtLine(const char*, int) override { return false; }
};

// Seconds from Start until the final count text.
double Search(FastFindDlg& dialog, const char* text, bool matchCase, const std::string& folder,
              std::string* summary, bool regex = false)
{
    ::CheckDlgButton(dialog, IDC_FIND_REGEX, regex ? BST_CHECKED : BST_UNCHECKED);
    ::SetDlgItemTextA(dialog, IDC_FIND_TEXT, text);
    ::SetDlgItemTextA(dialog, IDC_FIND_LOOKIN, folder.c_str());
    ::CheckDlgButton(dialog, IDC_FIND_MATCHCASE, matchCase ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(dialog, IDC_FIND_START), TRUE);
    const double start = bench::NowSeconds();
    ::SendMessageA(::GetDlgItem(dialog, IDC_FIND_START), BM_CLICK, 0, 0);
    const double seconds = bench::SecondsUntil([&] { return !dialog.IsSearching(); }, 600);
    char count[300] = {};
    ::GetDlgItemTextA(dialog, IDC_FIND_COUNT, count, sizeof(count));
    *summary = count;
    return seconds < 0 ? -1 : bench::NowSeconds() - start;
}

// What the system alone takes for the search's reading: opening every file of the
// corpus, reading it whole in 4 MiB pieces and closing it, on one thread. Median of
// three; -1 when a file could not be read.
double ReadOnlySeconds(const std::string& folder)
{
    const DWORD kPiece = 4 * 1024 * 1024;
    std::vector<char> buffer(kPiece);
    std::vector<double> times;
    for (int run = 0; run < 3; ++run)
    {
        const double start = bench::NowSeconds();
        bool whole = true;
        for (int i = 0; i < kFiles && whole; ++i)
        {
            HANDLE file = bench::OpenForReading(FileName(folder, i), FILE_FLAG_SEQUENTIAL_SCAN);
            if (file == INVALID_HANDLE_VALUE)
            {
                whole = false;
                break;
            }
            DWORD got = 0;
            do
                whole = ::ReadFile(file, buffer.data(), kPiece, &got, nullptr) != FALSE;
            while (whole && got > 0);
            ::CloseHandle(file);
        }
        times.push_back(whole ? bench::NowSeconds() - start : -1);
    }
    return bench::Median(times);
}

// A native counting tool on the same files. *total: the sum of the counts. tool: the
// command before the quoted text, which the shell gets in single quotes.
double CountNatively(const std::string& tool, const std::string& unixFolder, const char* text, long* total)
{
    std::string counts;
    const double seconds = bench::RunNativeCommand(
        "LC_ALL=C " + tool + " -- '" + std::string(text) + "' " + unixFolder + "/*.log", &counts);
    *total = 0;
    for (size_t at = counts.find(':'); at != std::string::npos; at = counts.find(':', at + 1))
        *total += std::atol(counts.c_str() + at + 1);
    return seconds;
}

double Grep(const std::string& unixFolder, const char* text, long* total)
{
    return CountNatively("grep -F -c", unixFolder, text, total);
}

// A native process that keeps one core busy until the stop file appears (or two
// minutes have passed, should the benchmark end early).
class BusyCore
{
  public:
    BusyCore()
    {
        ::DeleteFileA(kStop);
        std::string line = "Z:\\bin\\sh -c \"timeout 120 sh -c 'while [ ! -e /tmp/quillet_bench_busy.stop ]; "
                           "do i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done; done'\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        m_started = ::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &process) != FALSE;
        if (m_started)
        {
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
            ::Sleep(500); // until it runs
        }
    }
    ~BusyCore()
    {
        HANDLE stop = ::CreateFileA(kStop, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (stop != INVALID_HANDLE_VALUE)
            ::CloseHandle(stop);
        ::Sleep(500);
        ::DeleteFileA(kStop);
    }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;
    bool Started() const { return m_started; }

  private:
    static constexpr const char* kStop = "Z:\\tmp\\quillet_bench_busy.stop";
    bool m_started = false;
};
} // namespace

int main()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    ClsApp app;
    app.Setup(::GetModuleHandleA(nullptr), "", SW_SHOWNORMAL, 0, "Quillet");

    const char* corpus = std::getenv("CORPUS");
    const std::string folder = corpus != nullptr ? corpus : "Z:\\tmp\\quillet_find_corpus";

    uint64_t bytes = CorpusBytes(folder);
    if (bytes == 0)
    {
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (int i = 0; i < kFiles; ++i)
        {
            if (!WriteLog(FileName(folder, i), i))
            {
                std::printf("cannot write the corpus in %s\n", folder.c_str());
                return 1;
            }
        }
        bytes = CorpusBytes(folder);
    }
    const std::string unixFolder = bench::UnixPathOf(folder);
    std::printf("corpus: %d files, %.0f MiB in %s\n", kFiles, static_cast<double>(bytes) / (1 << 20),
                folder.c_str());

    Host host;
    FastFindDlg dialog(host);
    dialog.Show();
    std::string summary;
    // The fixed cost of a search: starting the worker, the end beep, the messages.
    const double empty = Search(dialog, kRare, true, folder + "\\nothing-here", &summary);
    std::printf("a search of no files: %.3f s\n", empty);
    Search(dialog, kRare, true, folder, &summary); // warms the cache
    std::printf("a search of no files, once warm: %.3f s\n",
                Search(dialog, kRare, true, folder + "\\nothing-here", &summary));
    std::vector<double> exact, folded, grep, rgFixed;
    for (int run = 0; run < 3; ++run)
    {
        exact.push_back(Search(dialog, kRare, true, folder, &summary));
        std::printf("match case: %s\n", summary.c_str());
        folded.push_back(Search(dialog, kRare, false, folder, &summary));
        std::printf("any case: %s\n", summary.c_str());
        long total = 0;
        grep.push_back(Grep(unixFolder, kRare, &total));
        std::printf("grep: %ld lines\n", total);
        rgFixed.push_back(CountNatively("rg -F -c --no-mmap", unixFolder, kRare, &total));
        std::printf("rg -F: %ld lines\n", total);
    }
    std::vector<double> loaded, grepLoaded;
    {
        const BusyCore busy;
        for (int run = 0; busy.Started() && run < 3; ++run)
        {
            loaded.push_back(Search(dialog, kRare, true, folder, &summary));
            long total = 0;
            grepLoaded.push_back(Grep(unixFolder, kRare, &total));
        }
    }
    const double readOnly = ReadOnlySeconds(folder);
    const double gb = static_cast<double>(bytes) / 1e9;
    const double exactS = bench::Median(exact);
    const double grepS = bench::Median(grep);
    bench::Report("findinfiles.gbps", gb / exactS, "GB/s");
    bench::Report("findinfiles.nocase_gbps", gb / bench::Median(folded), "GB/s");
    bench::Report("findinfiles.read_only_s", readOnly, "s");
    if (grepS > 0)
    {
        std::printf("grep -F -c: %.3f s, us: %.3f s\n", grepS, exactS);
        bench::Report("findinfiles.vs_grep", grepS / exactS, "x");
    }
    const double rgFixedS = bench::Median(rgFixed);
    if (rgFixedS > 0)
    {
        std::printf("rg -F -c --no-mmap: %.3f s\n", rgFixedS);
        bench::Report("findinfiles.vs_rg", rgFixedS / exactS, "x");
    }
    if (!loaded.empty() && bench::Median(grepLoaded) > 0)
    {
        std::printf("with one core busy: grep -F -c %.3f s, us %.3f s\n", bench::Median(grepLoaded),
                    bench::Median(loaded));
        bench::Report("findinfiles.vs_grep_loaded", bench::Median(grepLoaded) / bench::Median(loaded), "x");
    }

    // The regular expression: our search and rg's, three times each.
    std::vector<double> regex, rg;
    for (int run = 0; run < 3; ++run)
    {
        regex.push_back(Search(dialog, kRegex, true, folder, &summary, true));
        std::printf("regex: %s\n", summary.c_str());
        long total = 0;
        rg.push_back(CountNatively("rg -c --no-mmap", unixFolder, kRegex, &total));
        std::printf("rg: %ld lines\n", total);
    }
    const double regexS = bench::Median(regex);
    const double rgS = bench::Median(rg);
    bench::Report("findinfiles.regex_gbps", gb / regexS, "GB/s");
    if (rgS > 0)
    {
        std::printf("rg -c --no-mmap: %.3f s (%.2f GB/s), us: %.3f s\n", rgS, gb / rgS, regexS);
        bench::Report("findinfiles.regex_vs_rg", rgS / regexS, "x");
    }

    // A fresh dialog, so that the memory counts only this search's results.
    FastFindDlg millionDialog(host);
    millionDialog.Show();
    const double before = bench::PrivateMegabytes();
    const double millionS = Search(millionDialog, kMillion, true, folder, &summary);
    const double after = bench::PrivateMegabytes();
    std::printf("million: %s\n", summary.c_str());
    bench::Report("findinfiles.million_s", millionS, "s");
    bench::Report("findinfiles.million_mb", after - before, "MB");
    return 0;
}
