// The document window in the frame: enabled commands as documents come and go, the
// tab strip, switching tabs by keys, the forwarded editor commands, the context
// menu, the title's change mark.
#include "tests/document/DocumentFixture.h"
#include "brainchild/BrainchildMessages.h"
#include "brainchild/EditorCommands.h"
#include "cls/ClsApp.h"
#include "resource.h"

using namespace testing_support;

namespace document_tests
{
namespace
{
// The document commands of the main menu and the toolbar, by name for the messages.
struct Command
{
    UINT id;
    const char* name;
};
// The order of this table is the order of the names in the expected strings, not that of the menu.
// A new entry changes each expected string in which its command is enabled.
const Command kMenuItems[] = {
    {IDM_FILE_CLOSE, "Close"},
    {IDM_EDIT_FIND, "Find"},
    {IDM_EDIT_FINDNEXT, "FindNext"},
    {IDM_EDIT_FINDPREVIOUS, "FindPrev"},
    {IDM_EDIT_COPY, "Copy"},
    {IDM_BOOKMARK_TOGGLE, "Toggle"},
    {IDM_BOOKMARK_NEXT, "BmNext"},
    {IDM_BOOKMARK_PREVIOUS, "BmPrev"},
    {IDM_BOOKMARK_CLEARALL, "BmClear"},
    {IDM_BOOKMARK_FIRST, "BmFirst"},
    {IDM_BOOKMARK_LAST, "BmLast"},
    {IDM_FILE_PRINT, "Print"},
    {IDM_FILE_PAGESETUP, "PageSetup"},
    {IDM_VIEW_RELOAD, "Reload"},
    {IDM_EDIT_GOTO, "GoTo"},
    {IDM_EDIT_SELECTALL, "SelectAll"},
    {IDM_FILE_SENDMAIL, "Mail"},
    {IDM_FILE_OPEN, "Open"},
    {IDM_EDIT_FINDINFILES, "FindInFiles"},
    {IDM_FILE_CLOSEALL, "CloseAll"},
};
const Command kButtons[] = {
    {IDM_FILE_OPEN, "Open"},
    {IDM_VIEW_RELOAD, "Reload"},
    {IDM_EDIT_COPY, "Copy"},
    {IDM_EDIT_FINDINFILES, "FindInFiles"},
    {IDM_EDIT_FIND, "Find"},
    {IDM_BOOKMARK_TOGGLE, "Toggle"},
    {IDM_BOOKMARK_NEXT, "BmNext"},
    {IDM_BOOKMARK_PREVIOUS, "BmPrev"},
    {IDM_BOOKMARK_CLEARALL, "BmClear"},
    {IDM_FILE_PRINT, "Print"},
    {IDM_FILE_SENDMAIL, "Mail"},
};

// Walks the table and not the menu, so a command missing from kMenuItems goes unnoticed. The names
// are joined by single spaces, to be compared as one string.
std::string EnabledMenuItems(HMENU menu)
{
    std::string names;
    for (const Command& c : kMenuItems)
        if (GetMenuItemState(menu, c.id).enabled)
            names += std::string(names.empty() ? "" : " ") + c.name;
    return names;
}

// The same for the toolbar, with the order of kButtons.
std::string EnabledButtons(BCToolbar& toolbar)
{
    std::string names;
    for (const Command& c : kButtons)
        if (toolbar.IsButtonEnabled(c.id))
            names += std::string(names.empty() ? "" : " ") + c.name;
    return names;
}

// What is enabled for a document that has reported neither a selection nor bookmarks: Copy and the
// commands that go to or clear bookmarks are absent, while Toggle is there because it can set the
// first one.
const char kActiveItems[] = "Close Find FindNext FindPrev Toggle Print PageSetup Reload GoTo SelectAll Mail "
                            "Open FindInFiles CloseAll";
const char kActiveButtons[] = "Open Reload FindInFiles Find Toggle Print Mail";
// The state after the last document has closed. Before the first one opens, Close is enabled as
// well, so that step below spells out its own list.
const char kIdleItems[] = "Open FindInFiles CloseAll";
const char kIdleButtons[] = "Open FindInFiles";

// Takes one frame through opening, selecting, switching and closing, and after each step compares
// the main menu, the toolbar and the context menu's Copy with what is expected.
TEST_F(DocumentTest, DocumentCommandsFollowTheActiveDocument)
{
    OpenFrame();
    std::string a = MakeLog("alpha.log", 30);
    std::string b = MakeLog("bravo.log", 30);
    HMENU menu = m_frame->GetMainMenu().GetHandle();
    BCToolbar& toolbar = m_frame->GetToolbar();
    HMENU context = m_frame->GetContextMenu().GetHandle();
    // The status record as the active document's control sends it to its window.
    auto ReportStatus = [&](int canCopy, int hasBookmarks)
    {
        BCChildWnd* document = Active();
        ASSERT_NE(document, nullptr);
        // The header carries the sender and the code as in a real notification from this control;
        // the rest of the record starts as zero.
        EditorStatusRecord status = {};
        status.header.hwndFrom = Control(document);
        status.header.code = EDN_STATUS;
        status.canCopy = canCopy;
        status.hasBookmarks = hasBookmarks;
        // SendMessage returns only after the document has handled the record, so a local variable
        // is enough.
        document->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&status));
    };

    struct Step
    {
        const char* what;
        std::function<void()> action;
        const char* items;
        const char* buttons;
        // Kept apart from items because the two can differ: without a document, and after a close,
        // Copy is enabled in the context menu but not in the main menu.
        bool contextCopy;
    };
    // Each step starts from the state the one before it left, so the order matters. Going back to
    // the first document shows why reports count: its text is still selected, yet Copy stays
    // disabled until its control reports again, which the next step does by hand.
    const Step steps[] = {
        {"no document yet", [] {}, "Close Open FindInFiles CloseAll", kIdleButtons, true},
        {"one document opened", [&] { OpenAll({a}); }, kActiveItems, kActiveButtons, false},
        {"its text selected (the control reports Copy possible)",
         [&] { m_frame->SendMessage(WM_COMMAND, IDM_EDIT_SELECTALL); },
         "Close Find FindNext FindPrev Copy Toggle Print PageSetup Reload GoTo SelectAll Mail Open "
         "FindInFiles "
         "CloseAll",
         "Open Reload Copy FindInFiles Find Toggle Print Mail", true},
        {"a bookmark set (the control reports it)", [&] { ReportStatus(1, 1); },
         "Close Find FindNext FindPrev Copy Toggle BmNext BmPrev BmClear BmFirst BmLast Print PageSetup "
         "Reload GoTo "
         "SelectAll Mail Open FindInFiles CloseAll",
         "Open Reload Copy FindInFiles Find Toggle BmNext BmPrev BmClear Print Mail", true},
        {"a second document: Copy and bookmarks wait for its own report", [&] { OpenAll({b}); }, kActiveItems,
         kActiveButtons, false},
        {"back to the first", [&] { m_frame->SendMessage(WM_COMMAND, IDM_WINDOW_NEXTTAB); }, kActiveItems,
         kActiveButtons, false},
        {"its selection kept, its bookmarks cleared (a new report)", [&] { ReportStatus(1, 0); },
         "Close Find FindNext FindPrev Copy Toggle Print PageSetup Reload GoTo SelectAll Mail Open "
         "FindInFiles "
         "CloseAll",
         "Open Reload Copy FindInFiles Find Toggle Print Mail", true},
        {"one closed", [&] { m_frame->SendMessage(WM_COMMAND, IDM_FILE_CLOSE); }, kActiveItems,
         kActiveButtons, true},
        {"the last closed", [&] { m_frame->SendMessage(WM_COMMAND, IDM_FILE_CLOSE); }, kIdleItems,
         kIdleButtons, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.action();
        // Messages still in the queue are handled first, so that the menus and the toolbar are
        // read in their settled state.
        PumpPending();
        EXPECT_EQ(EnabledMenuItems(menu), step.items);
        EXPECT_EQ(EnabledButtons(toolbar), step.buttons);
        EXPECT_EQ(GetMenuItemState(context, IDM_EDIT_COPY).enabled, step.contextCopy);
    }
}

// Follows the layout and the status bar from no document to two and back to none. The strip needs
// two tabs to show, while the caret panes need only one document.
TEST_F(DocumentTest, TheTabStripShowsFromTwoDocumentsAndTheStatusBarFollowsTheCaret)
{
    OpenFrame();
    std::string a = MakeLog("alpha.log", 40);
    std::string b = MakeLog("bravo.log", 40);
    ClsDotNetTabCtrl& tabs = m_frame->GetTabStrip();
    EXPECT_EQ(StatusText(1), "") << "one pane before any document";

    OpenAll({a});
    EXPECT_FALSE(tabs.IsWindowVisible());
    EXPECT_EQ(StatusText(1), "Ln 1");
    EXPECT_EQ(StatusText(2), "Col 1");
    // The rectangle is mapped from the screen to the frame's client area, so its top can be
    // compared with the height of the toolbar.
    RECT client;
    ::GetWindowRect(m_frame->GetMDIClient(), &client);
    ::MapWindowPoints(nullptr, *m_frame, reinterpret_cast<POINT*>(&client), 2);
    int toolbar = m_frame->GetToolbar().GetHeight();
    // Two pixels lie between toolbar and documents while the strip is hidden.
    EXPECT_EQ(client.top, toolbar + 2);

    OpenAll({b});
    EXPECT_TRUE(tabs.IsWindowVisible());
    ::GetWindowRect(m_frame->GetMDIClient(), &client);
    ::MapWindowPoints(nullptr, *m_frame, reinterpret_cast<POINT*>(&client), 2);
    // With the strip shown the documents start at 27 instead of 2 below the toolbar: the strip
    // takes 25 pixels.
    EXPECT_EQ(client.top, toolbar + 27);
    // The tab: file name, full path as tooltip, the file's shell icon.
    EXPECT_EQ(tabs.GetItemText(1), "bravo.log");
    EXPECT_EQ(tabs.GetItemTooltip(1), b);
    // SHGFI_USEFILEATTRIBUTES looks the icon up by the file's name without opening the file. The
    // index refers to the system's image list, so the tab's image number can be compared with it
    // directly.
    SHFILEINFOA info = {};
    ::SHGetFileInfoA(b.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    EXPECT_EQ(tabs.GetItemImage(1), info.iIcon);
    // The document window: maximized, edged, filled by its control, titled by path.
    BCChildWnd* document = Active();
    EXPECT_TRUE(::IsZoomed(*document));
    EXPECT_NE(::GetWindowLongPtrA(*document, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    RECT inside;
    RECT control;
    document->GetClientRect(&inside);
    ::GetClientRect(Control(document), &control);
    ::GetWindowRect(Control(document), &control);
    ::MapWindowPoints(nullptr, *document, reinterpret_cast<POINT*>(&control), 2);
    // One is the document's client area and the other the control's outer rectangle in the same
    // coordinates, so being equal means no gap and no overlap on any side.
    EXPECT_TRUE(::EqualRect(&inside, &control)) << "the control fills the document";
    EXPECT_EQ(::GetFocus(), Control(document));

    // Nothing is pumped before the check, so the caret's new line has to reach the status bar
    // within this call.
    document->GetEditor().GotoLine(33);
    EXPECT_EQ(StatusText(1), "Ln 33");
    // bravo.log has the last of two tabs, so the next tab is the first again: alpha.log.
    m_frame->SendMessage(WM_COMMAND, IDM_WINDOW_NEXTTAB);
    EXPECT_EQ(ActiveTitle(), "alpha.log");
    EXPECT_EQ(StatusText(1), "Ln 1") << "the activated document's own caret";

    // Closing one of two hides the strip; the remaining document keeps its caret panes.
    m_frame->SendMessage(WM_COMMAND, IDM_FILE_CLOSE);
    PumpPending();
    EXPECT_FALSE(tabs.IsWindowVisible());
    EXPECT_EQ(tabs.GetItemCount(), 1);
    EXPECT_EQ(ActiveTitle(), "bravo.log");
    // The line set before the switch: each document keeps its own caret, and becoming active shows
    // it again.
    EXPECT_EQ(StatusText(1), "Ln 33");
    ::GetWindowRect(m_frame->GetMDIClient(), &client);
    ::MapWindowPoints(nullptr, *m_frame, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_EQ(client.top, toolbar + 2);

    m_frame->SendMessage(WM_COMMAND, IDM_FILE_CLOSEALL);
    PumpPending();
    EXPECT_TRUE(m_frame->GetDocuments().empty());
    EXPECT_EQ(tabs.GetItemCount(), 0);
    EXPECT_EQ(StatusText(1), "") << "no caret panes without documents";
}

// Presses real key combinations, so the accelerator table, the frame's command and the tab order
// are tested together.
TEST_F(DocumentTest, CtrlTabAndCtrlShiftTabWrapAround)
{
    OpenFrame();
    OpenAll({MakeLog("one.log", 3), MakeLog("two.log", 3), MakeLog("three.log", 3)});
    HACCEL table = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    // The keys become commands through this table, which the test loads and registers for the
    // frame itself.
    ClsApp::Get()->AddAccelerator(table, *m_frame);
    struct Key
    {
        bool shift;
        const char* active;
    };
    // The start is three.log, the last tab. Next wraps to one.log and then goes on to two.log;
    // previous goes back to one.log and wraps to three.log.
    const Key keys[] = {{false, "one.log"}, {false, "two.log"}, {true, "one.log"}, {true, "three.log"}};
    EXPECT_EQ(ActiveTitle(), "three.log");
    for (const Key& k : keys)
    {
        // The control is looked up anew for each key, since the key before it has made another
        // document active. The pair holds Shift and then Ctrl.
        PressKey(Control(Active()), VK_TAB, {k.shift, true});
        PumpPending();
        EXPECT_EQ(ActiveTitle(), k.active) << (k.shift ? "Ctrl+Shift+Tab" : "Ctrl+Tab");
        // The strip's selection is checked as well as the active window, because the two are kept
        // in separate places.
        EXPECT_EQ(m_frame->GetTabStrip().GetItemText(m_frame->GetTabStrip().GetCurSel()), k.active);
    }
    // Unregistered before it is destroyed, so that the application does not keep a handle to a
    // table that no longer exists.
    ClsApp::Get()->RemoveAccelerators(*m_frame);
    ::DestroyAcceleratorTable(table);
}

// Sends each menu command to the frame and reads from the recorder which command number arrived at
// the active document's control.
TEST_F(DocumentTest, EditorCommandsReachTheActiveDocumentsControl)
{
    OpenFrame();
    // Without a document the commands are taken and go nowhere.
    EXPECT_EQ(m_frame->SendMessage(WM_COMMAND, IDM_EDIT_FINDNEXT), 0);
    OpenAll({MakeLog("background.log", 10), MakeLog("active.log", 10)});
    // The documents are listed in the order they were opened, so the first is background.log; the
    // one opened last is active.
    HWND background = Control(m_frame->GetDocuments()[0]);
    HWND active = Control(Active());
    const std::pair<UINT, int> table[] = {
        {IDM_FILE_PAGESETUP, EditorCommand::DialogPageSetup},
        {IDM_FILE_PRINT, EditorCommand::FilePrint},
        {IDM_EDIT_COPY, EditorCommand::ClipCopy},
        {IDM_EDIT_PASTE, EditorCommand::ClipPaste},
        {IDM_EDIT_SELECTALL, EditorCommand::MarkAll},
        {IDM_EDIT_FIND, EditorCommand::DialogFind},
        {IDM_EDIT_FINDNEXT, EditorCommand::FindNext},
        {IDM_EDIT_FINDPREVIOUS, EditorCommand::FindPrevious},
        {IDM_EDIT_GOTO, EditorCommand::DialogGoto},
        {IDM_BOOKMARK_TOGGLE, EditorCommand::BookmarkToggle},
        {IDM_BOOKMARK_CLEARALL, EditorCommand::BookmarkClearAll},
        {IDM_BOOKMARK_FIRST, EditorCommand::BookmarkGotoFirst},
        {IDM_BOOKMARK_NEXT, EditorCommand::BookmarkGotoNext},
        {IDM_BOOKMARK_PREVIOUS, EditorCommand::BookmarkGotoPrevious},
        {IDM_BOOKMARK_LAST, EditorCommand::BookmarkGotoLast},
        {IDM_VIEW_FILTERTOGGLE, EditorCommand::FilterToggle},
        {IDM_EDIT_NEXTERROR, EditorCommand::GotoNextError},
        {IDM_EDIT_PREVIOUSERROR, EditorCommand::GotoPreviousError},
        {IDM_EDIT_NEXTWARNING, EditorCommand::GotoNextWarning},
        {IDM_EDIT_PREVIOUSWARNING, EditorCommand::GotoPreviousWarning},
    };
    // The control's own dialogs (find, go to, print) would wait for a user; the
    // recorder takes the commands without running them.
    EditorRecorder::s_swallowExecute = true;
    for (const auto& entry : table)
    {
        // Emptied for each entry, so that the list compared below holds this command alone.
        EditorRecorder::Messages().clear();
        EXPECT_EQ(m_frame->SendMessage(WM_COMMAND, entry.first), 0) << entry.first;
        // The whole list is compared, so a command that arrives twice fails just like one that
        // does not arrive.
        EXPECT_EQ(EditorRecorder::Executed(active), std::vector<int>{entry.second}) << entry.first;
    }
    // From here on the control runs its commands again: the paste below has to reach the real one
    // to show that the text stays unchanged.
    EditorRecorder::s_swallowExecute = false;
    EXPECT_TRUE(EditorRecorder::Executed(background).empty()) << "only the active document's control";
    // Shift+Insert reaches the read-only control as a paste, which changes nothing.
    EditorRecorder::Messages().clear();
    m_frame->SendMessage(WM_COMMAND, IDM_EDIT_PASTE);
    EXPECT_EQ(EditorRecorder::Executed(active), std::vector<int>{EditorCommand::ClipPaste});
    // The title is the path, which ends in "active.log"; a change mark would put '*' after the
    // 'g'.
    EXPECT_EQ(WindowText(*Active()).back(), 'g') << "no change mark";
    // No answer is set in the recorder here, so this is the control's own.
    EXPECT_EQ(::SendMessageA(active, EDM_ISMODIFIED, 0, 0), 0);
}

// The popup menu window showing now, or null.
HWND ShownPopupMenu()
{
    HWND menu = nullptr;
    // "#32768" is the window class the system uses for popup menus. Hidden ones are passed over.
    for (HWND window : TopLevelWindows(0, "#32768"))
        if (::IsWindowVisible(window))
            menu = window;
    return menu;
}

// Runs inside the menu's own message loop: notes where the menu shows, then chooses
// an item by its mnemonic, as a user's key press would.
RECT g_menuShownAt;
// A timer callback gets no data of its own, so the test and ChooseFromMenu share these globals.
POINT g_cursorWhenShown;
// Set by the test before the menu opens.
char g_menuKey;
void CALLBACK ChooseFromMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu = ShownPopupMenu();
    // The menu is not up yet. The timer keeps running and tries again at its next tick; it is
    // stopped only once a menu is found, so the key is posted once.
    if (menu == nullptr)
        return;
    ::KillTimer(nullptr, id);
    ::GetWindowRect(menu, &g_menuShownAt);
    ::GetCursorPos(&g_cursorWhenShown);
    ::PostMessageA(menu, WM_CHAR, static_cast<WPARAM>(g_menuKey), 0);
}

// Opens the context menu by mouse and by key. The menu runs its own message loop inside the call
// that opens it, so the test cannot act after that call and lets a timer choose the item from
// within the loop.
TEST_F(DocumentTest, TheContextMenuOpensAtTheMouseAndSendsItsCommandsToTheControl)
{
    OpenFrame();
    OpenAll({MakeLog("context.log", 20)});
    HWND control = Control(Active());
    RECT inside;
    ::GetWindowRect(control, &inside);

    struct Case
    {
        const char* what;
        UINT message;
        WPARAM wParam;
        char mnemonic; // chooses the item
        int command;   // what the control is then asked to do
        // The right button's message goes on to the control, while the Apps key is taken before it
        // gets there.
        bool passedOn; // whether the control sees the message itself
    };
    // The order matters: Select All really runs in the control and makes the selection that Copy
    // needs in the second case.
    const Case cases[] = {
        {"right button up, Select All", WM_RBUTTONUP, 0, 'l', EditorCommand::MarkAll, true},
        {"Apps key, Copy (the selection exists now)", WM_KEYDOWN, VK_APPS, 'c', EditorCommand::ClipCopy,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EditorRecorder::Messages().clear();
        // Start values that cannot agree: if no menu shows, the left edge stays 0 and the cursor
        // -1, and the position checks fail.
        g_menuShownAt = RECT{};
        g_cursorWhenShown = POINT{-1, -1};
        g_menuKey = c.mnemonic;
        // The mouse over the text, away from where the caret is.
        ::SetCursorPos(inside.left + 150, inside.top + 60);
        // Waits up to two seconds for the cursor to arrive at the chosen spot before the menu is
        // opened there.
        PumpUntil(
            [&]
            {
                POINT at;
                ::GetCursorPos(&at);
                return at.x == inside.left + 150 && at.y == inside.top + 60;
            },
            2000);
        // Has to be set before the message is sent, because that call does not return until the
        // menu has closed. It fires every 50 milliseconds.
        UINT_PTR timer = ::SetTimer(nullptr, 0, 50, ChooseFromMenu);
        ::SendMessageA(control, c.message, c.wParam, MAKELPARAM(150, 60));
        ::KillTimer(nullptr, timer);
        // What the choice left in the queue is handled before the recorder is read.
        PumpPending();
        // Compared with the cursor as it was read while the menu showed, not with the spot asked
        // for, so a mouse moved in between matters less.
        EXPECT_EQ(g_menuShownAt.left, g_cursorWhenShown.x);
        EXPECT_EQ(g_menuShownAt.top, g_cursorWhenShown.y);
        EXPECT_EQ(EditorRecorder::Executed(control), std::vector<int>{c.command});
        EXPECT_EQ(EditorRecorder::Received(control, c.message).size(), c.passedOn ? 1u : 0u);
    }
}

// Drives the title through the recorder's answer to EDM_ISMODIFIED, so no text has to be edited.
TEST_F(DocumentTest, TheTitleCarriesOneChangeMarkWhileTheControlReportsChanges)
{
    OpenFrame();
    std::string path = MakeLog("marked.log", 5);
    OpenAll({path});
    BCChildWnd* document = Active();
    // Each answer comes twice: a repeated 1 must not add a second star, and a repeated 0 must not
    // cut a character off the path.
    const std::pair<int, const char*> steps[] = {{1, "*"}, {1, "*"}, {0, ""}, {0, ""}};
    for (const auto& step : steps)
    {
        EditorRecorder::s_modifiedAnswer = step.first;
        document->UpdateTitleMark();
        EXPECT_EQ(WindowText(*document), path + step.second) << step.first;
    }
    // A file name reported by the control becomes the title.
    EditorRecorder::s_modifiedAnswer = 1;
    std::string renamed = m_folder.File("renamed.log");
    // Built like the control's own notification. The record holds only a pointer to the path, so
    // renamed has to live until SendMessage returns. No such file is written; just the title is
    // under test.
    EditorFileName name = {};
    name.header.hwndFrom = Control(document);
    name.header.code = EDN_FILENAME;
    name.path = renamed.c_str();
    document->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&name));
    // The recorder still answers "modified", so the new title has to carry the mark as well.
    EXPECT_EQ(WindowText(*document), renamed + "*");
}
} // namespace
} // namespace document_tests

namespace document_tests
{
// Closing a document whose text is all selected leaves no trace of it on the document
// shown next: not a pixel of the selection's colour anywhere in its window.
TEST_F(DocumentTest, AClosedDocumentsSelectionLeavesNoPaintOnTheNextDocument)
{
    OpenFrame();
    OpenAll({MakeLog("one.log", 40), MakeLog("two.log", 40), MakeLog("three.log", 40)});
    // Ctrl+A and Ctrl+F4 below are pressed as keys, so the accelerator table is registered for the
    // frame here too.
    HACCEL table = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    ClsApp::Get()->AddAccelerator(table, *m_frame);
    ASSERT_EQ(ActiveTitle(), "three.log");
    ::SetForegroundWindow(*m_frame);
    // Selects the whole text of three.log with Ctrl+A, which fills much of its window with the
    // selection's colour.
    PressKey(Control(Active()), 'A', {false, true});
    PumpPending();
    ::UpdateWindow(*m_frame);
    const COLORREF selection = ::GetSysColor(COLOR_HIGHLIGHT);
    // Counts the pixels in a window's client area that have exactly the system's highlight colour.
    auto selected = [&](HWND window)
    {
        auto canvas = CaptureClient(window);
        RECT all = {0, 0, canvas->Width(), canvas->Height()};
        return canvas->CountWhere(all, [&](COLORREF c) { return c == selection; });
    };
    // Shows that the count can find a selection at all. If the control drew it in another colour,
    // the zeros expected below would prove nothing.
    ASSERT_GT(selected(Control(Active())), 1000) << "the selection shows before the close";

    // Ctrl+F4 closes three.log, and two.log, the document before it, becomes active; the test
    // waits up to five seconds for that.
    PressKey(Control(Active()), VK_F4, {false, true});
    ASSERT_TRUE(PumpUntil([&] { return ActiveTitle() == "two.log"; }, 5000));
    PumpPending();
    // What waits to be painted is painted now; nothing else is asked to paint again.
    ::RedrawWindow(*m_frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Saved before the checks, so the picture is there to look at when one of them fails.
    SaveScreenshot("after-closing-a-selected-document", *m_frame);
    EXPECT_EQ(selected(Active()->GetSafeHWND()), 0) << "the document shown now has nothing selected";
    // The whole MDI client is searched as well, which also covers what lies around the document's
    // own client area.
    EXPECT_EQ(selected(::FindWindowExA(*m_frame, nullptr, "MDIClient", nullptr)), 0);
    // As above, unregistered before the table is destroyed.
    ClsApp::Get()->RemoveAccelerators(*m_frame);
    ::DestroyAcceleratorTable(table);
}
} // namespace document_tests
