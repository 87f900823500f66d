// The sidebar panel in the real main window: layout by width, collapsing, the filter
// (Enter and OK), the folder link, the busy animation, the caption bar's drawing and
// the painting rule while a navigation key is held in the list.
#include "cls/ClsApp.h"
#include "cls/ClsInfoBar.h"
#include "cls/ClsSplitter.h"
#include "frame/BCFrameWnd.h"
#include "monitor/SidebarDlg.h"
#include "resource.h"
#include "tests/monitor/MonitorFixture.h"
#include <shlwapi.h>
#include <tlhelp32.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

using namespace testing_support;

namespace
{
// A failing check names the control by this id and prints both rectangles through DescribeRect.
struct Placement
{
    int id;
    RECT rect; // left, top, right, bottom in the panel's client coordinates
};

// RECT stores exclusive right and bottom edges, so the size is added to the corner: Box(178, 0,
// 22, 20) becomes {178, 0, 200, 20}.
RECT Box(int x, int y, int width, int height)
{
    return RECT{x, y, x + width, y + height};
}

// Gives position and size rather than the edges, so {178, 0, 200, 20} reads "(178,0) 22x20". Two
// texts are equal exactly when all four edges are, so the tests can compare the texts and still
// get a readable failure.
std::string DescribeRect(const RECT& rect)
{
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ") " +
           std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

// The colour of a pixel of a window as it shows now.
COLORREF PixelOf(HWND window, int x, int y)
{
    // GetDC covers the client area, so x and y are client coordinates. The pixel is read from the
    // screen, so the window must be painted first: the callers use UpdateWindow or RedrawWindow
    // before they look.
    HDC dc = ::GetDC(window);
    COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return color;
}

// The bounding box of the pixels of a window that have exactly color; empty when none.
RECT PixelsOfColor(HWND window, COLORREF color)
{
    RECT client;
    ::GetClientRect(window, &client);
    // Starts inside out, with left and top at the far edges and right and bottom at 0, so that the
    // first matching pixel sets all four edges.
    RECT found = {client.right, client.bottom, 0, 0};
    HDC dc = ::GetDC(window);
    for (int y = 0; y < client.bottom; ++y)
    {
        for (int x = 0; x < client.right; ++x)
        {
            // An exact match: pixels blended from text and background at the edges of letters do
            // not count, so the box can be slightly smaller than the drawn text.
            if (::GetPixel(dc, x, y) != color)
                continue;
            found.left = std::min<LONG>(found.left, x);
            found.top = std::min<LONG>(found.top, y);
            // One more than the pixel because right and bottom are exclusive: a single pixel at
            // (5, 7) gives {5, 7, 6, 8}.
            found.right = std::max<LONG>(found.right, x + 1);
            found.bottom = std::max<LONG>(found.bottom, y + 1);
        }
    }
    ::ReleaseDC(window, dc);
    // Without a match right is still 0. A match sets both directions at once, so testing the width
    // is enough.
    if (found.right <= found.left)
        return RECT{};
    return found;
}

// System colours changed for one test and put back afterwards.
class ScopedSysColors
{
  public:
    // The two lists pair up by position and must be equally long, because SetSysColors reads as
    // many colours as there are indexes.
    ScopedSysColors(std::vector<int> indexes, std::vector<COLORREF> colors) : m_indexes(std::move(indexes))
    {
        // The old values are read before the change and in the order of m_indexes, which lets the
        // destructor hand both arrays back as they are.
        for (int index : m_indexes)
            m_saved.push_back(::GetSysColor(index));
        ::SetSysColors(static_cast<int>(m_indexes.size()), m_indexes.data(), colors.data());
    }
    // System colours belong to the whole session and not to this process, so without this the
    // changed colours would stay for later tests and other programs.
    ~ScopedSysColors()
    {
        ::SetSysColors(static_cast<int>(m_indexes.size()), m_indexes.data(), m_saved.data());
    }

  private:
    std::vector<int> m_indexes;
    std::vector<COLORREF> m_saved;
};

// What the folder link handed to the shell, recorded instead of starting a file
// manager (under Wine, opening a folder starts a window of another process).
struct OpenCall
{
    // Calls since the record was last replaced by a fresh OpenCall.
    int count = 0;
    HWND owner = nullptr;
    std::string verb;
    std::string file;
    // True when both the parameters and the working directory were null.
    bool noParameters = false;
    // Starts at -1, which is no SW_ value, so a call that was not made cannot look like SW_HIDE,
    // which is 0.
    INT show = -1;
};
// A global because the opener is a plain function without a context argument. SetUp clears it, so
// no test sees the calls of the one before.
OpenCall g_opened;

// Has the signature of ShellExecuteA, so the link can call it in place of the shell.
HINSTANCE WINAPI RecordingOpener(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                 INT show)
{
    ++g_opened.count;
    g_opened.owner = owner;
    // The texts are copied, as the pointers need not outlive the call. A null pointer is stored as
    // an empty string.
    g_opened.verb = verb != nullptr ? verb : "";
    g_opened.file = file != nullptr ? file : "";
    g_opened.noParameters = parameters == nullptr && directory == nullptr;
    g_opened.show = show;
    // ShellExecute reports success by a value above 32. 42 counts as success and is easy to
    // recognise when the test reads it back from the link's state.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// Gives each test its own settings key, folder and main window. Sidebar, Panel, Item and the
// helpers built on them dereference m_frame, so OpenFrame has to come first; WriteLogs needs just
// the folder and may run before it.
class SidebarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_settings.Create();
        g_opened = OpenCall();
    }

    void TearDown() override
    {
        // Null when the test ended before OpenFrame made the window.
        if (m_frame != nullptr)
        {
            // Sent and not posted, so the window has handled the close before its C++ object is
            // deleted. The messages left over are pumped last, while the folder and the settings
            // key still exist.
            m_frame->SendMessage(WM_CLOSE);
            m_frame.reset();
            PumpPending();
        }
    }

    // The main window, active, with the sidebar on the test's folder.
    void OpenFrame(int width = 1000, int height = 700)
    {
        m_frame = std::make_unique<BCFrameWnd>();
        // ASSERT macros return from the function they stand in, which is why this helper and
        // WriteLogs return void.
        ASSERT_TRUE(m_frame->Create());
        ::SetWindowPos(*m_frame, nullptr, 0, 0, width, height, SWP_NOZORDER);
        m_frame->ShowWindow(SW_SHOWNORMAL);
        ::SetForegroundWindow(*m_frame);
        ::UpdateWindow(*m_frame);
        PumpPending();
        // Set after the window exists, so the panel scans twice: the folder it had at creation,
        // then this one. The animation test waits for both scans.
        m_frame->SetLogFolder(m_dir.Path().c_str());
        ASSERT_NE(m_frame->GetSidebar(), nullptr);
    }

    CSidebarDlg& Sidebar() { return *m_frame->GetSidebar(); }
    HWND Panel() { return *m_frame->GetSidebar(); }
    HWND Item(int id) { return ::GetDlgItem(Panel(), id); }

    // Sets the panel's width through the splitter and lets the panel repaint.
    void SetPanelWidth(int width)
    {
        // The splitter's position is the panel's client width, as the placement test asserts. The
        // redraw below paints the panel and its children before it returns, so the tests can read
        // pixels straight away.
        m_frame->GetSplitter()->SetPosition(width);
        ::UpdateWindow(*m_frame);
        ::RedrawWindow(Panel(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
    }

    // GetWindowRect gives screen coordinates; mapping two points converts both corners to the
    // panel's client area, the coordinates that Placement uses.
    RECT ItemRect(int id)
    {
        RECT rect;
        ::GetWindowRect(Item(id), &rect);
        ::MapWindowPoints(nullptr, Panel(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // Waits until the list shows the rows of the folder for filter.
    bool WaitForRows(const std::string& filter, DWORD timeoutMs = 15000)
    {
        // The list is read anew at each poll and compared with rows worked out from the folder
        // itself. A false result means that they did not match within timeoutMs.
        return PumpUntil(
            [&]
            { return ByName(ListRows(Sidebar().GetList())) == ByName(ExpectedRows(m_dir.Path(), filter)); },
            timeoutMs);
    }

    void WriteLogs()
    {
        // Two of the names contain "alpha", one "beta" and one "gamma", so each filter used in the
        // tests leaves a different set of rows.
        const char* names[] = {"alpha.log", "alphabet.log.1", "beta.log", "gamma.log"};
        int errors = 0;
        // The counter goes up with each file, so the four logs are written with 0, 1, 2 and 3 and
        // differ in content.
        for (const char* name : names)
            ASSERT_TRUE(WriteTextFile(m_dir.File(name), LogText(1, errors++, 0)));
    }

    // Members are destroyed in reverse order, so the window goes before the folder and the
    // settings key even if TearDown did not release it.
    ScopedSettingsKey m_settings;
    ScopedTempDir m_dir{"qs"};
    std::unique_ptr<BCFrameWnd> m_frame;
};

// Moves the splitter through widths on both sides of each change in the layout and compares the
// controls with fixed rectangles. The same window is used throughout, so it also shows that the
// panel unfolds properly after being collapsed.
TEST_F(SidebarTest, ControlsArePlacedForTheWidthOfThePanel)
{
    OpenFrame();
    struct Case
    {
        int width;
        const char* buttonText;
        bool vertical;
        std::vector<Placement> places; // those that depend on the width
    };
    // The expected place of controls without room in the collapsed panel: no size, at x 33, beyond
    // its 23 pixels.
    const RECT hidden = Box(33, 0, 0, 0);
    // 23 is the collapsed width and 24 the first expanded one. The button keeps its 22 pixels at
    // the right edge and the caption ends one pixel before it: at 200 they start at 178 and end at
    // 177. Up to 270 the animation and the folder button stay at 150 and 170; beyond that they
    // follow the width, so 400 gives 400 / 2 + 15 = 215 and 400 - 100 = 300.
    const std::vector<Case> cases = {
        {23,
         ">>",
         true,
         {{IDC_SIDEBAR_COLLAPSE, Box(1, 0, 22, 20)},
          {IDC_SIDEBAR_CAPTION, Box(1, 21, 22, 140)},
          {IDC_SIDEBAR_FOLDERLABEL, hidden},
          {IDC_SIDEBAR_FOLDERLINK, hidden},
          {IDC_SIDEBAR_FILTERLABEL, hidden},
          {IDC_SIDEBAR_FILTER, hidden},
          {IDC_SIDEBAR_OK, hidden},
          {IDC_SIDEBAR_BUSY, hidden},
          {IDC_SIDEBAR_OPENFOLDER, hidden},
          {IDC_SIDEBAR_LIST, hidden}}},
        {24,
         "<<",
         false,
         {{IDC_SIDEBAR_CAPTION, Box(0, 0, 1, 20)},
          {IDC_SIDEBAR_COLLAPSE, Box(2, 0, 22, 20)},
          {IDC_SIDEBAR_FOLDERLINK, Box(40, 25, 0, 20)}, // a negative width is none
          {IDC_SIDEBAR_BUSY, Box(150, 50, 20, 20)},
          {IDC_SIDEBAR_OPENFOLDER, Box(170, 50, 100, 20)}}},
        {200,
         "<<",
         false,
         {{IDC_SIDEBAR_CAPTION, Box(0, 0, 177, 20)},
          {IDC_SIDEBAR_COLLAPSE, Box(178, 0, 22, 20)},
          {IDC_SIDEBAR_FOLDERLINK, Box(40, 25, 160, 20)},
          {IDC_SIDEBAR_BUSY, Box(150, 50, 20, 20)},
          {IDC_SIDEBAR_OPENFOLDER, Box(170, 50, 100, 20)}}},
        {269,
         "<<",
         false,
         {{IDC_SIDEBAR_CAPTION, Box(0, 0, 246, 20)},
          {IDC_SIDEBAR_COLLAPSE, Box(247, 0, 22, 20)},
          {IDC_SIDEBAR_FOLDERLINK, Box(40, 25, 229, 20)},
          {IDC_SIDEBAR_BUSY, Box(150, 50, 20, 20)},
          {IDC_SIDEBAR_OPENFOLDER, Box(170, 50, 100, 20)}}},
        {270,
         "<<",
         false,
         {{IDC_SIDEBAR_CAPTION, Box(0, 0, 247, 20)},
          {IDC_SIDEBAR_COLLAPSE, Box(248, 0, 22, 20)},
          {IDC_SIDEBAR_FOLDERLINK, Box(40, 25, 230, 20)},
          {IDC_SIDEBAR_BUSY, Box(150, 50, 20, 20)}, // 270 / 2 + 15
          {IDC_SIDEBAR_OPENFOLDER, Box(170, 50, 100, 20)}}},
        {400,
         "<<",
         false,
         {{IDC_SIDEBAR_CAPTION, Box(0, 0, 377, 20)},
          {IDC_SIDEBAR_COLLAPSE, Box(378, 0, 22, 20)},
          {IDC_SIDEBAR_FOLDERLINK, Box(40, 25, 360, 20)},
          {IDC_SIDEBAR_BUSY, Box(215, 50, 20, 20)},
          {IDC_SIDEBAR_OPENFOLDER, Box(300, 50, 100, 20)}}},
    };
    // The same at every expanded width.
    const std::vector<Placement> fixed = {{IDC_SIDEBAR_FOLDERLABEL, Box(5, 28, 35, 17)},
                                          {IDC_SIDEBAR_FILTERLABEL, Box(5, 53, 30, 20)},
                                          {IDC_SIDEBAR_FILTER, Box(35, 50, 80, 20)},
                                          {IDC_SIDEBAR_OK, Box(118, 50, 30, 20)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("width " + std::to_string(c.width));
        SetPanelWidth(c.width);
        RECT client;
        ::GetClientRect(Panel(), &client);
        // The expected rectangles hold for exactly this width, so with another one the comparisons
        // below would mean nothing.
        ASSERT_EQ(client.right, c.width);
        std::vector<Placement> places = c.places;
        // The collapsed case names all ten controls itself. The expanded cases leave out those
        // whose place is in fixed, and the list.
        if (c.width > CSidebarDlg::kCollapsedWidth)
        {
            places.insert(places.end(), fixed.begin(), fixed.end());
            // The list takes all the height below y 75. That height depends on the main window, so
            // it is worked out here and not written in the table.
            places.push_back({IDC_SIDEBAR_LIST, Box(0, 75, c.width, client.bottom - 75)});
        }
        for (const Placement& place : places)
            EXPECT_EQ(DescribeRect(ItemRect(place.id)), DescribeRect(place.rect)) << "control " << place.id;
        EXPECT_EQ(WindowText(Item(IDC_SIDEBAR_COLLAPSE)), c.buttonText);
        EXPECT_EQ(Sidebar().GetCaptionBar().IsVertical(), c.vertical);
    }
}

// Clicks the button twice and checks the splitter, the button's text, the focus and the caption
// after the first click, then that the second one brings the old state back.
TEST_F(SidebarTest, CollapseButtonFoldsThePanelAndTheCaptionStandsUpright)
{
    WriteLogs(); // a list without logs is disabled and cannot take the focus
    OpenFrame();
    ASSERT_TRUE(WaitForRows(""));
    SetPanelWidth(300);
    ClsFlatButton& button = Sidebar().GetCollapseButton();
    ClsInfoBar& caption = Sidebar().GetCaptionBar();
    // The colour serves as a marker for finding the caption's text among its pixels, so it must be
    // the one the bar really draws with.
    COLORREF text = caption.GetTextColor();
    ASSERT_EQ(text, ::GetSysColor(COLOR_INACTIVECAPTIONTEXT));

    // The caption's text lies along the bar: wider than high.
    RECT lying = PixelsOfColor(caption, text);
    // The factor of 3 tells the direction of the text without depending on the font's exact size.
    EXPECT_GT(lying.right - lying.left, 3 * (lying.bottom - lying.top)) << DescribeRect(lying);

    button.Click();
    PumpPending();
    EXPECT_EQ(m_frame->GetSplitter()->GetPosition(), 23);
    EXPECT_EQ(WindowText(button), ">>");
    EXPECT_TRUE(caption.IsVertical());
    EXPECT_EQ(::GetFocus(), Sidebar().GetList().GetSafeHWND())
        << "the focus goes to the list, not " << ClassName(::GetFocus()) << " "
        << ::GetDlgCtrlID(::GetFocus());
    ::UpdateWindow(caption);
    // The same search after folding: now the box of the text has to be more than three times as
    // high as wide.
    RECT upright = PixelsOfColor(caption, text);
    EXPECT_GT(upright.bottom - upright.top, 3 * (upright.right - upright.left)) << DescribeRect(upright);
    RECT bar;
    caption.GetClientRect(&bar);
    EXPECT_GE(upright.left, 0);
    EXPECT_LE(upright.right, bar.right);
    EXPECT_GT(upright.bottom, bar.bottom / 2) << "the text starts at the bottom";

    button.Click();
    PumpPending();
    // Back to the 300 set before the first click, so the panel remembers its width when it folds.
    EXPECT_EQ(m_frame->GetSplitter()->GetPosition(), 300);
    EXPECT_EQ(WindowText(button), "<<");
    EXPECT_FALSE(caption.IsVertical());
}

TEST_F(SidebarTest, CollapseButtonIsFlatUntilTheMouseIsOverItAndHasATooltip)
{
    OpenFrame();
    SetPanelWidth(300);
    ClsFlatButton& button = Sidebar().GetCollapseButton();
    // Away from the button, its corner is the face colour: no 3D border.
    ::SetCursorPos(600, 600);
    // The leave message is sent directly, so the check does not depend on when the system notices
    // that the pointer has gone.
    button.SendMessage(WM_MOUSELEAVE);
    ::UpdateWindow(button);
    RECT rect;
    button.GetClientRect(&rect);
    EXPECT_EQ(HexValue(PixelOf(button, 0, 0)), HexValue(::GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(HexValue(PixelOf(button, rect.right - 1, rect.bottom - 1)),
              HexValue(::GetSysColor(COLOR_BTNFACE)));

    // Under the mouse it is raised.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ::UpdateWindow(button);
    EXPECT_TRUE(button.IsHot());
    // A raised edge is light at the top left and dark at the bottom right, so the two opposite
    // corners tell it from a flat or a sunken one.
    EXPECT_EQ(HexValue(PixelOf(button, 0, 0)), HexValue(::GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(HexValue(PixelOf(button, rect.right - 1, rect.bottom - 1)),
              HexValue(::GetSysColor(COLOR_BTNSHADOW)));
    button.SendMessage(WM_MOUSELEAVE);
    ::UpdateWindow(button);
    EXPECT_FALSE(button.IsHot());
    EXPECT_EQ(HexValue(PixelOf(button, 0, 0)), HexValue(::GetSysColor(COLOR_BTNFACE)));

    HWND tooltip = button.GetTooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(::SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    char tip[80] = "";
    TTTOOLINFOA tool = {};
    // The tooltip finds a tool by its owner window and id. Here the owner is the panel and the id
    // is the button's handle; with other values the text would stay empty.
    tool.cbSize = sizeof(tool);
    tool.hwnd = Panel();
    tool.uId = reinterpret_cast<UINT_PTR>(button.GetSafeHWND());
    tool.lpszText = tip;
    ::SendMessageA(tooltip, TTM_GETTEXTA, sizeof(tip), reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(tip, "Show/Hide Sidebar (Ctrl+S)");
}

// Applies filters in three ways through the user interface and once by code. Before each step in
// the loop it checks that the text in the box alone has changed nothing.
TEST_F(SidebarTest, TheFilterIsAppliedByEnterInTheBoxByOkAndBySetFilter)
{
    WriteLogs();
    OpenFrame();
    ASSERT_TRUE(WaitForRows("")) << Describe(ListRows(Sidebar().GetList()));
    ASSERT_EQ(Sidebar().GetList().GetItemCount(), 4);

    CFilterEditCtrl& box = Sidebar().GetFilterEdit();
    struct Case
    {
        // Shown in the trace of a failing check to tell the cases apart.
        const char* how;
        const char* filter;
        std::function<void()> apply;
    };
    // The order matters: each filter differs from the one before it, starting from none, so the
    // check that typing does not filter compares two different values at each step.
    const Case cases[] = {
        {"Enter in the box", "alpha",
         [&]
         {
             // The key as the user's keyboard gives it: through the main window's
             // message loop, with the focus in the box.
             ASSERT_EQ(::GetActiveWindow(), m_frame->GetSafeHWND());
             ::SetFocus(box);
             ASSERT_EQ(::GetFocus(), box.GetSafeHWND());
             MSG key = {};
             key.hwnd = box;
             key.message = WM_KEYDOWN;
             key.wParam = VK_RETURN;
             // The low word is the repeat count, 1, and bits 16 to 23 hold the scan code of Enter,
             // 0x1C.
             key.lParam = 1 | (0x1C << 16);
             key.time = static_cast<DWORD>(::GetTickCount());
             ClsApp::Get()->ProcessMessage(&key);
         }},
        {"the OK button", "beta", [&] { ::SendMessageA(Item(IDC_SIDEBAR_OK), BM_CLICK, 0, 0); }},
        {"Enter for an empty box", "",
         [&]
         {
             ::SetFocus(box);
             // The same key message as in the first case, written as one initialiser: window,
             // message, key, key data, time and an empty point.
             MSG key = {box, WM_KEYDOWN, VK_RETURN, 1 | (0x1C << 16), static_cast<DWORD>(::GetTickCount()),
                        {}};
             ClsApp::Get()->ProcessMessage(&key);
         }},
    };
    // The filter that the list should still have before the next step. It starts empty, like the
    // filter of a new panel.
    std::string applied;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        box.SetText(c.filter);
        PumpPending();
        char folder[MAX_PATH];
        char filter[MAX_PATH];
        // Reads what the list works with and not what the box shows. Both buffers are filled, but
        // just the filter is compared.
        Sidebar().GetList().Model().GetFolderAndFilter(folder, filter);
        EXPECT_EQ(filter, applied) << "typing alone does not filter";

        c.apply();
        // The rows can arrive later than the command, so the test waits for them before it goes
        // on.
        EXPECT_TRUE(WaitForRows(c.filter)) << Describe(ListRows(Sidebar().GetList()));
        applied = c.filter;
        Sidebar().GetList().Model().GetFolderAndFilter(folder, filter);
        EXPECT_STREQ(filter, c.filter);
        char shown[MAX_PATH] = "";
        box.GetText(shown, sizeof(shown));
        EXPECT_STREQ(shown, c.filter) << "the box keeps the filter";
        // Enter must not act as the default command of a dialog and close or hide the window.
        EXPECT_TRUE(m_frame->IsWindowVisible());
    }

    // Set from outside: the box shows it too.
    Sidebar().SetFilter("gamma");
    EXPECT_TRUE(WaitForRows("gamma")) << Describe(ListRows(Sidebar().GetList()));
    EXPECT_EQ(WindowText(box), "gamma");
    EXPECT_EQ(Sidebar().GetList().GetItemCount(), 1);
}

// Clicks the link with a recording opener in place of the shell, first for the log folder and then
// for targets that it must open or refuse.
TEST_F(SidebarTest, TheFolderLinkShowsTheFolderAndOpensOnlyADirectory)
{
    OpenFrame();
    ClsHyperLink& link = Sidebar().GetFolderLink();
    // From here on a click reaches the recorder and starts nothing.
    link.SetOpener(RecordingOpener);
    EXPECT_EQ(WindowText(link), m_dir.Path());
    EXPECT_STREQ(Sidebar().GetLogFolder(), m_dir.Path().c_str());
    EXPECT_EQ(link.GetVisitedColor(), link.GetLinkColor()) << "the link keeps its colour when visited";
    EXPECT_EQ(link.SendMessage(ClsHyperLink::kGetLastOpen), ClsHyperLink::kNotClicked);

    // A folder that is there: the shell opens it (the window's own click).
    ::SendMessageA(link, BM_CLICK, 0, 0);
    PumpPending();
    EXPECT_EQ(g_opened.count, 1);
    EXPECT_EQ(g_opened.verb, "open");
    EXPECT_EQ(g_opened.file, m_dir.Path());
    EXPECT_TRUE(g_opened.noParameters);
    EXPECT_EQ(g_opened.show, SW_SHOWNORMAL);
    // The owner is the main window, not the link or the panel.
    EXPECT_EQ(g_opened.owner, m_frame->GetSafeHWND());
    // The state packs two values: the outcome in the low word and the shell's return value in the
    // high word, here the recorder's 42.
    LRESULT state = link.SendMessage(ClsHyperLink::kGetLastOpen);
    EXPECT_EQ(LOWORD(state), ClsHyperLink::kShellCalled);
    EXPECT_EQ(HIWORD(state), 42);
    // Still in the link colour after the click.
    ::RedrawWindow(link, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(link.IsVisited());
    RECT text = PixelsOfColor(link, link.GetLinkColor());
    EXPECT_GT(text.right - text.left, 20) << "text drawn in the link colour";

    // The folder follows SetLogFolder, in the text and as the target.
    std::string other = m_dir.File("other");
    ASSERT_TRUE(::CreateDirectoryA(other.c_str(), nullptr));
    m_frame->SetLogFolder(other.c_str());
    EXPECT_EQ(WindowText(link), other);
    EXPECT_EQ(std::string(link.GetTarget()), other);

    // The file has to exist, so that its refusal below comes from being a file and not from being
    // missing.
    ASSERT_TRUE(WriteTextFile(m_dir.File("a.log"), LogText(1, 0, 0)));
    char windows[MAX_PATH] = "";
    ::GetWindowsDirectoryA(windows, sizeof(windows));
    // The second value tells whether the opener must be called. The rows with a log file and a
    // program use paths that exist, and the file: address names a folder, so the kind of target
    // decides and not just its presence.
    const std::pair<std::string, bool> targets[] = {
        {other, true},
        {other + "\\", true},
        {m_dir.File("a.log"), false},                     // a file is never run
        {std::string(windows) + "\\notepad.exe", false},  // nor a program
        {m_dir.File("missing"), false},                   // a folder that is not there
        {"\\\\quillet-no-such-host\\share\\logs", false}, // an unreachable UNC path
        {"", false},
        {other + "\"", false},
        {"http://quillet.invalid/", true}, // addresses keep their own rule
        {"file:///C:/windows/", false},
    };
    for (const auto& target : targets)
    {
        link.SetTarget(target.first.c_str());
        // Cleared for each target, so the count is 0 or 1 for this click alone.
        g_opened = OpenCall();
        ::SendMessageA(link, BM_CLICK, 0, 0);
        PumpPending();
        EXPECT_EQ(g_opened.count, target.second ? 1 : 0) << target.first;
        // The state tells a refusal from a click that never reached the link; a count of 0 would
        // look the same for both.
        EXPECT_EQ(link.GetLastOpenState(),
                  target.second ? ClsHyperLink::kShellCalled : ClsHyperLink::kRefused)
            << target.first;
        if (target.second)
        {
            // The target is handed over unchanged, with its trailing backslash where it has one.
            EXPECT_EQ(g_opened.file, target.first);
        }
    }

    // The hand cursor over the link.
    link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.GetSafeHWND()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // System cursors are shared, so loading the hand again gives the same handle and the two can
    // be compared directly.
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_HAND));
}

// Judges the animation by its pixels: they must change while it is shown, after it is shown a
// second time, and no longer once the clip is closed.
TEST_F(SidebarTest, TheBusyAnimationPlaysWhileShownAndHides)
{
    OpenFrame();
    SetPanelWidth(400);
    // The panel's own scans (the folder at creation, then the test's empty folder) end
    // their busy phases first; from then on only the test starts and stops the clip.
    ASSERT_TRUE(PumpUntil([&] { return LogListTestAccess::ScansCompleted(Sidebar().GetList()) >= 2; }));
    ClsAnimation& animation = Sidebar().GetBusyAnimation();
    // The frames change: the pixels of the control differ over time. (Wine does not
    // answer ACM_ISPLAYING, so the pixels tell.)
    auto snapshot = [&]
    {
        // The 400 pixels of the 20 by 20 control, row by row, so two pictures can be compared as
        // vectors.
        std::vector<COLORREF> pixels;
        HDC dc = ::GetDC(animation);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                pixels.push_back(::GetPixel(dc, x, y));
        ::ReleaseDC(animation, dc);
        return pixels;
    };
    // Counts the changes of the picture until wanted were seen; the clip shows its
    // ten frames at one every 100 ms.
    auto frameChanges = [&](int wanted, DWORD timeoutMs = 5000)
    {
        int changes = 0;
        // Taken when the wait begins, so changes from before the call do not count. The poll then
        // compares each picture with the last different one.
        std::vector<COLORREF> last = snapshot();
        return PumpUntil(
            [&]
            {
                std::vector<COLORREF> now = snapshot();
                if (now != last)
                {
                    ++changes;
                    last = now;
                }
                return changes >= wanted;
            },
            timeoutMs);
    };

    Sidebar().ShowBusy(true);
    EXPECT_TRUE(animation.IsWindowVisible());
    // One pass through ten frames gives nine changes, so twelve need the clip to start over.
    EXPECT_TRUE(frameChanges(12)) << "the panel started the clip, and it starts again after its last frame";

    Sidebar().ShowBusy(false);
    EXPECT_FALSE(animation.IsWindowVisible());
    Sidebar().ShowBusy(true);
    EXPECT_TRUE(animation.IsWindowVisible());
    EXPECT_TRUE(frameChanges(1));

    // Closed, the clip stops.
    animation.Close();
    ::RedrawWindow(animation, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The picture was redrawn just before, so the erasing itself is not taken for a frame. 1000 ms
    // at 100 ms a frame would show ten frames if the clip still ran.
    EXPECT_FALSE(frameChanges(1, 1000)) << "ten frames' time without a change";
}

// Paints a marker on the panel, asks for a repaint with the background and looks whether the
// marker is still there. It stays while certain keys are held in the list and goes once the key is
// up.
TEST_F(SidebarTest, APanelWithANavigationKeyHeldInTheListDoesNotRepaintItsBackground)
{
    WriteLogs();
    OpenFrame();
    // At this width the OK button ends at x 148 and the animation starts at 215, which leaves the
    // spot from 155 to 205 to the panel's own background.
    SetPanelWidth(400);
    ASSERT_TRUE(WaitForRows(""));
    CLogFileListCtrl& list = Sidebar().GetList();
    // A spot of the panel itself, between the OK button and the animation.
    const RECT spot = Box(155, 52, 50, 16);
    // A colour unlike the panel's grey, so a pixel shows clearly whether the background was
    // painted over it.
    const COLORREF marker = RGB(255, 0, 255);
    // True for the keys that hold the painting back. The codes on both sides of each end of the
    // range are tried: 17 and 18, 40 and 41.
    const std::pair<int, bool> keys[] = {
        {VK_CONTROL, false},                                   // 17
        {VK_MENU, true},                                       // 18, the first that holds the painting
        {VK_PRIOR, true},    {VK_LEFT, true}, {VK_DOWN, true}, // 40, the last
        {VK_SELECT, false},                                    // 41
        {'A', false},
    };
    for (const auto& key : keys)
    {
        SCOPED_TRACE("key " + std::to_string(key.first));
        list.SendMessage(WM_KEYDOWN, static_cast<WPARAM>(key.first), 1);
        ASSERT_EQ(list.GetPressedKey(), key.first);
        HDC dc = ::GetDC(Panel());
        HBRUSH brush = ::CreateSolidBrush(marker);
        ::FillRect(dc, &spot, brush);
        ::DeleteObject(brush);
        ::ReleaseDC(Panel(), dc);
        // Makes sure that the marker really shows. Otherwise its absence later could not be put
        // down to the panel's painting.
        ASSERT_EQ(HexValue(PixelOf(Panel(), spot.left + 5, spot.top + 5)), HexValue(marker));

        ::InvalidateRect(Panel(), nullptr, TRUE);
        ::UpdateWindow(Panel());
        COLORREF held = PixelOf(Panel(), spot.left + 5, spot.top + 5);
        EXPECT_EQ(HexValue(held), HexValue(key.second ? marker : ::GetSysColor(COLOR_3DFACE)));

        // Bits 30 and 31 are set as in a real key-up message: the key was down before and is now
        // being released. The low word is the repeat count of 1.
        list.SendMessage(WM_KEYUP, static_cast<WPARAM>(key.first), 0xC0000001);
        EXPECT_EQ(list.GetPressedKey(), 0);
        ::InvalidateRect(Panel(), nullptr, TRUE);
        ::UpdateWindow(Panel());
        // Also leaves the spot clean of the marker for the next key.
        EXPECT_EQ(HexValue(PixelOf(Panel(), spot.left + 5, spot.top + 5)),
                  HexValue(::GetSysColor(COLOR_3DFACE)))
            << "painted again once the key is up";
    }
}

TEST_F(SidebarTest, TheCaptionBarIsAGradientOfTheInactiveCaptionColours)
{
    // Wine's scheme gives both ends the same grey; clear, distinct colours show the
    // gradient's direction.
    ScopedSysColors colors({COLOR_INACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT},
                           {RGB(40, 80, 160), RGB(200, 220, 240), RGB(255, 255, 255)});
    // Opened after the colours were changed, so the bar is created and painted with them.
    OpenFrame();
    SetPanelWidth(400);
    ClsInfoBar& caption = Sidebar().GetCaptionBar();
    EXPECT_EQ(WindowText(caption), "Monitor Log Folder");
    RECT bar;
    caption.GetClientRect(&bar);
    // The panel's 400 pixels less the 22 of the button and the one between them.
    ASSERT_EQ(bar.right, 377);
    COLORREF from = ::GetSysColor(COLOR_INACTIVECAPTION);
    COLORREF to = ::GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
    // Row 1 lies near the top edge, away from the text in the middle of the bar, so the three
    // samples show the background.
    COLORREF left = PixelOf(caption, 0, 1);
    COLORREF middle = PixelOf(caption, bar.right / 2, 1);
    COLORREF right = PixelOf(caption, bar.right - 1, 1);
    // The ends differ by 160 in red, so a reversed gradient or a single colour cannot pass both
    // checks with a tolerance of 8.
    EXPECT_TRUE(Near(left, from, 8)) << HexValue(left) << " vs " << HexValue(from);
    EXPECT_TRUE(Near(right, to, 8)) << HexValue(right) << " vs " << HexValue(to);
    // The mean of each channel: (40 + 200) / 2, (80 + 220) / 2 and (160 + 240) / 2 give RGB(120,
    // 150, 200).
    COLORREF half = RGB((GetRValue(from) + GetRValue(to)) / 2, (GetGValue(from) + GetGValue(to)) / 2,
                        (GetBValue(from) + GetBValue(to)) / 2);
    EXPECT_TRUE(Near(middle, half, 12)) << HexValue(middle) << " vs " << HexValue(half);
    // The text, in the inactive caption text colour, starts near the left edge.
    RECT text = PixelsOfColor(caption, ::GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    EXPECT_GE(text.left, ClsInfoBar::kMargin);
    // A few pixels are allowed after the margin, since a letter's ink need not begin right at its
    // origin.
    EXPECT_LT(text.left, ClsInfoBar::kMargin + 4);
    EXPECT_GT(text.right - text.left, 60);
}

// The processes that this process started and that still run.
std::vector<DWORD> ChildProcesses()
{
    std::vector<DWORD> children;
    // A picture of the processes at this moment; one that starts later needs a new call. Failure
    // is INVALID_HANDLE_VALUE and not null, and then the list is empty.
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return children;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is filled in.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry))
    {
        if (entry.th32ParentProcessID == ::GetCurrentProcessId())
            children.push_back(entry.th32ProcessID);
    }
    ::CloseHandle(snapshot);
    return children;
}

// The one test that leaves the link's opener alone, so the click goes through to the system's
// shell.
TEST_F(SidebarTest, TheRealShellOpensTheFolder)
{
    OpenFrame();
    ClsHyperLink& link = Sidebar().GetFolderLink();
    // Children that already run are noted, so that the test ends none but those the click started.
    std::vector<DWORD> before = ChildProcesses();
    link.Click();
    // Under Wine the shell starts a file manager (explorer.exe with the folder) as a
    // child of this process before it returns; the test ends it again. Windows hands
    // the folder to its running shell instead, and no child appears.
    std::vector<DWORD> started;
    for (DWORD child : ChildProcesses())
    {
        if (std::find(before.begin(), before.end(), child) == before.end())
            started.push_back(child);
    }
    for (DWORD child : started)
    {
        // Ending the process and waiting for it are separate rights, and both are needed below.
        HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, child);
        if (process == nullptr)
            continue;
        ::TerminateProcess(process, 0);
        // TerminateProcess returns before the process is gone; the wait makes sure that it does
        // not outlive the test.
        EXPECT_EQ(::WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
        ::CloseHandle(process);
    }
    LRESULT state = link.SendMessage(ClsHyperLink::kGetLastOpen);
    EXPECT_EQ(LOWORD(state), ClsHyperLink::kShellCalled);
    // Values up to 32 are ShellExecute's error codes.
    EXPECT_GT(HIWORD(state), 32) << "the shell opened the folder";
    EXPECT_LE(started.size(), 1u);
}

// A one-line display on a window of the kit's class, as other dialogs use the bar.
class InfoBarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_parent =
            ::CreateWindowExA(0, ClsApp::kWindowClass, "InfoBar test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              400, 200, nullptr, nullptr, ClsApp::Get()->GetInstanceHandle(), nullptr);
        ASSERT_NE(m_parent, nullptr);
        // A child 20 pixels high and kWidth wide, the room that the tests reckon with.
        m_display = ::CreateWindowExA(0, ClsApp::kWindowClass, "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, 20,
                                      m_parent, nullptr, ClsApp::Get()->GetInstanceHandle(), nullptr);
        ASSERT_NE(m_display, nullptr);
        // The bar takes over a window that already exists. Black on white is set next, so the path
        // test can find the text by its exact colour.
        ASSERT_TRUE(m_bar.Attach(m_display));
        m_bar.SetBackgroundColor(RGB(255, 255, 255));
        m_bar.SetTextColor(RGB(0, 0, 0));
    }
    void TearDown() override
    {
        // Destroys the display too, as its child, while m_bar still exists.
        if (m_parent != nullptr)
            ::DestroyWindow(m_parent);
        PumpPending();
    }

    // Paints at once, so the drawn text and the pixels belong to the new text when the caller
    // looks.
    void Show(const char* text)
    {
        m_bar.SetWindowText(text);
        ::UpdateWindow(m_display);
    }

    static constexpr int kWidth = 200;
    HWND m_parent = nullptr;
    HWND m_display = nullptr;
    ClsInfoBar m_bar;
};

// Compares the shortened text with what the system's own function makes of the same path, font and
// width, then tries a short path and the mode without path shortening.
TEST_F(InfoBarTest, PathModeShortensAPathThatDoesNotFitAndLeavesOneThatFits)
{
    const char* longPath =
        "C:\\Program Files\\Velmora\\Quillet\\Logs\\Nightly\\2024\\Week 17\\build-results.log";
    const char* shortPath = "C:\\Logs\\a.log";
    m_bar.SetPathMode(true);
    Show(longPath);
    EXPECT_EQ(WindowText(m_display), longPath) << "the window keeps the whole text";
    std::string drawn = m_bar.GetDrawnText();
    EXPECT_NE(drawn, longPath);
    EXPECT_NE(drawn.find("..."), std::string::npos) << drawn;
    // The drive stays at the front, so the part left out is further along.
    EXPECT_EQ(drawn.substr(0, 3), "C:\\") << drawn;

    // What PathCompactPath makes of it with the caption font in the room left.
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    HFONT font = ::CreateFontIndirectA(&metrics.lfCaptionFont);
    // A memory context is enough for measuring, but the font must be selected into it, because
    // PathCompactPathA measures with the context's font.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    char expected[MAX_PATH] = "";
    // PathCompactPathA shortens the text in place, so it gets a copy in a buffer of MAX_PATH
    // characters.
    snprintf(expected, sizeof(expected), "%s", longPath);
    ::PathCompactPathA(dc, expected, kWidth - 2 * ClsInfoBar::kMargin);
    SIZE extent = {};
    ::GetTextExtentPoint32A(dc, expected, lstrlenA(expected), &extent);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(font);
    EXPECT_EQ(drawn, expected);
    // Checks the expected text itself: it must fit into the bar's width less a margin on both
    // sides.
    EXPECT_LE(extent.cx, kWidth - 2 * ClsInfoBar::kMargin);

    // The drawn text stays inside the bar's margins.
    RECT ink = PixelsOfColor(m_display, RGB(0, 0, 0));
    // The text has to use more than half of the bar, so a path shortened to almost nothing would
    // not pass.
    EXPECT_GT(ink.right - ink.left, kWidth / 2) << DescribeRect(ink);
    EXPECT_GE(ink.left, ClsInfoBar::kMargin);
    EXPECT_LE(ink.right, kWidth - ClsInfoBar::kMargin);

    Show(shortPath);
    EXPECT_EQ(m_bar.GetDrawnText(), shortPath) << "a path that fits stays whole";

    // Without path mode a long text is cut at its end instead.
    m_bar.SetPathMode(false);
    Show(longPath);
    drawn = m_bar.GetDrawnText();
    // The first 16 characters, "C:\Program Files", are kept whole and the dots come last, whereas
    // path mode keeps the end of the path as far as it can.
    EXPECT_EQ(drawn.substr(0, 16), "C:\\Program Files") << drawn;
    EXPECT_EQ(drawn.substr(drawn.size() - 3), "...") << drawn;
}

TEST_F(InfoBarTest, SolidBackgroundAndTextColourAreUsed)
{
    m_bar.SetBackgroundColor(RGB(0, 128, 0));
    m_bar.SetTextColor(RGB(255, 255, 0));
    Show("Ready");
    EXPECT_EQ(HexValue(PixelOf(m_display, 1, 1)), HexValue(RGB(0, 128, 0)));
    // The corner opposite to the first sample, (198, 18) in a bar of 200 by 20, so the colour
    // fills the bar and not just its start.
    EXPECT_EQ(HexValue(PixelOf(m_display, kWidth - 2, 18)), HexValue(RGB(0, 128, 0)));
    RECT ink = PixelsOfColor(m_display, RGB(255, 255, 0));
    EXPECT_GT(ink.right - ink.left, 10) << DescribeRect(ink);
}
} // namespace
