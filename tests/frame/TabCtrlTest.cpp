// The document tab strip: tab rules, notifications to the parent, clicks, dragging
// (with a listener that mirrors every move), scrolling, tooltips and painting.
#include "cls/ClsApp.h"
#include "cls/ClsDotNetTabCtrl.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>

using namespace testing_support;

namespace
{
// OnNotify compares the idFrom of each strip notification with this value.
const UINT kStripId = 4711;
// What the main window passes: child, clip siblings and children, tooltips, bold
// selected tab, drag to rearrange, scroll buttons.
const DWORD kMainWindowStyle = 0x46006401;
const int kStripHeight = 25;

// A recorded notification. item2 is the target index of an ITEMMOVE and -1 for the other codes.
struct Event
{
    UINT code;
    int item1;
    int item2;
};

std::string CodeName(UINT code)
{
    if (code == CTCN_SELCHANGE)
        return "SELCHANGE";
    if (code == CTCN_BEGINITEMDRAG)
        return "BEGINITEMDRAG";
    if (code == CTCN_CANCELITEMDRAG)
        return "CANCELITEMDRAG";
    if (code == CTCN_ITEMMOVE)
        return "ITEMMOVE";
    // The cast to int makes codes from the top of the unsigned range, where notification codes
    // usually lie, readable as small negative numbers.
    return "code" + std::to_string(static_cast<int>(code));
}

// Reads the order from the strip itself, so it can be compared with the parent's mirror at any
// moment, even inside a notification.
std::vector<std::string> Order(const ClsDotNetTabCtrl& strip)
{
    std::vector<std::string> order;
    for (int i = 0; i < strip.GetItemCount(); ++i)
        order.push_back(strip.GetItemText(i));
    return order;
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// The strip's parent, standing in for the main window: it records the notifications
// and keeps its own copy of the tab order by applying every ITEMMOVE, the way the
// main window keeps its documents array.
class StripParent : public ClsWindow
{
  public:
    // Null while the strip is being created, so OnNotify ignores what arrives before SetUp has set
    // it.
    ClsDotNetTabCtrl* strip = nullptr;
    std::vector<Event> events;
    // Only ITEMMOVE changes this. Inserting and deleting send no notification, so a test that does
    // either has to bring the mirror up to date by itself, as AddTabs does.
    std::vector<std::string> mirror;
    bool badHeader = false;       // a notification without the strip's handle or id
    bool mirrorOutOfStep = false; // a move arrived before the strip's order showed it

    // Gives the whole history as one string, such as "SELCHANGE(4) BEGINITEMDRAG(4)
    // ITEMMOVE(4->3)", so that a single comparison checks codes, indices and order.
    std::string Events() const
    {
        std::string text;
        for (const Event& event : events)
        {
            text += text.empty() ? "" : " ";
            text += CodeName(event.code) + "(" + std::to_string(event.item1);
            if (event.code == CTCN_ITEMMOVE)
                text += "->" + std::to_string(event.item2);
            text += ")";
        }
        return text;
    }

  protected:
    LRESULT OnNotify(LPNMHDR header) override
    {
        // Notifications from other windows are not recorded, which keeps the expected event
        // strings free of them.
        if (strip == nullptr || header->hwndFrom != strip->GetSafeHWND())
            return -1;
        if (header->idFrom != kStripId)
            badHeader = true;
        if (header->code == CTCN_ITEMMOVE)
        {
            auto* move = reinterpret_cast<NMCTC2ITEMS*>(header);
            events.push_back({header->code, move->iItem1, move->iItem2});
            int count = static_cast<int>(mirror.size());
            // Both indices are checked before the mirror is touched, since erase and insert with
            // an index out of range would be undefined. Such a move only raises the flag.
            if (move->iItem1 < 0 || move->iItem1 >= count || move->iItem2 < 0 || move->iItem2 >= count)
            {
                mirrorOutOfStep = true;
                return 0;
            }
            std::string moved = mirror[static_cast<size_t>(move->iItem1)];
            // The second index counts positions after the tab was taken out. Moving 0->2 in "a b c
            // d" leaves "b c d" after the erase and gives "b c a d" after the insert.
            mirror.erase(mirror.begin() + move->iItem1);
            mirror.insert(mirror.begin() + move->iItem2, moved);
            // Compared while the strip is still inside its notification, so this notices a move
            // that is announced before the strip's own order has changed. A check after the drag
            // would miss that.
            if (mirror != Order(*strip))
                mirrorOutOfStep = true;
        }
        else
        {
            events.push_back({header->code, reinterpret_cast<NMCTCITEM*>(header)->iItem, -1});
        }
        return 0;
    }
};

// Packs the coordinates as signed 16-bit values, as mouse messages carry them. A drag above the
// strip needs this: y = -18 travels as 0xFFEE and reads back as -18.
LPARAM PointParam(POINT point)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(point.x)),
                      static_cast<WORD>(static_cast<short>(point.y)));
}

POINT Centre(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Returns TRUE in each case so that the enumeration goes on to the next window. The LPARAM carries
// a pointer to the caller's vector, which outlives the call.
BOOL CALLBACK CollectVisibleTooltip(HWND window, LPARAM found)
{
    if (::IsWindowVisible(window) && ClassName(window) == "tooltips_class32")
        reinterpret_cast<std::vector<std::string>*>(found)->push_back(WindowText(window));
    return TRUE;
}

// The visible tooltip windows of this thread and their texts.
std::vector<std::string> VisibleTooltipTexts()
{
    // Tooltips are top-level windows, so enumerating this thread's windows finds them without a
    // handle from the strip.
    std::vector<std::string> texts;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectVisibleTooltip, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

class TabCtrl : public ::testing::Test
{
  protected:
    StripParent parent;
    ClsDotNetTabCtrl strip;
    HWND editor = nullptr; // stands for the document that has the focus

    // The parent learns of the strip only after its creation, and the focus is set last, once the
    // windows are visible. The drag tests rely on the editor having the focus when a drag begins.
    void SetUp() override
    {
        ASSERT_TRUE(parent.Create(0, ClsApp::kWindowClass, "Tab strip", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  60, 60, 560, 160, nullptr, nullptr));
        ASSERT_TRUE(strip.Create(parent, kMainWindowStyle, kStripId));
        parent.strip = &strip;
        editor = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 40, 200, 24, parent,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(editor, nullptr);
        // kMainWindowStyle does not include WS_VISIBLE, so the strip has to be given a size and
        // shown explicitly.
        strip.MoveWindow(0, 0, 500, kStripHeight);
        strip.ShowWindow(SW_SHOW);
        parent.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(parent);
        ::UpdateWindow(parent);
        ::SetFocus(editor);
    }

    // The strip goes before its parent. The editor needs no call of its own, being a child that
    // the parent destroys. Pumping removes messages that could otherwise reach the next test.
    void TearDown() override
    {
        strip.Destroy();
        parent.Destroy();
        PumpPending();
    }

    // Appends the tabs, each with a path made from its name: "a" gets the tooltip "C:\logs\a".
    // Then it copies the strip's order to the mirror and drops the events so far, so a test starts
    // with both in step.
    void AddTabs(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            strip.InsertItem(strip.GetItemCount(), name, -1, (std::string("C:\\logs\\") + name).c_str());
        parent.mirror = Order(strip);
        parent.events.clear();
    }

    // The rectangle stays all zero, and so empty, if GetItemRect does not fill it.
    RECT ItemRect(int index) const
    {
        RECT rect = {};
        strip.GetItemRect(index, &rect);
        return rect;
    }

    // A tab counts as scrolled out of view when its rectangle is empty. FirstVisible and the
    // scrolling tests depend on this.
    bool Shown(int index) const
    {
        RECT rect = ItemRect(index);
        return !::IsRectEmpty(&rect);
    }

    int FirstVisible() const
    {
        for (int i = 0; i < strip.GetItemCount(); ++i)
            if (Shown(i))
                return i;
        return -1;
    }

    // SendMessage returns only after the strip has handled the message, so its notifications are
    // already recorded when this returns. The message can be replaced to send a double click.
    void Press(POINT point, UINT message = WM_LBUTTONDOWN)
    {
        strip.SendMessage(message, MK_LBUTTON, PointParam(point));
    }
    // MK_LBUTTON is what tells the strip that the button is still down; a move sent with 0 is
    // plain hovering.
    void MoveHeld(POINT point) { strip.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, PointParam(point)); }
    void Release(POINT point) { strip.SendMessage(WM_LBUTTONUP, 0, PointParam(point)); }
    void Click(POINT point)
    {
        Press(point);
        Release(point);
    }
};

TEST_F(TabCtrl, InsertDeleteAndSelectionRules)
{
    struct Case
    {
        const char* what;
        int selectedBefore;
        // Returns what the strip's method returned, or 0 where there is no result to check, as
        // with SetCurSel and DeleteAllItems.
        std::function<int(ClsDotNetTabCtrl&)> action;
        int result;
        const char* order;
        int selectedAfter;
    };
    // The expected index follows the selected tab, not the old number. With c selected at 2 in "a
    // b c d", deleting a leaves "b c d" and c at 1, while inserting x at 2 gives "a b x c d" and c
    // at 3.
    const Case cases[] = {
        {"deleting the selected tab selects the next", 1,
         [](ClsDotNetTabCtrl& s) { return int(s.DeleteItem(1)); }, 1, "a c d", 1},
        {"deleting the selected last tab selects the previous", 3,
         [](ClsDotNetTabCtrl& s) { return int(s.DeleteItem(3)); }, 1, "a b c", 2},
        {"deleting a tab before the selection keeps the selected tab", 2,
         [](ClsDotNetTabCtrl& s) { return int(s.DeleteItem(0)); }, 1, "b c d", 1},
        {"deleting a tab after the selection keeps the selection", 1,
         [](ClsDotNetTabCtrl& s) { return int(s.DeleteItem(3)); }, 1, "a b c", 1},
        {"deleting out of range does nothing", 1, [](ClsDotNetTabCtrl& s) { return int(s.DeleteItem(4)); }, 0,
         "a b c d", 1},
        {"deleting a negative index does nothing", 1,
         [](ClsDotNetTabCtrl& s) { return int(s.DeleteItem(-1)); }, 0, "a b c d", 1},
        {"inserting before the selection keeps the selected tab", 1,
         [](ClsDotNetTabCtrl& s) { return s.InsertItem(0, "x", -1, ""); }, 0, "x a b c d", 2},
        {"inserting at the selection keeps the selected tab", 2,
         [](ClsDotNetTabCtrl& s) { return s.InsertItem(2, "x", -1, ""); }, 2, "a b x c d", 3},
        {"inserting past the end appends", 1,
         [](ClsDotNetTabCtrl& s) { return s.InsertItem(99, "x", -1, ""); }, 4, "a b c d x", 1},
        {"inserting at a negative index appends", 1,
         [](ClsDotNetTabCtrl& s) { return s.InsertItem(-1, "x", -1, ""); }, 4, "a b c d x", 1},
        {"SetCurSel(-1) does nothing", 2,
         [](ClsDotNetTabCtrl& s)
         {
             s.SetCurSel(-1);
             return 0;
         },
         0, "a b c d", 2},
        {"SetCurSel past the end does nothing", 2,
         [](ClsDotNetTabCtrl& s)
         {
             s.SetCurSel(4);
             return 0;
         },
         0, "a b c d", 2},
        {"deleting all tabs leaves no selection", 2,
         [](ClsDotNetTabCtrl& s)
         {
             s.DeleteAllItems();
             return 0;
         },
         0, "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        strip.DeleteAllItems();
        AddTabs({"a", "b", "c", "d"});
        strip.SetCurSel(c.selectedBefore);
        // Cleared after SetCurSel, which notifies when it changes the selection. What remains
        // comes from the action alone.
        parent.events.clear();

        EXPECT_EQ(c.action(strip), c.result);
        EXPECT_EQ(Join(Order(strip)), c.order);
        EXPECT_EQ(strip.GetCurSel(), c.selectedAfter);
        // Neither inserting nor deleting may report a selection change, even when the index of the
        // selected tab shifts.
        EXPECT_EQ(parent.Events(), "") << "the owner decides what becomes active";
        for (int i = 0; i < strip.GetItemCount(); ++i)
        {
            std::string text = strip.GetItemText(i);
            // The inserted "x" has no tooltip and the others keep the path from AddTabs, so a
            // tooltip that stayed behind when its tab shifted shows up here.
            EXPECT_EQ(strip.GetItemTooltip(i), text == "x" ? "" : "C:\\logs\\" + text)
                << "texts and tooltips stay together, tab " << i;
        }
    }
}

TEST_F(TabCtrl, FirstTabIsSelectedAndItemsReadBack)
{
    EXPECT_EQ(strip.GetCurSel(), -1);
    // No image list is set in this test; the index only has to be stored and read back.
    EXPECT_EQ(strip.InsertItem(0, "first.log", 3, "C:\\logs\\first.log"), 0);
    EXPECT_EQ(strip.GetCurSel(), 0) << "a strip with tabs has a selected one";
    EXPECT_EQ(parent.Events(), "");

    strip.SetItem(0, "renamed.log", 5, "D:\\renamed.log");
    EXPECT_EQ(strip.GetItemText(0), "renamed.log");
    EXPECT_EQ(strip.GetItemTooltip(0), "D:\\renamed.log");
    EXPECT_EQ(strip.GetItemImage(0), 5);

    // Reading outside the range gives an empty text or -1, on either side of the valid indices.
    EXPECT_EQ(strip.GetItemText(1), "");
    EXPECT_EQ(strip.GetItemTooltip(-1), "");
    EXPECT_EQ(strip.GetItemImage(1), -1);
    RECT rect = {1, 2, 3, 4};
    EXPECT_FALSE(strip.GetItemRect(1, &rect));
    // Fills the rectangle that the hit tests below use, including the last one, where the tab is
    // gone but its old place is probed again.
    EXPECT_TRUE(strip.GetItemRect(0, &rect));
    EXPECT_FALSE(::IsRectEmpty(&rect));
    EXPECT_EQ(strip.HitTest(Centre(rect)), 0);
    EXPECT_EQ(strip.HitTest({rect.right + 50, Centre(rect).y}), -1);

    strip.DeleteAllItems();
    EXPECT_EQ(strip.GetItemCount(), 0);
    EXPECT_EQ(strip.GetCurSel(), -1);
    EXPECT_EQ(strip.HitTest(Centre(rect)), -1);
}

TEST_F(TabCtrl, SetCurSelNotifiesOnceAndOnlyOnChange)
{
    AddTabs({"a.log", "b.log", "c.log"});
    struct Step
    {
        int index;
        const char* events;
        int selected;
    };
    // Each step starts from the selection the one before it left, so their order matters. Index 3
    // is just past the last of the three tabs.
    const Step steps[] = {{2, "SELCHANGE(2)", 2}, {2, "", 2}, {0, "SELCHANGE(0)", 0}, {3, "", 0}, {-1, "", 0},
                          {1, "SELCHANGE(1)", 1}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE("SetCurSel(" + std::to_string(step.index) + ")");
        parent.events.clear();
        strip.SetCurSel(step.index);
        EXPECT_EQ(parent.Events(), step.events);
        EXPECT_EQ(strip.GetCurSel(), step.selected);
    }
    EXPECT_FALSE(parent.badHeader);
}

TEST_F(TabCtrl, ClickingATabSelectsItAndNotifies)
{
    AddTabs({"alpha.log", "bravo.log", "charlie.log"});
    const int kEmptySpace = -1; // right of the last tab
    struct Case
    {
        int selectedBefore;
        int target;
        UINT message;
        const char* events;
        int selectedAfter;
    };
    // Pressing the tab that is already selected, or the empty space, must send nothing.
    const Case cases[] = {
        {0, 2, WM_LBUTTONDOWN, "SELCHANGE(2)", 2},
        {2, 1, WM_LBUTTONDOWN, "SELCHANGE(1)", 1},
        {1, 1, WM_LBUTTONDOWN, "", 1},
        {1, kEmptySpace, WM_LBUTTONDOWN, "", 1},
        {1, 0, WM_LBUTTONDBLCLK, "SELCHANGE(0)", 0}, // the second click of a quick pair
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("click on " + std::to_string(c.target) + " with " + std::to_string(c.selectedBefore) +
                     " selected");
        // Sets the starting selection through the strip, which may notify, so the events are
        // cleared before the click.
        strip.SetCurSel(c.selectedBefore);
        parent.events.clear();
        POINT point = c.target == kEmptySpace ? POINT{ItemRect(2).right + 30, kStripHeight / 2}
                                              : Centre(ItemRect(c.target));
        Press(point, c.message);
        Release(point);
        EXPECT_EQ(parent.Events(), c.events);
        EXPECT_EQ(strip.GetCurSel(), c.selectedAfter);
        EXPECT_EQ(Join(Order(strip)), "alpha.log bravo.log charlie.log") << "a click moves nothing";
        // The strip may capture the mouse while the button is down, as a drag could follow, but
        // must have let go of it by now.
        EXPECT_NE(::GetCapture(), strip.GetSafeHWND());
    }
    EXPECT_FALSE(parent.badHeader);
}

// Cursor positions of a drag, taken from the tabs as they were before it began.
struct DragPoint
{
    int tab;    // the centre of this tab; -1: right of the last tab
    int dy = 0; // off the strip vertically
};

class TabCtrlDrag : public TabCtrl
{
  protected:
    void SetUp() override
    {
        TabCtrl::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be looked for
        // here. Without this the code would go on with windows that may not exist.
        if (HasFatalFailure())
            return;
        AddTabs({"alpha.log", "bravo.log", "charlie.log", "delta.log", "echo.log"});
        // Taken once, before any drag. The tests that refill the strip use the same five names, so
        // the rectangles still hold for them.
        for (int i = 0; i < strip.GetItemCount(); ++i)
            before.push_back(ItemRect(i));
    }

    // Uses the saved rectangles and not the current ones, so a point stays where it was while the
    // tabs change places under the cursor.
    POINT At(const DragPoint& point) const
    {
        POINT at = point.tab < 0 ? POINT{before.back().right + 30, kStripHeight / 2}
                                 : Centre(before[static_cast<size_t>(point.tab)]);
        at.y += point.dy;
        return at;
    }

    // Presses on a tab, wiggles within the drag threshold (no drag yet), then moves
    // through the points with the button held.
    void DragThrough(int from, const std::vector<DragPoint>& points)
    {
        // Leaves the button down: the caller ends the drag by releasing, cancelling or deleting
        // the tab. The ASSERT below returns only from this helper, not from the test.
        POINT start = At({from});
        Press(start);
        // One pixel is within the drag threshold, so this move must not start a drag.
        MoveHeld({start.x + 1, start.y});
        ASSERT_EQ(parent.Events().find("BEGINITEMDRAG"), std::string::npos) << "within the drag threshold";
        // Read by index while nothing has moved yet. Afterwards the tab is recognised by this
        // text, because its index changes with each move.
        std::string dragged = strip.GetItemText(from);
        for (const DragPoint& point : points)
        {
            MoveHeld(At(point));
            EXPECT_EQ(::GetCapture(), strip.GetSafeHWND()) << "the drag holds the mouse";
            EXPECT_EQ(strip.GetItemText(strip.GetCurSel()), dragged) << "the dragged tab stays selected";
        }
    }

    std::vector<RECT> before;
};

TEST_F(TabCtrlDrag, DraggingMovesTheTabAndAMirrorFollowsEveryMove)
{
    struct Case
    {
        const char* what;
        int from;
        std::vector<DragPoint> points;
        const char* events;
        const char* order;
    };
    // A press on a tab that is not selected adds a SELCHANGE first; tab 0 is selected after
    // refilling, so drags from it have none. In the second case 4->3 gives "alpha bravo charlie
    // echo delta", and 3->1 then gives "alpha echo bravo charlie delta": a skipped tab causes one
    // move, not two.
    const Case cases[] = {
        {"right across two tabs",
         0,
         {{1}, {2}},
         "BEGINITEMDRAG(0) ITEMMOVE(0->1) ITEMMOVE(1->2)",
         "bravo.log charlie.log alpha.log delta.log echo.log"},
        {"left, skipping a tab",
         4,
         {{3}, {1}},
         "SELCHANGE(4) BEGINITEMDRAG(4) ITEMMOVE(4->3) ITEMMOVE(3->1)",
         "alpha.log echo.log bravo.log charlie.log delta.log"},
        {"off the strip vertically",
         1,
         {{2, 40}, {3, -30}},
         "SELCHANGE(1) BEGINITEMDRAG(1) ITEMMOVE(1->2) ITEMMOVE(2->3)",
         "alpha.log charlie.log delta.log bravo.log echo.log"},
        {"past the last tab",
         2,
         {{-1}},
         "SELCHANGE(2) BEGINITEMDRAG(2) ITEMMOVE(2->4)",
         "alpha.log bravo.log delta.log echo.log charlie.log"},
        {"there and back",
         0,
         {{2}, {0}},
         "BEGINITEMDRAG(0) ITEMMOVE(0->2) ITEMMOVE(2->0)",
         "alpha.log bravo.log charlie.log delta.log echo.log"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Refilling gives each case the original order, selection and mirror, whatever the
        // previous drag did.
        strip.DeleteAllItems();
        AddTabs({"alpha.log", "bravo.log", "charlie.log", "delta.log", "echo.log"});
        ::SetFocus(editor);
        std::string dragged = strip.GetItemText(c.from);
        DragThrough(c.from, c.points);
        // Released at the last point of the drag, so the drop itself adds no further move.
        Release(At(c.points.back()));

        EXPECT_EQ(parent.Events(), c.events);
        EXPECT_EQ(Join(Order(strip)), c.order);
        EXPECT_EQ(parent.mirror, Order(strip)) << "replaying the moves gives the strip's order";
        EXPECT_FALSE(parent.mirrorOutOfStep) << "each move is notified after the tabs changed";
        EXPECT_EQ(strip.GetItemText(strip.GetCurSel()), parent.mirror.empty() ? "" : dragged)
            << "the dropped tab is selected";
        EXPECT_NE(::GetCapture(), strip.GetSafeHWND()) << "the drop releases the mouse";
        EXPECT_EQ(::GetFocus(), editor) << "the document gets the focus back";

        // After the drop, moving with the button up drags nothing.
        parent.events.clear();
        // Sent over tab 0 with no button in the parameter. A drag state left over from before
        // would show up as an event.
        strip.SendMessage(WM_MOUSEMOVE, 0, PointParam(At({0})));
        EXPECT_EQ(parent.Events(), "");
    }
    EXPECT_FALSE(parent.badHeader);
}

TEST_F(TabCtrlDrag, DroppedTabStaysSelected)
{
    // Selects a tab other than the one dragged, so the test sees the selection go to the pressed
    // tab and then travel with it from 1 to 2 to 4.
    strip.SetCurSel(3);
    parent.events.clear();
    DragThrough(1, {{2}, {4}});
    Release(At({4}));
    EXPECT_EQ(Join(Order(strip)), "alpha.log charlie.log delta.log echo.log bravo.log");
    EXPECT_EQ(strip.GetCurSel(), 4);
    EXPECT_EQ(parent.events.front().code, CTCN_SELCHANGE) << "the pressed tab is selected before it moves";
    EXPECT_EQ(parent.mirror, Order(strip));
}

TEST_F(TabCtrlDrag, CancelledDragPutsTheTabBackAndTheMirrorStaysInStep)
{
    struct Case
    {
        const char* how;
        std::function<void(ClsDotNetTabCtrl&)> cancel;
    };
    // Three ways for a drag to end without a drop. ReleaseCapture does not call the strip
    // directly; Windows tells it through WM_CAPTURECHANGED.
    const Case cases[] = {
        {"Escape", [](ClsDotNetTabCtrl& s) { s.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"capture taken away", [](ClsDotNetTabCtrl&) { ::ReleaseCapture(); }},
        {"WM_CANCELMODE", [](ClsDotNetTabCtrl& s) { s.SendMessage(WM_CANCELMODE); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        strip.DeleteAllItems();
        AddTabs({"alpha.log", "bravo.log", "charlie.log", "delta.log", "echo.log"});
        // Tab 1 is selected beforehand, so the press adds no SELCHANGE to the expected events.
        strip.SetCurSel(1);
        ::SetFocus(editor);
        parent.events.clear();

        DragThrough(1, {{2}, {4}});
        c.cancel(strip);

        // The tab goes back in a single move, 4->1, and not through its earlier stops. That move
        // comes before CANCELITEMDRAG, so a parent that only follows ITEMMOVE has the old order
        // again by then.
        EXPECT_EQ(parent.Events(),
                  "BEGINITEMDRAG(1) ITEMMOVE(1->2) ITEMMOVE(2->4) ITEMMOVE(4->1) CANCELITEMDRAG(1)");
        EXPECT_EQ(Join(Order(strip)), "alpha.log bravo.log charlie.log delta.log echo.log");
        EXPECT_EQ(parent.mirror, Order(strip));
        EXPECT_FALSE(parent.mirrorOutOfStep);
        EXPECT_EQ(strip.GetCurSel(), 1);
        EXPECT_NE(::GetCapture(), strip.GetSafeHWND());
        EXPECT_EQ(::GetFocus(), editor);

        // The rest of the gesture does nothing.
        parent.events.clear();
        // The user still holds the button after cancelling, so more moves, the release and a
        // second Escape can follow. None of them may revive the drag.
        MoveHeld(At({3}));
        Release(At({3}));
        strip.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(parent.Events(), "");
        EXPECT_EQ(Join(Order(strip)), "alpha.log bravo.log charlie.log delta.log echo.log");
    }
}

TEST_F(TabCtrlDrag, DeletingTheDraggedTabEndsTheDragQuietly)
{
    DragThrough(0, {{1}});
    // The drag has put alpha at index 1. Deleting sends no ITEMMOVE, so the mirror has to drop the
    // same entry by hand.
    parent.mirror.erase(parent.mirror.begin() + 1);
    ASSERT_TRUE(strip.DeleteItem(1)); // the owner closes the dragged document
    EXPECT_NE(::GetCapture(), strip.GetSafeHWND());
    // Only the rest of the gesture is checked for events below, not what the deletion itself may
    // have sent.
    parent.events.clear();
    MoveHeld(At({3}));
    Release(At({3}));
    EXPECT_EQ(parent.Events(), "");
    EXPECT_EQ(Join(Order(strip)), "bravo.log charlie.log delta.log echo.log");
    EXPECT_EQ(parent.mirror, Order(strip));
}

TEST_F(TabCtrl, OverflowingTabsScrollWithTheArrowButtons)
{
    strip.MoveWindow(0, 0, 300, kStripHeight);
    // Thirty tabs are far more than 300 pixels can show, so the strip has to scroll.
    for (int i = 0; i < 30; ++i)
    {
        char name[16];
        snprintf(name, sizeof(name), "tab %02d", i);
        strip.InsertItem(i, name, -1, name);
    }
    parent.events.clear();
    // The arrows sit at the right end: the right one last, the left one before it.
    const POINT leftArrow = {300 - 24, kStripHeight / 2};
    const POINT rightArrow = {300 - 8, kStripHeight / 2};

    EXPECT_EQ(FirstVisible(), 0);
    EXPECT_FALSE(Shown(29)) << "the last tab does not fit";

    strip.SetCurSel(29);
    EXPECT_EQ(parent.Events(), "SELCHANGE(29)");
    EXPECT_TRUE(Shown(29)) << "selecting a tab brings it into view";
    EXPECT_FALSE(Shown(0));
    for (int i = 0; i < 30; ++i)
        EXPECT_LE(ItemRect(i).right, 300 - 24) << "tab " << i << " leaves room for the arrows";
    // Selecting the last tab has scrolled the strip to its end, so this is the furthest first tab
    // that the right arrow can reach.
    int first = FirstVisible();
    ASSERT_GT(first, 0);

    struct Step
    {
        POINT at;
        int firstVisible;
    };
    // Each click scrolls by one tab, and the steps build on one another. The third is a click at
    // the end of the range and must leave the position alone.
    const Step steps[] = {
        {leftArrow, first - 1}, {rightArrow, first},
        {rightArrow, first}, // at the end: nothing to scroll to
        {leftArrow, first - 1}, {leftArrow, first - 2},
    };
    parent.events.clear();
    for (const Step& step : steps)
    {
        Click(step.at);
        EXPECT_EQ(FirstVisible(), step.firstVisible);
    }
    EXPECT_EQ(parent.Events(), "") << "scrolling selects nothing";
    EXPECT_EQ(strip.GetCurSel(), 29);

    // More clicks than there are tabs, so the surplus ones also check that scrolling stops at the
    // first tab.
    for (int i = 0; i < 40; ++i)
        Click(leftArrow);
    EXPECT_EQ(FirstVisible(), 0);

    strip.SetCurSel(15);
    EXPECT_TRUE(Shown(15));

    // Wide enough for all: every tab shows and the arrows are gone.
    strip.SetCurSel(29);
    // Starts from a strip scrolled to its end, so growing it must also undo the scrolling and not
    // just add room on the right.
    strip.MoveWindow(0, 0, 4000, kStripHeight);
    EXPECT_EQ(FirstVisible(), 0);
    EXPECT_TRUE(Shown(29));
    parent.events.clear();
    // Where the right arrow would be if it were still there. The click must neither scroll nor
    // select.
    Click({4000 - 8, kStripHeight / 2});
    EXPECT_EQ(FirstVisible(), 0);
    EXPECT_EQ(parent.Events(), "");
}

// The main window creates the strip hidden and without a size, fills it and selects
// the active document, and only then gives it its place.
TEST_F(TabCtrl, SelectionMadeBeforeTheStripHasASizeIsInViewOnceSized)
{
    struct Case
    {
        int selected;
        int firstVisible; // -1: any, as long as the selected tab shows
    };
    // Tabs 0 and 1 fit without scrolling, so the first tab must stay in view. For 29 and 14 the
    // position depends on the tab widths, so it is left open.
    const Case cases[] = {{1, 0}, {0, 0}, {29, -1}, {14, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("tab " + std::to_string(c.selected));
        strip.DeleteAllItems();
        // Back to no size for each case, so the selection is made while the strip cannot yet tell
        // which tabs fit.
        strip.MoveWindow(0, 0, 0, 0);
        for (int i = 0; i < 30; ++i)
            strip.InsertItem(i, "tab", -1, "");
        strip.SetCurSel(c.selected);
        strip.MoveWindow(0, 0, 300, kStripHeight);
        EXPECT_TRUE(Shown(c.selected));
        if (c.firstVisible >= 0)
        {
            EXPECT_EQ(FirstVisible(), c.firstVisible) << "no tab is scrolled away without need";
        }
    }
}

TEST_F(TabCtrl, ArrowsAreGrayedAtTheEnds)
{
    strip.MoveWindow(0, 0, 300, kStripHeight);
    for (int i = 0; i < 30; ++i)
        strip.InsertItem(i, "tab", -1, "");
    COLORREF enabled = ::GetSysColor(COLOR_BTNTEXT);
    // The two arrows share the last 36 pixels, 18 each: the left one covers 264 to 282 and the
    // right one 282 to 300.
    RECT leftHalf = {300 - 36, 0, 300 - 18, kStripHeight};
    RECT rightHalf = {300 - 18, 0, 300, kStripHeight};
    auto isEnabledColour = [enabled](COLORREF c) { return c == enabled; };

    auto atStart = PrintClient(strip);
    ASSERT_TRUE(atStart->Valid());
    // An enabled arrow is drawn in the button text colour, so not one pixel of that colour may
    // appear in the half of a grayed one.
    EXPECT_EQ(atStart->CountWhere(leftHalf, isEnabledColour), 0) << "nothing to scroll back to";
    EXPECT_GT(atStart->CountWhere(rightHalf, isEnabledColour), 0);

    // Going to the last tab reverses the roles: now there is something to the left and nothing
    // more to the right.
    strip.SetCurSel(29);
    auto atEnd = PrintClient(strip);
    EXPECT_GT(atEnd->CountWhere(leftHalf, isEnabledColour), 0);
    EXPECT_EQ(atEnd->CountWhere(rightHalf, isEnabledColour), 0) << "nothing more to the right";
}

TEST_F(TabCtrl, HoveringATabShowsItsPath)
{
    std::string longPath =
        "C:\\Program Files\\Velmora\\Quillet\\logs\\with a rather long folder name that goes "
        "on\\and on\\server-2024-01-01.log";
    // The text buffer inside a tooltip's NMTTDISPINFO request holds 80 characters. This makes sure
    // the path stays too long for it if somebody edits the string.
    ASSERT_GT(longPath.size(), 100u);
    strip.InsertItem(0, "short.log", -1, "C:\\logs\\short.log");
    strip.InsertItem(1, "server.log", -1, longPath.c_str());
    strip.InsertItem(2, "other.log", -1, "D:\\other.log");

    struct Case
    {
        const char* what;
        std::function<void()> before;
        int tab;
        std::string text;
    };
    // The cases run on the same strip and build on each other. In the last one tab 0 is deleted
    // and added again at the end, so the long path moves from index 1 to 0 and must be shown
    // there.
    const Case cases[] = {
        {"a tab", [] {}, 0, "C:\\logs\\short.log"},
        {"a path longer than a tooltip's own buffer", [] {}, 1, longPath},
        {"a renamed tab", [this] { strip.SetItem(2, "moved.log", -1, "E:\\moved.log"); }, 2, "E:\\moved.log"},
        {"a tab that moved",
         [this]
         {
             strip.DeleteItem(0);
             strip.InsertItem(2, "short.log", -1, "C:\\logs\\short.log");
         },
         0, longPath},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.before();
        // Away from the strip first, so that each case starts without a tip.
        ::SetCursorPos(0, 0);
        // A point outside the strip. The real cursor is moved as well, because a tooltip may look
        // at the cursor's position and not only at the messages.
        strip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2000, 2000));
        ASSERT_TRUE(PumpUntil([] { return VisibleTooltipTexts().empty(); }, 5000));

        POINT point = Centre(ItemRect(c.tab));
        POINT screen = point;
        ::ClientToScreen(strip, &screen);
        ::SetCursorPos(screen.x, screen.y);
        strip.SendMessage(WM_MOUSEMOVE, 0, PointParam(point));
        // A tip appears only after a delay run by timers, so messages must be pumped while
        // waiting. The wait ends as soon as the text shows up; 15 seconds is only the limit.
        bool shown = PumpUntil(
            [&]
            {
                std::vector<std::string> texts = VisibleTooltipTexts();
                return std::find(texts.begin(), texts.end(), c.text) != texts.end();
            },
            15000);
        // Read again so that a failure message names the tips visible at the end.
        std::vector<std::string> texts = VisibleTooltipTexts();
        EXPECT_TRUE(shown) << "visible tips: " << (texts.empty() ? "(none)" : Join(texts));
    }
    ::SetCursorPos(0, 0);
}

TEST_F(TabCtrl, SelectedTabIsPaintedRaisedAndBold)
{
    // All three texts are the same, so a difference in drawn width can only come from the font's
    // weight.
    AddTabs({"same.log", "same.log", "same.log"});
    strip.SetCurSel(1);
    COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // Inside each tab, near its top right: clear of text and separators.
    auto probe = [this](const PixelCanvas& picture, int tab)
    {
        RECT r = ItemRect(tab);
        return picture.Pixel(r.right - 4, r.top + 2);
    };
    // How wide the text is drawn: from the first to the last column with ink in it.
    auto inkWidth = [this, probe](const PixelCanvas& picture, int tab)
    {
        RECT r = ItemRect(tab);
        // Leaves out the outer two pixels on each side, so that a tab's border or separator is not
        // taken for text.
        InflateRect(&r, -2, -2);
        // Measured in the same tab, because selected and unselected tabs have different
        // backgrounds. With a mean of 240, a pixel counts as ink below 160.
        int background = MeanChannel(probe(picture, tab));
        int first = -1;
        int last = -1;
        // Columns are the outer loop, so the first hit is the leftmost column with ink and the
        // last hit the rightmost.
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (MeanChannel(picture.Pixel(x, y)) < background - 80)
                {
                    first = first < 0 ? x : first;
                    last = x;
                }
        // Both end columns count: ink from column 12 to column 41 is 30 wide. A tab without ink
        // gives 0.
        return first < 0 ? 0 : last - first + 1;
    };

    auto one = PrintClient(strip);
    ASSERT_TRUE(one->Valid());
    EXPECT_EQ(probe(*one, 1), window) << "the selected tab has the document's colour";
    EXPECT_NE(probe(*one, 0), window);
    EXPECT_EQ(probe(*one, 0), probe(*one, 2)) << "unselected tabs lie flat on the strip";
    EXPECT_GT(inkWidth(*one, 0), 20) << "unselected tabs show their text";
    EXPECT_GT(inkWidth(*one, 1), inkWidth(*one, 0) + 2) << "the same text, bold when selected";

    // Checks that the look follows the selection: tab 1 has to lose the white and bold it had in
    // the first picture.
    strip.SetCurSel(2);
    auto two = PrintClient(strip);
    EXPECT_EQ(probe(*two, 2), window);
    EXPECT_NE(probe(*two, 1), window);
    EXPECT_GT(inkWidth(*two, 2), inkWidth(*two, 1) + 2);
}

TEST_F(TabCtrl, TabImagesAreDrawnLeftOfTheText)
{
    // One pure red image, easy to find among the strip's greys.
    HIMAGELIST images = ::ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
    ASSERT_NE(images, nullptr);
    HDC screen = ::GetDC(nullptr);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and one
    // compatible with that could not store red.
    HBITMAP red = ::CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = ::CreateCompatibleDC(screen);
    // The old bitmap is selected back before the image list reads this one, as a bitmap should not
    // be in a DC while it is being added.
    HGDIOBJ old = ::SelectObject(dc, red);
    RECT all = {0, 0, 16, 16};
    HBRUSH brush = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    // The image list copies the bitmap, so the original can be deleted right afterwards. The
    // result is the index of the image, which tab 1 uses below.
    ASSERT_EQ(::ImageList_Add(images, red, nullptr), 0);
    ::DeleteObject(red);

    strip.SetImageList(images);
    strip.InsertItem(0, "plain.log", -1, "");
    strip.InsertItem(1, "pictured.log", 0, "");
    RECT plain = ItemRect(0);
    RECT pictured = ItemRect(1);
    EXPECT_GT(pictured.right - pictured.left, plain.right - plain.left + 10) << "room for the image";

    auto picture = PrintClient(strip);
    auto isRed = [](COLORREF c) { return c == RGB(255, 0, 0); };
    EXPECT_EQ(picture->CountWhere(plain, isRed), 0);
    RECT imagePart = pictured;
    // Room for the 16 pixel wide image and up to 10 pixels of margin before it.
    imagePart.right = imagePart.left + 26;
    // Of the 256 pixels of the image, 240 are enough, which allows for one row or column being
    // covered.
    EXPECT_GE(picture->CountWhere(imagePart, isRed), 16 * 16 - 16) << "the image at the left of its tab";
    // Equal counts mean that no red lies to the right of the image part.
    EXPECT_EQ(picture->CountWhere(pictured, isRed), picture->CountWhere(imagePart, isRed));

    // The test owns the image list, so the strip has to let go of it before it is destroyed.
    strip.DeleteAllItems();
    strip.SetImageList(nullptr);
    ::ImageList_Destroy(images);
}

TEST_F(TabCtrl, ShellIconsOfLogFiles)
{
    SHFILEINFOA info = {};
    // With SHGFI_USEFILEATTRIBUTES only the name and the attributes are used, so the file need not
    // exist. The result is the system's own image list, which must not be destroyed.
    auto images = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA("server.log", FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                         SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(images, nullptr);
    strip.SetImageList(images);
    strip.InsertItem(0, "server.log", info.iIcon, "C:\\logs\\server.log");
    strip.InsertItem(1, "no-icon.log", -1, "C:\\logs\\no-icon.log");
    EXPECT_EQ(strip.GetItemImage(0), info.iIcon);

    auto picture = PrintClient(strip);
    RECT iconPart = ItemRect(0);
    iconPart.right = iconPart.left + 26;
    // Tab 0 is the selected one and is filled with the window colour, so pixels of another colour
    // in its left part come from the icon. The icon's look depends on the system, so only a small
    // number of them is asked for.
    COLORREF fill = ::GetSysColor(COLOR_WINDOW);
    EXPECT_GT(picture->CountWhere(iconPart, [fill](COLORREF c) { return c != fill; }), 20)
        << "the icon is drawn";
}
} // namespace
