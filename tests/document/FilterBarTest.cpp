// The filter bar of a document, driven as a user drives it: shown and hidden from the
// View menu, keys, rules typed and added, the progress it shows, and what the
// settings keep.
#include "tests/document/FilterBarFixture.h"

namespace document_tests
{
// View > Filter Bar shows the bar above the text of the active document only, checks
// the item for that document, puts the focus in the bar's text and gives it back.
TEST_F(FilterBarTest, ViewFilterBarShowsAndHidesTheBarOfTheActiveDocument)
{
    OpenFrame();
    ScopedAccelerators keys(*m_frame);
    HMENU menu = m_frame->GetMainMenu().GetHandle();
    EXPECT_FALSE(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).enabled) << "no document";
    OpenAll({MakeLog("first.log", 20), MakeLog("second.log", 20)});
    BCChildWnd* second = Active();
    BCChildWnd* first = m_frame->GetDocuments()[0];
    EXPECT_EQ(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).text, "Filter &Bar\tCtrl+B");
    EXPECT_TRUE(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).enabled);
    EXPECT_FALSE(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).checked);
    EXPECT_FALSE(second->GetFilterBar().IsWindowVisible());

    auto controlTop = [&](BCChildWnd* document)
    {
        RECT rect;
        ::GetWindowRect(Control(document), &rect);
        ::MapWindowPoints(nullptr, *document, reinterpret_cast<POINT*>(&rect), 2);
        return rect.top;
    };
    auto controlBottom = [&](BCChildWnd* document)
    {
        RECT rect;
        ::GetWindowRect(Control(document), &rect);
        ::MapWindowPoints(nullptr, *document, reinterpret_cast<POINT*>(&rect), 2);
        return rect.bottom;
    };
    RECT inside;
    second->GetClientRect(&inside);
    EXPECT_EQ(controlTop(second), 0);

    // Ctrl+B with the focus in the text.
    PressKey(Control(second), 'B', {false, true});
    PumpPending();
    CFilterBar& bar = second->GetFilterBar();
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_TRUE(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).checked);
    RECT barRect;
    ::GetWindowRect(bar, &barRect);
    ::MapWindowPoints(nullptr, *second, reinterpret_cast<POINT*>(&barRect), 2);
    EXPECT_EQ(barRect.top, 0);
    EXPECT_EQ(barRect.right - barRect.left, inside.right);
    EXPECT_GT(bar.GetHeight(), 40);
    EXPECT_EQ(controlTop(second), bar.GetHeight()) << "the text starts below the bar";
    EXPECT_EQ(controlBottom(second), inside.bottom);
    EXPECT_EQ(::GetFocus(), TextBox());
    // Every control of the bar lies inside it.
    for (UINT id = IDC_FILTERBAR_TEXT; id <= IDC_FILTERBAR_APPLYTONEW; ++id)
    {
        RECT control;
        ASSERT_NE(Item(id), nullptr) << id;
        ::GetWindowRect(Item(id), &control);
        ::MapWindowPoints(nullptr, bar, reinterpret_cast<POINT*>(&control), 2);
        // Combo boxes count their lists.
        if (id != IDC_FILTERBAR_TEXT && id != IDC_FILTERBAR_LEVEL)
        {
            EXPECT_LE(control.bottom, bar.GetHeight()) << id;
        }
        EXPECT_GE(control.top, 0) << id;
    }

    // The other document has its own bar, hidden.
    m_frame->SendMessage(WM_COMMAND, IDM_WINDOW_NEXTTAB);
    ASSERT_EQ(Active(), first);
    EXPECT_FALSE(first->GetFilterBar().IsWindowVisible());
    EXPECT_FALSE(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).checked);
    EXPECT_EQ(controlTop(first), 0);
    m_frame->SendMessage(WM_COMMAND, IDM_WINDOW_NEXTTAB);
    ASSERT_EQ(Active(), second);
    EXPECT_TRUE(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).checked);

    // The menu item again: the bar goes, the text fills the window and has the focus.
    bar.FocusText();
    m_frame->SendMessage(WM_COMMAND, IDM_VIEW_FILTERBAR);
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_FALSE(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).checked);
    EXPECT_EQ(controlTop(second), 0);
    EXPECT_EQ(::GetFocus(), Control(second));

    // Without documents the item is grayed and unchecked.
    ShowBar();
    m_frame->SendMessage(WM_COMMAND, IDM_FILE_CLOSEALL);
    PumpPending();
    EXPECT_FALSE(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).enabled);
    EXPECT_FALSE(GetMenuItemState(menu, IDM_VIEW_FILTERBAR).checked);
}

// Tab goes round the bar and back to the text, Escape comes back to the text (and
// from there to the document), Enter in the text adds an Include rule.
TEST_F(FilterBarTest, KeysMoveThroughTheBarAndEnterAddsAnIncludeRule)
{
    OpenFrame();
    ScopedAccelerators keys(*m_frame);
    OpenAll({MakeLog("keys.log", 20)});
    ShowBar();
    ASSERT_EQ(::GetFocus(), TextBox());

    const UINT order[] = {IDC_FILTERBAR_REGEX,   IDC_FILTERBAR_MATCHCASE, IDC_FILTERBAR_INCLUDE,
                          IDC_FILTERBAR_EXCLUDE, IDC_FILTERBAR_LEVEL,     IDC_FILTERBAR_CONTEXT,
                          IDC_FILTERBAR_RULES,   IDC_FILTERBAR_REMOVE,    IDC_FILTERBAR_APPLYTONEW};
    for (UINT id : order)
    {
        PressKey(::GetFocus(), VK_TAB);
        EXPECT_EQ(::GetFocus(), Item(id)) << "Tab to " << id;
    }
    PressKey(::GetFocus(), VK_TAB);
    EXPECT_EQ(::GetFocus(), TextBox()) << "round to the text";
    PressKey(::GetFocus(), VK_TAB, {true, false});
    EXPECT_EQ(::GetFocus(), Item(IDC_FILTERBAR_APPLYTONEW)) << "Shift+Tab goes back";

    ::SetFocus(Item(IDC_FILTERBAR_LEVEL));
    PressKey(::GetFocus(), VK_ESCAPE);
    EXPECT_EQ(::GetFocus(), TextBox());

    Type(TextBox(), "line 1");
    PressKey(TextBox(), VK_RETURN);
    EXPECT_EQ(ListedRules(), "[x] line 1 (Include)\n");
    EXPECT_EQ(WindowText(Item(IDC_FILTERBAR_TEXT)), "") << "the text box is ready for the next rule";
    EXPECT_EQ(::GetFocus(), TextBox());
    // Enter with nothing typed adds nothing.
    PressKey(TextBox(), VK_RETURN);
    EXPECT_EQ(ListedRules(), "[x] line 1 (Include)\n");

    PressKey(TextBox(), VK_ESCAPE);
    EXPECT_EQ(::GetFocus(), Control(Active())) << "Escape in the text goes back to the document";
}

// A rule the control cannot use is not added: the reason stands beside the text box,
// the text stays for mending, and the next change of the text clears the reason.
TEST_F(FilterBarTest, ARuleThatCannotBeUsedIsNotAddedAndSaysWhy)
{
    OpenFrame();
    OpenLevelsLog();
    ShowBar();
    AddRule("heartbeat", IDC_FILTERBAR_EXCLUDE);
    struct Case
    {
        const char* text;
        bool regex;
        bool added;
    };
    const Case cases[] = {
        {"(config", false, true}, // as plain text the bracket is a character like any other
        {"(config", true, false}, // as a regular expression the bracket is never closed
        {"", false, false},       // nothing typed: nothing to add
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string before = ListedRules();
        ::SetWindowTextA(Item(IDC_FILTERBAR_TEXT), "");
        if (IsDlgButtonChecked(Active()->GetFilterBar(), IDC_FILTERBAR_REGEX) != (c.regex ? BST_CHECKED : 0u))
            Click(IDC_FILTERBAR_REGEX);
        AddRule(c.text, IDC_FILTERBAR_INCLUDE);
        if (c.added)
        {
            EXPECT_TRUE(Contains(ListedRules(), std::string("[x] ") + c.text + " (Include")) << ListedRules();
            EXPECT_TRUE(PumpUntil([&] { return Message().empty(); })) << Message();
            continue;
        }
        EXPECT_EQ(ListedRules(), before);
        EXPECT_EQ(WindowText(Item(IDC_FILTERBAR_TEXT)), c.text) << "the text stays";
        if (*c.text == '\0')
            continue;
        EXPECT_TRUE(Contains(Message(), "(at position 7)")) << Message();
        Type(TextBox(), " ");
        EXPECT_EQ(Message(), "") << "typing clears it";
    }
}

// While the control works the filter out, the bar tells how far it has come, and the
// status bar counts the lines shown so far; lines a pattern gave up on are told too.
TEST_F(FilterBarTest, TheBarShowsHowFarTheFilterHasCome)
{
    OpenFrame();
    BCChildWnd* document = OpenLevelsLog();
    ShowBar();
    // A real build of a test-sized file is over before a test can look at it: the
    // control's answer on its state is replaced, its notification comes as it sends it.
    EditorFilterState state = {};
    state.active = 1;
    state.badRule = -1;
    EditorRecorder::s_filterStateAnswer = &state;
    auto notify = [&](int building, int percent, unsigned long long shown, unsigned long long limitHits)
    {
        state.building = building;
        state.percent = percent;
        state.shownLines = shown;
        state.totalLines = 12;
        state.limitHits = limitHits;
        EditorFilterProgress progress = {};
        progress.header.hwndFrom = Control(document);
        progress.header.code = EDN_FILTER;
        progress.building = building;
        progress.percent = percent;
        document->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&progress));
    };
    struct Step
    {
        int building;
        int percent;
        unsigned long long shown;
        unsigned long long limitHits;
        const char* message;
        const char* status;
    };
    const Step steps[] = {
        {1, 0, 0, 0, "Filtering... 0%", "0 of 12 lines shown"},
        {1, 42, 3, 0, "Filtering... 42%", "3 of 12 lines shown"},
        {0, 100, 7, 0, "", "7 of 12 lines shown"},
        {0, 100, 7, 2, "2 lines too hard for a pattern: counted as not matching", "7 of 12 lines shown"},
        {0, 100, 12, 0, "", ""},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.message);
        notify(step.building, step.percent, step.shown, step.limitHits);
        EXPECT_EQ(Message(), step.message);
        EXPECT_EQ(StatusText(0), step.status);
    }
    EditorRecorder::s_filterStateAnswer = nullptr;
}

// A rule added again is not listed twice: it is switched on.
TEST_F(FilterBarTest, AddingTheSameRuleTwiceKeepsOneAndSwitchesItOn)
{
    OpenFrame();
    OpenLevelsLog();
    ShowBar();
    AddRule("heartbeat", IDC_FILTERBAR_EXCLUDE);
    SelectRule(0);
    SendKey(Item(IDC_FILTERBAR_RULES), VK_SPACE);
    ASSERT_EQ(ListedRules(), "[ ] heartbeat (Exclude)\n");
    AddRule("heartbeat", IDC_FILTERBAR_EXCLUDE);
    EXPECT_EQ(ListedRules(), "[x] heartbeat (Exclude)\n");
    // As an include rule it is another rule.
    AddRule("heartbeat", IDC_FILTERBAR_INCLUDE);
    EXPECT_EQ(ListedRules(), "[x] heartbeat (Exclude)\n[x] heartbeat (Include)\n");
}

// The recent rules, the option and the filter for new documents live in the settings
// key: a new document gets the filter, and so does one opened after a restart.
TEST_F(FilterBarTest, RulesAndTheOptionForNewDocumentsAreKeptAcrossARestart)
{
    OpenFrame();
    OpenLevelsLog();
    ShowBar();
    Click(IDC_FILTERBAR_REGEX);
    AddRule("heart", IDC_FILTERBAR_EXCLUDE);
    Click(IDC_FILTERBAR_REGEX);
    AddRule("Session", IDC_FILTERBAR_INCLUDE);
    Click(IDC_FILTERBAR_APPLYTONEW);
    SendKey(Item(IDC_FILTERBAR_LEVEL), VK_DOWN);

    // Written at once.
    EXPECT_EQ(ReadString(kRecentKey, "Rule0"), "Session");
    EXPECT_EQ(ReadDword(kRecentKey, "Kind0"), 0u);
    EXPECT_EQ(ReadString(kRecentKey, "Rule1"), "heart");
    EXPECT_EQ(ReadDword(kRecentKey, "Kind1"), static_cast<DWORD>(EDFR_EXCLUDE | EDFR_REGEX));
    EXPECT_EQ(ReadString(kRecentKey, "Rule2"), "<none>");
    EXPECT_EQ(ReadDword(ScopedSettingsKey::Path(), "ApplyFilterToNewDocuments"), 1u);
    EXPECT_EQ(ReadString(kNewDocumentKey, "Rule0"), "heart");
    EXPECT_EQ(ReadString(kNewDocumentKey, "Rule1"), "Session");
    EXPECT_EQ(ReadDword(kNewDocumentKey, "Level"), static_cast<DWORD>(EDFL_WARNINGS));

    // A document opened later in the same run gets the filter, its bar shown.
    std::string copy = m_folder.File("copy.log");
    ASSERT_TRUE(WriteTextFile(copy, kLevelsLog));
    ASSERT_TRUE(m_frame->OpenDocument(copy.c_str()));
    EXPECT_TRUE(Active()->IsFilterBarShown());
    EXPECT_EQ(ListedRules(), "[x] heart (Exclude, regex)\n[x] Session (Include)\n");
    EXPECT_EQ(::SendMessageA(Item(IDC_FILTERBAR_LEVEL), CB_GETCURSEL, 0, 0), EDFL_WARNINGS);

    // After a restart, likewise; the recent rules stand in the text box's list.
    CloseFrame(m_frame);
    OpenFrame();
    ASSERT_TRUE(m_frame->OpenDocument(copy.c_str()));
    EXPECT_TRUE(Active()->IsFilterBarShown());
    EXPECT_EQ(ListedRules(), "[x] heart (Exclude, regex)\n[x] Session (Include)\n");
    EXPECT_EQ(::SendMessageA(Item(IDC_FILTERBAR_APPLYTONEW), BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND box = Item(IDC_FILTERBAR_TEXT);
    ::SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    ::SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
    ASSERT_EQ(::SendMessageA(box, CB_GETCOUNT, 0, 0), 2);
    char item[MAX_PATH] = "";
    ::SendMessageA(box, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, "heart");
    // Picking a recent rule brings its options back.
    SendKey(TextBox(), VK_DOWN);
    SendKey(TextBox(), VK_DOWN);
    EXPECT_EQ(WindowText(box), "heart");
    EXPECT_EQ(::SendMessageA(Item(IDC_FILTERBAR_REGEX), BM_GETCHECK, 0, 0), BST_CHECKED);

    // Switched off, documents open unfiltered again, also after a restart.
    Click(IDC_FILTERBAR_APPLYTONEW);
    EXPECT_EQ(ReadDword(ScopedSettingsKey::Path(), "ApplyFilterToNewDocuments"), 0u);
    CloseFrame(m_frame);
    OpenFrame();
    ASSERT_TRUE(m_frame->OpenDocument(copy.c_str()));
    EXPECT_FALSE(Active()->IsFilterBarShown());
    ShowBar();
    EXPECT_EQ(ListedRules(), "");
}

// Stored data this program did not write is read as far as it makes sense.
TEST_F(FilterBarTest, TheRememberedRulesAreReadTolerantOfBadData)
{
    const std::string longText(300, 'x');
    ScopedUserValue rule0(kRecentKey, "Rule0", "first");
    ScopedRegistryValue kind0(HKEY_CURRENT_USER, kRecentKey, "Kind0", 0xFF00u | EDFR_MATCHCASE);
    ScopedRegistryValue rule1(HKEY_CURRENT_USER, kRecentKey, "Rule1", 42u);
    ScopedUserValue rule2(kRecentKey, "Rule2", longText.c_str());
    ScopedUserValue rule3(kRecentKey, "Rule3", "");
    ScopedUserValue rule4(kRecentKey, "Rule4", "second");
    ScopedUserValue kind4(kRecentKey, "Kind4", "not a number");
    ScopedUserValue rule5(kRecentKey, "Rule5", "first");
    ScopedUserValue rule7(kRecentKey, "Rule7", "after a gap");
    ScopedRegistryValue level(HKEY_CURRENT_USER, kNewDocumentKey, "Level", 77u);
    ScopedRegistryValue context(HKEY_CURRENT_USER, kNewDocumentKey, "Context", 0xFFFFFFFFu);
    ScopedUserValue newRule(kNewDocumentKey, "Rule0", "kept");

    CFilterMemory memory;
    memory.Load();
    std::string recent;
    for (const CFilterRule& rule : memory.RecentRules())
        recent += rule.text + ":" + std::to_string(rule.flags) + " ";
    EXPECT_EQ(recent, "first:4 second:0 ");
    EXPECT_EQ(memory.NewDocumentFilter().Level(), EDFL_ERRORS);
    EXPECT_EQ(memory.NewDocumentFilter().Context(), CFilterRuleSet::kMaxContext);
    ASSERT_EQ(memory.NewDocumentFilter().Rules().size(), 1u);
    EXPECT_FALSE(memory.AppliesToNewDocuments());
}
// The recent rules keep the newest 20, each text once, and the registry holds no more
// than the list: what a longer list left behind is gone.
TEST_F(FilterBarTest, TheRecentRulesKeepTheNewestTwentyEachTextOnce)
{
    ScopedUserValue stale(kRecentKey, "Rule25", "left behind");
    CFilterMemory memory;
    memory.Load();
    for (int i = 1; i <= 21; ++i)
        memory.Remember({"rule " + std::to_string(i), i % 2 == 0 ? EDFR_EXCLUDE : 0});
    memory.Remember({"rule 5", EDFR_REGEX | EDFR_OFF});
    ASSERT_EQ(memory.RecentRules().size(), CFilterMemory::kMaxRecent);
    EXPECT_EQ(memory.RecentRules().front().text, "rule 5");
    EXPECT_EQ(memory.RecentRules().front().flags, EDFR_REGEX) << "remembered switched on";
    EXPECT_EQ(ReadString(kRecentKey, "Rule0"), "rule 5");
    EXPECT_EQ(ReadString(kRecentKey, "Rule1"), "rule 21");
    EXPECT_EQ(ReadDword(kRecentKey, "Kind1"), 0u);
    EXPECT_EQ(ReadString(kRecentKey, "Rule19"), "rule 2");
    EXPECT_EQ(ReadString(kRecentKey, "Rule20"), "<none>");
    EXPECT_EQ(ReadString(kRecentKey, "Rule25"), "left behind") << "beyond a gap nothing is read or touched";

    CFilterMemory again;
    again.Load();
    ASSERT_EQ(again.RecentRules().size(), CFilterMemory::kMaxRecent);
    EXPECT_EQ(again.RecentRules()[1].text, "rule 21");
    EXPECT_EQ(again.RecentRules()[2].flags, EDFR_EXCLUDE);
}
} // namespace document_tests
