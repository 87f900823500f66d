// The main window as a whole: layout, sidebar, settings, options, association,
// accelerators. Dropped files open as documents (tests/document).
#include "frame/FileAssociation.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/WindowSettings.h"
#include "cls/ClsApp.h"
#include "cls/ClsSplitter.h"
#include "frame/BCFrameWnd.h"
#include "monitor/SidebarDlg.h"
#include "resource.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shlwapi.h>

using namespace testing_support;

namespace
{
// The frame with a record of the commands that reach it.
class RecordingFrame : public BCFrameWnd
{
  public:
    // Ids in order of arrival. Tests clear the list before a key press and judge its first entry.
    std::vector<UINT> commands;

  protected:
    LRESULT OnCommand(UINT code, UINT id, HWND control) override
    {
        // Noted before the base class acts on it: handling may open a dialog or send further
        // commands, and the one that came first must still be at the front.
        commands.push_back(id);
        return BCFrameWnd::OnCommand(code, id, control);
    }
};

// The settings key is made in SetUp, before a test opens a frame, because a frame reads its
// settings while it is created. A test may open several frames one after another; they share the
// key, so what one stores at close the next one finds.
class FrameTest : public ::testing::Test
{
  protected:
    void SetUp() override { m_settings.Create(); }

    std::unique_ptr<RecordingFrame> OpenFrame(int width = 1000, int height = 700)
    {
        // The qualification is needed: inside the class the plain name finds this member, not the
        // template.
        auto frame = testing_support::OpenFrame<RecordingFrame>(width, height);
        // EXPECT, not ASSERT: ASSERT returns without a value, which does not compile in a function
        // that returns one.
        EXPECT_TRUE(frame->IsBound());
        return frame;
    }

    // Gives a window's rectangle in the client coordinates of another window. The two need not be
    // parent and child: one test uses it to place the sidebar relative to the work area beside it.
    static RECT ChildRect(HWND parent, HWND child)
    {
        // MapWindowPoints below takes the rectangle as two points, its top left and bottom right
        // corners.
        RECT rect;
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    ScopedSettingsKey m_settings;
};

// Checks the vertical stacking twice, without and with the tab strip. There are 2 pixels below the
// toolbar; a strip of 25 then pushes sidebar and documents down to toolbar + 27, and hiding it
// brings them back to toolbar + 2.
TEST_F(FrameTest, WorkAreaStartsBelowTheToolbarAndTheTabStripWhenShown)
{
    auto frame = OpenFrame();
    RECT client;
    frame->GetClientRect(&client);
    int toolbar = frame->GetToolbar().GetHeight();
    int status = frame->GetStatusbar().GetHeight();
    ASSERT_GT(toolbar, 0);
    ASSERT_GT(status, 0);
    HWND sidebar = *frame->GetSidebar();
    HWND client_ = frame->GetMDIClient();

    EXPECT_FALSE(frame->GetTabStrip().IsWindowVisible()) << "no tab strip at start";
    RECT side = ChildRect(*frame, sidebar);
    RECT documents = ChildRect(*frame, client_);
    EXPECT_EQ(side.top, toolbar + 2);
    EXPECT_EQ(documents.top, toolbar + 2);
    EXPECT_EQ(side.bottom, client.bottom - status);
    EXPECT_EQ(side.left, 0);
    EXPECT_EQ(side.right, 501) << "the default sidebar width";
    // The documents begin where the splitter bar ends, so sidebar, bar and work area share the
    // width without a gap or an overlap.
    EXPECT_EQ(documents.left, 501 + ClsSplitter::kBarWidth);
    EXPECT_EQ(documents.right, client.right);

    frame->ShowTabStrip(true);
    RECT tabs = ChildRect(*frame, frame->GetTabStrip());
    EXPECT_EQ(tabs.top, toolbar + 2);
    EXPECT_EQ(tabs.bottom - tabs.top, 25);
    EXPECT_EQ(tabs.left, 0);
    EXPECT_EQ(tabs.right, client.right);
    EXPECT_EQ(ChildRect(*frame, sidebar).top, toolbar + 27);
    EXPECT_EQ(ChildRect(*frame, client_).top, toolbar + 27);

    frame->ShowTabStrip(false);
    EXPECT_EQ(ChildRect(*frame, client_).top, toolbar + 2);
}

TEST_F(FrameTest, SplitterPositionIsClampedWhenSet)
{
    auto frame = OpenFrame(800, 600);
    ClsSplitter* splitter = frame->GetSplitter();
    int areaWidth = splitter->GetArea().right - splitter->GetArea().left;
    // Pairs of position asked for and position got. The range runs from 23 to the area's width
    // less 104: 5000 is cut to the upper end, 0 and -7 are raised to 23, and 24, just inside,
    // stays as it is.
    const std::pair<int, int> cases[] = {{300, 300}, {5000, areaWidth - 104}, {0, 23}, {-7, 23}, {24, 24}};
    for (const auto& c : cases)
    {
        splitter->SetPosition(c.first);
        EXPECT_EQ(splitter->GetPosition(), c.second) << c.first;
    }
    // A later resize does not clamp again.
    splitter->SetPosition(600);
    ::SetWindowPos(*frame, nullptr, 0, 0, 500, 600, SWP_NOZORDER | SWP_NOMOVE);
    // 600 is more than the whole 500 pixel frame now, and is still kept: the limits are applied
    // when a position is set, not when the window shrinks.
    EXPECT_EQ(splitter->GetPosition(), 600);
}

TEST_F(FrameTest, ARememberedWidthTooLargeForTheWindowIsClampedWhenApplied)
{
    // The width must be in the registry before the frame exists, since it is read at creation. The
    // key is only opened here; SetUp has already made it.
    HKEY key;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, ScopedSettingsKey::Path(), 0, KEY_WRITE, &key),
              ERROR_SUCCESS);
    const DWORD wide = 5000;
    ::RegSetValueExA(key, "SplitterWidth", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wide), sizeof(wide));
    ::RegCloseKey(key);
    // Created at the system's default size and not resized: before the first layout
    // the clamping area is the frame's whole client area at creation.
    RecordingFrame frame;
    ASSERT_TRUE(frame.Create());
    RECT client;
    frame.GetClientRect(&client);
    // A client rectangle starts at 0, so its right edge is its width. The 104 is the same reserve
    // on the right that SetPosition keeps.
    EXPECT_EQ(frame.GetSplitter()->GetPosition(), client.right - 104);
}

// Goes through the ways to collapse and expand (menu command, HideSidebar, the panel's button) and
// then a close while collapsed. The rule throughout is that 23, the collapsed position, never
// replaces the remembered 350.
TEST_F(FrameTest, CollapsingRemembersTheWidthAndShowingRestoresIt)
{
    auto frame = OpenFrame();
    ClsSplitter* splitter = frame->GetSplitter();
    HMENU menu = frame->GetMainMenu().GetHandle();
    splitter->SetPosition(350); // as if the user dragged the bar
    EXPECT_TRUE(GetMenuItemState(menu, IDM_VIEW_SIDEBAR).checked);

    frame->SendMessage(WM_COMMAND, IDM_VIEW_SIDEBAR); // Ctrl+S
    EXPECT_EQ(splitter->GetPosition(), 23);
    EXPECT_FALSE(GetMenuItemState(menu, IDM_VIEW_SIDEBAR).checked);
    // The work area is drawn anew where the sidebar was, not left with its pixels.
    ::UpdateWindow(*frame);
    PumpPending();
    HWND work = frame->GetMDIClient();
    // The sidebar's rectangle as seen from the work area. Collapsed, the sidebar takes 23 pixels,
    // so column 200 of the work area is column 223 plus the bar in the frame, which the 350 wide
    // sidebar covered before. That makes it a place where stale pixels would show.
    RECT uncovered = ChildRect(work, *frame->GetSidebar());
    HDC dc = ::GetDC(work);
    COLORREF pixel = ::GetPixel(dc, 200, 100);
    ::ReleaseDC(work, dc);
    // Makes sure the sampled point is no longer under the sidebar; otherwise the colour would say
    // nothing about the work area.
    EXPECT_LT(uncovered.right, 200);
    // No document is open, so the bare background of the MDI area must show there.
    EXPECT_EQ(pixel, ::GetSysColor(COLOR_APPWORKSPACE));
    frame->HideSidebar(); // collapsing again (the command line) keeps the width
    // The splitter stands at 23 when HideSidebar is called. Had it stored the current position
    // again, this would be 23 and expanding would have nothing to go back to.
    EXPECT_EQ(frame->GetRememberedSidebarWidth(), 350);

    frame->SendMessage(WM_COMMAND, IDM_VIEW_SIDEBAR);
    EXPECT_EQ(splitter->GetPosition(), 350);
    EXPECT_TRUE(GetMenuItemState(menu, IDM_VIEW_SIDEBAR).checked);

    // The sidebar's own button does the same.
    HWND button = ::GetDlgItem(*frame->GetSidebar(), IDC_SIDEBAR_COLLAPSE);
    EXPECT_EQ(WindowText(button), "<<");
    ::SendMessageA(*frame->GetSidebar(), WM_COMMAND, MAKEWPARAM(IDC_SIDEBAR_COLLAPSE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    // From the expanded state the button collapses, and its label turns to the arrows for the way
    // back.
    EXPECT_EQ(splitter->GetPosition(), 23);
    EXPECT_EQ(WindowText(button), ">>");
    // The button's text only shows the panel's state: relabelled by another program,
    // the button still expands the collapsed panel.
    ::SetWindowTextA(button, "<<");
    ::SendMessageA(*frame->GetSidebar(), WM_COMMAND, MAKEWPARAM(IDC_SIDEBAR_COLLAPSE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    // The label said \"<<\", as it does on an expanded panel, yet the panel was expanded: the
    // decision rests on the panel's own state.
    EXPECT_EQ(splitter->GetPosition(), 350);
    EXPECT_EQ(WindowText(button), "<<");
    ::SendMessageA(*frame->GetSidebar(), WM_COMMAND, MAKEWPARAM(IDC_SIDEBAR_COLLAPSE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    // Collapsed once more, as the close that follows must happen in this state.
    EXPECT_EQ(splitter->GetPosition(), 23);

    // Closing while collapsed keeps the earlier width.
    CloseFrame(frame);
    // The remembered width is stored, not the 23 on screen at the close.
    EXPECT_EQ(LoadSettingDword(kSplitterWidthValue, 0), 350u);
    auto next = OpenFrame();
    // The next frame starts expanded; that the last one was collapsed is not carried over.
    EXPECT_EQ(next->GetSplitter()->GetPosition(), 350);
}

// Changes an option, the splitter, the log folder and the recent files in one frame, closes it,
// and looks at the result twice: first at the raw registry values, then through a second frame
// that has read them.
TEST_F(FrameTest, SettingsWrittenAtCloseAreReadAtTheNextCreation)
{
    auto frame = OpenFrame();
    HMENU menu = frame->GetMainMenu().GetHandle();
    EXPECT_FALSE(GetMenuItemState(menu, IDM_OPTIONS_ASSOCIATE).checked);
    EXPECT_FALSE(GetMenuItemState(menu, IDM_OPTIONS_SCROLLTOEND).checked);
    frame->SendMessage(WM_COMMAND, IDM_OPTIONS_SCROLLTOEND);
    EXPECT_TRUE(GetMenuItemState(menu, IDM_OPTIONS_SCROLLTOEND).checked);
    frame->GetSplitter()->SetPosition(420);
    frame->SetLogFolder("C:\\Logs\\Last");
    frame->GetRecentFiles().AddRecentFile("C:\\Logs\\a.log");
    CloseFrame(frame);

    EXPECT_EQ(LoadSettingDword(kSplitterWidthValue, 0), 420u);
    // The 7 handed over is neither 0 nor 1, so getting it back instead of a stored value would
    // fail the check.
    EXPECT_EQ(LoadSettingDword(kFrameMaximizedValue, 7), 0u);
    EXPECT_EQ(LoadSettingDword(kAssociateValue, 7), 0u);
    EXPECT_EQ(LoadSettingDword(kScrollToEndValue, 7), 1u);
    // LoadWindowText puts a setting into a window's text, so an edit control that is never shown
    // serves as the receiver. As a popup window it needs no parent.
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    LoadWindowText(edit, kSettingsKeyPath, kLastLogFolderValue);
    EXPECT_EQ(WindowText(edit), "C:\\Logs\\Last");
    ::DestroyWindow(edit);

    auto next = OpenFrame();
    EXPECT_TRUE(next->GetScrollToEndOption());
    EXPECT_TRUE(GetMenuItemState(next->GetMainMenu().GetHandle(), IDM_OPTIONS_SCROLLTOEND).checked);
    EXPECT_EQ(next->GetSplitter()->GetPosition(), 420);
    // ASSERT, because the entry read next must exist.
    ASSERT_EQ(next->GetRecentFiles().GetCount(), 1);
    EXPECT_EQ(next->GetRecentFiles().GetEntry(0), "C:\\Logs\\a.log");
    EXPECT_STRNE(next->GetLogFolder(), "C:\\Logs\\Last") << "the last folder is never read back";

    // Maximized at close: stored as 1.
    next->ShowWindow(SW_MAXIMIZE);
    // The counterpart of the 0 found after the first close, when the frame was not maximized.
    CloseFrame(next);
    EXPECT_EQ(LoadSettingDword(kFrameMaximizedValue, 7), 1u);
}

// Three states of one machine-wide value: missing, set, and set but empty. Each gets a frame of
// its own, in a block that destroys it before the value changes, because the folder is settled
// when the frame is created. Writing below HKEY_LOCAL_MACHINE needs administrator rights.
TEST_F(FrameTest, TheDefaultLogFolderComesFromVidEdevedusSetting)
{
    const char key[] = "SOFTWARE\\DidOdavori\\VidEdevedu\\LogFileSettings";
    char programFiles[MAX_PATH];
    ::SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles);
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
    {
        auto frame = OpenFrame();
        EXPECT_EQ(std::string(frame->GetLogFolder()), std::string(programFiles) + "\\NetInst\\NiLogs");
    }
    HKEY settings;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &settings,
                                nullptr),
              ERROR_SUCCESS);
    // An array rather than a pointer, so that sizeof below gives the whole text with its closing
    // zero, 20 bytes, as REG_SZ data should have.
    const char value[] = "D:\\VidEdevedu\\Logs\\";
    ::RegSetValueExA(settings, "ResolvedLogFilePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     sizeof(value));
    {
        auto frame = OpenFrame();
        // The closing backslash stays too; a folder tidied up on the way would differ.
        EXPECT_STREQ(frame->GetLogFolder(), value) << "used unchanged";
        EXPECT_STREQ(frame->GetSidebar()->GetLogFolder(), value);
    }
    ::RegSetValueExA(settings, "ResolvedLogFilePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    {
        // The single byte stored is the closing zero: the value exists and is empty, which is not
        // the same as a missing one.
        auto frame = OpenFrame();
        EXPECT_STREQ(frame->GetLogFolder(), "") << "an empty value replaces the default";
    }
    ::RegCloseKey(settings);
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}

// The association keys of the program, cleaned before and after a test.
class AssociationKeys
{
  public:
    // Everything is keyed by the running executable, here the test program, as the association
    // code names its entries after it.
    AssociationKeys()
    {
        char program[MAX_PATH];
        ::GetModuleFileNameA(nullptr, program, sizeof(program));
        m_program = program;
        m_name = ::PathFindFileNameA(program);
        // Must come before Clean, which deletes this very value; the destructor could not put it
        // back otherwise.
        m_hadLog = Read(HKEY_CLASSES_ROOT, ".log", nullptr, &m_logDefault);
        Clean();
    }
    // Removes what the test wrote and then puts back the default value of .log, if there was one
    // at the start.
    ~AssociationKeys()
    {
        Clean();
        if (m_hadLog)
        {
            HKEY key;
            if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, ".log", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr) == 0)
            {
                ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_logDefault.c_str()),
                                 static_cast<DWORD>(m_logDefault.size() + 1));
                ::RegCloseKey(key);
            }
        }
    }
    // Results are not looked at, since a key that is already gone is the normal case.
    // HKEY_CLASSES_ROOT is a merged view of the machine's and the user's classes, so the user's
    // own copy is deleted separately.
    void Clean()
    {
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, ("Applications\\" + m_name).c_str());
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, ("Applications\\" + m_name).c_str());
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Classes\\Applications\\" + m_name).c_str());
        ::RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Classes\\Applications\\" + m_name).c_str());
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, "Velmora.LogFile");
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, "Velmora.LogFile");
        ::RegDeleteTreeA(HKEY_CURRENT_USER,
                         "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.log");
        ::RegDeleteKeyA(HKEY_CURRENT_USER,
                        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.log");
        HKEY key;
        // The .log key itself stays, with whatever else it holds; just its unnamed value goes. It
        // is opened and not created, so a missing key stays missing.
        if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, ".log", 0, KEY_WRITE, &key) == 0)
        {
            ::RegDeleteValueA(key, nullptr);
            ::RegCloseKey(key);
        }
    }
    // Reads a text value; a null value name means the key's default value. A missing key, a
    // missing value or data over 1024 bytes gives false and leaves the caller's string untouched.
    static bool Read(HKEY root, const char* path, const char* value, std::string* data)
    {
        HKEY key;
        if (::RegOpenKeyExA(root, path, 0, KEY_READ, &key) != 0)
            return false;
        // The initializer fills the whole buffer with zeros, so a shorter value stored without its
        // closing zero still ends properly.
        char text[1024] = "";
        DWORD size = sizeof(text);
        bool ok = ::RegQueryValueExA(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) == 0;
        ::RegCloseKey(key);
        if (ok)
            *data = text;
        return ok;
    }
    std::string Value(HKEY root, const std::string& path, const char* value = nullptr) const
    {
        std::string data;
        // The marker keeps a missing value apart from one that is there but empty.
        return Read(root, path.c_str(), value, &data) ? data : std::string("<missing>");
    }
    std::string m_program;
    std::string m_name;

  private:
    bool m_hadLog;
    std::string m_logDefault;
};

// Follows the registry through option off, on, on again, and on after another program's change.
// The return value reports a change of the per-user choice, not whether something was written at
// all.
TEST_F(FrameTest, TheAssociationIsWrittenAsTheOptionSays)
{
    AssociationKeys keys;
    // Both parts are in quotes since either path may contain spaces; the shell puts the file's
    // path in place of %1.
    const std::string command = "\"" + keys.m_program + "\" \"%1\"";
    const char kChoice[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.log";

    // False even though the open-with entry has just been written anew, Clean having removed it
    // before.
    EXPECT_FALSE(RegisterLogExtension(false));
    EXPECT_EQ(keys.Value(HKEY_CLASSES_ROOT, "Applications\\" + keys.m_name + "\\shell\\open\\command"),
              command);
    EXPECT_EQ(keys.Value(HKEY_CLASSES_ROOT, "Velmora.LogFile"), "<missing>")
        << "option off: only the open-with entry";
    EXPECT_EQ(keys.Value(HKEY_CURRENT_USER, kChoice, "Application"), "<missing>");

    EXPECT_TRUE(RegisterLogExtension(true)) << "the per-user choice changed: the shell is told";
    EXPECT_EQ(keys.Value(HKEY_CURRENT_USER,
                         "Software\\Classes\\Applications\\" + keys.m_name + "\\shell\\open\\command"),
              command);
    EXPECT_EQ(keys.Value(HKEY_CLASSES_ROOT, "Velmora.LogFile\\shell\\open\\command"), command);
    EXPECT_EQ(keys.Value(HKEY_CLASSES_ROOT, "Velmora.LogFile"), "Log File");
    // The number after the comma is a zero-based icon index, so this is the second icon of the
    // executable.
    EXPECT_EQ(keys.Value(HKEY_CLASSES_ROOT, "Velmora.LogFile\\DefaultIcon"), keys.m_program + ",1");
    EXPECT_EQ(keys.Value(HKEY_CLASSES_ROOT, ".log"), "Velmora.LogFile");
    EXPECT_EQ(keys.Value(HKEY_CURRENT_USER, kChoice, "Application"), keys.m_name);

    EXPECT_FALSE(RegisterLogExtension(true)) << "the same values again: the shell is not told";

    // Someone else took the per-user choice meanwhile.
    HKEY choice;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kChoice, 0, KEY_WRITE, &choice), ERROR_SUCCESS);
    ::RegSetValueExA(choice, "Application", 0, REG_SZ, reinterpret_cast<const BYTE*>("notepad.exe"), 12);
    ::RegCloseKey(choice);
    // The other keys still hold the program's values; this one difference is enough to have the
    // shell told again.
    EXPECT_TRUE(RegisterLogExtension(true));

    // Switching the option off through the menu removes nothing.
    auto frame = OpenFrame();
    // The settings of this test are fresh, so the option starts off: the first command turns it
    // on, the second off. The .log entry checked at the end must survive both.
    frame->SendMessage(WM_COMMAND, IDM_OPTIONS_ASSOCIATE);
    EXPECT_TRUE(frame->GetAssociateOption());
    EXPECT_TRUE(GetMenuItemState(frame->GetMainMenu().GetHandle(), IDM_OPTIONS_ASSOCIATE).checked);
    frame->SendMessage(WM_COMMAND, IDM_OPTIONS_ASSOCIATE);
    EXPECT_FALSE(frame->GetAssociateOption());
    EXPECT_FALSE(GetMenuItemState(frame->GetMainMenu().GetHandle(), IDM_OPTIONS_ASSOCIATE).checked);
    EXPECT_EQ(keys.Value(HKEY_CLASSES_ROOT, ".log"), "Velmora.LogFile");
}

// Puts items straight into the strip, without documents, and walks over both ends: from 2 forward
// to 0, back to 2, then an ordinary step to 1.
TEST_F(FrameTest, NextAndPreviousTabWrapAround)
{
    auto frame = OpenFrame();
    ClsDotNetTabCtrl& tabs = frame->GetTabStrip();
    tabs.InsertItem(0, "a.log", -1, "C:\\a.log");
    tabs.InsertItem(1, "b.log", -1, "C:\\b.log");
    tabs.InsertItem(2, "c.log", -1, "C:\\c.log");
    tabs.SetCurSel(2);
    frame->SendMessage(WM_COMMAND, IDM_WINDOW_NEXTTAB);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    frame->SendMessage(WM_COMMAND, IDM_WINDOW_PREVTAB);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    frame->SendMessage(WM_COMMAND, IDM_WINDOW_PREVTAB);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    tabs.DeleteAllItems();
    frame->SendMessage(WM_COMMAND, IDM_WINDOW_NEXTTAB); // nothing to select: nothing happens
    EXPECT_EQ(tabs.GetCurSel(), -1);
}

// Presses each key against the menu as it stands with no document open. Windows sends no command
// for an accelerator whose menu item is grayed, so those rows expect silence. The second table
// then enables items and presses again, among them the four that were silent as F5, Ctrl+B, F9 and
// F8.
TEST_F(FrameTest, EveryAcceleratorReachesItsCommandUnlessItsItemIsGrayed)
{
    auto frame = OpenFrame();
    HACCEL table = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    ClsApp::Get()->AddAccelerator(table, *frame);
    struct Key
    {
        const char* name;
        UINT key;
        bool control;
        bool shift;
        UINT command; // 0: nothing arrives
    };
    const Key keys[] = {
        {"Ctrl+Shift+O", 'O', true, true, IDM_LOGFOLDER_OPEN},
        {"Ctrl+F4", VK_F4, true, false, IDM_FILE_CLOSE},
        {"Ctrl+Insert (Copy grayed)", VK_INSERT, true, false, 0},
        {"Ctrl+Shift+Delete", VK_DELETE, true, true, IDM_DELETE_ALL},
        {"Ctrl+Shift+F", 'F', true, true, IDM_EDIT_FINDINFILES},
        {"Ctrl+F6", VK_F6, true, false, IDM_WINDOW_NEXTTAB},
        {"Ctrl+Tab", VK_TAB, true, false, IDM_WINDOW_NEXTTAB},
        {"Ctrl+O", 'O', true, false, IDM_FILE_OPEN},
        {"Shift+Insert", VK_INSERT, false, true, IDM_EDIT_PASTE},
        {"Ctrl+Shift+Tab", VK_TAB, true, true, IDM_WINDOW_PREVTAB},
        {"F5 (Reload grayed)", VK_F5, false, false, 0},
        {"Ctrl+S", 'S', true, false, IDM_VIEW_SIDEBAR},
        {"Ctrl+E (Send grayed)", 'E', true, false, 0},
        {"Ctrl+B (Filter Bar grayed)", 'B', true, false, 0},
        {"F9 (filters off and on grayed)", VK_F9, false, false, 0},
        {"F8 (next error grayed)", VK_F8, false, false, 0},
    };
    for (const Key& k : keys)
    {
        // Without this the first entry would still be the previous key's command.
        frame->commands.clear();
        // Three commands open a modal dialog, which holds up the code that opened it. The answerer
        // therefore has to be in place before the key is pressed.
        if (k.command == IDM_FILE_OPEN)
        {
            // Ctrl+O shows the open dialog; the user cancels it.
            DialogAnswerer open("Open", IDCANCEL);
            // PressKey gets Shift first and Control second, the reverse of their order in Key.
            PressKey(*frame, k.key, {k.shift, k.control});
            EXPECT_TRUE(open.Wait());
        }
        else if (k.command == IDM_LOGFOLDER_OPEN)
        {
            // Ctrl+Shift+O shows the Change Log Folder dialog; the user cancels it.
            DialogAnswerer change("Change Log Folder", IDCANCEL);
            PressKey(*frame, k.key, {k.shift, k.control});
            EXPECT_TRUE(change.Wait());
        }
        else if (k.command == IDM_DELETE_ALL)
        {
            // Deleting asks first; the user says No.
            DialogAnswerer question("Delete Log Files", IDNO);
            PressKey(*frame, k.key, {k.shift, k.control});
            EXPECT_TRUE(question.Wait());
        }
        else
            PressKey(*frame, k.key, {k.shift, k.control});
        // Works off what the key left in the queue, so that a late command cannot turn up in the
        // next key's record.
        PumpPending();
        if (k.command == 0)
            EXPECT_TRUE(frame->commands.empty()) << k.name;
        else
        {
            // ASSERT, since front() of an empty vector is undefined.
            ASSERT_FALSE(frame->commands.empty()) << k.name;
            EXPECT_EQ(frame->commands.front(), k.command) << k.name;
        }
    }
    // Enabled items let their keys through.
    const Key enabled[] = {
        {"F5", VK_F5, false, false, IDM_VIEW_RELOAD},
        {"Ctrl+B", 'B', true, false, IDM_VIEW_FILTERBAR},
        {"F9", VK_F9, false, false, IDM_VIEW_FILTERTOGGLE},
        {"F8", VK_F8, false, false, IDM_EDIT_NEXTERROR},
        {"Shift+F8", VK_F8, false, true, IDM_EDIT_PREVIOUSERROR},
        {"Ctrl+F8", VK_F8, true, false, IDM_EDIT_NEXTWARNING},
        {"Ctrl+Shift+F8", VK_F8, true, true, IDM_EDIT_PREVIOUSWARNING},
    };
    for (const Key& k : enabled)
    {
        ::EnableMenuItem(frame->GetMainMenu().GetHandle(), k.command, MF_BYCOMMAND | MF_ENABLED);
        frame->commands.clear();
        PressKey(*frame, k.key, {k.shift, k.control});
        ASSERT_FALSE(frame->commands.empty()) << k.name;
        EXPECT_EQ(frame->commands.front(), k.command) << k.name;
    }
    // The application has to let go of the table before its handle is destroyed below.
    ClsApp::Get()->RemoveAccelerators(*frame);
    ::DestroyAcceleratorTable(table);
}

TEST_F(FrameTest, CommandLineParametersShowTheUsageText)
{
    auto frame = OpenFrame();
    // Ready before the command is sent: SendMessage comes back only when the command has been
    // handled, and the box is up during that time.
    DialogAnswerer box("Command Line Parameters", IDOK);
    frame->SendMessage(WM_COMMAND, IDM_HELP_COMMANDLINE);
    ASSERT_TRUE(box.Wait());
    // 24 is the length of the expected first words, so whatever follows them is left out of the
    // comparison.
    EXPECT_EQ(box.Text().substr(0, 24), "Quillet.exe [Parameters]");
    EXPECT_NE(box.Text().find("-computer <ComputerName>\t\tOpens the active log folder on a remote computer"),
              std::string::npos);
    EXPECT_FALSE(box.HadIcon());
    EXPECT_EQ(box.Buttons(), std::vector<std::string>{"OK"});
}

TEST_F(FrameTest, ScanBusyReachesTheSidebarsAnimation)
{
    auto frame = OpenFrame();
    HWND animation = ::GetDlgItem(*frame->GetSidebar(), IDC_SIDEBAR_BUSY);
    ASSERT_NE(animation, nullptr);
    // Sent to the frame, which has to pass it on to the sidebar; the last argument is 1 for busy
    // and 0 for done.
    frame->SendMessage(WM_LOGSCAN_BUSY, 0, 1);
    // IsWindowVisible also asks for visible parents, so this holds only while the frame and its
    // sidebar are shown.
    EXPECT_TRUE(::IsWindowVisible(animation));
    frame->SendMessage(WM_LOGSCAN_BUSY, 0, 0);
    EXPECT_FALSE(::IsWindowVisible(animation));
}
} // namespace

namespace
{
TEST_F(FrameTest, AboutShowsTheProgramItsMakerAndTheSite)
{
    auto frame = OpenFrame();
    DialogAnswerer box("Quillet", "OK");
    frame->SendMessage(WM_COMMAND, IDM_HELP_ABOUT);
    ASSERT_TRUE(box.Wait());
    // The version macro is a string literal that the compiler joins to the name, so the box must
    // show the version this test was built with.
    EXPECT_NE(box.Text().find("Quillet " QUILLET_VERSION_TEXT), std::string::npos) << box.Text();
    EXPECT_NE(box.Text().find("VidEdevedu"), std::string::npos);
    EXPECT_NE(box.Text().find("Velmora"), std::string::npos);
    EXPECT_NE(box.Text().find("https://velmora.example/quillet"), std::string::npos);
    EXPECT_EQ(box.Buttons(), std::vector<std::string>{"OK"});
}
} // namespace

namespace
{
// What a popup of the main menu showed while it was open: its picture and the
// screen rectangles of its items.
struct OpenedPopup
{
    // Stays null until the picture is taken; the test takes that as the sign of whether the popup
    // ever appeared.
    std::unique_ptr<PixelCanvas> picture;
    RECT window = {};
    // One rectangle for each position, separators included, so an index here is also the item's
    // position in the menu.
    std::vector<RECT> items;
};

// A timer callback gets no pointer of the caller's, so the test hands over its data in globals.
// They are set before the menu opens, and g_opened points to a local of the test's loop.
OpenedPopup* g_opened = nullptr;
HWND g_owner = nullptr;
HMENU g_popup = nullptr;
int g_popupNumber = 0;

// Runs inside the menu's own loop: once the popup is on screen, takes its picture
// and ends the menu.
void CALLBACK TakePopupPicture(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND shown = nullptr;
    // #32768 is the window class Windows uses for popup menus.
    for (HWND window : TopLevelWindows(0, "#32768"))
        if (::IsWindowVisible(window))
            shown = window;
    // Not on screen yet: the timer keeps running and tries again at the next tick.
    if (shown == nullptr)
        return;
    ::KillTimer(nullptr, timer);
    ::RedrawWindow(shown, nullptr, nullptr, RDW_UPDATENOW);
    ::GetWindowRect(shown, &g_opened->window);
    const int width = g_opened->window.right - g_opened->window.left;
    const int height = g_opened->window.bottom - g_opened->window.top;
    g_opened->picture = std::make_unique<PixelCanvas>(width, height);
    // Copied from the screen rather than from the menu's window, so the picture is what a user
    // sees.
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(g_opened->picture->Dc(), 0, 0, width, height, screen, g_opened->window.left,
             g_opened->window.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    for (int i = 0; i < ::GetMenuItemCount(g_popup); ++i)
    {
        RECT item = {};
        ::GetMenuItemRect(shown, g_popup, static_cast<UINT>(i), &item);
        g_opened->items.push_back(item);
    }
    char name[32];
    std::snprintf(name, sizeof(name), "main-menu-%d", g_popupNumber);
    // Has to come before EndMenu, which takes the popup off the screen and lets TrackPopupMenuEx
    // return.
    SaveScreenshot(name, shown);
    ::EndMenu();
}

// The width of a text in the system's menu font.
int MenuTextWidth(const char* text)
{
    NONCLIENTMETRICSA metrics = {};
    // Windows checks this size and refuses the call without it.
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = ::CreateFontIndirectA(&metrics.lfMenuFont);
    HDC dc = ::GetDC(nullptr);
    // Kept to be selected back before the font is deleted, as a font still selected in a device
    // context must not be.
    HGDIOBJ old = ::SelectObject(dc, font);
    // DT_CALCRECT draws nothing; it only stretches this rectangle to the size of the text.
    RECT rect = {};
    ::DrawTextA(dc, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    return rect.right - rect.left;
}

// Sum of the differences of the three channels, from 0 for equal colours to 765 between black and
// white. Black against a grey of 240 gives 720. The callers take up to 12 as the same colour and
// over 150 as ink.
int ColourDistance(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}
} // namespace

// Opens each popup for real, has the timer callback photograph it and close it, and then judges
// the pixels. For every item with a shortcut it collects the columns holding ink, finds where the
// shortcut begins, and asks for a gap before it and a margin after it.
TEST_F(FrameTest, EveryMenuItemShowsItsTextAndItsShortcutApart)
{
    auto frame = OpenFrame();
    HMENU bar = frame->GetMainMenu().GetHandle();
    int itemsWithShortcut = 0;
    for (int top = 0; top < ::GetMenuItemCount(bar); ++top)
    {
        HMENU popup = ::GetSubMenu(bar, top);
        // An entry of the bar without a popup has nothing to open.
        if (popup == nullptr)
            continue;
        OpenedPopup opened;
        g_opened = &opened;
        g_owner = *frame;
        g_popup = popup;
        g_popupNumber = top;
        ::SetForegroundWindow(*frame);
        // Started before the menu, because TrackPopupMenuEx does not return while the popup is
        // open; the menu's own message loop then runs the callback. The timer is stopped after it
        // as well, for a menu that ended before a picture was taken.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, TakePopupPicture);
        ::TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 100, 100, *frame, nullptr);
        ::KillTimer(nullptr, timer);
        // The local it points to dies at the end of this round.
        g_opened = nullptr;
        ASSERT_NE(opened.picture, nullptr) << "popup " << top << " was shown";
        const PixelCanvas& picture = *opened.picture;
        for (size_t i = 0; i < opened.items.size(); ++i)
        {
            char text[260] = "";
            ::GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
            // In a menu text the tab parts the label from the shortcut, which Windows sets in a
            // column of its own.
            const char* tab = std::strchr(text, '\t');
            if (tab == nullptr)
                continue;
            ++itemsWithShortcut;
            // The item's row on the picture; its background is what its last column shows
            // at the top (no text there), the image band on the left has a colour of its own.
            RECT row = opened.items[i];
            ::OffsetRect(&row, -opened.window.left, -opened.window.top);
            const COLORREF background = picture.Pixel(row.right - 3, row.top + 1);
            int x = row.left;
            // Walks right over the image band until the colour is close to the background, so that
            // the band does not count as ink.
            while (x < row.right && ColourDistance(picture.Pixel(x, row.top + 1), background) > 12)
                ++x;
            // Columns holding ink of the label or the shortcut, from the band to the end.
            std::vector<int> ink;
            // Leaves out 2 pixels at the top, bottom and right edges of the row.
            for (; x < row.right - 2; ++x)
                for (int y = row.top + 2; y < row.bottom - 2; ++y)
                    if (ColourDistance(picture.Pixel(x, y), background) > 150)
                    {
                        ink.push_back(x);
                        // One pixel is enough: each column is listed once, and the list is in
                        // rising order, which the search below relies on.
                        break;
                    }
            ASSERT_FALSE(ink.empty()) << text;
            // The shortcut ends the row's ink and is at most as wide as its text in the
            // menu's font; the first ink from there on starts it. The columns just before
            // it must be clear, or the label runs into it.
            const int widest = MenuTextWidth(tab + 1);
            size_t start = 0;
            // With the last ink in column 200 and a shortcut 40 wide, the limit is 200 + 1 - 40 =
            // 161, and the first ink column from 161 on starts the shortcut.
            while (start < ink.size() && ink[start] < ink.back() + 1 - widest)
                ++start;
            // Also guards the access to start - 1 below.
            ASSERT_GT(start, 0u) << "'" << text << "': no label left of the shortcut";
            // If the shortcut starts in column 161, the label must end by 157, which leaves at
            // least three clear columns.
            EXPECT_LE(ink[start - 1], ink[start] - 4) << "'" << text << "': the label runs into its shortcut";
            // The scan goes up to right - 3, so ink in its last two columns is seen and fails
            // here.
            EXPECT_LT(ink.back(), row.right - 4) << "'" << text << "': the shortcut is cut at the right";
        }
    }
    // Keeps the test from passing with hardly an item examined, as it would if the texts lost
    // their tabs.
    EXPECT_GE(itemsWithShortcut, 10);
    CloseFrame(frame);
}
