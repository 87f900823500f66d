// The editor control on a generated 1 GiB VidEdevedu-style log (about 11 million
// lines): from EDM_LOADFILE to the first screen painted, to the line index
// complete (the median of three loads), the index's bytes per line, going to the
// last line, a page-down repaint, and the growth of the process's private memory
// (the index and the bounded caches, never the file). Then a generated 5 GiB log,
// and a sparse 5 GiB file (a hole of zeros, then a few lines), each from its load
// to its last line painted (which waits for its index). Find through the 1 GiB
// log, once for a text it does not hold and once for a text in its last line, as
// bytes searched per second (the slower of the two), taking turns with native
// `rg -F -c --no-mmap` for the missing text (editor.find_vs_rg: above 1, ours is
// faster). Beside the index, taking turns with its loads: the time to read the
// same file with the same calls and nothing else (editor.read_only_s), the line
// scanner alone on as many bytes already in memory (editor.scan_only_s), and
// native `wc -l` on it (editor.index_vs_wc). The files live in %TEMP% and are
// removed at the end.
#include "bench/BenchSupport.h"
#include "brainchild/BrainchildMessages.h"
#include "brainchild/EditorPrivate.h"
#include "brainchild/LineIndex.h"
#include "brainchild/LineScanner.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using testing_support::PumpPending;

namespace
{
const unsigned long long kLogBytes = 1ull << 30;
// The indexer's reads.
const DWORD kPiece = 4 * 1024 * 1024;
const unsigned long long kHugeBytes = 5ull << 30;

// The process's committed private memory, counted region by region: Wine's
// process counters do not track it.
double PrivateMegabytes()
{
    unsigned long long bytes = 0;
    MEMORY_BASIC_INFORMATION region = {};
    const char* at = nullptr;
    while (::VirtualQuery(at, &region, sizeof(region)) == sizeof(region))
    {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Reads the whole file as the control's indexer does: 4 MiB pieces, the offset in
// the OVERLAPPED record, one thread. -1 when it reads short.
double ReadOnceSeconds(const std::string& path)
{
    HANDLE file = bench::OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    std::vector<char> buffer(kPiece);
    const double start = bench::NowSeconds();
    unsigned long long offset = 0;
    for (;;)
    {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!::ReadFile(file, buffer.data(), kPiece, &got, &at) || got == 0)
            break;
        offset += got;
    }
    double seconds = bench::NowSeconds() - start;
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file, &size) || offset != static_cast<unsigned long long>(size.QuadPart))
        seconds = -1;
    ::CloseHandle(file);
    return seconds;
}

// The first piece of a file, for the scanner alone; empty when the file is shorter.
std::vector<char> FirstPiece(const std::string& path)
{
    std::vector<char> piece(kPiece);
    HANDLE file = bench::OpenForReading(path);
    DWORD got = 0;
    if (file == INVALID_HANDLE_VALUE || !::ReadFile(file, piece.data(), kPiece, &got, nullptr) ||
        got != kPiece)
        piece.clear();
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    return piece;
}

// The other part of the index's time: the line scanner alone on bytes bytes, the
// piece (already in memory) over and over, into an index of its own.
double ScanOnceSeconds(const std::vector<char>& piece, unsigned long long bytes)
{
    if (piece.empty())
        return -1;
    LineIndex index;
    LineScanner scanner(index, 8);
    const double start = bench::NowSeconds();
    for (unsigned long long done = 0; done < bytes; done += piece.size())
        scanner.Scan(piece.data(), piece.size());
    return bench::NowSeconds() - start;
}

bool WriteLog(const std::string& path, unsigned long long bytes)
{
    // The last line holds the one match of the find benchmark.
    return bench::WriteGeneratedLog(path, bytes, "\r\nthe last needle of the log\r\n");
}

// Bytes searched per second by one quiet find from the first line. *found: whether
// it found the text.
double FindSpeed(HWND editor, const char* pattern, bool* found)
{
    ::SendMessageA(editor, EDM_GOTOLINE, 1, 0);
    const double start = bench::NowSeconds();
    *found = ::SendMessageA(editor, EDM_PRIVATE_FIND, 0, reinterpret_cast<LPARAM>(pattern)) != 0;
    return static_cast<double>(kLogBytes) / (bench::NowSeconds() - start) / 1e9;
}

// A file of kHugeBytes whose bytes are a hole of zeros followed by a few lines.
bool WriteSparseFile(const std::string& path)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    // Where the file system has no sparse files the hole is written as zeros by the system.
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    const std::string tail = "\r\n" + bench::LogChunk(7).substr(0, 64 * 1024);
    LARGE_INTEGER at = {};
    at.QuadPart = static_cast<LONGLONG>(kHugeBytes - tail.size());
    DWORD done = 0;
    const bool ok = ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                    ::WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &done, nullptr) &&
                    done == tail.size();
    ::CloseHandle(file);
    return ok;
}

LRESULT Load(HWND editor, const std::string& path)
{
    return ::SendMessageA(editor, EDM_LOADFILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

// Loads a file and waits, as the window does, until its index is complete; gives
// the seconds, and in *firstScreen those to the first screen painted.
double LoadAndIndex(HWND editor, const std::string& path, double* firstScreen)
{
    const double start = bench::NowSeconds();
    Load(editor, path);
    ::UpdateWindow(editor);
    *firstScreen = bench::NowSeconds() - start;
    while (::SendMessageA(editor, EDM_PRIVATE_INDEXING, 0, 0) != 0)
    {
        PumpPending();
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return bench::NowSeconds() - start;
}

// From the load of a file to its last line painted.
double LoadAndGoToEnd(HWND editor, const std::string& path, LRESULT* lines)
{
    const double start = bench::NowSeconds();
    Load(editor, path);
    *lines = ::SendMessageA(editor, EDM_GETLINECOUNT, 0, 0);
    ::SendMessageA(editor, EDM_GOTOLINE, static_cast<WPARAM>(*lines), 0);
    ::UpdateWindow(editor);
    return bench::NowSeconds() - start;
}

// Sends a message and paints what it changed; gives the seconds.
double TimedRepaint(HWND editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    const double start = bench::NowSeconds();
    ::SendMessageA(editor, message, wParam, lParam);
    ::UpdateWindow(editor);
    return bench::NowSeconds() - start;
}
} // namespace

int main()
{
    const testing_support::ScopedTempDir folder("qeditor");
    const std::string logPath = folder.File("bench.log");
    const std::string hugePath = folder.File("huge.log");
    const std::string sparsePath = folder.File("sparse.log");
    const std::string smallPath = folder.File("small.log");
    HMODULE library = ::LoadLibraryA((testing_support::ProgramFolder() + "brainchild.dll").c_str());
    if (library == nullptr || !WriteLog(logPath, kLogBytes) || !WriteLog(hugePath, kHugeBytes) ||
        !WriteSparseFile(sparsePath))
    {
        std::printf("editor benchmark: cannot set up (error %lu)\n", ::GetLastError());
        return 1;
    }
    HANDLE small = ::CreateFileA(smallPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(small, "warm-up\r\n", 9, &written, nullptr);
    ::CloseHandle(small);

    HWND host = bench::CreateHostWindow();
    HWND editor = bench::CreateEditor(host);
    // The program is running already when the user opens a log: its first load is behind it.
    Load(editor, smallPath);
    ::UpdateWindow(editor);
    PumpPending();
    const double memoryBefore = PrivateMegabytes();

    double firstScreen = 0;
    for (int run = 0; run < 3; ++run)
    {
        double screen = 0;
        LoadAndIndex(editor, logPath, &screen);
        if (run == 0)
            firstScreen = screen;
    }
    const LRESULT lines = ::SendMessageA(editor, EDM_GETLINECOUNT, 0, 0);
    const double indexBytes = static_cast<double>(::SendMessageA(editor, EDM_PRIVATE_INDEXBYTES, 0, 0));

    std::vector<double> gotoEnd;
    for (int run = 0; run < 5; ++run)
    {
        TimedRepaint(editor, EDM_GOTOLINE, 1, 0);
        gotoEnd.push_back(TimedRepaint(editor, EDM_GOTOLINE, static_cast<WPARAM>(lines), 0));
    }
    TimedRepaint(editor, EDM_GOTOLINE, static_cast<WPARAM>(lines / 2), 0);
    std::vector<double> pageDown;
    for (int run = 0; run < 30; ++run)
        pageDown.push_back(TimedRepaint(editor, WM_KEYDOWN, VK_NEXT, 1));
    PumpPending();
    const double memory = PrivateMegabytes() - memoryBefore;

    // The index, reading alone, scanning alone and wc -l take turns, so that the
    // machine's moods fall on all four alike. After the memory figure: the scanner
    // alone builds an index of its own.
    const std::string unixLog = bench::UnixPathOf(logPath);
    const std::string wcCommand = "wc -l < '" + unixLog + "'";
    std::string wcOutput;
    if (!unixLog.empty())
        bench::RunNativeCommand(wcCommand, &wcOutput); // warms the cache
    const std::vector<char> piece = FirstPiece(logPath);
    std::vector<double> indexTimes;
    std::vector<double> readTimes;
    std::vector<double> scanTimes;
    std::vector<double> wcTimes;
    for (int run = 0; run < 3; ++run)
    {
        double screen = 0;
        indexTimes.push_back(LoadAndIndex(editor, logPath, &screen));
        readTimes.push_back(ReadOnceSeconds(logPath));
        scanTimes.push_back(ScanOnceSeconds(piece, kLogBytes));
        wcTimes.push_back(unixLog.empty() ? -1 : bench::RunNativeCommand(wcCommand, &wcOutput));
    }
    const double indexed = bench::Median(indexTimes);
    const double readOnly = bench::Median(readTimes);
    const double scanOnly = bench::Median(scanTimes);
    const double wc = bench::Median(wcTimes);

    // Both searches and rg take turns as well.
    const std::string rgCommand = "rg -F -c --no-mmap -- 'no such text in the log' '" + unixLog + "'";
    std::string rgOutput;
    if (!unixLog.empty())
        bench::RunNativeCommand(rgCommand, &rgOutput); // warms its start
    bool missFound = false;
    bool endFound = true;
    std::vector<double> missSpeeds;
    std::vector<double> endSpeeds;
    std::vector<double> rgTimes;
    for (int run = 0; run < 3; ++run)
    {
        bool found = false;
        missSpeeds.push_back(FindSpeed(editor, "no such text in the log", &found));
        missFound = missFound || found;
        endSpeeds.push_back(FindSpeed(editor, "last needle", &found));
        endFound = endFound && found;
        rgTimes.push_back(unixLog.empty() ? -1 : bench::RunNativeCommand(rgCommand, &rgOutput));
    }
    const double missSpeed = bench::Median(missSpeeds);
    const double endSpeed = bench::Median(endSpeeds);
    const double rg = bench::Median(rgTimes);
    std::fprintf(
        stderr, "editor benchmark: find without a match %.3g GB/s%s, with a match at the end %.3g GB/s%s\n",
        missSpeed, missFound ? " (found, wrongly)" : "", endSpeed, endFound ? "" : " (not found, wrongly)");

    // The user's view of a huge file: open it and go to its end, which waits for
    // the index. Going there again once it is indexed shows the view's own part.
    LRESULT hugeLines = 0;
    const double hugeEnd = LoadAndGoToEnd(editor, hugePath, &hugeLines);
    TimedRepaint(editor, EDM_GOTOLINE, 1, 0);
    const double hugeEndIndexed = TimedRepaint(editor, EDM_GOTOLINE, static_cast<WPARAM>(hugeLines), 0);
    LRESULT sparseLines = 0;
    const double sparseEnd = LoadAndGoToEnd(editor, sparsePath, &sparseLines);
    std::fprintf(stderr,
                 "editor benchmark: 1 GiB log of %ld lines; 5 GiB log of %ld lines, going to its end once "
                 "indexed: %.4g s; sparse 5 GiB file of %ld lines\n",
                 static_cast<long>(lines), static_cast<long>(hugeLines), hugeEndIndexed,
                 static_cast<long>(sparseLines));

    std::fprintf(stderr,
                 "editor benchmark: index %.3f s, reading alone %.3f s, scanning alone %.3f s, wc -l %.3f s "
                 "(%ld lines)\n",
                 indexed, readOnly, scanOnly, wc, std::atol(wcOutput.c_str()));
    const double findSpeed = missSpeed < endSpeed ? missSpeed : endSpeed;
    std::fprintf(stderr, "editor benchmark: rg -F -c --no-mmap %.3f s (%.3g GB/s, %ld matches)\n", rg,
                 rg > 0 ? static_cast<double>(kLogBytes) / rg / 1e9 : 0.0, std::atol(rgOutput.c_str()));

    bench::Report("editor.first_screen_s", firstScreen, "s");
    bench::Report("editor.index_s", indexed, "s");
    bench::Report("editor.read_only_s", readOnly, "s");
    bench::Report("editor.scan_only_s", scanOnly, "s");
    if (wc > 0)
        bench::Report("editor.index_vs_wc", wc / indexed, "x");
    else
        std::printf("bench editor.index_vs_wc: n/a\n");
    bench::Report("editor.index_bytes_per_line", lines > 0 ? indexBytes / static_cast<double>(lines) : 0,
                  "B");
    bench::Report("editor.goto_end_s", bench::Median(gotoEnd), "s");
    bench::Report("editor.page_down_s", bench::Median(pageDown), "s");
    bench::Report("editor.memory_mb", memory, "MB");
    bench::Report("editor.huge_goto_end_s", hugeEnd, "s");
    bench::Report("editor.huge_sparse_goto_end_s", sparseEnd, "s");
    bench::Report("editor.find_gbps", findSpeed, "GB/s");
    if (rg > 0)
        bench::Report("editor.find_vs_rg", findSpeed / (static_cast<double>(kLogBytes) / rg / 1e9), "x");
    else
        std::printf("bench editor.find_vs_rg: n/a\n");

    ::DestroyWindow(host);
    PumpPending();
    ::FreeLibrary(library);
    return 0;
}
