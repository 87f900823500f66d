/*
 * Puts a log list in a real window and checks its cells against rows worked out separately from
 * the same folder. StartList builds the windows, starts the monitor and hands it the folder and
 * filter. WaitForFolder then compares ListRows with ExpectedRows until they agree or time runs
 * out, pumping messages in between. Both sides go through ByName, so the list's own order does not
 * matter. m_folder and m_filter decide what is expected, so a test that points the list elsewhere
 * must update them too.
 */
#include "tests/monitor/MonitorFixture.h"
#include "cls/ClsApp.h"
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <share.h>

using namespace testing_support;

namespace
{
// The parent of the list: reflected notifications need a kit window as parent.
class ListParent : public ClsWindow
{
};
// Made by StartList and deleted by TearDown; a second StartList in one test would overwrite the
// pointer and lose the first window.
ListParent* g_parent = nullptr;

std::string Modified(const FILETIME& time)
{
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    // FILETIME counts 100 ns ticks from 1601; the subtraction moves the start to 1970 and the
    // division drops fractions of a second.
    __time64_t seconds = static_cast<__time64_t>((ticks.QuadPart - 116444736000000000ULL) / 10000000ULL);
    struct tm local;
    _localtime64_s(&local, &seconds);
    char text[64];
    strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S ", &local);
    return text;
}

// A zero count is an empty cell, so a log without a readable summary looks the same as one whose
// counts are all 0.
std::string Count(int value)
{
    return value == 0 ? std::string() : std::to_string(value);
}
} // namespace

Rows ListRows(const CLogFileListCtrl& list)
{
    Rows rows;
    int count = list.GetItemCount();
    for (int i = 0; i < count; ++i)
    {
        std::vector<std::string> cells;
        for (int column = 0; column < kColumnCount; ++column)
            cells.push_back(list.GetItemText(i, column));
        rows.push_back(cells);
    }
    return rows;
}

Rows ByName(Rows rows)
{
    std::sort(rows.begin(), rows.end(),
              [](const std::vector<std::string>& a, const std::vector<std::string>& b)
              { return _stricmp(a[0].c_str(), b[0].c_str()) < 0; });
    return rows;
}

Rows ExpectedRows(const std::string& folder, const std::string& filter)
{
    Rows rows;
    WIN32_FIND_DATAA found;
    // With filter "a" the pattern ends in "*a*.log*"; with none it ends in "**.log*", which
    // matches the same names as "*.log*".
    std::string pattern = folder + "\\*" + filter + "*.log*";
    HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return rows;
    do
    {
        unsigned long long size =
            (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        int significance = 0, errors = 0, warnings = 0;
        std::string path = folder + "\\" + found.cFileName;
        // Opened without denying sharing, so a log still held by its writer can be read. If the
        // open fails, the row stays, with its three counts empty.
        FILE* file = _fsopen(path.c_str(), "rt", _SH_DENYNO);
        if (file != nullptr)
        {
            // The first line is skipped up to 1 MB, as the list does.
            int c;
            long skipped = 0;
            // Leaves c as the line feed only when the first line ended within the limit; at end of
            // file or at the limit the summary is not read and the counts stay 0.
            while ((c = std::fgetc(file)) != EOF && c != '\n' && ++skipped < 1024 * 1024)
            {
            }
            char line[200];
            if (c == '\n' && std::fgets(line, sizeof(line), file) != nullptr)
                std::sscanf(line, "%*20s : %*20s [Significance: %i] --- [Errors: %i] --- [Warnings: %i]",
                            &significance, &errors, &warnings);
            std::fclose(file);
        }
        // The size is whole kilobytes plus one: 0 bytes gives "1 KB", 1024 bytes give "2 KB".
        rows.push_back({found.cFileName, Modified(found.ftLastWriteTime),
                        std::to_string(size / 1024 + 1) + " KB", Count(significance), Count(errors),
                        Count(warnings)});
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return ByName(rows);
}

std::string Describe(const Rows& rows, size_t limit)
{
    std::string text = std::to_string(rows.size()) + " rows:";
    for (size_t i = 0; i < rows.size() && i < limit; ++i)
    {
        text += "\n ";
        for (const std::string& cell : rows[i])
            text += " [" + cell + "]";
    }
    return text;
}

std::string LogText(int significance, int errors, int warnings, int bodyLines)
{
    std::string text = "reved VidEdevedu 4.2.1 log started 2008-11-03 10:00:00\r\n";
    text += "NetInst : Setup [Significance: " + std::to_string(significance) +
            "] --- [Errors: " + std::to_string(errors) + "] --- [Warnings: " + std::to_string(warnings) +
            "]\r\n";
    for (int i = 0; i < bodyLines; ++i)
        text += "2008-11-03 10:00:0" + std::to_string(i % 10) + ",000 [1] INFO  Reved.NetInst - line " +
                std::to_string(i) + "\r\n";
    return text;
}

void LogListTest::SetUp()
{
    m_settings.Create();
    m_folder = m_dir.Path();
}

void LogListTest::TearDown()
{
    if (m_list)
    {
        // The monitor is stopped and the list object freed while its window still exists;
        // destroying the parent takes the child window with it.
        m_list->StopMonitor();
        m_list.reset();
    }
    if (g_parent != nullptr)
    {
        g_parent->Destroy();
        delete g_parent;
        g_parent = nullptr;
    }
    PumpPending();
}

void LogListTest::StartList(const std::string& folder, const std::string& filter)
{
    m_folder = folder;
    m_filter = filter;
    g_parent = new ListParent();
    ASSERT_TRUE(g_parent->Create(0, ClsApp::kWindowClass, "log list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 700, 500, nullptr, nullptr));
    m_parent = *g_parent;
    HWND list =
        ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | WS_BORDER,
                          0, 0, 680, 460, m_parent, reinterpret_cast<HMENU>(1003), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    m_list = std::make_unique<CLogFileListCtrl>();
    ASSERT_TRUE(m_list->StartMonitor(list));
    m_list->SetFilter(filter.c_str());
    m_list->SetLogFolder(folder.c_str());
}

bool LogListTest::WaitForFolder(DWORD timeoutMs)
{
    // Working out the expected rows reads every file; between two looks the thread
    // only pumps, so that the list's requests are handled at full speed.
    double deadline = NowMs() + timeoutMs;
    for (;;)
    {
        Rows shown = ByName(ListRows(*m_list));
        Rows expected = ExpectedRows(m_folder, m_filter);
        // A folder without logs shows the message row instead.
        if (expected.empty())
            expected.push_back({"No log files found", "", "", "", "", ""});
        if (shown == expected)
            return true;
        if (NowMs() >= deadline)
            return false;
        // The predicate is never true, so this pumps for the whole slice. Long lists get a longer
        // one because each comparison rereads every file.
        PumpUntil([] { return false; }, shown.size() > 200 ? 1000 : 200);
    }
}
