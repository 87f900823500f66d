// The log list: columns, cells, message rows, filter, sorting, selection, settings.
#include "common/Settings.h"
#include "tests/logfolder/ScratchDrive.h"
#include "tests/monitor/LogListTestAccess.h"
#include "tests/monitor/MonitorFixture.h"

using namespace testing_support;

namespace
{
TEST_F(LogListTest, ShowsEveryLogOfTheFolderWithItsCells)
{
    WriteTextFile(Folder("Setup.log"), LogText(3, 2, 5));
    WriteTextFile(Folder("Deploy.log.1"), LogText(1, 0, 0)); // a rotated log
    WriteTextFile(Folder("readme.txt"), "not a log");
    WriteTextFile(Folder("single.log"), "one line only\r\n");
    ::CreateDirectoryA(Folder("folder.log").c_str(), nullptr); // folders match the pattern too
    StartList(m_dir.Path());
    ASSERT_TRUE(WaitForFolder()) << Describe(ListRows(*m_list)) << "\nexpected "
                                 << Describe(ExpectedRows(m_folder));
    Rows rows = ByName(ListRows(*m_list));
    // Deploy.log.1, folder.log, Setup.log and single.log, in that order without regard to case,
    // which puts Setup.log at index 2. The directory counts as an entry; readme.txt does not
    // match.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2][0], "Setup.log");
    EXPECT_EQ(rows[2][3], "3");
    EXPECT_EQ(rows[2][4], "2");
    EXPECT_EQ(rows[2][5], "5");
    EXPECT_EQ(rows[0][0], "Deploy.log.1");
    EXPECT_EQ(rows[0][4], "") << "zero shows as an empty cell";

    // Columns and styles.
    HWND header = m_list->GetHeader();
    // The order here is also the column number: the cells checked above at 3, 4 and 5 are
    // Significance, Errors and Warnings.
    const char* headers[] = {"File", "Modified", "Size", "Significance", "Errors", "Warnings"};
    const int widths[] = {180, 120, 60, 40, 40, 40};
    for (int i = 0; i < kColumnCount; ++i)
    {
        char text[64] = "";
        HDITEMA item = {};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        ::SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, headers[i]);
        EXPECT_EQ(item.cxy, widths[i]) << headers[i];
        EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, i < 2 ? HDF_LEFT : HDF_RIGHT) << headers[i];
    }
    DWORD extended = static_cast<DWORD>(m_list->SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
    EXPECT_EQ(extended & 0x30u, 0x30u) << "full-row select and header drag and drop";
    EXPECT_NE(::GetWindowLongPtrA(*m_list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_EQ(m_list->SendMessage(LVM_GETSELECTIONMARK), 0)
        << "the first row added to an empty list is selected";
}

// The thread starts with the first folder, and its first scan is that folder's: the
// list never lists the current drive's root meanwhile, and no message row comes first.
TEST_F(LogListTest, WatchingStartsAtTheFirstFolderWithOneScanOfIt)
{
    WriteTextFile(Folder("first.log"), LogText(1, 2, 3));
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                    nullptr, nullptr);
    HWND window = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT | LVS_SINGLESEL, 0, 0, 380,
                                    260, parent, nullptr, nullptr, nullptr);
    {
        // The inner block ends the list before its parent window is destroyed.
        CLogFileListCtrl list;
        ASSERT_TRUE(list.StartMonitor(window));
        EXPECT_FALSE(LogListTestAccess::IsMonitorRunning(list)) << "no folder: nothing to watch yet";
        // Set before a folder is known, so no thread is running yet to react to it; the one scan
        // counted below already uses it.
        list.SetFilter("");
        list.SetLogFolder(m_dir.Path().c_str());
        EXPECT_TRUE(LogListTestAccess::IsMonitorRunning(list));
        ASSERT_TRUE(PumpUntil([&] { return LogListTestAccess::SummaryPasses(list) >= 1; }));
        EXPECT_EQ(ByName(ListRows(list)), ExpectedRows(m_dir.Path()));
        EXPECT_EQ(LogListTestAccess::FullScans(list), 1)
            << "the filter set before the start needs no scan of its own";
        EXPECT_EQ(list.SendMessage(LVM_GETSELECTIONMARK), 0);
        list.StopMonitor();
        // A stopped list stays stopped when the folder changes.
        list.SetLogFolder(m_dir.Path().c_str());
        EXPECT_FALSE(LogListTestAccess::IsMonitorRunning(list));
    }
    ::DestroyWindow(parent);
}

// An empty folder (an empty "ResolvedLogFilePath" gives one) is no folder: the list
// says there are no log files instead of listing the root of the current drive.
TEST_F(LogListTest, AnEmptyFolderShowsNoLogFilesAndNotTheDrivesRoot)
{
    ScratchDrive drive;
    ASSERT_TRUE(drive.IsMapped());
    ASSERT_TRUE(WriteTextFile(drive.File("root.log"), LogText(1, 1, 1)));
    // Declared after the drive, so the old current folder is set again before the letter is
    // removed. With the root as current folder, a search built from an empty folder name would
    // find root.log.
    ScopedCurrentFolder current(drive.Root());
    ASSERT_TRUE(current.IsSet());
    StartList("");
    // A completed scan is awaited first and the pending messages are handled after it, so that the
    // rows are compared only when the scan's result has reached the list.
    ASSERT_TRUE(PumpUntil([&] { return LogListTestAccess::ScansCompleted(*m_list) >= 1; }));
    PumpPending();
    EXPECT_EQ(ListRows(*m_list), (Rows{{"No log files found", "", "", "", "", ""}}));
    EXPECT_FALSE(::IsWindowEnabled(*m_list));
    // The folder that comes next is watched as usual.
    WriteTextFile(Folder("later.log"), LogText(1, 0, 0));
    m_list->SetLogFolder(m_dir.Path().c_str());
    // The new folder went to the list directly, so the fixture's own record has to follow, as the
    // expected rows are built from it.
    m_folder = m_dir.Path();
    EXPECT_TRUE(WaitForFolder());
}

TEST_F(LogListTest, SizesAreKilobytesPlusOneAndNeverWrapAt4GB)
{
    // Size divided by 1024, rounded down, plus one: 1023 gives 0 + 1, 1024 gives 1 + 1, and 5 GB
    // gives 5242880 + 1. Kept in 32 bits, 5 GB would shrink to 1 GB and show 1048577 KB.
    const std::pair<unsigned long long, const char*> sizes[] = {
        {0, "1 KB"}, {1023, "1 KB"}, {1024, "2 KB"}, {2048, "3 KB"}, {5ULL << 30, "5242881 KB"}};
    for (const auto& size : sizes)
    {
        std::string path = Folder("size" + std::to_string(size.first) + ".log");
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(size.first);
        ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
        ::SetEndOfFile(file); // sparse on the host's file system: 5 GB cost nothing
        ::CloseHandle(file);
    }
    StartList(m_dir.Path());
    ASSERT_TRUE(WaitForFolder());
    for (const auto& size : sizes)
    {
        std::string name = "size" + std::to_string(size.first) + ".log";
        std::vector<std::string> cells = LogListTestAccess::RowCells(*m_list, name);
        ASSERT_EQ(cells.size(), 6u) << name;
        EXPECT_EQ(cells[kColumnSize], size.second) << name;
    }
}

TEST_F(LogListTest, FailingListingsShowAMessageRowAndDisableTheList)
{
    struct Case
    {
        std::string folder;
        std::string filter;
        const char* message;
    };
    // A missing folder and one without matching files give the same text. The character | is not
    // allowed in a file name, so the third listing fails because of its pattern, which has its own
    // message.
    const Case cases[] = {
        {m_dir.Path() + "\\missing", "", "No log files found"},
        {m_dir.Path(), "", "No log files found"}, // an empty folder
        {m_dir.Path(), "a|b", "Wrong log folder or filter"},
    };
    StartList(cases[0].folder);
    for (const Case& c : cases)
    {
        m_list->SetFilter(c.filter.c_str());
        m_list->SetLogFolder(c.folder.c_str());
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                Rows rows = ListRows(*m_list);
                return rows.size() == 1 && rows[0][0] == c.message && !::IsWindowEnabled(*m_list);
            }))
            << c.message << ": " << Describe(ListRows(*m_list));
    }
    // The next listing that gives an entry replaces the message; its first row is not selected.
    m_list->SetFilter("");
    WriteTextFile(Folder("a.log"), LogText(1, 1, 1));
    m_list->SetLogFolder(m_dir.Path().c_str());
    m_folder = m_dir.Path();
    m_filter = "";
    EXPECT_TRUE(WaitForFolder()) << Describe(ListRows(*m_list));
    EXPECT_TRUE(::IsWindowEnabled(*m_list));
    // A search from -1 covers the list from its first row; -1 as the answer means that no row is
    // selected.
    EXPECT_EQ(m_list->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
}

TEST_F(LogListTest, TheFilterMustComeBeforeDotLog)
{
    // x.log.abc has abc only after .log and other.log lacks it, so both are left out.
    // ABC-upper.log is kept because case does not count, and abc.log.1 because text may follow
    // .log.
    for (const char* name : {"xabcx.log", "abc.log.1", "x.log.abc", "other.log", "ABC-upper.log"})
        WriteTextFile(Folder(name), LogText(1, 0, 0));
    StartList(m_dir.Path(), "abc");
    ASSERT_TRUE(WaitForFolder());
    std::vector<std::string> names;
    for (const auto& row : ByName(ListRows(*m_list)))
        names.push_back(row[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"ABC-upper.log", "abc.log.1", "xabcx.log"}));
}

TEST_F(LogListTest, SortsByTheClickedColumnWithArrows)
{
    // The counts 10 and 2 tell sorting by number from sorting by text, which would put 10 first;
    // a.log and D.log share a count so that the name has to decide.
    WriteTextFile(Folder("b.log"), LogText(1, 10, 0));
    WriteTextFile(Folder("a.log"), LogText(1, 2, 0));
    WriteTextFile(Folder("c.log"), LogText(1, 0, 0));
    WriteTextFile(Folder("D.log"), LogText(1, 2, 0));
    StartList(m_dir.Path());
    ASSERT_TRUE(WaitForFolder());
    auto names = [&]
    {
        std::vector<std::string> result;
        for (const auto& row : ListRows(*m_list))
            result.push_back(row[0]);
        return result;
    };
    auto arrow = [&](int column)
    {
        HDITEMA item = {};
        item.mask = HDI_FORMAT;
        ::SendMessageA(m_list->GetHeader(), HDM_GETITEMA, static_cast<WPARAM>(column),
                       reinterpret_cast<LPARAM>(&item));
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    };
    EXPECT_TRUE(PumpUntil(
        [&] {
            return names() == std::vector<std::string>{"a.log", "b.log", "c.log", "D.log"};
        }))
        << "by name, ascending, without regard to case";
    EXPECT_EQ(arrow(0), HDF_SORTUP);

    struct Click
    {
        int column;
        std::vector<std::string> order;
        int arrowFormat;
    };
    // The first click on another column sorts upwards and a second click on it turns the order
    // round, ties included: D.log then comes before a.log. Returning to the file column starts
    // upwards again.
    const Click clicks[] = {
        // Errors ascending: the empty cell (no errors) first; equal counts by name.
        {kColumnErrors, {"c.log", "a.log", "D.log", "b.log"}, HDF_SORTUP},
        {kColumnErrors, {"b.log", "D.log", "a.log", "c.log"}, HDF_SORTDOWN},
        {kColumnFile, {"a.log", "b.log", "c.log", "D.log"}, HDF_SORTUP},
        {kColumnFile, {"D.log", "c.log", "b.log", "a.log"}, HDF_SORTDOWN},
    };
    for (const Click& click : clicks)
    {
        // The notification a list view sends to its parent for a header click: no item (-1), the
        // column in iSubItem. Going through the parent also tests the route from there to the
        // list.
        NMLISTVIEW notify = {};
        notify.hdr.hwndFrom = *m_list;
        notify.hdr.idFrom = 1003;
        notify.hdr.code = static_cast<UINT>(LVN_COLUMNCLICK);
        notify.iItem = -1;
        notify.iSubItem = click.column;
        ::SendMessageA(m_parent, WM_NOTIFY, 1003, reinterpret_cast<LPARAM>(&notify));
        EXPECT_TRUE(PumpUntil([&] { return names() == click.order; })) << click.column;
        EXPECT_EQ(arrow(click.column), click.arrowFormat);
        // Only the sorted column may carry an arrow; the one of the column sorted before has to be
        // gone.
        for (int other = 0; other < kColumnCount; ++other)
        {
            if (other != click.column)
            {
                EXPECT_EQ(arrow(other), 0) << other;
            }
        }
    }
    m_list.reset(); // destruction writes the sort settings
    // The default 9 differs from the stored 0, so a value that was not written is noticed. The
    // last click left the file column in descending order, which is 0 and 0.
    EXPECT_EQ(LoadSettingDword(kSortColumnValue, 9), 0u);
    EXPECT_EQ(LoadSettingDword(kSortUpValue, 9), 0u);
}

TEST_F(LogListTest, StoredSortSettingsAreUsedAndOutOfRangeColumnsFallBackToTheName)
{
    // Column 77 does not exist and becomes the file column, but the stored direction is kept:
    // SortUp is 0 in both cases and the list is descending in both.
    const std::pair<DWORD, int> cases[] = {{4, kColumnErrors}, {77, kColumnFile}};
    for (const auto& c : cases)
    {
        HKEY key;
        // Opens and does not create, so the key must exist already when the test begins.
        ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, ScopedSettingsKey::Path(), 0, KEY_WRITE, &key),
                  ERROR_SUCCESS);
        DWORD up = 0;
        ::RegSetValueExA(key, "SortColumn", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.first), 4);
        ::RegSetValueExA(key, "SortUp", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&up), 4);
        ::RegCloseKey(key);
        // The settings are read on construction; no window is needed.
        CLogFileListCtrl list;
        EXPECT_EQ(list.GetSortColumn(), c.second);
        EXPECT_FALSE(list.IsSortAscending());
    }
}

TEST_F(LogListTest, TheSelectedRowGivesItsFullPath)
{
    WriteTextFile(Folder("only.log"), LogText(1, 0, 0));
    StartList(m_dir.Path());
    ASSERT_TRUE(WaitForFolder());
    char path[MAX_PATH];
    // Succeeds without a click, since the first row added to an empty list is selected.
    EXPECT_TRUE(m_list->GetSelectedLogPath(path, sizeof(path)));
    EXPECT_EQ(std::string(path), m_dir.Path() + "\\only.log");
    // Eight bytes cannot hold the path: only.log alone takes eight characters and a final zero.
    char tiny[8];
    EXPECT_FALSE(m_list->GetSelectedLogPath(tiny, sizeof(tiny)));
    EXPECT_STREQ(tiny, "") << "a path that does not fit gives nothing";
    // The mark decides which row counts as selected; -1 removes it.
    m_list->SendMessage(LVM_SETSELECTIONMARK, 0, -1);
    EXPECT_FALSE(m_list->GetSelectedLogPath(path, sizeof(path)));
}

TEST_F(LogListTest, ThePressedKeyIsKnownUntilReleased)
{
    StartList(m_dir.Path());
    m_list->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(m_list->GetPressedKey(), VK_DOWN);
    m_list->SendMessage(WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(m_list->GetPressedKey(), 0);
}

TEST_F(LogListTest, TheFiveEventsExistUnderTheirNames)
{
    StartList(m_dir.Path());
    for (const char* name :
         {"StopThread", "LogFolderChange", "FilterChange", "TriggerSort", "ReadAllLogHeaders"})
    {
        // OpenEventA creates nothing: it succeeds only if an event of this name exists while the
        // list is running.
        HANDLE event = ::OpenEventA(SYNCHRONIZE, FALSE, name);
        EXPECT_NE(event, nullptr) << name;
        // An open handle would keep the named event alive after the list is gone.
        if (event != nullptr)
            ::CloseHandle(event);
    }
}
} // namespace
