// A filtered document as the user sees it: the rules, the level and the lines around
// filter its text, the status bar counts the lines shown and tells of a hidden line
// gone to, the filters switch off and on, and the error and warning keys jump by level.
#include "tests/document/FilterBarFixture.h"
#include <thread>

namespace document_tests
{
// Every change in the bar reaches the control at once; the list, the control's
// counts and the status bar follow.
TEST_F(FilterBarTest, RulesLevelAndLinesAroundFilterTheDocument)
{
    OpenFrame();
    // Room for the whole bar beside a collapsed sidebar.
    m_frame->HideSidebar();
    BCChildWnd* document = OpenLevelsLog();
    ASSERT_NE(document, nullptr);
    ShowBar();
    HWND list = Item(IDC_FILTERBAR_RULES);

    struct Step
    {
        const char* what;
        std::function<void()> action;
        const char* rules;
        unsigned long long shown;
    };
    const Step steps[] = {
        {"heartbeat excluded", [&] { AddRule("heartbeat", IDC_FILTERBAR_EXCLUDE); },
         "[x] heartbeat (Exclude)\n", 7},
        {"user included (with case)",
         [&]
         {
             Click(IDC_FILTERBAR_MATCHCASE);
             AddRule("user", IDC_FILTERBAR_INCLUDE);
         },
         "[x] heartbeat (Exclude)\n[x] user (Include, match case)\n", 2},
        {"the include rule switched off with Space",
         [&]
         {
             SelectRule(1);
             SendKey(list, VK_SPACE);
         },
         "[x] heartbeat (Exclude)\n[ ] user (Include, match case)\n", 7},
        {"the exclude rule deleted with Delete",
         [&]
         {
             SelectRule(0);
             SendKey(list, VK_DELETE);
         },
         "[ ] user (Include, match case)\n", 12},
        {"warnings and errors", [&] { SendKey(Item(IDC_FILTERBAR_LEVEL), VK_DOWN); },
         "[ ] user (Include, match case)\n", 4},
        {"errors only", [&] { SendKey(Item(IDC_FILTERBAR_LEVEL), VK_DOWN); },
         "[ ] user (Include, match case)\n", 2},
        {"one line around",
         [&]
         {
             ::SetWindowTextA(Item(IDC_FILTERBAR_CONTEXT), "");
             Type(Item(IDC_FILTERBAR_CONTEXT), "1");
         },
         "[ ] user (Include, match case)\n", 6},
        {"the include rule on again: no error line is a user's", [&] { SendKey(list, VK_SPACE); },
         "[x] user (Include, match case)\n", 0},
        {"removed with the button",
         [&]
         {
             SelectRule(0);
             Click(IDC_FILTERBAR_REMOVE);
         },
         "", 6},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(ListedRules(), step.rules);
        EXPECT_TRUE(WaitShown(step.shown)) << State().shownLines << " of " << State().totalLines;
        if (step.shown < 12)
            EXPECT_TRUE(PumpUntil(
                [&] { return Contains(StatusText(0), FormatCount(step.shown) + " of 12 lines shown"); }))
                << StatusText(0);
        else
            EXPECT_TRUE(PumpUntil([&] { return !Contains(StatusText(0), "lines shown"); })) << StatusText(0);
        EXPECT_TRUE(PumpUntil([&] { return Message().empty(); })) << Message();
        if (step.shown == 2 && ListedRules().find("heartbeat") != std::string::npos)
        {
            ::RedrawWindow(*m_frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            SaveScreenshot("filter", m_frame->GetSafeHWND());
        }
    }
}

// The filter toggle switches every rule off and on; the caret stays on its file line
// and the status bar and the bar say which state holds.
TEST_F(FilterBarTest, TheToggleSwitchesAllFiltersOffAndOnAndKeepsTheCaretsLine)
{
    OpenFrame();
    ScopedAccelerators keys(*m_frame);
    BCChildWnd* document = OpenLevelsLog();
    HMENU menu = m_frame->GetMainMenu().GetHandle();
    EXPECT_EQ(GetMenuItemState(menu, IDM_VIEW_FILTERTOGGLE).text, "All &Filters Off/On\tF9");
    ShowBar();
    AddRule("heartbeat", IDC_FILTERBAR_EXCLUDE);
    ASSERT_TRUE(WaitShown(7));
    document->GetEditor().GotoLine(7);
    PumpPending();
    ASSERT_EQ(StatusText(1), "Ln 7");

    // From the menu, then with F9 while the bar has the focus.
    m_frame->SendMessage(WM_COMMAND, IDM_VIEW_FILTERTOGGLE);
    EXPECT_TRUE(PumpUntil([&] { return !State().active; }));
    EXPECT_TRUE(WaitShown(12));
    EXPECT_EQ(StatusText(1), "Ln 7");
    EXPECT_FALSE(Contains(StatusText(0), "lines shown")) << StatusText(0);
    EXPECT_TRUE(Contains(Message(), "off")) << Message();

    ::SetFocus(TextBox());
    PressKey(TextBox(), VK_F9);
    EXPECT_TRUE(PumpUntil([&] { return State().active != 0; }));
    EXPECT_TRUE(WaitShown(7));
    EXPECT_EQ(StatusText(1), "Ln 7");
    EXPECT_TRUE(PumpUntil([&] { return Contains(StatusText(0), "7 of 12 lines shown"); })) << StatusText(0);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(ListedRules(), "[x] heartbeat (Exclude)\n") << "the rules stay";
}

// Going to a line that the filter hides with Go To: the caret goes to the nearest
// shown line and the status bar says so until the caret moves on.
TEST_F(FilterBarTest, GoingToAHiddenLineTellsItInTheStatusBar)
{
    OpenFrame();
    BCChildWnd* document = OpenLevelsLog();
    ShowBar();
    AddRule("heartbeat", IDC_FILTERBAR_EXCLUDE);
    ASSERT_TRUE(WaitShown(7));

    // The user types the line into the control's Go To dialog and presses OK.
    std::thread user(
        []
        {
            HWND dialog = nullptr;
            for (int i = 0; i < 1500 && dialog == nullptr; ++i)
            {
                dialog = FindDialog("Go To Line");
                if (dialog == nullptr)
                    ::Sleep(10);
            }
            if (dialog == nullptr)
                return;
            HWND box = ::FindWindowExA(dialog, nullptr, "Edit", nullptr);
            ::SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("4"));
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
    m_frame->SendMessage(WM_COMMAND, IDM_EDIT_GOTO);
    user.join();
    EXPECT_TRUE(PumpUntil([&] { return Contains(StatusText(0), "Line 4 is hidden by the filter"); }))
        << StatusText(0);
    EXPECT_TRUE(StatusText(1) == "Ln 3" || StatusText(1) == "Ln 5") << StatusText(1);
    EXPECT_TRUE(Contains(StatusText(0), "7 of 12 lines shown")) << StatusText(0);

    document->GetEditor().GotoLine(7);
    EXPECT_TRUE(PumpUntil([&] { return StatusText(1) == "Ln 7"; }));
    EXPECT_FALSE(Contains(StatusText(0), "hidden")) << StatusText(0);
}

// Next and previous error and warning: menu items that show the editor's keys, and
// the keys work from the document and from the bar alike.
TEST_F(FilterBarTest, NextAndPreviousErrorAndWarningJumpByLevel)
{
    OpenFrame();
    ScopedAccelerators keys(*m_frame);
    BCChildWnd* document = OpenLevelsLog();
    HMENU menu = m_frame->GetMainMenu().GetHandle();
    struct Step
    {
        UINT command;
        const char* menuText;
        UINT key;
        Modifiers held;
        int from;
        const char* to;
    };
    const Step steps[] = {
        {IDM_EDIT_NEXTERROR, "Next &Error\tF8", VK_F8, {}, 1, "Ln 5"},
        {IDM_EDIT_PREVIOUSWARNING, "Previous W&arning\tShift+Ctrl+F8", VK_F8, {true, true, false}, 5, "Ln 3"},
        {IDM_EDIT_NEXTWARNING, "Next &Warning\tCtrl+F8", VK_F8, {false, true, false}, 8, "Ln 10"},
        {IDM_EDIT_PREVIOUSERROR, "P&revious Error\tShift+F8", VK_F8, {true, false, false}, 7, "Ln 5"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.menuText);
        MenuItemState item = GetMenuItemState(menu, step.command);
        EXPECT_EQ(item.text, step.menuText);
        EXPECT_TRUE(item.enabled);
        // From the menu.
        document->GetEditor().GotoLine(step.from);
        m_frame->SendMessage(WM_COMMAND, step.command);
        EXPECT_TRUE(PumpUntil([&] { return StatusText(1) == step.to; })) << StatusText(1);
        // By the key, in the text and in the bar.
        for (bool inBar : {false, true})
        {
            if (inBar)
                ShowBar();
            document->GetEditor().GotoLine(step.from);
            PumpPending();
            PressKey(inBar ? TextBox() : Control(document), step.key, step.held);
            EXPECT_TRUE(PumpUntil([&] { return StatusText(1) == step.to; }))
                << (inBar ? "in the bar: " : "in the text: ") << StatusText(1);
        }
    }
}
} // namespace document_tests
