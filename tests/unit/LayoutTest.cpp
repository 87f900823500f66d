// Layout groups on a real window with real controls: the window lays its controls
// out on every WM_SIZE, and the test reads back where they went.
#include "cls/ClsApp.h"
#include "cls/ClsLayout.h"
#include "cls/ClsWindow.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <sstream>

using namespace testing_support;

namespace
{
class LaidOutWindow : public ClsWindow
{
  public:
    ClsLayoutGroup layout;

    bool Create(int clientWidth, int clientHeight)
    {
        RECT rect = {0, 0, clientWidth, clientHeight};
        ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
        return ClsWindow::Create(0, ClsApp::kWindowClass, "layout", WS_OVERLAPPEDWINDOW, 0, 0,
                                 rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr);
    }
    // Resizes the window so that its client area is width x height.
    void SetClientSize(int width, int height)
    {
        RECT rect = {0, 0, width, height};
        ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    HWND Child(const char* className, int width, int height, DWORD style = 0)
    {
        return ::CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, m_hWnd,
                                 nullptr, nullptr, nullptr);
    }

  protected:
    LRESULT OnSize(UINT, int width, int height) override
    {
        layout.Apply(RECT{0, 0, width, height});
        return 0;
    }
};

std::string Place(HWND parent, HWND control)
{
    RECT rect = {};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    std::ostringstream text;
    text << rect.left << "," << rect.top << " " << rect.right - rect.left << "x" << rect.bottom - rect.top;
    return text.str();
}

// One tree with every kind of member, laid out at its minimum size and larger:
//   column, margins 5,6,7,8, 3 between:
//     edit 100x20 (fills the width)
//     row, 4 between: button a 40x25 weight 1, button b 60x25 weight 3,
//                     static c 30x10 at its size, centred
//     list box 80x50 weight 2
//     check box 50x16 at the right
//     spacer weight 1, at least 10
TEST(ClsLayoutGroup, MinimumSizeWeightsAlignmentMarginsAndNesting)
{
    LaidOutWindow window;
    ASSERT_TRUE(window.Create(200, 200));
    HWND edit = window.Child("EDIT", 100, 20);
    HWND a = window.Child("BUTTON", 40, 25);
    HWND b = window.Child("BUTTON", 60, 25);
    HWND c = window.Child("STATIC", 999, 999);
    HWND list = window.Child("LISTBOX", 80, 50, LBS_NOINTEGRALHEIGHT);
    HWND check = window.Child("BUTTON", 50, 16, BS_AUTOCHECKBOX);

    ClsLayoutGroup& layout = window.layout;
    layout.SetMargins(5, 6, 7, 8);
    layout.SetSpacing(3);
    ASSERT_TRUE(layout.AddControl(edit));
    ClsLayoutGroup& row = layout.AddGroup(ClsLayoutGroup::Horizontal);
    row.SetSpacing(4);
    ASSERT_TRUE(row.AddControl(a, ClsLayoutCell(1)));
    ASSERT_TRUE(row.AddControl(b, ClsLayoutCell(3)));
    ASSERT_TRUE(row.AddControl(c, SIZE{30, 10}, ClsLayoutCell(0, ClsLayoutAlign::Centre)));
    ASSERT_TRUE(layout.AddControl(list, ClsLayoutCell(2)));
    ASSERT_TRUE(layout.AddControl(check, ClsLayoutCell(0, ClsLayoutAlign::End)));
    layout.AddSpacer(1, 10);
    EXPECT_FALSE(layout.AddControl(nullptr)) << "a missing control is refused";

    const SIZE minimum = layout.GetMinSize();
    EXPECT_EQ(minimum.cx, 5 + (40 + 4 + 60 + 4 + 30) + 7) << "the widest member: the row";
    EXPECT_EQ(minimum.cy, 6 + 20 + 3 + 25 + 3 + 50 + 3 + 16 + 3 + 10 + 8);

    struct Case
    {
        int width;
        int height;
        const char* edit;
        const char* a;
        const char* b;
        const char* c;
        const char* list;
        const char* check;
    } cases[] = {
        // At the minimum everything keeps its minimum size.
        {150, 147, "5,6 138x20", "5,29 40x25", "49,29 60x25", "113,36 30x10", "5,57 138x50", "93,110 50x16"},
        // 200 more in width: a gets 50, b 150. 100 more in height: the list 66,
        // the spacer the rest.
        {350, 247, "5,6 338x20", "5,29 90x25", "99,29 210x25", "313,36 30x10", "5,57 338x116",
         "293,176 50x16"},
        // Lower than the minimum: minimum sizes, running over the bottom.
        {150, 100, "5,6 138x20", "5,29 40x25", "49,29 60x25", "113,36 30x10", "5,57 138x50", "93,110 50x16"},
    };
    for (const Case& k : cases)
    {
        window.SetClientSize(k.width, k.height);
        RECT client = {};
        ::GetClientRect(window, &client);
        ASSERT_EQ(client.right, k.width);
        ASSERT_EQ(client.bottom, k.height);
        const std::string size = std::to_string(k.width) + "x" + std::to_string(k.height);
        EXPECT_EQ(Place(window, edit), k.edit) << size;
        EXPECT_EQ(Place(window, a), k.a) << size;
        EXPECT_EQ(Place(window, b), k.b) << size;
        EXPECT_EQ(Place(window, c), k.c) << size;
        EXPECT_EQ(Place(window, list), k.list) << size;
        EXPECT_EQ(Place(window, check), k.check) << size;
    }
    window.Destroy();
}

// A column beside a row of controls, its height fixed to the row's, with labels
// centred in equal thirds between spacers; and a drop-down combo box, whose window
// height includes its list, keeps that list while its edit part gets its minimum.
TEST(ClsLayoutGroup, FixedCrossSizeSpacersAndADropDownList)
{
    LaidOutWindow window;
    ASSERT_TRUE(window.Create(10, 10));
    HWND labels[3] = {window.Child("STATIC", 30, 10), window.Child("STATIC", 50, 10),
                      window.Child("STATIC", 40, 10)};
    HWND edit = window.Child("EDIT", 100, 20);
    HWND combo = window.Child("COMBOBOX", 100, 150, CBS_DROPDOWN | WS_VSCROLL);
    RECT closed = {};
    ::GetWindowRect(combo, &closed);
    const int comboHeight = closed.bottom - closed.top;
    ASSERT_LT(comboHeight, 100) << "a drop-down combo box shows its edit part only";
    RECT dropped = {};
    ::SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const int listHeight = dropped.bottom - dropped.top;
    ASSERT_GT(listHeight, 100);

    window.layout = ClsLayoutGroup(ClsLayoutGroup::Horizontal);
    ClsLayoutGroup& top = window.layout;
    ClsLayoutGroup& labelColumn =
        top.AddGroup(ClsLayoutGroup::Vertical, ClsLayoutCell(0, ClsLayoutAlign::Start));
    ClsLayoutGroup& controls = top.AddGroup(ClsLayoutGroup::Horizontal, ClsLayoutCell(1));
    for (HWND label : labels)
    {
        labelColumn.AddSpacer(1);
        ASSERT_TRUE(labelColumn.AddControl(label, ClsLayoutCell(0, ClsLayoutAlign::End)));
        labelColumn.AddSpacer(1);
    }
    ASSERT_TRUE(controls.AddControl(edit, SIZE{100, 60}, ClsLayoutCell(1)));
    ASSERT_TRUE(controls.AddControl(combo, ClsLayoutCell(0, ClsLayoutAlign::Start)));
    EXPECT_EQ(labelColumn.GetMinSize().cy, 30);
    EXPECT_TRUE(top.SetCell(labelColumn, ClsLayoutCell(0, ClsLayoutAlign::Start, 90)));
    EXPECT_FALSE(top.SetCell(*std::make_unique<ClsLayoutGroup>(), ClsLayoutCell(1))) << "not a member";
    EXPECT_EQ(top.GetMinSize().cx, 50 + 100 + 100);
    EXPECT_EQ(top.GetMinSize().cy, 90) << "the fixed height counts";

    window.SetClientSize(300, 200);
    // 90 pixels in three thirds of 30; each label right-aligned in the widest one's 50.
    EXPECT_EQ(Place(window, labels[0]), "20,10 30x10");
    EXPECT_EQ(Place(window, labels[1]), "0,40 50x10");
    EXPECT_EQ(Place(window, labels[2]), "10,70 40x10");
    EXPECT_EQ(Place(window, edit), "50,0 150x200") << "fills the height, takes the extra width";
    EXPECT_EQ(Place(window, combo), "200,0 100x" + std::to_string(comboHeight));
    ::SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, listHeight) << "the list keeps its height";
    window.Destroy();
}
} // namespace
