// The filter view of the editor control on a generated 1 GiB VidEdevedu-style log
// (about 10.8 million lines, half of them INFO), warm, side by side with native
// grep and rg on the same file in the same run:
// - filter_s: an exclude rule with the plain literal "INFO " (half of the lines),
//   from EDM_SETFILTER to the first screen of the filtered view and to the complete
//   filter; filter_vs_rg: the time of `rg -c -v -F` over ours (above 1: faster).
// - filter_regex_gbps: an include rule, a regular expression with a required
//   literal; filter_regex_noliteral_gbps: one without (n/a while the control takes
//   plain rules only).
// - filter_toggle_ms: the filter switched off and on again, each time painted.
// - filter_bytes_per_line: the filter's index over the file's lines.
// The log lives in /tmp (drive Z:) and is removed at the end.
#include "bench/BenchSupport.h"
#include "brainchild/BrainchildMessages.h"
#include "brainchild/EditorPrivate.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using testing_support::PumpPending;

namespace
{
const unsigned long long kLogBytes = 1ull << 30;
const char kExcluded[] = "INFO ";

LRESULT Load(HWND editor, const std::string& path)
{
    return ::SendMessageA(editor, EDM_LOADFILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

EditorFilterState State(HWND editor)
{
    EditorFilterState state = {};
    ::SendMessageA(editor, EDM_GETFILTERSTATE, 0, reinterpret_cast<LPARAM>(&state));
    return state;
}

// 0, or n > 0 when rule n - 1 cannot be used.
LRESULT SetFilter(HWND editor, const char* text, int flags)
{
    const EditorFilterRule rule = {text, flags};
    const EditorFilter filter = {text != nullptr ? 1 : 0, &rule, EDFL_ALL, 0};
    return ::SendMessageA(editor, EDM_SETFILTER, 0, reinterpret_cast<LPARAM>(&filter));
}

// The times from setting a filter to its first screen painted and to its end, the
// median of three runs; false when the rule cannot be used.
bool TimeFilter(HWND editor, const char* text, int flags, double* firstScreen, double* complete)
{
    std::vector<double> firsts, completes;
    for (int run = 0; run < 3; ++run)
    {
        SetFilter(editor, nullptr, 0);
        ::SendMessageA(editor, EDM_GOTOLINE, 1, 0);
        ::UpdateWindow(editor);
        PumpPending();
        const double start = bench::NowSeconds();
        if (SetFilter(editor, text, flags) != 0)
            return false;
        // The first screen: its last row is judged (or the whole text is).
        bench::SecondsUntil(
            [&]
            {
                PrivateViewRow row = {};
                return ::SendMessageA(editor, EDM_PRIVATE_VIEWROW, 30, reinterpret_cast<LPARAM>(&row)) != 0 ||
                       State(editor).building == 0;
            },
            60);
        ::UpdateWindow(editor);
        firsts.push_back(bench::NowSeconds() - start);
        bench::SecondsUntil([&] { return State(editor).building == 0; }, 120);
        completes.push_back(bench::NowSeconds() - start);
    }
    *firstScreen = bench::Median(firsts);
    *complete = bench::Median(completes);
    return true;
}

// A native tool on the same file: the median seconds until it has written its count.
double MedianNative(const std::string& command, long long* count)
{
    std::string output;
    const double seconds = bench::MedianNativeCommand(command, 3, &output);
    *count = std::atoll(output.c_str());
    return seconds;
}

void ReportOrNone(const char* name, bool measured, double value, const char* unit)
{
    if (measured)
        bench::Report(name, value, unit);
    else
        std::printf("bench %s: n/a\n", name);
}
} // namespace

int main()
{
    // In /tmp, through drive Z:.
    const std::string folder = "Z:\\tmp\\quillet_filter_bench";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string logPath = folder + "\\filter.log";
    const std::string smallPath = folder + "\\small.log";
    HMODULE library = ::LoadLibraryA((testing_support::ProgramFolder() + "brainchild.dll").c_str());
    if (library == nullptr || !bench::WriteGeneratedLog(logPath, kLogBytes, "\r\n") ||
        !testing_support::WriteTextFile(smallPath, "warm-up\r\n"))
    {
        std::printf("filter benchmark: cannot set up (error %lu)\n", ::GetLastError());
        return 1;
    }
    HWND host = bench::CreateHostWindow();
    HWND editor = bench::CreateEditor(host);
    Load(editor, smallPath);
    ::UpdateWindow(editor);
    Load(editor, logPath);
    const LRESULT lines = ::SendMessageA(editor, EDM_GETLINECOUNT, 0, 0); // waits for the index
    PumpPending();

    // Native tools first, which also brings the whole file into the cache.
    const std::string unixPath = bench::UnixPathOf(logPath);
    long long rgCount = -1, grepCount = -1;
    const double rg = MedianNative("rg -c -v -F -- '" + std::string(kExcluded) + "' " + unixPath, &rgCount);
    const double grep =
        MedianNative("LC_ALL=C grep -c -v -F -- '" + std::string(kExcluded) + "' " + unixPath, &grepCount);

    double firstScreen = 0, complete = 0;
    TimeFilter(editor, kExcluded, EDFR_EXCLUDE, &firstScreen, &complete);
    const EditorFilterState state = State(editor);
    const double filterBytes = static_cast<double>(::SendMessageA(editor, EDM_PRIVATE_FILTERBYTES, 0, 0));

    // Off and on again, the caret in the middle of the text.
    ::SendMessageA(editor, EDM_GOTOLINE, static_cast<WPARAM>(lines / 2), 0);
    ::UpdateWindow(editor);
    std::vector<double> toggles;
    for (int run = 0; run < 5; ++run)
    {
        const double start = bench::NowSeconds();
        ::SendMessageA(editor, EDM_ENABLEFILTER, 0, 0);
        ::UpdateWindow(editor);
        ::SendMessageA(editor, EDM_ENABLEFILTER, 1, 0);
        ::UpdateWindow(editor);
        toggles.push_back((bench::NowSeconds() - start) * 1000);
    }

    double regexFirst = 0, regexComplete = 0, plainFirst = 0, plainComplete = 0;
    const bool regex =
        TimeFilter(editor, "ERROR Reved\\.\\w+\\.\\w+ - Error", EDFR_REGEX, &regexFirst, &regexComplete);
    const bool noLiteral = TimeFilter(editor, "\\b\\d{5,}\\b", EDFR_REGEX, &plainFirst, &plainComplete);
    const double gigabytes = static_cast<double>(kLogBytes) / 1e9;

    std::printf("filter benchmark: %ld lines, %llu shown (rg -c -v -F: %lld, grep -c -v -F: %lld)\n",
                static_cast<long>(lines), static_cast<unsigned long long>(state.shownLines), rgCount,
                grepCount);
    std::printf(
        "filter benchmark: ours %.3f s, rg %.3f s, grep %.3f s; the bound of the index: %.3f B a line\n",
        complete, rg, grep,
        lines > 0 ? (4.0 * static_cast<double>(state.shownLines) + static_cast<double>(lines) / 8) /
                        static_cast<double>(lines)
                  : 0.0);
    bench::Report("editor.filter_first_screen_s", firstScreen, "s");
    bench::Report("editor.filter_s", complete, "s");
    ReportOrNone("editor.filter_vs_rg", rg > 0 && complete > 0, rg / complete, "x");
    ReportOrNone("editor.filter_vs_grep", grep > 0 && complete > 0, grep / complete, "x");
    ReportOrNone("editor.filter_regex_gbps", regex, gigabytes / regexComplete, "GB/s");
    ReportOrNone("editor.filter_regex_noliteral_gbps", noLiteral, gigabytes / plainComplete, "GB/s");
    bench::Report("editor.filter_toggle_ms", bench::Median(toggles), "ms");
    bench::Report("editor.filter_bytes_per_line", lines > 0 ? filterBytes / static_cast<double>(lines) : 0,
                  "B");

    ::DestroyWindow(host);
    PumpPending();
    ::FreeLibrary(library);
    ::DeleteFileA(logPath.c_str());
    ::DeleteFileA(smallPath.c_str());
    ::RemoveDirectoryA(folder.c_str());
    return 0;
}
