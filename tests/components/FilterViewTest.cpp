// The filter view of brainchild.dll, driven as the host drives it: a filter set
// through EDM_SETFILTER on a real control in a window, what its rows then show
// (shown lines and markers of hidden runs, in the control's state and in pixels),
// the caret, Go To, bookmarks, copy, print and find over the filtered view, the
// jumps to errors and warnings, and a live file growing, cut short and rotated
// under a filter by a second process.
#include "brainchild/BrainchildMessages.h"
#include "brainchild/BrainchildResources.h"
#include "brainchild/EditorCommands.h"
#include "brainchild/EditorPrivate.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace testing_support;

namespace filter_view_test
{
struct Seen
{
    UINT code = 0;
    int line = 0;
    int building = -1;
    int percent = -1;
    int asked = 0;
    int shown = 0;
    int change = 0;
};

const char kParentClass[] = "QuilletTestFilterParent";

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_NOTIFY)
        return ::DefWindowProcA(window, message, wParam, lParam);
    auto* log = reinterpret_cast<std::vector<Seen>*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (log == nullptr || header == nullptr)
        return 0;
    Seen seen;
    seen.code = header->code;
    if (header->code == EDN_CARETPOS)
        seen.line = reinterpret_cast<const EditorCaretPosition*>(header)->line;
    else if (header->code == EDN_FILTER)
    {
        seen.building = reinterpret_cast<const EditorFilterProgress*>(header)->building;
        seen.percent = reinterpret_cast<const EditorFilterProgress*>(header)->percent;
    }
    else if (header->code == EDN_HIDDENLINE)
    {
        seen.asked = reinterpret_cast<const EditorHiddenLine*>(header)->asked;
        seen.shown = reinterpret_cast<const EditorHiddenLine*>(header)->shown;
    }
    else if (header->code == EDN_FILECHANGE)
        seen.change = reinterpret_cast<const EditorFileChange*>(header)->change;
    log->push_back(seen);
    return 0;
}

// A small log: lines 1 to 10 with levels and times, CR LF line ends.
const char kLog[] = "2008-11-03 10:00:00,001 [1] INFO  Reved.Setup - started\r\n"
                    "2008-11-03 10:00:01,002 [1] DEBUG Reved.Setup - reading settings\r\n"
                    "2008-11-03 10:00:02,003 [2] WARN  Reved.Net - slow answer\r\n"
                    "2008-11-03 10:00:03,004 [2] INFO  Reved.Net - connected\r\n"
                    "2008-11-03 10:00:04,005 [3] ERROR Reved.Db - query failed\r\n"
                    "   at Reved.Db.Query()\r\n"
                    "2008-11-03 10:00:05,006 [3] INFO  Reved.Db - retry\r\n"
                    "2008-11-03 10:00:06,007 [1] FATAL Reved.Setup - giving up\r\n"
                    "2008-11-03 10:00:07,008 [1] INFO  Reved.Setup - stopped\r\n"
                    "2008-11-03 10:00:08,009 [4] WARN  Reved.Net - late\r\n";

struct RuleText
{
    const char* text;
    int flags;
};

std::string ClipboardText()
{
    std::string text;
    if (!::OpenClipboard(nullptr))
        return "(no clipboard)";
    HANDLE data = ::GetClipboardData(CF_TEXT);
    if (data != nullptr)
    {
        const char* bytes = static_cast<const char*>(::GlobalLock(data));
        if (bytes != nullptr)
            text = bytes;
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// The rows of text a metafile holds, each ended by "|".
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto* rows = reinterpret_cast<std::vector<std::pair<int, std::string>>*>(data);
    if (record->iType != EMR_EXTTEXTOUTA && record->iType != EMR_EXTTEXTOUTW)
        return 1;
    const auto* out = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
    const char* base = reinterpret_cast<const char*>(record) + out->emrtext.offString;
    std::string piece;
    for (DWORD i = 0; i < out->emrtext.nChars; ++i)
        piece += record->iType == EMR_EXTTEXTOUTW ? static_cast<char>(reinterpret_cast<const WCHAR*>(base)[i])
                                                  : base[i];
    const int y = out->emrtext.ptlReference.y;
    if (!rows->empty() && rows->back().first == y)
        rows->back().second += piece;
    else
        rows->push_back({y, piece});
    return 1;
}
// Answers the Go To dialog with line 3, as a user would; *answered when it did.
DWORD WINAPI AnswerGoTo(void* answered)
{
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 15000; ::Sleep(10))
    {
        HWND dialog = FindDialog("Go To Line");
        if (dialog == nullptr || !::IsWindowEnabled(dialog))
            continue;
        ::SendMessageA(::GetDlgItem(dialog, IDC_BC_GOTOLINE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("3"));
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
        *static_cast<bool*>(answered) = true;
        return 0;
    }
    return 1;
}
} // namespace filter_view_test

using namespace filter_view_test;

class FilterViewTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = ParentProc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kParentClass;
        ::RegisterClassExA(&windowClass);
        // Shared by the suite: Wine is slow to destroy a top-level window without a window manager.
        s_parent = ::CreateWindowExA(0, kParentClass, "Filter test", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                     nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }

    static void TearDownTestSuite()
    {
        if (s_parent != nullptr)
            ::DestroyWindow(s_parent);
        s_parent = nullptr;
        PumpPending();
    }

    void SetUp() override
    {
        ASSERT_NE(s_parent, nullptr);
        m_library = ::LoadLibraryA((ProgramFolder() + "brainchild.dll").c_str());
        ASSERT_NE(m_library, nullptr);
        ::SetWindowLongPtrA(s_parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_seen));
        m_editor =
            ::CreateWindowExA(0, BRAINCHILD_CLASSNAME, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0,
                              0, 600, 400, s_parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_editor, nullptr);
        ::SetFocus(m_editor);
        PumpPending();
    }

    void TearDown() override
    {
        if (m_editor != nullptr)
            ::DestroyWindow(m_editor);
        ::SetWindowLongPtrA(s_parent, GWLP_USERDATA, 0);
        PumpPending();
        if (m_library != nullptr)
            ::FreeLibrary(m_library);
    }

    std::string WriteFile(const std::string& name, const std::string& content)
    {
        const std::string path = m_folder.File(name);
        EXPECT_TRUE(WriteTextFile(path, content)) << path;
        return path;
    }

    LRESULT Load(const std::string& path)
    {
        return ::SendMessageA(m_editor, EDM_LOADFILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
    }

    LRESULT SetFilter(const std::vector<RuleText>& texts, int level = EDFL_ALL, int context = 0)
    {
        std::vector<EditorFilterRule> rules;
        for (const RuleText& text : texts)
            rules.push_back(EditorFilterRule{text.text, text.flags});
        EditorFilter filter = {static_cast<int>(rules.size()), rules.data(), level, context};
        return ::SendMessageA(m_editor, EDM_SETFILTER, 0, reinterpret_cast<LPARAM>(&filter));
    }

    EditorFilterState State()
    {
        EditorFilterState state = {};
        EXPECT_NE(::SendMessageA(m_editor, EDM_GETFILTERSTATE, 0, reinterpret_cast<LPARAM>(&state)), 0);
        return state;
    }

    // Until the filter has worked through the text and the view has taken it in.
    bool WaitBuilt(DWORD timeoutMs = 30000)
    {
        return PumpUntil(
            [&]
            {
                const Seen* last = Last(EDN_FILTER);
                return State().building == 0 && last != nullptr && last->building == 0;
            },
            timeoutMs);
    }

    // The rows from the top of the view: a line as its file line number, a marker
    // as the number of lines it hides in brackets.
    std::vector<std::string> ViewRows(int most = 40)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < most; ++i)
        {
            PrivateViewRow row = {};
            const LRESULT kind = ::SendMessageA(m_editor, EDM_PRIVATE_VIEWROW, static_cast<WPARAM>(i),
                                                reinterpret_cast<LPARAM>(&row));
            if (kind == 0)
                break;
            rows.push_back(kind == PRIVATE_ROW_MARKER ? "[" + std::to_string(row.count) + "]"
                                                      : std::to_string(row.line + 1));
        }
        return rows;
    }

    std::string RowText(int row)
    {
        PrivateViewRow found = {};
        ::SendMessageA(m_editor, EDM_PRIVATE_VIEWROW, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&found));
        return found.text;
    }

    LRESULT Execute(int command)
    {
        return ::SendMessageA(m_editor, EDM_EXECUTE, static_cast<WPARAM>(command), 0);
    }

    const Seen* Last(UINT code) const
    {
        for (auto it = m_seen.rbegin(); it != m_seen.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }

    int CaretLine() const
    {
        const Seen* caret = Last(EDN_CARETPOS);
        return caret != nullptr ? caret->line : 0;
    }

    void PressKey(WORD key, bool shift = false, bool ctrl = false)
    {
        SendKey(m_editor, key, {shift, ctrl, false});
    }

    int RowHeight()
    {
        // The caret is one row high. (EDM_GOTOLINE would show a hidden first line.)
        Execute(EditorCommand::CaretHome);
        POINT first = {};
        ::GetCaretPos(&first);
        Execute(EditorCommand::CaretDown);
        POINT second = {};
        ::GetCaretPos(&second);
        return second.y - first.y;
    }

    std::string Copied()
    {
        ::OpenClipboard(nullptr);
        ::EmptyClipboard();
        ::CloseClipboard();
        Execute(EditorCommand::ClipCopy);
        return ClipboardText();
    }

    static DWORD RunWriter(const std::string& arguments)
    {
        ChildProcess process;
        if (!process.Start("log_writer.exe", arguments) || !process.WaitExit(60000))
            return static_cast<DWORD>(-1);
        return process.ExitCode();
    }
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

    static HWND s_parent;
    HMODULE m_library = nullptr;
    ScopedTempDir m_folder{"fv"};
    HWND m_editor = nullptr;
    std::vector<Seen> m_seen;
};

HWND FilterViewTest::s_parent = nullptr;

using Rows = std::vector<std::string>;

// Each rule set shows its lines, with one marker for each run of hidden lines, and
// the state tells the lines shown of the file's.
TEST_F(FilterViewTest, RulesShowTheirLinesAndMarkTheHiddenRuns)
{
    struct Case
    {
        const char* name;
        std::vector<RuleText> rules;
        int level;
        int context;
        Rows rows;
    };
    const Case cases[] = {
        {"exclude",
         {{"INFO", EDFR_EXCLUDE}},
         EDFL_ALL,
         0,
         {"[1]", "2", "3", "[1]", "5", "6", "[1]", "8", "[1]", "10"}},
        {"include", {{"reved.net", 0}}, EDFL_ALL, 0, {"[2]", "3", "4", "[5]", "10"}},
        {"include with case", {{"reved.net", EDFR_MATCHCASE}}, EDFL_ALL, 0, {"[10]"}},
        {"include and exclude",
         {{"Reved.Setup", 0}, {"giving", EDFR_EXCLUDE}},
         EDFL_ALL,
         0,
         {"1", "2", "[6]", "9", "[1]"}},
        {"switched-off rule",
         {{"Reved.Net", EDFR_OFF}, {"INFO", EDFR_EXCLUDE}},
         EDFL_ALL,
         0,
         {"[1]", "2", "3", "[1]", "5", "6", "[1]", "8", "[1]", "10"}},
        {"errors", {}, EDFL_ERRORS, 0, {"[4]", "5", "[2]", "8", "[2]"}},
        {"warnings with context",
         {},
         EDFL_WARNINGS,
         1,
         {"[1]", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"context at the ends",
         {{"started", 0}, {"late", 0}},
         EDFL_ALL,
         2,
         {"1", "2", "3", "[4]", "8", "9", "10"}},
        {"regular expression",
         {{"- (slow|query|late)\\b", EDFR_REGEX}},
         EDFL_ALL,
         0,
         {"[2]", "3", "[1]", "5", "[4]", "10"}},
        {"regular expression, case ignored",
         {{"- (SLOW|LATE)", EDFR_REGEX}},
         EDFL_ALL,
         0,
         {"[2]", "3", "[6]", "10"}},
        {"regular expression with case",
         {{"- (SLOW|LATE)", EDFR_REGEX | EDFR_MATCHCASE}},
         EDFL_ALL,
         0,
         {"[10]"}},
        {"regular expression excluded",
         {{"^\\d{4}-", EDFR_REGEX | EDFR_EXCLUDE}},
         EDFL_ALL,
         0,
         {"[5]", "6", "[4]"}},
        {"hides everything", {{"no such text", 0}}, EDFL_ALL, 3, {"[10]"}},
        {"hides nothing",
         {{"no such text", EDFR_EXCLUDE}},
         EDFL_ALL,
         0,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    ASSERT_NE(Load(WriteFile("rules.log", kLog)), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_seen.clear();
        ASSERT_EQ(SetFilter(c.rules, c.level, c.context), 0);
        ASSERT_TRUE(WaitBuilt());
        EXPECT_EQ(ViewRows(), c.rows);
        size_t shown = 0;
        for (const std::string& row : c.rows)
            shown += row[0] == '[' ? 0 : 1;
        const EditorFilterState state = State();
        EXPECT_EQ(state.active, 1);
        EXPECT_EQ(state.shownLines, shown);
        EXPECT_EQ(state.totalLines, 10u);
        EXPECT_EQ(state.badRule, -1);
        EXPECT_EQ(::SendMessageA(m_editor, EDM_GETLINECOUNT, 0, 0), 10) << "the file's lines";
    }
    // No rule and every level: no filter.
    ASSERT_EQ(SetFilter({}), 0);
    EXPECT_EQ(ViewRows(), (Rows{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(State().active, 0);
}

// A rule that cannot be used is named, with the engine's reason, and changes nothing.
TEST_F(FilterViewTest, ARuleThatCannotBeUsedChangesNothing)
{
    ASSERT_NE(Load(WriteFile("bad.log", kLog)), 0);
    ASSERT_EQ(SetFilter({{"Reved.Net", 0}}), 0);
    ASSERT_TRUE(WaitBuilt());
    const Rows before = ViewRows();
    EXPECT_EQ(SetFilter({{"INFO", EDFR_EXCLUDE}, {"(unclosed", EDFR_REGEX}}), 2);
    const EditorFilterState state = State();
    EXPECT_EQ(state.badRule, 1);
    EXPECT_NE(state.error[0], '\0');
    EXPECT_EQ(state.errorOffset, 9) << "the end of the pattern, where the parenthesis is missing";
    EXPECT_EQ(ViewRows(), before);
    EXPECT_EQ(state.active, 1);
}

// A marker is a thin band apart from the text, telling how many lines it hides and
// their times; a click or Enter on it shows them.
TEST_F(FilterViewTest, MarkersAreThinBandsThatShowTheirLinesWhenClickedOrEntered)
{
    ASSERT_NE(Load(WriteFile("markers.log", kLog)), 0);
    ASSERT_EQ(SetFilter({}, EDFL_ERRORS), 0);
    ASSERT_TRUE(WaitBuilt());
    ASSERT_EQ(ViewRows(), (Rows{"[4]", "5", "[2]", "8", "[2]"}));
    EXPECT_EQ(RowText(0), "... 4 lines hidden, 2008-11-03 10:00:00,001 to 2008-11-03 10:00:03,004 ...");
    EXPECT_EQ(RowText(2), "... 2 lines hidden ...") << "the run's first line has no time";

    const int height = RowHeight();
    ASSERT_GT(height, 0);
    RECT client;
    ::GetClientRect(m_editor, &client);
    auto canvas = PrintClient(m_editor, RGB(128, 128, 128));
    auto band = [](int r, int g, int b) { return r == 232 && g == 232 && b == 236; };
    const RECT markerRow = {30, 0, client.right, height};
    const RECT textRow = {0, height, client.right, 2 * height};
    const int bandPixels = canvas->CountWhere(markerRow, band);
    EXPECT_GT(bandPixels, 0) << "the marker's band";
    EXPECT_LT(bandPixels, (client.right - 30) * height) << "thinner than its row";
    EXPECT_EQ(canvas->CountWhere(textRow, band), 0) << "a line of text has no band";

    // Click on the first marker: its four lines come back.
    const LPARAM point = MAKELPARAM(100, height / 2);
    ::SendMessageA(m_editor, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageA(m_editor, WM_LBUTTONUP, 0, point);
    EXPECT_EQ(ViewRows(), (Rows{"1", "2", "3", "4", "5", "[2]", "8", "[2]"}));
    EXPECT_EQ(CaretLine(), 1);
    // Enter on the second.
    ::SendMessageA(m_editor, EDM_GOTOLINE, 5, 0);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    EXPECT_EQ(ViewRows(), (Rows{"1", "2", "3", "4", "5", "6", "7", "8", "[2]"}));
    EXPECT_EQ(CaretLine(), 6);
    EXPECT_EQ(State().shownLines, 8u);
}

// The caret walks the rows but speaks of file lines; EDM_GOTOLINE shows a hidden
// line; the Go To dialog goes to the nearest shown line and says so; the filter's
// switch keeps the caret on its file line.
TEST_F(FilterViewTest, CaretGoToAndTheSwitchKeepFileLines)
{
    ASSERT_NE(Load(WriteFile("caret.log", kLog)), 0);
    ASSERT_EQ(SetFilter({}, EDFL_ERRORS), 0);
    ASSERT_TRUE(WaitBuilt());
    ::SendMessageA(m_editor, EDM_GOTOLINE, 5, 0);
    EXPECT_EQ(CaretLine(), 5);
    PressKey(VK_DOWN); // the marker of lines 6 and 7
    PressKey(VK_DOWN);
    EXPECT_EQ(CaretLine(), 8);
    PressKey(VK_UP);
    PressKey(VK_UP);
    EXPECT_EQ(CaretLine(), 5);

    // The switch (F9): every line, the caret on line 5 still; and back.
    PressKey(VK_F9);
    EXPECT_EQ(ViewRows().size(), 10u);
    EXPECT_EQ(State().active, 0);
    EXPECT_EQ(CaretLine(), 5);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN); // line 8
    ASSERT_EQ(::SendMessageA(m_editor, EDM_ENABLEFILTER, 1, 0), TRUE);
    EXPECT_EQ(State().active, 1);
    EXPECT_EQ(CaretLine(), 8);
    EXPECT_EQ(ViewRows(), (Rows{"[4]", "5", "[2]", "8", "[2]"}));

    // The Go To dialog to hidden line 3: the nearest shown line, 5, and the host hears.
    bool answered = false;
    HANDLE thread = ::CreateThread(nullptr, 0, AnswerGoTo, &answered, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    Execute(EditorCommand::DialogGoto);
    ::WaitForSingleObject(thread, 20000);
    ::CloseHandle(thread);
    ASSERT_TRUE(answered);
    EXPECT_EQ(CaretLine(), 5);
    const Seen* hidden = Last(EDN_HIDDENLINE);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->asked, 3);
    EXPECT_EQ(hidden->shown, 5);
    EXPECT_EQ(ViewRows(), (Rows{"[4]", "5", "[2]", "8", "[2]"})) << "the dialog shows no hidden line";

    // EDM_GOTOLINE (a Find in Files result) shows the hidden line it goes to.
    ::SendMessageA(m_editor, EDM_GOTOLINE, 3, 0);
    EXPECT_EQ(CaretLine(), 3);
    EXPECT_EQ(ViewRows(), (Rows{"[2]", "3", "[1]", "5", "[2]", "8", "[2]"}));
}

// Bookmarks belong to file lines, whichever rows show them; a jump to a hidden one shows it.
TEST_F(FilterViewTest, BookmarksStayOnTheirFileLines)
{
    ASSERT_NE(Load(WriteFile("marks.log", kLog)), 0);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 4, 0);
    Execute(EditorCommand::BookmarkToggle);
    ASSERT_EQ(SetFilter({}, EDFL_ERRORS), 0);
    ASSERT_TRUE(WaitBuilt());
    ::SendMessageA(m_editor, EDM_GOTOLINE, 8, 0);
    Execute(EditorCommand::BookmarkToggle);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 5, 0);
    ASSERT_NE(Execute(EditorCommand::BookmarkGotoNext), 0);
    EXPECT_EQ(CaretLine(), 8);
    ASSERT_NE(Execute(EditorCommand::BookmarkGotoNext), 0); // wraps to the hidden line 4
    EXPECT_EQ(CaretLine(), 4);
    EXPECT_EQ(ViewRows(), (Rows{"[3]", "4", "5", "[2]", "8", "[2]"}));
    ::SendMessageA(m_editor, EDM_ENABLEFILTER, 0, 0);
    ASSERT_NE(Execute(EditorCommand::BookmarkGotoNext), 0);
    EXPECT_EQ(CaretLine(), 8);
}

// Copy and print take the shown lines; find looks in the shown lines alone.
TEST_F(FilterViewTest, CopyPrintAndFindTakeTheShownLines)
{
    ASSERT_NE(Load(WriteFile("copy.log", kLog)), 0);
    ASSERT_EQ(SetFilter({{"INFO", EDFR_EXCLUDE}, {"Reved.Db.Query", EDFR_EXCLUDE}}), 0);
    ASSERT_TRUE(WaitBuilt());
    std::vector<std::string> lines;
    std::istringstream all(kLog);
    for (std::string line; std::getline(all, line);)
        lines.push_back(line.substr(0, line.size() - 1));
    const std::string shown =
        lines[1] + "\r\n" + lines[2] + "\r\n" + lines[4] + "\r\n" + lines[7] + "\r\n" + lines[9];
    Execute(EditorCommand::MarkAll);
    EXPECT_EQ(Copied(), shown);
    // From the middle of a shown line across a marker.
    ::SendMessageA(m_editor, EDM_GOTOLINE, 5, 0);
    for (int i = 0; i < 2; ++i)
        PressKey(VK_DOWN, true);
    EXPECT_EQ(Copied(), lines[4] + "\r\n");

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, screen);
    PrivatePageRequest request = {dc, {50, 60, 650, 900}, 0, 0};
    EXPECT_EQ(::SendMessageA(m_editor, EDM_PRIVATE_RENDERPAGE, 0, reinterpret_cast<LPARAM>(&request)), 1);
    HENHMETAFILE metafile = ::CloseEnhMetaFile(dc);
    std::vector<std::pair<int, std::string>> printed;
    ::EnumEnhMetaFile(nullptr, metafile, CollectText, &printed, nullptr);
    ::DeleteEnhMetaFile(metafile);
    std::string printedText;
    for (const auto& row : printed)
        printedText += row.second + "|";
    EXPECT_EQ(printedText,
              lines[1] + "|" + lines[2] + "|" + lines[4] + "|" + lines[7] + "|" + lines[9] + "|");

    ::SendMessageA(m_editor, EDM_GOTOLINE, 1, 0);
    EXPECT_EQ(::SendMessageA(m_editor, EDM_PRIVATE_FIND, 0, reinterpret_cast<LPARAM>("connected")), 0)
        << "line 4 is hidden";
    EXPECT_EQ(::SendMessageA(m_editor, EDM_PRIVATE_FIND, 0, reinterpret_cast<LPARAM>("Reved.Db")), 1);
    EXPECT_EQ(CaretLine(), 5) << "line 5, not the hidden line 6 or 7";
    EXPECT_EQ(::SendMessageA(m_editor, EDM_PRIVATE_FIND, 0, reinterpret_cast<LPARAM>("Reved.Db")), 1);
    EXPECT_EQ(CaretLine(), 5) << "round again to line 5: 6 and 7 are hidden";
}

// F8 and Shift+F8 go to the next and previous error, Ctrl+F8 and Shift+Ctrl+F8 to
// warnings, whether the filter shows those lines or not.
TEST_F(FilterViewTest, ErrorsAndWarningsAreReachedFilteredOrNot)
{
    ASSERT_NE(Load(WriteFile("levels.log", kLog)), 0);
    ASSERT_EQ(SetFilter({{"Reved.Setup", 0}}), 0);
    ASSERT_TRUE(WaitBuilt());
    ASSERT_EQ(ViewRows(), (Rows{"1", "2", "[5]", "8", "9", "[1]"}));
    ::SendMessageA(m_editor, EDM_GOTOLINE, 1, 0);
    struct Step
    {
        WORD key;
        bool shift;
        bool ctrl;
        int line;
    };
    const Step steps[] = {
        {VK_F8, false, false, 5}, {VK_F8, false, false, 8}, {VK_F8, false, false, 8},
        {VK_F8, true, false, 5},  {VK_F8, false, true, 10}, {VK_F8, true, true, 3},
    };
    for (const Step& step : steps)
    {
        PressKey(step.key, step.shift, step.ctrl);
        EXPECT_EQ(CaretLine(), step.line)
            << (step.shift ? "Shift+" : "") << (step.ctrl ? "Ctrl+" : "") << "F8";
    }
    EXPECT_EQ(ViewRows(), (Rows{"1", "2", "3", "[1]", "5", "[2]", "8", "9", "10"}))
        << "the lines gone to are shown";
}

// Page Down moves a screen of rows; the view follows the end to the last shown line.
TEST_F(FilterViewTest, PagesAreScreensOfRows)
{
    std::string text;
    for (int i = 1; i <= 600; ++i)
        text += "line " + std::to_string(i) + (i % 3 == 0 ? " keep" : "") + "\r\n";
    ASSERT_NE(Load(WriteFile("pages.log", text)), 0);
    ASSERT_EQ(SetFilter({{"keep", 0}}), 0);
    ASSERT_TRUE(WaitBuilt());
    const int height = RowHeight();
    RECT client;
    ::GetClientRect(m_editor, &client);
    const int page = client.bottom / height;
    ::SendMessageA(m_editor, EDM_GOTOLINE, 3, 0); // row 1: [2], 3, [2], 6, ...
    PressKey(VK_NEXT);
    // Every second row is a line, from line 3 on row 1: row 1 + page.
    const int row = 1 + page;
    EXPECT_EQ(CaretLine(), row % 2 == 1 ? (row + 1) / 2 * 3 : (row / 2) * 3 + 1) << page;
    PressKey(VK_END, false, true);
    EXPECT_EQ(CaretLine(), 600);
    EXPECT_NE(::SendMessageA(m_editor, EDM_ISFOLLOWINGEND, 0, 0), 0);
}

// A live file under a filter: new lines are filtered as they arrive and the view
// follows the last shown line; a file cut short and a rotated one are filtered anew.
TEST_F(FilterViewTest, ALiveFileIsFilteredAsItGrowsIsCutShortAndRotated)
{
    const std::string path = m_folder.File("live.log");
    const std::string old = m_folder.File("live.log.1");
    ASSERT_EQ(RunWriter("create " + Quoted(path) + " 20 1"), 0u); // "line 1" .. "line 20"
    ASSERT_NE(Load(path), 0);
    ASSERT_EQ(SetFilter({{"5", 0}}), 0);
    ASSERT_TRUE(WaitBuilt());
    ASSERT_EQ(ViewRows(), (Rows{"[4]", "5", "[9]", "15", "[5]"}));
    PressKey(VK_END, false, true);
    EXPECT_EQ(CaretLine(), 16) << "the marker of the last hidden lines";
    EXPECT_NE(::SendMessageA(m_editor, EDM_ISFOLLOWINGEND, 0, 0), 0);

    // Lines 21 to 60 arrive: 25, 35, 45 and 50 to 59 pass, and the view follows to 59.
    ASSERT_EQ(RunWriter("append " + Quoted(path) + " 40 21"), 0u);
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            const EditorFilterState state = State();
            return state.totalLines == 60 && state.shownLines == 15 && state.building == 0 &&
                   CaretLine() == 59;
        }))
        << State().totalLines << " lines, " << State().shownLines << " shown, caret on " << CaretLine();
    const Rows grown = ViewRows();
    ASSERT_GE(grown.size(), 2u);
    EXPECT_EQ(grown[grown.size() - 2], "59");
    EXPECT_EQ(grown.back(), "[1]");

    // Cut short to lines 1 to 15 ("line 1" to "line 9" are 8 bytes, the others 9).
    const size_t cutEvents = m_seen.size();
    ASSERT_EQ(RunWriter("truncate " + Quoted(path) + " " + std::to_string(72 + 9 * 6)), 0u);
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            bool reloaded = false;
            for (size_t i = cutEvents; i < m_seen.size(); ++i)
                reloaded =
                    reloaded || (m_seen[i].code == EDN_FILECHANGE && m_seen[i].change == EDFC_RELOADED);
            return reloaded && State().building == 0 && State().totalLines == 15;
        }));
    ::SendMessageA(m_editor, EDM_GOTOLINE, 5, 0);
    EXPECT_EQ(ViewRows(), (Rows{"[4]", "5", "[9]", "15"}));
    EXPECT_EQ(State().shownLines, 2u);

    // Rotated: a new file of lines 150 to 161 under the name; 160 and 161 are hidden.
    const size_t rotateEvents = m_seen.size();
    ASSERT_EQ(RunWriter("rename " + Quoted(path) + " " + Quoted(old)), 0u);
    ASSERT_EQ(RunWriter("create " + Quoted(path) + " 12 150"), 0u);
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            bool reloaded = false;
            for (size_t i = rotateEvents; i < m_seen.size(); ++i)
                reloaded =
                    reloaded || (m_seen[i].code == EDN_FILECHANGE && m_seen[i].change == EDFC_RELOADED);
            return reloaded && State().building == 0 && State().totalLines == 12;
        }));
    ::SendMessageA(m_editor, EDM_GOTOLINE, 1, 0);
    EXPECT_EQ(ViewRows(), (Rows{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "[2]"}));
    EXPECT_TRUE(::DeleteFileA(old.c_str())) << "the rotated file is not held";
}
