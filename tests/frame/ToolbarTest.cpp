// The main window's toolbar: its entries, tooltips, the recent-files menu that drops
// down from Open, and its XP look, checked pixel by pixel on a capture of the window.
#include "cls/ClsApp.h"
#include "cls/ClsMRU.h"
#include "frame/BCToolbar.h"
#include "resource.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <cstdlib>
#include <memory>

using namespace testing_support;

namespace
{
// Goes to LoadRecentFiles as the first command id of the list.
// ChosenRecentFileReachesTheFrameAsCommand expects this same value back when the first menu entry
// is picked.
const UINT kFirstRecentFile = 57616;
// The strip's images are the last ones in the toolbar's image list, so strip image n sits at count
// - 30 + n. The highest strip index in kEntries is 29, the last image of the list.
const int kStripImages = 30;

// The toolbar's parent, standing in for the main window: it routes the menu messages
// to the kit's menus as the main window does and records the commands it receives.
class ToolbarFrame : public ClsWindow
{
  public:
    std::vector<UINT> commands;

  protected:
    LRESULT OnCommand(UINT, UINT id, HWND) override
    {
        commands.push_back(id);
        return 0;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The menu code sees each message first. If it claims one, its result is the answer and
        // the base class never gets the message; otherwise the message takes the normal route.
        LRESULT result = 0;
        if (ClsXPMenu::HandleMessage(m_hWnd, message, wParam, lParam, &result))
            return result;
        return ClsWindow::WindowProc(message, wParam, lParam);
    }
};

// Records every tooltip text the toolbar hands out.
class RecordingToolbar : public BCToolbar
{
  public:
    std::vector<std::string> tips;

  protected:
    LRESULT OnGetInfoTip(LPNMTBGETINFOTIPA tip) override
    {
        // The base class has to run first, because it supplies the text to record. The text is
        // stored as a std::string copy, so it outlives the notification's buffer, and a null
        // pointer is recorded as an empty string.
        LRESULT result = BCToolbar::OnGetInfoTip(tip);
        tips.push_back(tip->pszText != nullptr ? tip->pszText : "");
        return result;
    }
};

// Moves each channel the fraction f of its way towards 255, so 0 leaves the colour alone and 1
// gives white. The result is truncated: channel 100 with f = 0.7 gives 100 + 155 * 0.7 = 208.5,
// stored as 208.
COLORREF Lighten(COLORREF colour, double f)
{
    auto channel = [f](int c) { return static_cast<int>(c + (255 - c) * f); };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

// The XP colours as the current colour scheme gives them.
struct Colours
{
    // These initialisers run when the fixture is constructed, once per test, so the expected
    // colours follow the scheme in force at that moment.
    COLORREF frame = ::GetSysColor(COLOR_HIGHLIGHT);
    COLORREF hot = Lighten(::GetSysColor(COLOR_HIGHLIGHT), 0.7);
    COLORREF pressed = Lighten(::GetSysColor(COLOR_HIGHLIGHT), 0.5);
    COLORREF background = Lighten(::GetSysColor(COLOR_BTNFACE), 0.2);
    COLORREF shadow = Lighten(::GetSysColor(COLOR_HIGHLIGHT), 0.3);
    COLORREF gray = ::GetSysColor(COLOR_GRAYTEXT);
};

// Colours compared equal up to a rounding step per channel.
const int kRounding = 1;

// One image of an image list drawn on a plain ground.
std::unique_ptr<PixelCanvas> DrawImage(HIMAGELIST images, int image, COLORREF ground)
{
    int width = 0;
    int height = 0;
    ::ImageList_GetIconSize(images, &width, &height);
    // The canvas is exactly one image in size and already filled with the ground, which shows
    // through wherever the transparent drawing leaves a pixel out.
    auto picture = std::make_unique<PixelCanvas>(width, height, ground);
    ::ImageList_Draw(images, image, picture->Dc(), 0, 0, ILD_TRANSPARENT);
    return picture;
}

// The shape of an image: the pixels that are not wholly transparent, that is, where
// drawing the image changes a black or a white ground.
std::vector<bool> ImageShape(HIMAGELIST images, int image, int* width, int* height)
{
    ::ImageList_GetIconSize(images, width, height);
    // One ground is not enough: an opaque black pixel leaves a black ground unchanged and is
    // noticed only on white, and the reverse holds for an opaque white one.
    auto onBlack = DrawImage(images, image, RGB(0, 0, 0));
    auto onWhite = DrawImage(images, image, RGB(255, 255, 255));
    // Filled row by row, so pixel (x, y) is found at y * width + x.
    // DisabledButtonShowsAGraySilhouette indexes it that way.
    std::vector<bool> mask;
    for (int y = 0; y < *height; ++y)
        for (int x = 0; x < *width; ++x)
            mask.push_back(onBlack->Pixel(x, y) != RGB(0, 0, 0) ||
                           onWhite->Pixel(x, y) != RGB(255, 255, 255));
    return mask;
}

// Works on its own copy of the rectangle. A negative value shrinks it: the tests pass -1 to get
// the ring of pixels just inside a button's frame.
RECT Inflated(RECT rect, int by)
{
    ::InflateRect(&rect, by, by);
    return rect;
}

// The right and bottom of a RECT are exclusive, so the last column and row are one less: for left
// 10 and right 33 the border columns are 10 and 32. The point itself must lie within the
// rectangle.
bool OnBorder(const RECT& rect, int x, int y)
{
    return x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1;
}

// Pixels of rect on the picture for which test holds.
int Count(const PixelCanvas& picture, const RECT& rect, const std::function<bool(int, int, COLORREF)>& test)
{
    // The right and bottom edges are not read, and an empty rectangle gives 0. Most callers count
    // the pixels that break a rule and expect 0, so one call checks a whole area.
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (test(x, y, picture.Pixel(x, y)))
                ++count;
    return count;
}

// One expected toolbar entry. Separators have command 0 and a null tip, so the loops over the
// table must skip them before they use either.
struct Entry
{
    UINT command;
    BYTE style;
    // The state right after Create, before a test calls EnableButton.
    bool enabled;
    bool standard; // image from the system's standard small set, else from the strip
    // Counted within its own source, not within the toolbar's image list. Strip image 27, for
    // example, becomes 15 + 27 = 42 when 15 standard images come first.
    int image;
    const char* tip;
};

// The order matters: row i is compared with the button at index i, separators included.
const Entry kEntries[] = {
    {IDM_FILE_OPEN, BTNS_DROPDOWN, true, true, STD_FILEOPEN, "Open"},
    {IDM_VIEW_RELOAD, BTNS_BUTTON, false, false, 27, "Reload"},
    {0, BTNS_SEP, true, false, 0, nullptr},
    {IDM_EDIT_COPY, BTNS_BUTTON, false, true, STD_COPY, "Copy"},
    {IDM_EDIT_FINDINFILES, BTNS_BUTTON, true, false, 28, "Find in Files"},
    {IDM_EDIT_FIND, BTNS_BUTTON, false, false, 19, "Find"},
    {0, BTNS_SEP, true, false, 0, nullptr},
    {IDM_BOOKMARK_TOGGLE, BTNS_BUTTON, false, false, 18, "Toggle Bookmark"},
    {IDM_BOOKMARK_NEXT, BTNS_BUTTON, false, false, 16, "Go To Next Bookmark"},
    {IDM_BOOKMARK_PREVIOUS, BTNS_BUTTON, false, false, 17, "Go To Previous Bookmark"},
    {IDM_BOOKMARK_CLEARALL, BTNS_BUTTON, false, false, 15, "Clear All Bookmarks"},
    {0, BTNS_SEP, true, false, 0, nullptr},
    {IDM_FILE_PRINT, BTNS_BUTTON, false, true, STD_PRINT, "Print"},
    {IDM_FILE_SENDMAIL, BTNS_BUTTON, false, false, 29, "Send as Email"},
};
const int kEntryCount = static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0]));

// Each test gets its own visible window, because the tests compare captured pixels and some of
// them send real mouse input.
class ToolbarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MoveMouse({1270, 1010}); // far from the toolbar, so no button turns hot by itself
        // A key that is never written: the list starts empty and stays in memory.
        m_recentFiles.LoadRecentFiles(HKEY_CURRENT_USER, "Software\\Velmora\\Quillet\\ToolbarTestNoKey",
                                      kFirstRecentFile, 4);
        m_recentFiles.AddRecentFile("C:\\logs\\first.log");
        m_recentFiles.AddRecentFile("C:\\logs\\second.log");
        ASSERT_NE(m_recentFiles.GetMenu().GetHandle(), nullptr);
        // A fatal failure in SetUp skips the test body, but TearDown still runs. The frame has to
        // exist before the toolbar, which is created as its child.
        ASSERT_TRUE(m_frame.Create(0, ClsApp::kWindowClass, "Toolbar test",
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 640, 200, nullptr,
                                   nullptr));
        ASSERT_TRUE(m_toolbar.Create(m_frame, &m_recentFiles));
        // The window must be shown and in front before anything is captured or clicked. The pump
        // at the end then handles the messages this causes before the test body starts.
        m_frame.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_frame);
        ::UpdateWindow(m_frame);
        PumpPending();
    }

    void TearDown() override
    {
        // Destroying the frame also destroys the toolbar window, its child. Pumping afterwards
        // handles what is still queued, so that it does not run into the next test.
        m_frame.Destroy();
        PumpPending();
    }

    static void MoveMouse(POINT screen)
    {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        // Absolute mouse input spans the screen in 65536 steps, and rounding down could land one
        // pixel short. On a screen 1920 wide, x = 100 gives 3447, which maps back to 100.99, pixel
        // 100; a plain division would give 3413, which maps back to 99.99, pixel 99.
        input.mi.dx = (screen.x * 65536 + 65535) / ::GetSystemMetrics(SM_CXSCREEN);
        input.mi.dy = (screen.y * 65536 + 65535) / ::GetSystemMetrics(SM_CYSCREEN);
        // The injected event is a genuine mouse move; the SetCursorPos call after it then puts the
        // pointer on the exact pixel.
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &input, sizeof(input));
        ::SetCursorPos(screen.x, screen.y);
    }

    // Toolbar messages differ in how they name a button: TB_GETBUTTON and the hot item take an
    // index, TB_GETRECT and TB_PRESSBUTTON a command. This converts the one to the other and gives
    // -1 for a command without a button.
    int IndexOf(UINT command) const
    {
        return static_cast<int>(m_toolbar.SendMessage(TB_COMMANDTOINDEX, command));
    }

    // The rectangle is in the toolbar's client coordinates, the same as the pictures from
    // CaptureClient, so it can be used on them directly. It does not work for separators, which
    // all share command 0.
    RECT ButtonRect(UINT command) const
    {
        RECT rect = {};
        m_toolbar.SendMessage(TB_GETRECT, command, reinterpret_cast<LPARAM>(&rect));
        return rect;
    }

    TBBUTTON Button(int index) const
    {
        TBBUTTON button = {};
        m_toolbar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
        return button;
    }

    // The list is only borrowed from the toolbar; callers must not destroy it.
    HIMAGELIST Images() const { return reinterpret_cast<HIMAGELIST>(m_toolbar.SendMessage(TB_GETIMAGELIST)); }

    // Repaints the toolbar now, lets the separators follow, and reads the screen back.
    std::unique_ptr<PixelCanvas> Repaint()
    {
        ::RedrawWindow(m_toolbar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpPending();
        return CaptureClient(m_toolbar);
    }

    // Where the image of a button sits when it is not lifted: centred in its image
    // part, which leaves out a drop-down button's arrow.
    POINT ImagePosition(UINT command) const
    {
        RECT part = ButtonRect(command);
        // The arrow part takes the menu check width less one. With a check width of 15, a button
        // from 0 to 38 has its image part end at 24, and a 16 pixel image starts at (24 - 16) / 2
        // = 4.
        if (Button(IndexOf(command)).fsStyle & BTNS_DROPDOWN)
            part.right -= ::GetSystemMetrics(SM_CXMENUCHECK) - 1;
        int width = 0;
        int height = 0;
        ::ImageList_GetIconSize(Images(), &width, &height);
        return {part.left + (part.right - part.left - width) / 2,
                part.top + (part.bottom - part.top - height) / 2};
    }

    // Sends the toolbar's parent a TBN_GETINFOTIPA for command, as the tooltip control
    // does through the toolbar; gives the text the answer left in a buffer of size.
    std::string InfoTip(UINT command, int size = 80)
    {
        // The 16 spare bytes hold the default text even when the announced size is smaller: with
        // size 1 there are 17 bytes for the ten that "(default)" needs, terminator included.
        std::vector<char> buffer(static_cast<size_t>(size) + 16, 'x');
        snprintf(buffer.data(), buffer.size(), "%s", "(default)");
        NMTBGETINFOTIPA tip = {};
        tip.hdr.hwndFrom = m_toolbar;
        tip.hdr.idFrom = 0;
        tip.hdr.code = TBN_GETINFOTIPA;
        tip.pszText = buffer.data();
        tip.cchTextMax = size;
        tip.iItem = static_cast<int>(command);
        m_frame.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
        // Reads the local buffer rather than tip.pszText, so the text counts only if it was copied
        // into the buffer. With a size of 5, a missing terminator would show as well, because the
        // rest of the default text would follow.
        return buffer.data();
    }

    // The message is sent, not posted, so the menu opens and closes within this call. Create a
    // MenuWatcher first, or nothing will close the menu and the call will not return by itself.
    LRESULT SendDropDown(UINT command)
    {
        NMTOOLBARA toolbar = {};
        toolbar.hdr.hwndFrom = m_toolbar;
        toolbar.hdr.idFrom = 0;
        toolbar.hdr.code = TBN_DROPDOWN;
        toolbar.iItem = static_cast<int>(command);
        ::SendMessageA(m_toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&toolbar.rcButton));
        return m_frame.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&toolbar));
    }

    // Declared before the toolbar, which is given a pointer to it, and therefore destroyed after
    // it.
    ClsMRU m_recentFiles;
    ToolbarFrame m_frame;
    RecordingToolbar m_toolbar;
    Colours m_colours;
};

TEST_F(ToolbarTest, HasItsEntriesInOrderWithTheirImagesStatesAndTips)
{
    EXPECT_EQ(ClassName(m_toolbar), "ToolbarWindow32");
    EXPECT_EQ(::GetParent(m_toolbar), m_frame.GetSafeHWND());
    EXPECT_EQ(::GetDlgCtrlID(m_toolbar), 0);
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(m_toolbar, GWL_STYLE));
    // Only these bits are required; the comparison masks out other styles, so they may be set as
    // well.
    const DWORD expectedStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS;
    EXPECT_EQ(style & expectedStyle, expectedStyle);
    EXPECT_TRUE(m_toolbar.SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);

    // The standard set comes first, the program's strip right after it.
    const int imageCount = ::ImageList_GetImageCount(Images());
    // Fatal, because the subtraction on the next line would otherwise give a negative first index
    // and make every later image check meaningless.
    ASSERT_GE(imageCount, kStripImages);
    const int firstStripImage = imageCount - kStripImages;
    EXPECT_EQ(firstStripImage, 15);

    ASSERT_EQ(m_toolbar.SendMessage(TB_BUTTONCOUNT), kEntryCount);
    for (int i = 0; i < kEntryCount; ++i)
    {
        const Entry& entry = kEntries[i];
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        TBBUTTON button = Button(i);
        EXPECT_EQ(static_cast<UINT>(button.idCommand), entry.command);
        EXPECT_EQ(button.fsStyle, entry.style);
        EXPECT_EQ((button.fsState & TBSTATE_ENABLED) != 0, entry.enabled);
        if (entry.style == BTNS_SEP)
        {
            EXPECT_EQ(button.iBitmap, 0); // the default width
            EXPECT_EQ(button.dwData, 0u);
            continue;
        }
        EXPECT_EQ(button.iBitmap, entry.standard ? entry.image : firstStripImage + entry.image);
        // The button's data is a pointer to its tooltip text. The check is fatal so that a missing
        // pointer is not read as a string below.
        ASSERT_NE(button.dwData, 0u);
        EXPECT_STREQ(reinterpret_cast<const char*>(button.dwData), entry.tip);
        EXPECT_EQ(m_toolbar.IsButtonEnabled(entry.command), entry.enabled);
        // No text labels.
        char text[64] = "";
        // The control answers -1 for a button without text and 0 for an empty one; both count as
        // no label.
        LRESULT length =
            m_toolbar.SendMessage(TB_GETBUTTONTEXTA, entry.command, reinterpret_cast<LPARAM>(text));
        EXPECT_TRUE(length <= 0) << text;
    }
    EXPECT_GT(m_toolbar.GetHeight(), 16);
}

TEST_F(ToolbarTest, EnableButtonSwitchesTheButtonsState)
{
    // The steps run in order on one toolbar and build on each other. Enabling
    // IDM_BOOKMARK_CLEARALL twice in a row checks that a repeated call keeps the state.
    const struct
    {
        UINT command;
        bool enable;
    } steps[] = {
        {IDM_VIEW_RELOAD, true},       {IDM_VIEW_RELOAD, false},   {IDM_FILE_OPEN, false},
        {IDM_FILE_OPEN, true},         {IDM_FILE_SENDMAIL, true},  {IDM_BOOKMARK_CLEARALL, true},
        {IDM_BOOKMARK_CLEARALL, true}, {IDM_FILE_SENDMAIL, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.command) + (step.enable ? " on" : " off"));
        m_toolbar.EnableButton(step.command, step.enable);
        EXPECT_EQ(m_toolbar.IsButtonEnabled(step.command), step.enable);
        EXPECT_EQ((Button(IndexOf(step.command)).fsState & TBSTATE_ENABLED) != 0, step.enable);
    }
}

TEST_F(ToolbarTest, TooltipsComeFromTheButtonsData)
{
    for (const Entry& entry : kEntries)
    {
        if (entry.style == BTNS_SEP)
            continue;
        EXPECT_EQ(InfoTip(entry.command), entry.tip);
    }
    // A command without a button leaves the default text; a short buffer is filled to
    // its end and terminated.
    EXPECT_EQ(InfoTip(12345), "(default)");
    // Size 5 leaves room for four characters and the terminator, so "Find in Files" is cut to
    // "Find". With size 1 only the terminator fits.
    EXPECT_EQ(InfoTip(IDM_EDIT_FINDINFILES, 5), "Find");
    EXPECT_EQ(InfoTip(IDM_EDIT_FINDINFILES, 1), "");
}

TEST_F(ToolbarTest, HoveringShowsTheButtonsTooltip)
{
    RECT rect = ButtonRect(IDM_EDIT_FINDINFILES);
    POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(m_toolbar, &point);
    MoveMouse(point);
    // Searches all the recorded texts, since the pointer may cause requests for other buttons too.
    // The tooltip asks for its text only after a hover delay, hence the pumping until it turns up.
    auto hasTip = [this](const char* text)
    { return std::find(m_toolbar.tips.begin(), m_toolbar.tips.end(), text) != m_toolbar.tips.end(); };
    EXPECT_TRUE(PumpUntil([&] { return hasTip("Find in Files"); }, 10000));
}

// The recent-files menu, dropped down from the Open button: while it is open a timer
// (dispatched by the menu's own loop) looks at the toolbar and then closes it.
class MenuWatcher
{
  public:
    enum class Close
    {
        Cancel,      // EndMenu, nothing chosen
        ChooseFirst, // down arrow and Enter, as a user picks the first entry
    };

    // The timer callback gets no pointer to the object, so s_current must be set before the timer
    // starts. For the same reason only one watcher may exist at a time.
    MenuWatcher(HWND frame, HWND toolbar, Close close) : m_frame(frame), m_toolbar(toolbar), m_close(close)
    {
        s_current = this;
        m_deadline = NowMs() + 10000;
        ::SetTimer(m_frame, kTimerId, 20, &MenuWatcher::OnTimer);
    }
    // A timer message already queued can still arrive after KillTimer; clearing s_current makes
    // OnTimer return without touching the destroyed object.
    ~MenuWatcher()
    {
        ::KillTimer(m_frame, kTimerId);
        s_current = nullptr;
    }

    bool sawMenu = false;
    // Stays null until a menu has been seen, so tests must check it before use.
    std::unique_ptr<PixelCanvas> whileOpen;

  private:
    static const UINT_PTR kTimerId = 77;

    static HWND VisibleMenu()
    {
        HWND menu = nullptr;
        // "#32768" is the system's window class for menus. Each search starts after the window
        // found last, so hidden menu windows are passed over until a visible one turns up or none
        // is left.
        while ((menu = ::FindWindowExA(nullptr, menu, "#32768", nullptr)) != nullptr)
        {
            if (::IsWindowVisible(menu))
                return menu;
        }
        return nullptr;
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        MenuWatcher* self = s_current;
        if (self == nullptr || self->m_done)
            return;
        HWND menu = VisibleMenu();
        // No menu yet: wait for the next tick, 20 ms later. Once the deadline has passed, the code
        // below ends the wait with sawMenu still false, which fails the test.
        if (menu == nullptr && NowMs() < self->m_deadline)
            return;
        // Set before the capture and the closing, so that a further timer message cannot handle
        // the menu a second time.
        self->m_done = true;
        ::KillTimer(self->m_frame, kTimerId);
        if (menu == nullptr)
        {
            ::EndMenu(); // never leave a test waiting in a menu
            return;
        }
        self->sawMenu = true;
        // The picture must be taken before the menu is closed, since the button's open look is
        // what the test examines.
        self->whileOpen = CaptureClient(self->m_toolbar);
        if (self->m_close == Close::ChooseFirst)
        {
            ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
        }
        else
            ::EndMenu();
    }

    static MenuWatcher* s_current;
    HWND m_frame;
    HWND m_toolbar;
    Close m_close;
    double m_deadline = 0;
    bool m_done = false;
};
MenuWatcher* MenuWatcher::s_current = nullptr;

TEST_F(ToolbarTest, OpenDropsDownTheRecentFilesMenuAndKeepsItsTooltip)
{
    m_toolbar.SetHotItem(IndexOf(IDM_FILE_OPEN));
    {
        // The watcher must exist before the menu opens, and the block ends its life before the
        // toolbar is repainted and checked again.
        MenuWatcher watcher(m_frame, m_toolbar, MenuWatcher::Close::Cancel);
        EXPECT_EQ(SendDropDown(IDM_FILE_OPEN), TBDDRET_DEFAULT);
        ASSERT_TRUE(watcher.sawMenu);
        ASSERT_TRUE(watcher.whileOpen);

        // While the menu is open the button is framed in gray on the background, its
        // image in place rather than lifted.
        const PixelCanvas& picture = *watcher.whileOpen;
        const RECT button = ButtonRect(IDM_FILE_OPEN);
        EXPECT_EQ(Count(picture, button,
                        [&](int x, int y, COLORREF c)
                        { return OnBorder(button, x, y) && !Near(c, m_colours.gray, kRounding); }),
                  0);
        EXPECT_EQ(Count(picture, button,
                        [&](int, int, COLORREF c)
                        {
                            return Near(c, m_colours.shadow, kRounding) ||
                                   Near(c, m_colours.frame, kRounding) || Near(c, m_colours.hot, kRounding);
                        }),
                  0);
        const POINT at = ImagePosition(IDM_FILE_OPEN);
        // Drawn on the toolbar's background colour, so the transparent pixels can be compared
        // along with the image's own.
        auto reference = DrawImage(Images(), Button(IndexOf(IDM_FILE_OPEN)).iBitmap, m_colours.background);
        for (int y = 0; y < reference->Height(); ++y)
            for (int x = 0; x < reference->Width(); ++x)
                ASSERT_TRUE(Near(picture.Pixel(at.x + x, at.y + y), reference->Pixel(x, y), kRounding))
                    << "image pixel " << x << "," << y << ": " << Hex(picture.Pixel(at.x + x, at.y + y))
                    << " not " << Hex(reference->Pixel(x, y));
        // Left of the image, inside the frame: the background.
        for (int x = button.left + 1; x < at.x; ++x)
            EXPECT_TRUE(
                Near(picture.Pixel(x, (button.top + button.bottom) / 2), m_colours.background, kRounding));
    }

    // Closed again: no gray frame, and the tooltip is still there.
    auto after = Repaint();
    const RECT button = ButtonRect(IDM_FILE_OPEN);
    EXPECT_FALSE(Near(after->Pixel(button.left, button.top + 2), m_colours.gray, kRounding));
    EXPECT_EQ(InfoTip(IDM_FILE_OPEN), "Open");
    // The InfoTip call above has itself recorded "Open". Without clearing the list, the wait below
    // would succeed before the pointer had caused a request.
    m_toolbar.tips.clear();
    // Six pixels left of the middle, to hover over the image part rather than the arrow.
    POINT point = {(button.left + button.right) / 2 - 6, (button.top + button.bottom) / 2};
    ::ClientToScreen(m_toolbar, &point);
    MoveMouse(point);
    EXPECT_TRUE(PumpUntil(
        [&]
        { return std::find(m_toolbar.tips.begin(), m_toolbar.tips.end(), "Open") != m_toolbar.tips.end(); },
        10000));
}

TEST_F(ToolbarTest, ChosenRecentFileReachesTheFrameAsCommand)
{
    MenuWatcher watcher(m_frame, m_toolbar, MenuWatcher::Close::ChooseFirst);
    SendDropDown(IDM_FILE_OPEN);
    ASSERT_TRUE(watcher.sawMenu);
    // The command may still be queued when the drop-down call returns, so messages are pumped
    // until the frame has recorded it.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            return std::find(m_frame.commands.begin(), m_frame.commands.end(), kFirstRecentFile) !=
                   m_frame.commands.end();
        }));
}

TEST_F(ToolbarTest, ClickOnTheArrowOfOpenDropsDownTheMenu)
{
    RECT button = ButtonRect(IDM_FILE_OPEN);
    // Four pixels in from the right edge lies within the arrow part; a click on the image part
    // would be the plain Open command.
    POINT point = {button.right - 4, (button.top + button.bottom) / 2};
    ::ClientToScreen(m_toolbar, &point);
    MoveMouse(point);
    PumpPending();
    // Created before the click, because the menu's own loop runs while PumpUntil handles the
    // messages, and only the watcher's timer closes it.
    MenuWatcher watcher(m_frame, m_toolbar, MenuWatcher::Close::Cancel);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, clicks, sizeof(INPUT));
    EXPECT_TRUE(PumpUntil([&] { return watcher.sawMenu; }, 10000));
}

// A hot button: framed in the frame colour, filled with the hot fill (pressed fill
// when pressed), its image lifted over a shadow unless pressed.
TEST_F(ToolbarTest, HotButtonIsFramedAndItsImageLifted)
{
    const struct
    {
        bool pressed;
        const char* name;
    } cases[] = {{false, "hot"}, {true, "hot and pressed"}};
    const UINT command = IDM_EDIT_FINDINFILES;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_toolbar.SetHotItem(IndexOf(command));
        // The first case passes FALSE, the second TRUE, so the same button is checked released and
        // then held down.
        m_toolbar.SendMessage(TB_PRESSBUTTON, command, MAKELPARAM(c.pressed ? TRUE : FALSE, 0));
        ASSERT_EQ(m_toolbar.SendMessage(TB_GETHOTITEM), IndexOf(command));
        auto picture = Repaint();
        const RECT button = ButtonRect(command);
        const COLORREF fill = c.pressed ? m_colours.pressed : m_colours.hot;
        EXPECT_EQ(Count(*picture, button,
                        [&](int x, int y, COLORREF colour)
                        { return OnBorder(button, x, y) && !Near(colour, m_colours.frame, kRounding); }),
                  0);
        // Just inside the frame: the fill (the image keeps off the edges).
        const RECT inner = Inflated(button, -1);
        EXPECT_EQ(Count(*picture, inner,
                        [&](int x, int y, COLORREF colour)
                        { return OnBorder(inner, x, y) && !Near(colour, fill, kRounding); }),
                  0);
        const int shadow =
            Count(*picture, button,
                  [&](int, int, COLORREF colour) { return Near(colour, m_colours.shadow, kRounding); });
        if (c.pressed)
            EXPECT_EQ(shadow, 0);
        else
            EXPECT_GT(shadow, 10);
    }
}

TEST_F(ToolbarTest, HotDropDownButtonFramesImageAndArrowParts)
{
    m_toolbar.SetHotItem(IndexOf(IDM_FILE_OPEN));
    auto picture = Repaint();
    const RECT button = ButtonRect(IDM_FILE_OPEN);
    const int imageRight = button.right - (::GetSystemMetrics(SM_CXMENUCHECK) - 1);
    const RECT imagePart = {button.left, button.top, imageRight, button.bottom};
    // Starts one column before the image part ends, so both parts share that column as a frame
    // line. With imageRight 24, the image part's last column is 23 and the arrow part begins at
    // 23.
    const RECT arrowPart = {imageRight - 1, button.top, button.right, button.bottom};
    for (const RECT& part : {imagePart, arrowPart})
    {
        EXPECT_EQ(Count(*picture, part,
                        [&](int x, int y, COLORREF colour)
                        { return OnBorder(part, x, y) && !Near(colour, m_colours.frame, kRounding); }),
                  0);
    }
    // The arrow part: hot fill and the black arrow, nothing else.
    const RECT arrowInside = Inflated(arrowPart, -1);
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    EXPECT_EQ(Count(*picture, arrowInside,
                    [&](int, int, COLORREF colour)
                    { return !Near(colour, m_colours.hot, kRounding) && !Near(colour, text, kRounding); }),
              0);
    // The check above would also pass for a part filled with the hot colour alone; this one
    // demands an actual arrow.
    EXPECT_GE(Count(*picture, arrowInside,
                    [&](int, int, COLORREF colour) { return Near(colour, text, kRounding); }),
              3);
}

// Disabled buttons show their image's shape in gray and nothing else; enabled again,
// the colours come back.
TEST_F(ToolbarTest, DisabledButtonShowsAGraySilhouette)
{
    // Buttons from both image sources: copy and print use the standard set, the other three the
    // strip. All of them start disabled.
    for (UINT command :
         {IDM_VIEW_RELOAD, IDM_EDIT_COPY, IDM_BOOKMARK_TOGGLE, IDM_FILE_PRINT, IDM_FILE_SENDMAIL})
    {
        SCOPED_TRACE(std::to_string(command));
        ASSERT_FALSE(m_toolbar.IsButtonEnabled(command));
        auto picture = Repaint();
        const RECT button = ButtonRect(command);
        const POINT at = ImagePosition(command);
        int width = 0;
        int height = 0;
        const std::vector<bool> mask =
            ImageShape(Images(), Button(IndexOf(command)).iBitmap, &width, &height);
        int shapePixels = 0;
        for (int y = button.top; y < button.bottom; ++y)
        {
            for (int x = button.left; x < button.right; ++x)
            {
                const int ix = x - at.x;
                const int iy = y - at.y;
                // The range tests come first, so the mask is read only for points within the
                // image. In an image 16 wide, point (3, 2) reads element 2 * 16 + 3 = 35.
                const bool inImage = ix >= 0 && iy >= 0 && ix < width && iy < height &&
                                     mask[static_cast<size_t>(iy * width + ix)];
                shapePixels += inImage ? 1 : 0;
                const COLORREF expected = inImage ? m_colours.gray : m_colours.background;
                ASSERT_TRUE(Near(picture->Pixel(x, y), expected, kRounding))
                    << "at " << x << "," << y << ": " << Hex(picture->Pixel(x, y)) << " not "
                    << Hex(expected);
            }
        }
        // Makes sure the shape was not empty, in which case a blank button would have matched
        // every pixel.
        EXPECT_GT(shapePixels, 20);

        m_toolbar.EnableButton(command, true);
        picture = Repaint();
        EXPECT_GT(Count(*picture, button,
                        [&](int, int, COLORREF colour) {
                            return !Near(colour, m_colours.gray, kRounding) &&
                                   !Near(colour, m_colours.background, kRounding);
                        }),
                  20);
    }
}

TEST_F(ToolbarTest, EnabledButtonShowsItsImageOnTheBackground)
{
    auto picture = Repaint();
    const UINT command = IDM_EDIT_FINDINFILES;
    const RECT button = ButtonRect(command);
    const POINT at = ImagePosition(command);
    auto reference = DrawImage(Images(), Button(IndexOf(command)).iBitmap, m_colours.background);
    for (int y = button.top; y < button.bottom; ++y)
    {
        for (int x = button.left; x < button.right; ++x)
        {
            // Pixels of the button outside the image have no counterpart in the reference;
            // CLR_INVALID marks them, and the background is expected there.
            const COLORREF inImage = reference->Pixel(x - at.x, y - at.y);
            const COLORREF expected = inImage != CLR_INVALID ? inImage : m_colours.background;
            ASSERT_TRUE(Near(picture->Pixel(x, y), expected, kRounding))
                << "at " << x << "," << y << ": " << Hex(picture->Pixel(x, y)) << " not " << Hex(expected);
        }
    }
    // No magenta anywhere: the strip's transparent colour never shows.
    RECT all = {0, 0, picture->Width(), picture->Height()};
    EXPECT_EQ(Count(*picture, all, [](int, int, COLORREF colour) { return colour == RGB(255, 0, 255); }), 0);
}

// Separators: the background with one gray line in the middle, one pixel short of
// the top and the bottom.
TEST_F(ToolbarTest, SeparatorsAreAGrayLineOnTheBackground)
{
    auto picture = Repaint();
    int separators = 0;
    for (int i = 0; i < kEntryCount; ++i)
    {
        if (kEntries[i].style != BTNS_SEP)
            continue;
        ++separators;
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        RECT rect = {};
        // Asked by index, because the separators share command 0 and cannot be told apart by
        // command.
        ASSERT_TRUE(
            m_toolbar.SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect)));
        ASSERT_GT(rect.right - rect.left, 2);
        // For a separator from 50 to 58 the line is at 50 + 4 - 1 = 53, just left of the middle.
        const int line = rect.left + (rect.right - rect.left) / 2 - 1;
        for (int y = rect.top; y < rect.bottom; ++y)
        {
            for (int x = rect.left; x < rect.right; ++x)
            {
                const bool onLine = x == line && y > rect.top && y < rect.bottom - 1;
                const COLORREF expected = onLine ? m_colours.gray : m_colours.background;
                ASSERT_TRUE(Near(picture->Pixel(x, y), expected, kRounding))
                    << "at " << x << "," << y << ": " << Hex(picture->Pixel(x, y)) << " not "
                    << Hex(expected);
            }
        }
    }
    // Fixed on purpose rather than derived from the table: it shows that the loop really examined
    // the separators.
    EXPECT_EQ(separators, 3);
}
} // namespace
