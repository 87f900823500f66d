// The monitor thread: the list follows the folder through change notifications,
// gathers bursts, polls a folder it cannot watch, and stops when asked.
#include "tests/monitor/MonitorFixture.h"
#include "cls/ClsApp.h"
#include <commctrl.h>
#include <memory>
#include <thread>

using namespace testing_support;

namespace
{
// Each step starts from the files the previous one left, so their order matters. The last leaves
// only x.txt, for which WaitForFolder expects the message row.
TEST_F(LogListTest, FollowsFilesCreatedChangedRenamedAndDeleted)
{
    WriteTextFile(Folder("first.log"), LogText(1, 0, 0));
    StartList(m_dir.Path());
    ASSERT_TRUE(WaitForFolder());

    struct Step
    {
        const char* what;
        std::function<void()> act;
    };
    // The 4000 body lines change the size as well as the summary; truncating then leaves a "1 KB"
    // row with empty counts.
    const Step steps[] = {
        {"created", [&] { WriteTextFile(Folder("second.log"), LogText(2, 1, 1)); }},
        {"appended with a new summary", [&] { WriteTextFile(Folder("first.log"), LogText(3, 7, 9, 4000)); }},
        {"truncated", [&] { WriteTextFile(Folder("first.log"), ""); }},
        {"renamed", [&] { ::MoveFileA(Folder("second.log").c_str(), Folder("renamed.log").c_str()); }},
        {"deleted", [&] { ::DeleteFileA(Folder("renamed.log").c_str()); }},
        {"renamed to a name that is not a log",
         [&] { ::MoveFileA(Folder("first.log").c_str(), Folder("x.txt").c_str()); }},
    };
    for (const Step& step : steps)
    {
        step.act();
        // Waiting after each step keeps the changes apart, so a missed notification shows up under
        // the step that caused it.
        EXPECT_TRUE(WaitForFolder()) << step.what << ": " << Describe(ListRows(*m_list)) << "\nexpected "
                                     << Describe(ExpectedRows(m_folder));
    }
}

TEST_F(LogListTest, ANameChangedOnlyInCaseKeepsItsRowAndFirstName)
{
    WriteTextFile(Folder("mixed.log"), LogText(1, 0, 0));
    StartList(m_dir.Path());
    ASSERT_TRUE(WaitForFolder());
    ASSERT_TRUE(::MoveFileA(Folder("mixed.log").c_str(), Folder("MIXED.log").c_str()));
    WriteTextFile(Folder("MIXED.log"), LogText(2, 2, 2, 40)); // a change the list notices: a new size
    // WaitForFolder would not do here: it compares names exactly, and the folder now gives
    // "MIXED.log" while the list keeps "mixed.log". Cell 4 holds the errors, empty before the
    // rewrite and "2" after it.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            Rows rows = ListRows(*m_list);
            return rows.size() == 1 && rows[0][4] == "2";
        }));
    EXPECT_EQ(ListRows(*m_list)[0][0], "mixed.log");
}

TEST_F(LogListTest, TwoThousandFilesCreatedAtOnce)
{
    StartList(m_dir.Path());
    // The message row shows that the listing of the empty folder is over, so the burst meets a
    // list that is already up.
    ASSERT_TRUE(PumpUntil([&] { return ListRows(*m_list).size() == 1; })); // "No log files found"
    // The counts vary so that a row with another file's summary is noticed: file 7 has 1 error and
    // 2 warnings, file 15 has neither and shows empty cells.
    for (int i = 0; i < 2000; ++i)
        WriteTextFile(Folder("burst" + std::to_string(i) + ".log"), LogText(1, i % 3, i % 5, 1));
    EXPECT_TRUE(WaitForFolder(120000)) // generous: the 32-bit suite runs under emulation
        << Describe(ListRows(*m_list), 3) << "\nfull scans " << LogListTestAccess::FullScans(*m_list)
        << ", quick scans " << LogListTestAccess::QuickScans(*m_list) << ", model rows "
        << LogListTestAccess::RowCount(*m_list) << ", running "
        << LogListTestAccess::IsMonitorRunning(*m_list);
}

// The list is pointed at a path that does not exist yet, and must show the message row rather than
// stay empty.
TEST_F(LogListTest, AFolderMissingAtStartIsShownOnceItAppears)
{
    std::string later = m_dir.Path() + "\\later";
    StartList(later);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            Rows rows = ListRows(*m_list);
            return rows.size() == 1 && rows[0][0] == "No log files found";
        }));
    ASSERT_TRUE(::CreateDirectoryA(later.c_str(), nullptr));
    WriteTextFile(later + "\\appeared.log", LogText(4, 4, 4));
    double start = NowMs();
    // The wait is longer than the limit checked next, so a late listing still completes and fails
    // on its time. A folder made just after a retry waits almost 5 s, which leaves about 2 s for
    // the scan and the comparison.
    EXPECT_TRUE(WaitForFolder(9000));
    EXPECT_LT(NowMs() - start, 7000.0) << "the thread retries every 5 s";
}

TEST_F(LogListTest, AWatchedFolderDeletedAndCreatedAgain)
{
    std::string watched = m_dir.Path() + "\\watched";
    ::CreateDirectoryA(watched.c_str(), nullptr);
    WriteTextFile(watched + "\\a.log", LogText(1, 1, 1));
    StartList(watched);
    ASSERT_TRUE(WaitForFolder());
    DeleteTree(watched);
    // The message row proves that the loss of the folder was noticed before it is made again;
    // otherwise the rows of b.log could come from a list that never saw the deletion.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            Rows rows = ListRows(*m_list);
            return rows.size() == 1 && rows[0][0] == "No log files found";
        },
        10000))
        << Describe(ListRows(*m_list));
    ::CreateDirectoryA(watched.c_str(), nullptr);
    WriteTextFile(watched + "\\b.log", LogText(2, 2, 2));
    EXPECT_TRUE(WaitForFolder(12000)) << Describe(ListRows(*m_list));
    WriteTextFile(watched + "\\c.log", LogText(3, 3, 3)); // watched again after the re-creation
    EXPECT_TRUE(WaitForFolder(8000)) << Describe(ListRows(*m_list));
}

TEST_F(LogListTest, SwitchingFolderAndFilterQuicklyEndsOnTheLastChoice)
{
    std::vector<std::string> folders;
    for (int f = 0; f < 3; ++f)
    {
        std::string folder = m_dir.Path() + "\\f" + std::to_string(f);
        ::CreateDirectoryA(folder.c_str(), nullptr);
        // Odd numbers end in "a" and even ones in "b", so the filter "a" keeps 20 of the 40 files.
        // The folder number is in the name and the significance, which tells rows of different
        // folders apart.
        for (int i = 0; i < 40; ++i)
            WriteTextFile(folder + "\\log" + std::to_string(f) + "_" + std::to_string(i) +
                              (i % 2 ? "a" : "b") + ".log",
                          LogText(f, i, 0, 1));
        folders.push_back(folder);
    }
    StartList(folders[0]);
    // There is no wait after StartList, so the changes may arrive during the first listing.
    // Messages are pumped only in rounds 0, 7, 14 and so on up to 56, which lets several changes
    // pile up between.
    for (int round = 0; round < 60; ++round)
    {
        m_list->SetLogFolder(folders[static_cast<size_t>(round % 3)].c_str());
        m_list->SetFilter(round % 2 ? "a" : "");
        if (round % 7 == 0)
            PumpPending();
    }
    // Round 59 is the last: 59 % 3 is 2, the third folder, and 59 is odd, so the filter is "a".
    // WaitForFolder still holds StartList's values until these two are set.
    m_folder = folders[59 % 3];
    m_filter = "a";
    EXPECT_TRUE(WaitForFolder(20000)) << Describe(ListRows(*m_list));
}

TEST_F(LogListTest, BurstsOfChangesGiveAboutOneScanEveryThreeSeconds)
{
    WriteTextFile(Folder("growing.log"), LogText(1, 0, 0));
    StartList(m_dir.Path());
    ASSERT_TRUE(WaitForFolder());
    // Counted from here, so the scans of the first listing do not enter the result.
    int before = LogListTestAccess::QuickScans(*m_list);
    // A writer appending every 100 ms for 20 s, as VidEdevedu writes a log.
    std::thread writer(
        [&]
        {
            // The sharing flags let the list open the log while this handle is held. If the open
            // fails, nothing is written and the lower bound on scans fails the test.
            HANDLE file = ::CreateFileA(Folder("growing.log").c_str(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
            for (int i = 0; i < 200 && file != INVALID_HANDLE_VALUE; ++i)
            {
                const char line[] =
                    "2008-11-03 10:00:00,000 [1] INFO  Reved.NetInst - appended line of text\r\n";
                DWORD written = 0;
                ::WriteFile(file, line, sizeof(line) - 1, &written, nullptr);
                ::FlushFileBuffers(file);
                ::Sleep(100);
            }
            if (file != INVALID_HANDLE_VALUE)
                ::CloseHandle(file);
        });
    double start = NowMs();
    // Pumps for the full 20 s while the other thread writes, since the list's requests are handled
    // on this one.
    PumpUntil([] { return false; }, 20000);
    // The writer must have ended before WaitForFolder, or the file could go on changing between
    // the two sides of its comparison.
    writer.join();
    double seconds = (NowMs() - start) / 1000.0;
    EXPECT_TRUE(WaitForFolder());
    int scans = LogListTestAccess::QuickScans(*m_list) - before;
    // For 20.5 s, 20.5 / 3 is cut to 6, so 4 to 8 scans pass, against some 200 writes. The
    // measured time is used because flushing can stretch the writer beyond 20 s.
    EXPECT_GE(scans, static_cast<int>(seconds / 3.0) - 2) << "the list kept up";
    EXPECT_LE(scans, static_cast<int>(seconds / 3.0) + 2) << "not one scan per write";
}

TEST_F(LogListTest, ASingleChangeLongAfterTheLastScanIsListedAtOnce)
{
    StartList(m_dir.Path());
    ASSERT_TRUE(PumpUntil([&] { return ListRows(*m_list).size() == 1; }));
    PumpUntil([] { return false; }, 3500); // past the quiet period after the last scan
    WriteTextFile(Folder("late.log"), LogText(1, 1, 1));
    double start = NowMs();
    ASSERT_TRUE(WaitForFolder(5000));
    // Half the three-second gathering period: a change held back for the whole period would miss
    // it. The figure includes the 200 ms pauses between WaitForFolder's looks.
    EXPECT_LT(NowMs() - start, 1500.0);
}

TEST_F(LogListTest, StoppingEndsASleepingThreadAtOnceAndABusyOneQuickly)
{
    StartList(m_dir.Path());
    // Once the message row is up the empty folder has been listed, so the stop meets a thread with
    // nothing left to do.
    ASSERT_TRUE(PumpUntil([&] { return ListRows(*m_list).size() == 1; }));
    double start = NowMs();
    m_list->StopMonitor();
    EXPECT_LT(NowMs() - start, 300.0) << "a sleeping thread ends at once";
    EXPECT_FALSE(LogListTestAccess::IsMonitorRunning(*m_list));

    // A long scan: many files; stop while the names are still being listed.
    std::string big = m_dir.Path() + "\\big";
    ::CreateDirectoryA(big.c_str(), nullptr);
    for (int i = 0; i < 6000; ++i)
        WriteTextFile(big + "\\scan" + std::to_string(i) + ".log", LogText(1, 0, 0, 0));
    // The folder is set while no thread runs, the reverse of StartList's order, and the same list
    // and window are then started again.
    m_list->SetLogFolder(big.c_str());
    m_list->StartMonitor(*m_list);
    // Either sign of progress ends the wait, so the stop comes soon after work on the big folder
    // begins instead of after all 6000 summaries.
    ASSERT_TRUE(
        PumpUntil([&] { return m_list->GetItemCount() > 0 || LogListTestAccess::FullScans(*m_list) > 0; }));
    start = NowMs();
    m_list->StopMonitor();
    EXPECT_LT(NowMs() - start, static_cast<double>(CLogFileListCtrl::kStopWaitMs)) << "within the bound";
    EXPECT_FALSE(m_list->Model().abandoned.load());
    // Nothing reaches the list afterwards.
    int rows = m_list->GetItemCount();
    // Pumping gives any request still queued the chance to be delivered; the row count must not
    // move.
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(m_list->GetItemCount(), rows);
}
// Two lists, as in two running instances: each one's requests reach its own thread,
// and one closing leaves the other watching.
TEST_F(LogListTest, TwoListsKeepTheirOwnRequestsAndStops)
{
    // The second list is built by hand because the fixture holds only one. TearDown knows nothing
    // of it, so the test must take it down itself.
    ScopedTempDir otherDir("ql2");
    WriteTextFile(otherDir.File("other.log"), LogText(1, 0, 0));
    ClsWindow otherParent;
    ASSERT_TRUE(otherParent.Create(0, ClsApp::kWindowClass, "other list", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   700, 0, 500, 400, nullptr, nullptr));
    HWND otherWindow =
        ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, 480,
                          360, otherParent, reinterpret_cast<HMENU>(1003), nullptr, nullptr);
    // Declared after otherParent, so that when an ASSERT leaves the test early the list is
    // destroyed before its parent window.
    auto other = std::make_unique<CLogFileListCtrl>();
    ASSERT_TRUE(other->StartMonitor(otherWindow));
    other->SetLogFolder(otherDir.Path().c_str());

    ScopedTempDir second("ql3");
    WriteTextFile(Folder("first.log"), LogText(1, 0, 0));
    WriteTextFile(second.File("second.log"), LogText(2, 0, 0));
    StartList(m_dir.Path());
    ASSERT_TRUE(WaitForFolder());
    // Back and forth: every change of folder is this list's own, whichever thread
    // is awake when it is made.
    for (int i = 0; i < 6; ++i)
    {
        // Even rounds go to the second folder and odd ones back to m_dir. The last, 5, ends on
        // m_dir, which is where Folder("late.log") is written below.
        m_folder = i % 2 == 0 ? second.Path() : m_dir.Path();
        m_list->SetLogFolder(m_folder.c_str());
        ASSERT_TRUE(WaitForFolder(8000)) << "change " << i << " to " << m_folder;
    }

    // The other list closes: this one goes on following its folder.
    other->StopMonitor();
    // Checks the thread record first; the new file then shows that the thread still reacts to its
    // folder.
    EXPECT_TRUE(LogListTestAccess::IsMonitorRunning(*m_list));
    WriteTextFile(Folder("late.log"), LogText(3, 1, 0));
    EXPECT_TRUE(WaitForFolder(8000)) << "the list stopped watching when the other one closed";
    // Same order as in TearDown: monitor stopped, list freed, then the parent window destroyed.
    other.reset();
    otherParent.Destroy();
}
} // namespace
