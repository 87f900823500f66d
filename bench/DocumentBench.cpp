// Opening a 1 GiB log with Scroll To End On File Load on: the time from the call of
// OpenDocument until the document shows the file's last line, painted.
#include "bench/BenchSupport.h"
#include "app/Settings.h"
#include "cls/ClsApp.h"
#include "cls/ClsRegKey.h"
#include "document/BCChildWnd.h"
#include "frame/BCFrameWnd.h"
#include <commctrl.h>
#include <cstdio>
#include <string>

namespace
{
const long long kFileBytes = 1024LL * 1024 * 1024;
const size_t kChunkBytes = 4 * 1024 * 1024;

// Writes kFileBytes of VidEdevedu-style lines; gives the number of lines.
long long WriteBigLog(const std::string& path)
{
    std::string chunk;
    chunk.reserve(kChunkBytes + 256);
    long long lines = 0;
    int second = 0;
    while (chunk.size() < kChunkBytes)
    {
        char line[256];
        int length = std::snprintf(line, sizeof(line),
                                   "2008-11-03 10:%02d:%02d,000 [1] %s Reved.NetInst.Setup - step %d of the install\r\n",
                                   (second / 60) % 60, second % 60, second % 17 == 0 ? "ERROR" : "INFO ", second);
        chunk.append(line, static_cast<size_t>(length));
        ++second;
    }
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    long long written = 0;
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
    return lines + 1;
}

template <typename Done> bool PumpUntil(Done done, double timeoutS)
{
    double start = bench::NowSeconds();
    while (!done())
    {
        if (bench::NowSeconds() - start > timeoutS)
            return false;
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 2, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return true;
}

// The option as the frame reads it at creation; the earlier value is put back.
class ScrollToEndSetting
{
public:
    ScrollToEndSetting()
    {
        ClsRegKey key;
        if (key.Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
            return;
        m_had = key.QueryDword(kScrollToEndValue, &m_value) == ERROR_SUCCESS;
        key.SetDword(kScrollToEndValue, 1);
    }
    ~ScrollToEndSetting()
    {
        ClsRegKey key;
        if (key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
            return;
        if (m_had)
            key.SetDword(kScrollToEndValue, m_value);
        else
            key.DeleteValue(kScrollToEndValue);
    }

private:
    bool m_had = false;
    DWORD m_value = 0;
};
} // namespace

int main()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES |
                                                 ICC_TAB_CLASSES | ICC_ANIMATE_CLASS};
    ::InitCommonControlsEx(&icc);
    ClsApp app;
    app.Setup(::GetModuleHandleA(nullptr), "", SW_SHOWNORMAL, 103, "Quillet");
    if (::LoadLibraryA((bench::ProgramFolder() + "brainchild.dll").c_str()) == nullptr)
    {
        std::printf("brainchild.dll not found beside the benchmark\n");
        return 1;
    }

    std::string folder = bench::MakeTempFolder("qdocbench");
    std::string path = folder + "\\NetInst_Setup_huge.log";
    double writeStart = bench::NowSeconds();
    long long lines = WriteBigLog(path);
    std::printf("wrote %lld lines (1 GiB) in %.1f s\n", lines, bench::NowSeconds() - writeStart);

    double seconds = -1;
    int shownLine = 0;
    {
        ScrollToEndSetting option;
        BCFrameWnd frame;
        if (frame.Create())
        {
            ::SetWindowPos(frame, nullptr, 0, 0, 1100, 760, SWP_NOZORDER);
            frame.ShowWindow(SW_SHOWNORMAL);
            PumpUntil([] { return false; }, 0.5);
            double start = bench::NowSeconds();
            bool opened = frame.OpenDocument(path.c_str());
            BCChildWnd* document = frame.GetActiveDocument();
            bool shown = opened && document != nullptr && PumpUntil(
                                                              [&] {
                                                                  RECT dirty;
                                                                  HWND control = document->GetEditor();
                                                                  return document->GetEditor().GetLine() == lines &&
                                                                         !::GetUpdateRect(control, &dirty, FALSE);
                                                              },
                                                              120);
            if (shown)
                seconds = bench::NowSeconds() - start;
            if (document != nullptr)
                shownLine = document->GetEditor().GetLine();
        }
    }
    if (seconds < 0)
        std::printf("the last line (%lld) was not shown within 120 s; the caret was on line %d\n", lines, shownLine);
    bench::Report("document.open_to_end_s", seconds, "s");
    bench::DeleteTree(folder);
    return 0;
}
