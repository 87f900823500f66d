// Opening a 1 GiB log with Scroll To End On File Load on: the time from the call of
// OpenDocument until the document shows the file's last line, painted.
#include "bench/BenchSupport.h"
#include "common/Settings.h"
#include "cls/ClsApp.h"
#include "document/BCChildWnd.h"
#include "frame/BCFrameWnd.h"
#include "tests/support/FrameFixture.h"
#include <commctrl.h>
#include <cstdio>
#include <string>

namespace
{
// An upper bound: only whole chunks are written, and a chunk runs slightly over 4 MiB, so 255
// copies fit and the file ends a little under 4 MiB short of this.
const long long kFileBytes = 1024LL * 1024 * 1024;
const size_t kChunkBytes = 4 * 1024 * 1024;

// Writes kFileBytes of VidEdevedu-style lines; gives the number of lines.
long long WriteBigLog(const std::string& path)
{
    std::string chunk;
    // The loop stops at the first line that reaches kChunkBytes, so it overshoots by less than one
    // line; the extra 256 bytes avoid a reallocation.
    chunk.reserve(kChunkBytes + 256);
    long long lines = 0;
    int second = 0;
    while (chunk.size() < kChunkBytes)
    {
        char line[256];
        // second is both the line's number and its clock: 125 gives 10:02:05, and 3600 wraps to
        // 10:00:00 again. "INFO " is padded to the width of "ERROR".
        int length = std::snprintf(
            line, sizeof(line),
            "2008-11-03 10:%02d:%02d,000 [1] %s Reved.NetInst.Setup - step %d of the install\r\n",
            (second / 60) % 60, second % 60, second % 17 == 0 ? "ERROR" : "INFO ", second);
        chunk.append(line, static_cast<size_t>(length));
        ++second;
    }
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    long long written = 0;
    // second started at 0 and rose once per line, so it now equals the chunk's line count.
    long long linesPerChunk = second;
    while (written + static_cast<long long>(chunk.size()) <= kFileBytes)
    {
        DWORD done = 0;
        ::WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &done, nullptr);
        written += done;
        lines += linesPerChunk;
    }
    const char last[] = "2008-11-03 23:59:59,999 [1] INFO  Reved.NetInst.Setup - the last line\r\n";
    DWORD done = 0;
    ::WriteFile(file, last, sizeof(last) - 1, &done, nullptr);
    ::CloseHandle(file);
    // The closing line counts as one more; this total is the line number main waits for the caret
    // to reach.
    return lines + 1;
}

} // namespace

int main()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES |
                                                 ICC_TAB_CLASSES | ICC_ANIMATE_CLASS};
    ::InitCommonControlsEx(&icc);
    ClsApp app;
    app.Setup(::GetModuleHandleA(nullptr), "", SW_SHOWNORMAL, 103, "Quillet");
    if (::LoadLibraryA((testing_support::ProgramFolder() + "brainchild.dll").c_str()) == nullptr)
    {
        std::printf("brainchild.dll not found beside the benchmark\n");
        return 1;
    }

    // Declared outside the block below, so the frame is destroyed before the folder is.
    testing_support::ScopedTempDir folder("qdocbench");
    std::string path = folder.File("NetInst_Setup_huge.log");
    double writeStart = bench::NowSeconds();
    long long lines = WriteBigLog(path);
    std::printf("wrote %lld lines (1 GiB) in %.1f s\n", lines, bench::NowSeconds() - writeStart);

    // Stays -1 if the frame is not bound, the document does not open or the wait times out.
    double seconds = -1;
    int shownLine = 0;
    {
        // The option as the frame reads it at creation; the earlier value is put back.
        testing_support::ScopedRegistryValue scrollToEnd(HKEY_CURRENT_USER, kSettingsKeyPath,
                                                         kScrollToEndValue, DWORD{1});
        auto frame = testing_support::OpenFrame(1100, 760);
        if (frame->IsBound())
        {
            // Lets the frame's start-up messages run before the clock starts.
            testing_support::PumpFor(500);
            double start = bench::NowSeconds();
            bool opened = frame->OpenDocument(path.c_str());
            BCChildWnd* document = frame->GetActiveDocument();
            auto lastLineShown = [&]
            {
                RECT dirty;
                HWND control = document->GetEditor();
                // GetUpdateRect returns zero once nothing is left to repaint, so the caret's
                // position alone is not enough. SecondsUntil pumps messages between checks, which
                // lets the painting happen.
                return document->GetEditor().GetLine() == lines && !::GetUpdateRect(control, &dirty, FALSE);
            };
            // The null test must come first, as the lambda dereferences document. SecondsUntil's
            // result is used only for its sign: its clock starts after OpenDocument returned,
            // while start includes that call.
            if (opened && document != nullptr && bench::SecondsUntil(lastLineShown, 120) >= 0)
                seconds = bench::NowSeconds() - start;
            if (document != nullptr)
                shownLine = document->GetEditor().GetLine();
        }
    }
    if (seconds < 0)
        std::printf("the last line (%lld) was not shown within 120 s; the caret was on line %d\n", lines,
                    shownLine);
    // A failed run still reports its figure, as -1, and exits with 0.
    bench::Report("document.open_to_end_s", seconds, "s");
    return 0;
}
