// The Find in Files dialog driven as a user drives it: typing, choosing where to
// look, Start and Stop, reading the rows and the count text, Escape and the close
// box, Enter on a result. The host is a small recorder (the main window's part is
// tested through the real frame at the end).
#include "tests/findinfiles/FindInFilesFixture.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/FrameFixture.h"
#include "common/Settings.h"
#include <atomic>
#include <clocale>
#include <thread>

using namespace testing_support;
using namespace findinfiles_tests;

namespace
{

TEST_F(FindInFilesTest, StartIsEnabledOnlyWithBothTexts)
{
    EXPECT_EQ(Text(IDC_FIND_COUNT), "0 on 0 lines");
    EXPECT_EQ(Text(IDC_FIND_LOOKIN), "Log Folder");
    EXPECT_FALSE(StartEnabled()) << "no search text yet";
    struct Case
    {
        const char* text;
        const char* lookIn;
        bool enabled;
    } cases[] = {{"x", "Log Folder", true},
                 {"   ", "Log Folder", true},
                 {"", "Log Folder", false},
                 {"x", "", false},
                 {"x", "C:\\logs", true}};
    for (const Case& c : cases)
    {
        Type(IDC_FIND_TEXT, c.text);
        LookIn(c.lookIn);
        EXPECT_EQ(StartEnabled(), c.enabled) << "'" << c.text << "' in '" << c.lookIn << "'";
    }

    WriteTextFile(m_folder.File("a.log"), "x\n");
    Search("x", m_folder.Path());
    EXPECT_FALSE(StartEnabled()) << "disabled after every search";
    EXPECT_EQ(::GetFocus(), Item(IDC_FIND_RESULTS));
    ::SendMessageA(*m_dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_LOOKIN, CBN_SETFOCUS),
                   reinterpret_cast<LPARAM>(Item(IDC_FIND_LOOKIN)));
    EXPECT_TRUE(StartEnabled()) << "any notice of the look-in box";
    Search("x", m_folder.Path());
    Click(IDC_FIND_MATCHCASE);
    EXPECT_TRUE(StartEnabled()) << "a click on the check box";
}

TEST_F(FindInFilesTest, RowsCountsAndTheFirstRowSelected)
{
    WriteTextFile(m_folder.File("one.log"),
                  "first line\r\n\taaaa \t\r\nnothing\nAAAA\n" + std::string("x\0aa", 4) + "\n");
    WriteTextFile(m_folder.File("two.log"), "no\nzz aa\n");
    WriteTextFile(m_folder.File("notes.txt"), "aa\n");
    Type(IDC_FIND_TEXT, "aa");
    LookIn(m_folder.Path());
    Click(IDC_FIND_MATCHCASE);
    Click(IDC_FIND_START);
    EXPECT_EQ(Text(IDC_FIND_COUNT), "0") << "right after Start";
    EXPECT_EQ(Text(IDC_FIND_START), "Stop");
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_FIND_TEXT)));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_FIND_LOOKIN)));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_FIND_MATCHCASE)));
    ASSERT_TRUE(PumpUntil([this] { return !m_dialog->IsSearching(); }, 60000));

    std::vector<std::string> expected = {"one.log|2|        aaaa", "one.log|2|        aaaa",
                                         "one.log|2|        aaaa", "one.log|5|x aa", "two.log|2|zz aa"};
    std::vector<std::string> rows = Rows();
    std::sort(rows.begin(), rows.end()); // files come in the order the file system lists them
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(Text(IDC_FIND_COUNT), "5 on 3 lines (Searched: 2 files).");
    EXPECT_EQ(Text(IDC_FIND_START), "Start");
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_FIND_TEXT)));
    EXPECT_EQ(Text(IDC_FIND_CURRENTFILE), "");
    HWND list = Item(IDC_FIND_RESULTS);
    EXPECT_EQ(ListView_GetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);

    // Enter in the list opens the selected result and starts no search.
    PressKey(list, VK_RETURN);
    ASSERT_EQ(m_host.opened.size(), 1u);
    const std::string first = Row(0);
    const std::string name = first.substr(0, first.find('|'));
    EXPECT_EQ(m_host.opened[0], m_folder.Path() + "\\" + name + ":2");
    EXPECT_FALSE(m_dialog->IsSearching());

    // Without regard to case the capitals count too.
    Click(IDC_FIND_MATCHCASE);
    EXPECT_EQ(Search("aa", m_folder.Path()), "8 on 4 lines (Searched: 2 files).");
}

TEST_F(FindInFilesTest, EveryScope)
{
    WriteTextFile(m_folder.File("a.log"), "hit\n");
    WriteTextFile(m_folder.File("b.LOG"), "hit\nhit\n");
    WriteTextFile(m_folder.File("b.log.1"), "hit\n");
    WriteTextFile(m_folder.File("c.txt"), "hit\n");
    ::CreateDirectoryA(m_folder.File("sub.log").c_str(), nullptr);
    WriteTextFile(m_folder.File("sub.log\\d.log"), "hit\n");
    const std::string folder = m_folder.Path();
    m_host.logFolder = folder;
    struct Case
    {
        std::string lookIn;
        std::string document;
        const char* summary;
    } cases[] = {
        {folder, "", "4 on 4 lines (Searched: 3 files)."},
        {folder + "\\", "", "4 on 4 lines (Searched: 3 files)."},
        {"log folder", "", "4 on 4 lines (Searched: 3 files)."},
        {folder + "\\b.LoG", "", "2 on 2 lines (Searched: 1 files)."},
        {folder + "\\?.txt", "", "1 on 1 lines (Searched: 1 files)."},
        {folder + "\\*.1", "", "1 on 1 lines (Searched: 1 files)."},
        {folder + "\\b.log.1", "", "0 on 0 lines (Searched: 0 files)."},
        {folder + "\\missing", "", "0 on 0 lines (Searched: 0 files)."},
        {"Current File", folder + "\\a.log", "1 on 1 lines (Searched: 1 files)."},
    };
    for (const Case& c : cases)
    {
        m_host.document = c.document;
        EXPECT_EQ(Search("hit", c.lookIn), c.summary) << c.lookIn;
    }

    // No document under "Current File": the box on this thread, then no file.
    m_host.document.clear();
    DialogAnswerer box("Failed", IDOK);
    EXPECT_EQ(Search("hit", "Current File"), "0 on 0 lines (Searched: 0 files).");
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text(), "No file selected!");

    // An empty log folder searches nothing.
    m_host.logFolder.clear();
    EXPECT_EQ(Search("hit", "Log Folder"), "0 on 0 lines (Searched: 0 files).");

    // A pattern without a folder is read relative to the current directory, and its
    // results open there too.
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof(current), current);
    ::SetCurrentDirectoryA(folder.c_str());
    EXPECT_EQ(Search("hit", "a.log"), "1 on 1 lines (Searched: 1 files).");
    PressKey(Item(IDC_FIND_RESULTS), VK_RETURN);
    ::SetCurrentDirectoryA(current);
    ASSERT_EQ(m_host.opened.size(), 1u);
    EXPECT_EQ(m_host.opened[0], "a.log:1");
}

TEST_F(FindInFilesTest, TheSearchTextAndPlacesAreRemembered)
{
    WriteTextFile(m_folder.File("a.log"), "x\n");
    Search("needle", m_folder.Path());
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, ScopedSettingsKey::Path(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char text[MAX_PATH] = {};
    DWORD size = sizeof(text);
    EXPECT_EQ(
        ::RegQueryValueExA(key, "LastSearchString", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(text, "needle");
    ::RegCloseKey(key);

    // A new dialog (the next start of the program) offers the place in its list.
    m_dialog = std::make_unique<FastFindDlg>(m_host);
    m_dialog->Show();
    EXPECT_EQ(Text(IDC_FIND_TEXT), "needle");
    EXPECT_EQ(Text(IDC_FIND_LOOKIN), m_folder.Path());
    HWND lookIn = Item(IDC_FIND_LOOKIN);
    ASSERT_EQ(::SendMessageA(lookIn, CB_GETCOUNT, 0, 0), 3);
    char item[MAX_PATH] = {};
    ::SendMessageA(lookIn, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, "Current File");
    ::SendMessageA(lookIn, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(std::string(item), m_folder.Path());
    EXPECT_TRUE(StartEnabled());
}

// The controls of the dialog, as placed in its client area.
std::vector<std::pair<HWND, RECT>> ChildPlaces(HWND dialog)
{
    std::vector<std::pair<HWND, RECT>> places;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
    {
        RECT rect = {};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        places.emplace_back(child, rect);
    }
    return places;
}

RECT PlaceOf(HWND dialog, int id)
{
    for (const auto& place : ChildPlaces(dialog))
        if (::GetDlgCtrlID(place.first) == id)
            return place.second;
    ADD_FAILURE() << "no control " << id;
    return RECT{};
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

// At its smallest size and at a large one: the controls never overlap and stay in
// the window, the labels sit beside their rows, the result list takes all the extra
// room, and the smallest size is what the layout needs.
TEST_F(FindInFilesTest, TheLayoutAtTheSmallestAndALargeSize)
{
    HWND dialog = *m_dialog;
    MINMAXINFO limits = {};
    ::SendMessageA(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // Dragged smaller than allowed, as the sizing border would be.
    ::SetWindowPos(dialog, nullptr, 0, 0, 50, 50, SWP_NOZORDER | SWP_NOMOVE);
    RECT window = {};
    ::GetWindowRect(dialog, &window);
    EXPECT_EQ(Width(window), limits.ptMinTrackSize.x);
    EXPECT_EQ(Height(window), limits.ptMinTrackSize.y);

    struct Layout
    {
        RECT client;
        RECT text, lookIn, count, start, check, display, list;
    };
    auto check = [dialog](const char* size)
    {
        Layout l = {};
        ::GetClientRect(dialog, &l.client);
        const auto places = ChildPlaces(dialog);
        for (size_t i = 0; i < places.size(); ++i)
        {
            const RECT& a = places[i].second;
            EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= l.client.right && a.bottom <= l.client.bottom)
                << size << ": control " << ::GetDlgCtrlID(places[i].first) << " inside the window";
            EXPECT_TRUE(Width(a) > 0 && Height(a) > 0)
                << size << ": control " << ::GetDlgCtrlID(places[i].first);
            for (size_t j = i + 1; j < places.size(); ++j)
            {
                RECT both = {};
                EXPECT_FALSE(::IntersectRect(&both, &a, &places[j].second))
                    << size << ": controls " << ::GetDlgCtrlID(places[i].first) << " and "
                    << ::GetDlgCtrlID(places[j].first) << " overlap";
            }
        }
        l.text = PlaceOf(dialog, IDC_FIND_TEXT);
        l.lookIn = PlaceOf(dialog, IDC_FIND_LOOKIN);
        l.count = PlaceOf(dialog, IDC_FIND_COUNT);
        l.start = PlaceOf(dialog, IDC_FIND_START);
        l.check = PlaceOf(dialog, IDC_FIND_MATCHCASE);
        l.display = PlaceOf(dialog, IDC_FIND_CURRENTFILE);
        l.list = PlaceOf(dialog, IDC_FIND_RESULTS);
        const RECT rows[3] = {l.text, l.lookIn, l.start};
        const int labels[3] = {IDC_FIND_TEXTLABEL, IDC_FIND_LOOKINLABEL, IDC_FIND_COUNTLABEL};
        for (int i = 0; i < 3; ++i)
        {
            const RECT label = PlaceOf(dialog, labels[i]);
            EXPECT_LE(std::abs((label.top + label.bottom) - (rows[i].top + rows[i].bottom)), 3)
                << size << ": label " << labels[i] << " beside its row";
            EXPECT_EQ(label.right + 6, l.text.left) << size << ": right-aligned";
        }
        // The text shares its row with the pattern's error, and the match-case box its
        // own with the regular-expression box.
        const RECT error = PlaceOf(dialog, IDC_FIND_PATTERNERROR);
        const RECT regex = PlaceOf(dialog, IDC_FIND_REGEX);
        EXPECT_EQ(error.left, l.text.right + 4) << size;
        EXPECT_EQ(error.top, l.text.top) << size;
        EXPECT_GT(regex.left, l.check.right) << size;
        EXPECT_EQ(regex.top, l.check.top) << size;
        for (const RECT& right : {error, l.lookIn, l.start, l.display})
            EXPECT_EQ(right.right, l.client.right - 6) << size;
        EXPECT_EQ(l.text.top, 6) << size;
        EXPECT_EQ(l.list.left, 6) << size;
        EXPECT_EQ(l.list.right, l.client.right - 6) << size;
        EXPECT_EQ(l.list.top, l.display.bottom + 4) << size;
        EXPECT_EQ(l.list.bottom, l.client.bottom - ::GetSystemMetrics(SM_CYHSCROLL)) << size;
        return l;
    };
    const Layout small = check("smallest");

    // The smallest size is the layout's minimum with the frame: the widest control
    // of the column (the current-file display) and the list at their template sizes.
    RECT display = {0, 0, 185, 13};
    RECT list = {0, 0, 83, 32};
    ::MapDialogRect(dialog, &display);
    ::MapDialogRect(dialog, &list);
    EXPECT_EQ(Width(small.display), Width(display));
    const int minWidth = small.text.left + Width(display) + 6;
    const int minHeight = small.display.bottom + 4 + Height(list) + ::GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(limits.ptMinTrackSize.x, minWidth + 2 * ::GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(limits.ptMinTrackSize.y,
              minHeight + ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME));

    ::SetWindowPos(dialog, nullptr, 0, 0, 1100, 900, SWP_NOZORDER | SWP_NOMOVE);
    const Layout large = check("large");
    const int wider = large.client.right - small.client.right;
    const int higher = large.client.bottom - small.client.bottom;
    ASSERT_GT(wider, 300);
    ASSERT_GT(higher, 300);
    EXPECT_EQ(Height(large.list), Height(small.list) + higher) << "all the extra height";
    EXPECT_EQ(Width(large.count), Width(small.count) + wider) << "the count text takes the width";
    for (const auto& same :
         {std::make_pair(small.text, large.text), std::make_pair(small.lookIn, large.lookIn),
          std::make_pair(small.start, large.start), std::make_pair(small.check, large.check),
          std::make_pair(small.display, large.display)})
    {
        EXPECT_EQ(same.first.top, same.second.top);
        EXPECT_EQ(Height(same.first), Height(same.second));
    }
    EXPECT_EQ(Width(large.check), Width(small.check)) << "the check box keeps its width";
    EXPECT_EQ(Width(large.start), Width(small.start)) << "the button keeps its width";
}

TEST_F(FindInFilesTest, StopEndsQuicklyAndKeepsTheRows)
{
    StartBusySearch();
    ASSERT_TRUE(FirstRowsListedWhileSearching());
    const double before = NowMs();
    Click(IDC_FIND_START);
    const double stopMs = NowMs() - before;
    EXPECT_LT(stopMs, 2000.0) << "the worker ends within a block";
    ASSERT_TRUE(PumpUntil([this] { return !m_dialog->IsSearching(); }, 30000));
    const int rows = RowCount();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, kBusyLines * kBusyWidth) << "stopped before the end";
    const std::string summary = Text(IDC_FIND_COUNT);
    EXPECT_EQ(summary.substr(0, summary.find(' ')), std::to_string(rows));
    EXPECT_NE(summary.find("(Searched: 1 files)."), std::string::npos) << summary;
    EXPECT_EQ(Row(rows - 1).substr(0, 9), "busy.log|") << "every kept row is complete";
}

// Escape as the user presses it: the dialog manager turns it into IDCANCEL.
TEST_F(FindInFilesTest, EscapeStopsASearchAndThenHides)
{
    StartBusySearch();
    ASSERT_TRUE(FirstRowsListedWhileSearching());
    const double before = NowMs();
    PressKey(::GetFocus(), VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([this] { return !m_dialog->IsSearching(); }, 30000));
    EXPECT_LT(NowMs() - before, 2000.0) << "the worker ends within a block";
    EXPECT_TRUE(m_dialog->IsWindowVisible()) << "the first Escape only stops";
    const int rows = RowCount();
    EXPECT_GT(rows, 0);
    const std::string summary = Text(IDC_FIND_COUNT);
    EXPECT_EQ(summary.substr(0, summary.find(' ')), std::to_string(rows)) << "counts the rows kept";
    EXPECT_NE(summary.find("(Searched: 1 files)."), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Stopped"), std::string::npos)
        << "stopped by the user, not the limit: " << summary;

    PressKey(::GetFocus(), VK_ESCAPE);
    EXPECT_FALSE(m_dialog->IsWindowVisible()) << "the second Escape hides";
    m_dialog->Show();
    EXPECT_EQ(RowCount(), rows);
    EXPECT_EQ(Text(IDC_FIND_COUNT), summary);
}

// More rows than a search may keep: 400,400 lines of 250 occurrences each pass the
// row limit at line 400,001, with about 100 MB of file and 110 MB of rows. The real
// limit, not a lowered one: it is reached in about 2 s here.
// Rows arriving by the million never hold the dialog up: the queue runs dry between
// the updates, so the user's input and the painting go on while the search runs,
// and the count grows in steps.
TEST_F(FindInFilesTest, TheDialogStaysResponsiveWhileManyRowsArrive)
{
    StartBusySearch();
    int updates = 0;
    std::string lastCount = Text(IDC_FIND_COUNT);
    const double deadline = NowMs() + 600000;
    while (m_dialog->IsSearching() && NowMs() < deadline)
    {
        // Returns only when the queue has run dry: while the search runs, not after it.
        PumpPending();
        const std::string count = Text(IDC_FIND_COUNT);
        if (m_dialog->IsSearching() && count != lastCount)
        {
            ++updates;
            lastCount = count;
        }
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    EXPECT_FALSE(m_dialog->IsSearching());
    EXPECT_GE(updates, 2) << "the queue runs dry and the count grows while the search runs";
}

TEST_F(FindInFilesTest, TheResultLimitEndsTheSearchAndSaysSo)
{
    const int lines = 400400;
    const int width = 250;
    WriteLinesOfA(m_folder.File("huge.log"), lines, width);
    const std::string summary = Search("a", m_folder.Path(), 600000);
    const std::string stopped = " Stopped: too many results to keep.";
    ASSERT_GT(summary.size(), stopped.size());
    EXPECT_EQ(summary.substr(summary.size() - stopped.size()), stopped) << summary;
    const uint64_t kept = FindResults::kRowLimit / width * width;
    EXPECT_EQ(static_cast<uint64_t>(RowCount()), kept);
    EXPECT_EQ(summary.substr(0, summary.find(' ')), std::to_string(kept));
}

TEST_F(FindInFilesTest, ClosingHidesAndKeepsTheRows)
{
    WriteTextFile(m_folder.File("a.log"), "x1\nx2\n");
    const std::string summary = Search("x", m_folder.Path());
    ::SendMessageA(*m_dialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_dialog->IsWindowVisible());
    m_dialog->Show();
    EXPECT_TRUE(m_dialog->IsWindowVisible());
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(Text(IDC_FIND_COUNT), summary);
    // Escape hides an idle dialog; OK never closes it.
    ::SendMessageA(*m_dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(m_dialog->IsWindowVisible());
    ::SendMessageA(*m_dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(m_dialog->IsWindowVisible());
    m_dialog->Show();

    // Closed while searching: the search stops, the rows so far stay.
    StartBusySearch();
    ASSERT_TRUE(FirstRowsListedWhileSearching());
    ::SendMessageA(*m_dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([this] { return !m_dialog->IsSearching(); }, 30000));
    m_dialog->Show();
    EXPECT_GT(RowCount(), 0);
    EXPECT_LT(RowCount(), kBusyLines * kBusyWidth) << "stopped before the end";
    EXPECT_NE(Text(IDC_FIND_COUNT).find(" lines (Searched: "), std::string::npos);
}

TEST_F(FindInFilesTest, ASearchWhileFilesAreWrittenAndDeleted)
{
    for (int i = 0; i < 20; ++i)
        WriteTextFile(m_folder.File("old" + std::to_string(i) + ".log"), "hit\nmiss\nhit\n");
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            for (int i = 0; !done; ++i)
            {
                const std::string name = m_folder.File("new" + std::to_string(i % 7) + ".log");
                WriteTextFile(name, std::string(i % 300, 'x') + "hit\n");
                ::DeleteFileA(m_folder.File("old" + std::to_string(i % 20) + ".log").c_str());
            }
        });
    for (int round = 0; round < 5; ++round)
    {
        const std::string summary = Search("hit", m_folder.Path());
        EXPECT_NE(summary.find(" lines (Searched: "), std::string::npos) << summary;
        EXPECT_EQ(summary.substr(0, summary.find(' ')), std::to_string(RowCount()));
    }
    done = true;
    writer.join();
}
// Without regard to case, letters fold as the user's locale says (the program sets
// it at start): under code page 1252 the capital and the small a with diaeresis match.
TEST_F(FindInFilesTest, CaseFoldsAsTheUsersLocale)
{
    const std::string old = ::setlocale(LC_ALL, nullptr);
    ::setlocale(LC_ALL, "");
    WriteTextFile(m_folder.File("a.log"), "\xC4rger\n\xE4rger\nArger\n");
    EXPECT_EQ(Search("\xE4RGER", m_folder.Path()), "2 on 2 lines (Searched: 1 files).");
    Click(IDC_FIND_MATCHCASE);
    EXPECT_EQ(Search("\xE4rger", m_folder.Path()), "1 on 1 lines (Searched: 1 files).");
    ::setlocale(LC_ALL, old.c_str());
}

// The rows of shared lines map back to their line; a search that would pass the
// limits is refused whole, and the rows kept so far stay readable.
TEST(FindResultsTest, RowsOfSharedLinesAndTheLimits)
{
    FindResults results;
    const uint32_t first = results.AddFile("a.log");
    const uint32_t second = results.AddFile("b.log");
    ASSERT_TRUE(results.Add(first, 7, "aaaa", 4, 3));
    ASSERT_TRUE(results.Add(second, 5000000000ull, "x", 1, 1));
    ASSERT_TRUE(results.Add(second, 5000000000ull, "x", 1, 1)) << "a long line shown twice";
    EXPECT_EQ(results.RowCount(), 5u);
    EXPECT_EQ(results.LineCount(), 2u);
    const struct
    {
        uint64_t row;
        const char* file;
        uint64_t line;
        const char* text;
    } expected[] = {{0, "a.log", 7, "aaaa"}, {2, "a.log", 7, "aaaa"}, {4, "b.log", 5000000000ull, "x"}};
    for (const auto& e : expected)
    {
        FindResults::Row row;
        ASSERT_TRUE(results.GetRow(e.row, &row));
        EXPECT_STREQ(row.file, e.file);
        EXPECT_EQ(row.line, e.line);
        EXPECT_EQ(std::string(row.text, row.length), e.text);
    }
    FindResults::Row row;
    EXPECT_FALSE(results.GetRow(5, &row));

    EXPECT_FALSE(results.Add(first, 8, "a", 1, FindResults::kRowLimit)) << "past the row limit";
    const std::string text(200, 't');
    size_t added = 0;
    while (results.Add(first, 9, text.c_str(), text.size(), 1))
        ++added;
    EXPECT_GT(added, 2000000u) << "millions of rows fit";
    EXPECT_LE(results.MemoryBytes(), FindResults::kMemoryLimit);
    EXPECT_EQ(results.RowCount(), 5u + added);
    results.Clear();
    EXPECT_EQ(results.RowCount(), 0u);
}
} // namespace

// Through the main window: the command creates the dialog, and Enter on the first
// result opens the file at its line in the real editor control.
namespace document_tests
{
TEST_F(DocumentTest, FindInFilesOpensTheFirstResultAtItsLine)
{
    OpenFrame();
    MakeLog("first.log", 50);
    std::string text;
    for (int i = 1; i <= 400; ++i)
        text += i == 321 ? "the needle is here\r\n" : "line " + std::to_string(i) + "\r\n";
    WriteTextFile(m_folder.File("second.log"), text);
    m_frame->SetLogFolder(m_folder.Path().c_str());
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_EDIT_FINDINFILES, 0), 0);
    HWND dialog = FindDialog("Find in Files");
    ASSERT_NE(dialog, nullptr);
    ::SetWindowTextA(::GetDlgItem(dialog, IDC_FIND_TEXT), "needle");
    ::SetWindowTextA(::GetDlgItem(dialog, IDC_FIND_LOOKIN), "Log Folder");
    ::SendMessageA(::GetDlgItem(dialog, IDC_FIND_START), BM_CLICK, 0, 0);
    HWND start = ::GetDlgItem(dialog, IDC_FIND_START);
    ASSERT_TRUE(PumpUntil([&] { return WindowText(start) == "Start"; }, 60000));
    EXPECT_EQ(WindowText(::GetDlgItem(dialog, IDC_FIND_COUNT)), "1 on 1 lines (Searched: 2 files).");
    PressKey(::GetDlgItem(dialog, IDC_FIND_RESULTS), VK_RETURN);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(ActiveTitle(), "second.log");
    EXPECT_EQ(Active()->GetEditor().GetLine(), 321);

    // The command shows the same dialog again after it was closed.
    ::SendMessageA(dialog, WM_CLOSE, 0, 0);
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_EDIT_FINDINFILES, 0), 0);
    EXPECT_EQ(FindDialog("Find in Files"), dialog);
}
} // namespace document_tests

namespace document_tests
{
// Resized large beside a document, with a few hundred results: the list takes all
// the room, the controls keep their places, the smallest size keeps them whole.
TEST_F(DocumentTest, TheDialogResizedLargeBesideADocument)
{
    OpenFrame();
    for (int file = 0; file < 4; ++file)
    {
        std::string text;
        for (int i = 1; i <= 400; ++i)
            text += "2008-11-03 10:00:" + std::to_string(10 + i % 50) + ",000 [" + std::to_string(i % 9) +
                    "]\t" +
                    (i % 5 == 0 ? "ERROR Reved.Db.Connection - timeout after 30 s, retrying"
                                : "INFO  Reved.NetInst.Setup - step done") +
                    "\r\n";
        WriteTextFile(m_folder.File("NetInst_" + std::to_string(file) + ".log"), text);
    }
    OpenAll({m_folder.File("NetInst_0.log")});
    ::SetWindowPos(*m_frame, nullptr, 0, 0, 620, 760, SWP_NOZORDER);
    m_frame->SetLogFolder(m_folder.Path().c_str());
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_EDIT_FINDINFILES, 0), 0);
    HWND dialog = FindDialog("Find in Files");
    ASSERT_NE(dialog, nullptr);
    ::SetWindowPos(dialog, nullptr, 620, 0, 660, 760, SWP_NOZORDER);
    ::SetWindowTextA(::GetDlgItem(dialog, IDC_FIND_TEXT), "timeout");
    ::SetWindowTextA(::GetDlgItem(dialog, IDC_FIND_LOOKIN), "Log Folder");
    HWND start = ::GetDlgItem(dialog, IDC_FIND_START);
    ::SendMessageA(start, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return WindowText(start) == "Start"; }, 60000));
    EXPECT_EQ(WindowText(::GetDlgItem(dialog, IDC_FIND_COUNT)), "320 on 320 lines (Searched: 4 files).");

    RECT client = {};
    ::GetClientRect(dialog, &client);
    auto place = [dialog](int id)
    {
        RECT rect = {};
        ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    const RECT list = place(IDC_FIND_RESULTS);
    EXPECT_EQ(list.left, 6);
    EXPECT_EQ(list.right, client.right - 6);
    EXPECT_EQ(list.bottom, client.bottom - ::GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(place(IDC_FIND_START).right, client.right - 6) << "the button at the right edge";
    EXPECT_EQ(place(IDC_FIND_PATTERNERROR).right, client.right - 6) << "beside the text, at the right edge";
    EXPECT_LT(place(IDC_FIND_TEXT).right, place(IDC_FIND_PATTERNERROR).left);
    EXPECT_LT(place(IDC_FIND_CURRENTFILE).bottom, list.top);
    EXPECT_LT(place(IDC_FIND_TEXTLABEL).right, place(IDC_FIND_TEXT).left);
    MINMAXINFO limits = {};
    ::SendMessageA(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_GT(limits.ptMinTrackSize.x, 300);
    EXPECT_GT(limits.ptMinTrackSize.y, 200);
    PumpFor(300);
    SaveScreenshot("find-in-files");
}
} // namespace document_tests
