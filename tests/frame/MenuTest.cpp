// The XP-style menus: the main menu and the context menu with their texts and
// images, the owner-drawn items checked by their pixels, mnemonics, the plain
// style, items added later, ownership of the menu handles, the recent-files popup,
// and popups really opened by the system's menu loop.
#include "common/Settings.h"
#include "cls/ClsApp.h"
#include "cls/ClsMRU.h"
#include "cls/ClsWindow.h"
#include "cls/ClsXPMenu.h"
#include "frame/BCMenu.h"
#include "resource.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <cstdint>
#include <functional>
#include <map>

using namespace testing_support;

namespace
{
// The recent-files entries take consecutive command ids from here, the newest first. With a
// capacity of 10 they run from 57005 to 57014, and the placeholder of an empty list is expected
// right behind them, at 57015.
const UINT kFirstRecentFile = 57005;
const int kRecentFileCapacity = 10;

// The main menu's image of each command (position in the toolbar strip).
const std::map<UINT, int> kMainMenuImages = {
    {IDM_FILE_OPEN, 1},          {IDM_FILE_PRINT, 4},      {IDM_EDIT_COPY, 6},
    {IDM_BOOKMARK_CLEARALL, 15}, {IDM_BOOKMARK_NEXT, 16},  {IDM_BOOKMARK_PREVIOUS, 17},
    {IDM_BOOKMARK_TOGGLE, 18},   {IDM_EDIT_FIND, 19},      {IDM_EDIT_FINDNEXT, 20},
    {IDM_EDIT_FINDPREVIOUS, 21}, {IDM_BOOKMARK_FIRST, 22}, {IDM_BOOKMARK_LAST, 23},
    {IDM_VIEW_RELOAD, 27},       {IDM_FILE_SENDMAIL, 29},
};

// The toolbar strip, loaded as the frame loads it: 16x16 images, magenta transparent.
class ToolbarImages
{
  public:
    ToolbarImages()
    {
        // The mask is what lets the images have transparent pixels; ImageList_AddMasked builds it
        // from the magenta ones. The list cuts the strip into images by its width, so the number
        // of images is a result, and SetUp checks that it is 30.
        m_list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 30, 0);
        HBITMAP strip =
            static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_TOOLBAR),
                                              IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        // A failed load leaves the list without images and throws nothing. SetUp notices it,
        // through the null handle or the wrong image count.
        if (m_list != nullptr && strip != nullptr)
            ImageList_AddMasked(m_list, strip, RGB(255, 0, 255));
        // The image list keeps its own copy of the pixels, so the strip can go as soon as it has
        // been added.
        if (strip != nullptr)
            ::DeleteObject(strip);
    }
    ~ToolbarImages()
    {
        if (m_list != nullptr)
            ImageList_Destroy(m_list);
    }
    // The destructor destroys the list, so two objects with the same handle would destroy it
    // twice.
    ToolbarImages(const ToolbarImages&) = delete;
    ToolbarImages& operator=(const ToolbarImages&) = delete;
    HIMAGELIST Get() const { return m_list; }

  private:
    HIMAGELIST m_list = nullptr;
};

// A canvas that starts in a colour no menu draws, so that untouched pixels show.
class Canvas : public PixelCanvas
{
  public:
    // Tests that need another background pass their own fill: FindImage uses black and white, and
    // the plain style test a colour it can recognise again after drawing.
    Canvas(int width, int height, COLORREF fill = RGB(1, 2, 3)) : PixelCanvas(width, height, fill) {}
};

// Moves each channel the fraction f of its way to 255 and rounds to the nearest value. With f =
// 0.7 a channel of 55 becomes 55 + 200 * 0.7 = 195, and 255 stays 255.
COLORREF Lighten(COLORREF c, double f)
{
    auto channel = [f](int v) { return static_cast<BYTE>(v + (255 - v) * f + 0.5); };
    return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

// Where image index of images shows inside area of canvas (comparing the image's
// opaque pixels only); {-1, -1} when it is nowhere.
POINT FindImage(const Canvas& canvas, const RECT& area, HIMAGELIST images, int index)
{
    // An image drawn transparently on black and on white gives the same pixel in both only where
    // it is opaque; elsewhere the background shows through and the two differ. This finds the
    // shape of the image without reading its mask.
    Canvas onBlack(16, 16, RGB(0, 0, 0));
    Canvas onWhite(16, 16, RGB(255, 255, 255));
    ImageList_Draw(images, index, onBlack.Dc(), 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(images, index, onWhite.Dc(), 0, 0, ILD_TRANSPARENT);
    // Only positions where the whole 16x16 image fits are tried, from the top row down and from
    // left to right, and the first match wins. In a band 40 pixels wide x runs from 0 to 24; an
    // area lower or narrower than 16 gives {-1, -1}.
    for (int y = area.top; y + 16 <= area.bottom; ++y)
    {
        for (int x = area.left; x + 16 <= area.right; ++x)
        {
            bool same = true;
            for (int iy = 0; iy < 16 && same; ++iy)
                for (int ix = 0; ix < 16 && same; ++ix)
                {
                    COLORREF reference = onBlack.Pixel(ix, iy);
                    // Pixels that differ are transparent and are skipped, so the same search works
                    // on a plain, a hot or a framed background.
                    if (reference == onWhite.Pixel(ix, iy))
                        same = canvas.Pixel(x + ix, y + iy) == reference;
                }
            if (same)
                return {x, y};
        }
    }
    return {-1, -1};
}

// The kit window that owns the menus in these tests: the kit routes the menu
// messages to ClsXPMenu, this class only records what came back.
class MenuOwner : public ClsWindow
{
  public:
    // These counters rise only for messages that were answered with TRUE, so they show what the
    // kit really handled and not merely what the system sent. They are never reset here; a test
    // that opens a popup more than once clears them itself.
    int measured = 0;
    int drawn = 0;
    int drawnHot = 0;
    // Tells the two styles apart: the XP style draws whole items, while in the plain style the
    // system asks for just the 16-pixel place of an image.
    int widestDrawing = 0;
    // The popups in the order in which WM_INITMENUPOPUP announced them, so a submenu opened later
    // comes after its parent.
    std::vector<HMENU> initialised;
    // Runs a test's code while TrackPopupMenuEx blocks: the menu's own loop still dispatches
    // WM_TIMER to this window. Without it nothing in the test could look at the open popup or
    // close it.
    std::function<void()> onTimer;

    bool Create()
    {
        return ClsWindow::Create(0, ClsApp::kWindowClass, "Menu owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                                 40, 500, 400, nullptr, nullptr);
    }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The timer's id is not checked, so while a callback is set every WM_TIMER of this window
        // goes to it and the base class sees none.
        if (message == WM_TIMER && onTimer)
        {
            onTimer();
            return 0;
        }
        if (message == WM_INITMENUPOPUP)
            initialised.push_back(reinterpret_cast<HMENU>(wParam));
        // The base class has to answer first, since the counting below depends on its result. The
        // item's rectangle is read afterwards from the same structure.
        LRESULT result = ClsWindow::WindowProc(message, wParam, lParam);
        if (message == WM_MEASUREITEM && result == TRUE)
            ++measured;
        if (message == WM_DRAWITEM && result == TRUE)
        {
            ++drawn;
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if ((draw->itemState & ODS_SELECTED) != 0)
                ++drawnHot;
            widestDrawing = std::max<int>(widestDrawing, draw->rcItem.right - draw->rcItem.left);
        }
        return result;
    }
};

struct ItemRef
{
    // Null marks an item that could not be read or found. Callers test this field, because an id
    // of 0 can also belong to a real item such as a separator.
    HMENU popup = nullptr;
    UINT position = 0;
    UINT id = 0;
    UINT type = 0;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
    HMENU submenu = nullptr;
    std::string text;
};

ItemRef ItemAt(HMENU popup, UINT position)
{
    ItemRef item;
    char text[512] = "";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    // MIIM_FTYPE, MIIM_STRING and MIIM_BITMAP are asked for separately in place of the older
    // MIIM_TYPE. That one returns a single value whose meaning depends on the type, so an
    // owner-drawn item would not give its text.
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_BITMAP | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    // On input cch is the size of the buffer with its terminator, so a text longer than 511
    // characters is cut off.
    info.cch = sizeof(text);
    if (!::GetMenuItemInfoA(popup, position, TRUE, &info))
        return item;
    item.popup = popup;
    item.position = position;
    item.id = info.wID;
    item.type = info.fType;
    item.data = info.dwItemData;
    item.bitmap = info.hbmpItem;
    item.submenu = info.hSubMenu;
    item.text = text;
    return item;
}

// Every item of the popups below menu (not the items of menu itself when it is a bar).
void CollectItems(HMENU menu, bool includeOwn, std::vector<ItemRef>* items)
{
    // An invalid handle gives -1, so the loop does not run and nothing is added.
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
    {
        ItemRef item = ItemAt(menu, static_cast<UINT>(i));
        if (includeOwn)
            items->push_back(item);
        // The items of a submenu follow directly behind the item that opens it. The order
        // therefore depends only on the menu's structure, and two lists taken from the same menu
        // can be compared index by index. Below the first level the items are always included.
        if (item.submenu != nullptr)
            CollectItems(item.submenu, true, items);
    }
}

// A command's item (not a submenu) anywhere below menu.
ItemRef FindCommand(HMENU menu, UINT command)
{
    // The first match in depth-first order wins. Submenu items and separators are passed over even
    // when their id equals the command, since neither is a command a user can choose.
    std::vector<ItemRef> items;
    CollectItems(menu, true, &items);
    for (const ItemRef& item : items)
        if (item.id == command && item.submenu == nullptr && (item.type & MFT_SEPARATOR) == 0)
            return item;
    return ItemRef();
}

// Asks the owner for an item's size the way the system does before it shows a popup. The structure
// starts zeroed, so a width and height of 0 in the returned copy mean that nobody filled them in;
// result, when given, receives the raw answer.
MEASUREITEMSTRUCT Measure(const MenuOwner& owner, const ItemRef& item, LRESULT* result = nullptr)
{
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = item.id;
    measure.itemData = item.data;
    LRESULT answer = owner.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    if (result != nullptr)
        *result = answer;
    return measure;
}

// Sends the drawing request for one item straight to the owner but onto a canvas in memory. The
// pixels can then be checked without opening a popup, and state stands for whatever condition the
// system would report.
LRESULT Draw(const MenuOwner& owner, const ItemRef& item, UINT state, Canvas& canvas, const RECT& rect)
{
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemID = item.id;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    // For menus this field carries the handle of the menu that holds the item, not a window, which
    // is why the cast is needed.
    draw.hwndItem = reinterpret_cast<HWND>(item.popup);
    draw.hDC = canvas.Dc();
    draw.rcItem = rect;
    draw.itemData = item.data;
    return owner.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

// Plays the message the system sends for a key typed into an open popup. In the answer the high
// word is one of the MNC_ codes and the low word the position of the item. The cast to unsigned
// char keeps a character above 127 from being sign-extended into the word.
LRESULT MenuChar(const MenuOwner& owner, HMENU popup, char key)
{
    return owner.SendMessage(WM_MENUCHAR, MAKEWPARAM(static_cast<unsigned char>(key), MF_POPUP),
                             reinterpret_cast<LPARAM>(popup));
}

// "#32768" is the system's window class for popup menus. A menu window may exist while hidden, so
// visibility is checked as well.
bool AnyVisiblePopupMenu()
{
    for (HWND window : TopLevelWindows(0, "#32768"))
        if (::IsWindowVisible(window))
            return true;
    return false;
}

class MenuTest : public ::testing::Test
{
  protected:
    // The order matters: the menu takes its images from the list, and the tests need the window to
    // answer the menu messages. A failed ASSERT here ends SetUp and the body of the test does not
    // run.
    void SetUp() override
    {
        ASSERT_NE(m_images.Get(), nullptr);
        // The image positions used by the tests go up to 29, so a strip of another length would
        // make the comparisons meaningless.
        ASSERT_EQ(ImageList_GetImageCount(m_images.Get()), 30);
        ASSERT_TRUE(m_owner.Create());
        ASSERT_TRUE(m_main.Create(::GetModuleHandleA(nullptr), IDR_MAINMENU, m_images.Get(), false));
        // A borrowed handle that belongs to m_main, so the tests never destroy it. Inserting items
        // at its front shifts the positions of the others.
        m_edit = ::GetSubMenu(m_main.GetHandle(), 1);
        ASSERT_NE(m_edit, nullptr);
    }

    // A canvas with one item drawn on it, 320 pixels wide and as tall as measured.
    std::unique_ptr<Canvas> DrawOnCanvas(UINT command, UINT state)
    {
        // The checks are EXPECT and not ASSERT because an ASSERT returns without a value, which a
        // function returning a canvas cannot do. A missing command is thus reported and the
        // drawing still goes on.
        ItemRef item = FindCommand(m_main.GetHandle(), command);
        EXPECT_NE(item.popup, nullptr) << command;
        MEASUREITEMSTRUCT measure = Measure(m_owner, item);
        auto canvas = std::make_unique<Canvas>(320, static_cast<int>(measure.itemHeight));
        RECT rect = {0, 0, canvas->Width(), canvas->Height()};
        EXPECT_EQ(Draw(m_owner, item, state, *canvas, rect), TRUE) << command;
        return canvas;
    }

    // Members are destroyed in reverse order, so the menu goes first, then the window, and the
    // image list that both may still use goes last. Keep this order when adding members.
    ToolbarImages m_images;
    MenuOwner m_owner;
    BCMenu m_main;
    HMENU m_edit = nullptr;
};
} // namespace

TEST_F(MenuTest, MainMenuKeepsEveryTextAndShowsTheImageOfItsCommand)
{
    // The texts as the resource has them, from a plain copy of the menu.
    HMENU original = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINMENU));
    ASSERT_NE(original, nullptr);
    // Taken from the untouched resource and not from m_main, so a text damaged while the items are
    // converted cannot hide by being wrong on both sides.
    std::vector<ItemRef> expected;
    // The submenu handles kept in this list become invalid with the next line. Below they serve
    // just to tell submenus from commands and must not be passed to the system.
    CollectItems(original, true, &expected);
    ::DestroyMenu(original);
    int commands = 0;
    for (const ItemRef& want : expected)
    {
        if (want.submenu != nullptr || (want.type & MFT_SEPARATOR) != 0)
            continue;
        ++commands;
        SCOPED_TRACE(want.text);
        ItemRef item = FindCommand(m_main.GetHandle(), want.id);
        ASSERT_NE(item.popup, nullptr);
        // The text is read in three ways: by position, through the test helper and by command id.
        // Items the kit draws itself must still give their original text to each of them.
        EXPECT_EQ(item.text, want.text);
        EXPECT_EQ(GetMenuItemState(m_main.GetHandle(), want.id).text, want.text);
        char byCommand[256] = "";
        ::GetMenuStringA(m_main.GetHandle(), want.id, byCommand, sizeof(byCommand), MF_BYCOMMAND);
        EXPECT_EQ(std::string(byCommand), want.text);
        EXPECT_NE(item.type & MFT_OWNERDRAW, 0u);

        auto canvas = DrawOnCanvas(want.id, 0);
        // The image may sit anywhere in the first 40 columns; the test fixes which image is shown,
        // not its exact place.
        RECT band = {0, 0, 40, canvas->Height()};
        auto image = kMainMenuImages.find(want.id);
        if (image != kMainMenuImages.end())
        {
            EXPECT_GE(FindImage(*canvas, band, m_images.Get(), image->second).x, 0)
                << "image " << image->second;
        }
        if (image == kMainMenuImages.end())
        {
            // No image: the band is plain.
            COLORREF bandColor = ::GetSysColor(COLOR_BTNFACE);
            for (int y = 0; y < canvas->Height(); ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(canvas->Pixel(x, y), bandColor) << x << "," << y;
        }
    }
    // Guards the loop itself: with an empty or shortened menu the checks above would pass without
    // having looked at much.
    EXPECT_EQ(commands, 41);
}

// The bar's six titles stay the system's, while the popups below it, with their separators and
// submenus, belong to the kit. Item data tells the two apart: 0 on the bar, and something set by
// the kit on every popup item.
TEST_F(MenuTest, MenuBarItemsStayNativeAndEveryPopupItemIsOwnerDrawn)
{
    HMENU bar = m_main.GetHandle();
    const char* titles[] = {"&File", "&Edit", "&View", "&Log Folder", "&Options", "&Help"};
    ASSERT_EQ(::GetMenuItemCount(bar), 6);
    for (UINT i = 0; i < 6; ++i)
    {
        ItemRef item = ItemAt(bar, i);
        EXPECT_EQ(item.text, titles[i]);
        EXPECT_EQ(item.type & MFT_OWNERDRAW, 0u) << titles[i];
        EXPECT_EQ(item.data, 0u) << titles[i];
    }
    std::vector<ItemRef> items;
    CollectItems(bar, false, &items);
    // Separators and the items that open submenus count too, which is why this is more than the 41
    // commands.
    EXPECT_EQ(items.size(), 57u) << "every popup item and separator of the menu";
    for (const ItemRef& item : items)
    {
        EXPECT_NE(item.type & MFT_OWNERDRAW, 0u) << item.text;
        EXPECT_NE(item.data, 0u) << item.text;
        // In the XP style the image is painted along with the item, so the item must not name a
        // bitmap for the system to draw as well.
        EXPECT_EQ(item.bitmap, nullptr) << item.text;
    }
}

TEST_F(MenuTest, ContextMenuHasCopyAndSelectAllWithTheCopyImage)
{
    BCMenu context;
    // A resource id of 0 with true as the last argument gives the popup with the two items below,
    // in place of a menu loaded from the resources.
    ASSERT_TRUE(context.Create(::GetModuleHandleA(nullptr), 0, m_images.Get(), true));
    HMENU popup = context.GetHandle();
    ASSERT_TRUE(::IsMenu(popup));
    ASSERT_EQ(::GetMenuItemCount(popup), 2);
    const struct
    {
        UINT command;
        const char* text;
        // -1 stands for no image; the item is then checked not to show the Copy image.
        int image;
    } cases[] = {{IDM_EDIT_COPY, "&Copy\tCtrl+C", 6}, {IDM_EDIT_SELECTALL, "Select A&ll\tCtrl+A", -1}};
    for (UINT i = 0; i < 2; ++i)
    {
        ItemRef item = ItemAt(popup, i);
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(item.id, cases[i].command);
        EXPECT_EQ(item.text, cases[i].text);
        EXPECT_NE(item.type & MFT_OWNERDRAW, 0u);
        MEASUREITEMSTRUCT measure = Measure(m_owner, item);
        Canvas canvas(320, static_cast<int>(measure.itemHeight));
        RECT rect = {0, 0, 320, canvas.Height()};
        ASSERT_EQ(Draw(m_owner, item, 0, canvas, rect), TRUE);
        RECT band = {0, 0, 40, canvas.Height()};
        if (cases[i].image >= 0)
            EXPECT_GE(FindImage(canvas, band, m_images.Get(), cases[i].image).x, 0);
        else
            EXPECT_EQ(FindImage(canvas, band, m_images.Get(), 6).x, -1);
    }
}

// Compares the same command drawn hot and normal. Both canvases get the same measured height, so a
// position taken from one is valid in the other.
TEST_F(MenuTest, HotItemIsFramedInTheHighlightAndFilledWithItLightened)
{
    const COLORREF frame = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF fill = Lighten(frame, 0.7);
    auto hot = DrawOnCanvas(IDM_EDIT_COPY, ODS_SELECTED);
    auto normal = DrawOnCanvas(IDM_EDIT_COPY, 0);
    const int w = hot->Width();
    const int h = hot->Height();
    // Every pixel of the outline, left to right and top to bottom.
    for (int x = 0; x < w; ++x)
    {
        ASSERT_EQ(hot->Pixel(x, 0), frame) << x;
        ASSERT_EQ(hot->Pixel(x, h - 1), frame) << x;
    }
    for (int y = 0; y < h; ++y)
    {
        ASSERT_EQ(hot->Pixel(0, y), frame) << y;
        ASSERT_EQ(hot->Pixel(w - 1, y), frame) << y;
    }
    // Inside: the lightened highlight, in the band as beyond the text.
    EXPECT_EQ(Hex(hot->Pixel(1, 1)), Hex(fill));
    // The points avoid the image and the text: the column just inside the right edge, and in the
    // next check the row just under the top edge. Only the background can show there.
    EXPECT_EQ(Hex(hot->Pixel(w - 2, h / 2)), Hex(fill));
    EXPECT_EQ(Hex(hot->Pixel(w / 2, 1)), Hex(fill));
    // The image still shows on the hot item.
    RECT band = {0, 0, 40, h};
    EXPECT_GE(FindImage(*hot, band, m_images.Get(), 6).x, 0);
    // Not hot: a gray band at the left, the background to the right, no frame.
    EXPECT_EQ(Hex(normal->Pixel(1, 1)), Hex(::GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(Hex(normal->Pixel(w - 2, h / 2)), Hex(::GetSysColor(COLOR_WINDOW)));
    EXPECT_NE(normal->Pixel(w / 2, 0), frame);
}

TEST_F(MenuTest, GrayedItemHasGrayTextAndItsImageAsAGraySilhouette)
{
    auto enabled = DrawOnCanvas(IDM_EDIT_FINDPREVIOUS, 0);
    auto grayed = DrawOnCanvas(IDM_EDIT_FINDPREVIOUS, ODS_GRAYED);
    const int h = grayed->Height();
    // The text: nothing darker than the gray text colour when grayed, while the
    // enabled text has the menu text colour's dark pixels.
    auto darkest = [h](const Canvas& canvas)
    {
        // Starts at the brightest value, so an area without text ends up with the luminance of its
        // background.
        int result = 255;
        for (int y = 0; y < h; ++y)
            for (int x = 40; x < 200; ++x)
                result = std::min(result, Luminance(canvas.Pixel(x, y)));
        return result;
    };
    const int gray = Luminance(::GetSysColor(COLOR_GRAYTEXT));
    // Passing this alone would not prove much, since an item without text has nothing dark either.
    // The next check therefore asks for something at least 30 darker than the window background.
    // The 8 is tolerance for the drawn shade.
    EXPECT_GE(darkest(*grayed), gray - 8);
    EXPECT_LT(darkest(*grayed), Luminance(::GetSysColor(COLOR_WINDOW)) - 30) << "some text is drawn";
    EXPECT_LE(darkest(*enabled), Luminance(::GetSysColor(COLOR_MENUTEXT)) + 40);

    // The image: in colour when enabled; one gray shape when grayed.
    RECT band = {0, 0, 40, h};
    EXPECT_GE(FindImage(*enabled, band, m_images.Get(), 21).x, 0);
    EXPECT_EQ(FindImage(*grayed, band, m_images.Get(), 21).x, -1);
    const COLORREF bandColor = ::GetSysColor(COLOR_BTNFACE);
    // Counts the pixels per colour, leaving out the band's own. A single entry means that the
    // whole image was reduced to one flat colour, and its count shows that there is a shape and
    // not a stray dot.
    std::map<COLORREF, int> shape;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 24; ++x)
            if (grayed->Pixel(x, y) != bandColor)
                ++shape[grayed->Pixel(x, y)];
    ASSERT_EQ(shape.size(), 1u) << "one colour besides the band";
    COLORREF silhouette = shape.begin()->first;
    EXPECT_GT(shape.begin()->second, 20);
    // Equal red, green and blue make the colour a gray, whatever shade the system's colours lead
    // to.
    EXPECT_EQ(GetRValue(silhouette), GetGValue(silhouette));
    EXPECT_EQ(GetGValue(silhouette), GetBValue(silhouette));
}

TEST_F(MenuTest, CheckedItemsShowACheckMarkOrAFramedImage)
{
    const COLORREF frame = ::GetSysColor(COLOR_HIGHLIGHT);
    // Without an image: dark pixels of a check mark inside a highlight frame.
    auto mark = DrawOnCanvas(IDM_EDIT_SELECTALL, ODS_CHECKED);
    auto plain = DrawOnCanvas(IDM_EDIT_SELECTALL, 0);
    // Counts the pixels in the first right columns, over the full height, that pass the test. With
    // 24 the area covers the place of the image and leaves out the text.
    auto countIn = [](const Canvas& canvas, int right, const std::function<bool(COLORREF)>& test)
    {
        int count = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < right; ++x)
                count += test(canvas.Pixel(x, y)) ? 1 : 0;
        return count;
    };
    auto dark = [](COLORREF c) { return Luminance(c) < 80; };
    auto isFrame = [frame](COLORREF c) { return c == frame; };
    EXPECT_GE(countIn(*mark, 24, dark), 10);
    // The unchecked item is the control: as it has no dark pixel there, those counted above must
    // come from the check mark and not from the band or the text.
    EXPECT_EQ(countIn(*plain, 24, dark), 0);
    EXPECT_GE(countIn(*mark, 24, isFrame), 40);
    // With an image: the image inside a highlight frame.
    auto framed = DrawOnCanvas(IDM_EDIT_COPY, ODS_CHECKED);
    RECT band = {0, 0, 40, framed->Height()};
    POINT at = FindImage(*framed, band, m_images.Get(), 6);
    ASSERT_GE(at.x, 0);
    // The frame lies two pixels outside the image. For an image found at (4, 3) the loop follows
    // row 1 from x = 2 to 21 and column 2 from y = 1 to 20, that is the top and left sides.
    for (int i = -2; i < 18; ++i)
    {
        EXPECT_EQ(framed->Pixel(at.x + i, at.y - 2), frame) << i;
        EXPECT_EQ(framed->Pixel(at.x - 2, at.y + i), frame) << i;
    }
}

TEST_F(MenuTest, SeparatorStartsAfterTheImageBandAndSubmenusHaveAnArrow)
{
    // Positions count separators as well: in the Edit menu 0 and 1 are commands and 2 is the first
    // separator.
    ItemRef separator = ItemAt(m_edit, 2);
    ASSERT_NE(separator.type & MFT_SEPARATOR, 0u);
    MEASUREITEMSTRUCT measure = Measure(m_owner, separator);
    MEASUREITEMSTRUCT itemMeasure = Measure(m_owner, ItemAt(m_edit, 0));
    EXPECT_LT(measure.itemHeight, itemMeasure.itemHeight);
    Canvas canvas(320, static_cast<int>(measure.itemHeight));
    RECT rect = {0, 0, 320, canvas.Height()};
    ASSERT_EQ(Draw(m_owner, separator, 0, canvas, rect), TRUE);
    const COLORREF background = ::GetSysColor(COLOR_WINDOW);
    const COLORREF bandColor = ::GetSysColor(COLOR_BTNFACE);
    int lineRow = -1;
    // Column 200 lies well right of the band, so a pixel there that is not background belongs to
    // the line. If several rows differ, the lowest one is kept.
    for (int y = 0; y < canvas.Height(); ++y)
        if (canvas.Pixel(200, y) != background)
            lineRow = y;
    ASSERT_GE(lineRow, 0) << "a line across the item";
    int lineStart = 0;
    // Walks from the left edge to the first pixel in the line's colour. It ends at column 200 at
    // the latest, because that pixel is compared with itself.
    while (lineStart < 320 && canvas.Pixel(lineStart, lineRow) != canvas.Pixel(200, lineRow))
        ++lineStart;
    EXPECT_GE(lineStart, 24) << "the line starts after the band";
    EXPECT_EQ(canvas.Pixel(2, lineRow), bandColor);
    // From its start the line must run without a gap; the last column of the canvas is left out.
    for (int x = lineStart; x < 319; ++x)
        ASSERT_EQ(canvas.Pixel(x, lineRow), canvas.Pixel(200, lineRow)) << x;

    // The Bookmarks submenu: an arrow of the text colour at the right end.
    ItemRef bookmarks = ItemAt(m_edit, 11);
    ASSERT_NE(bookmarks.submenu, nullptr);
    MEASUREITEMSTRUCT bookmarksMeasure = Measure(m_owner, bookmarks);
    Canvas arrow(320, static_cast<int>(bookmarksMeasure.itemHeight));
    RECT arrowRect = {0, 0, 320, arrow.Height()};
    ASSERT_EQ(Draw(m_owner, bookmarks, 0, arrow, arrowRect), TRUE);
    int arrowPixels = 0;
    // Only the last 20 columns are looked at, which the text of the item does not reach, so pixels
    // in the text colour there are the arrow's.
    for (int y = 0; y < arrow.Height(); ++y)
        for (int x = 300; x < 320; ++x)
            arrowPixels += arrow.Pixel(x, y) == ::GetSysColor(COLOR_MENUTEXT) ? 1 : 0;
    EXPECT_GE(arrowPixels, 6);
}

TEST_F(MenuTest, MeasuredSizesMakeRoomForImageTextAndShortcut)
{
    LRESULT handled = 0;
    MEASUREITEMSTRUCT copy = Measure(m_owner, ItemAt(m_edit, 0), &handled);
    EXPECT_EQ(handled, TRUE);
    EXPECT_GE(copy.itemHeight, 20u) << "a 16-pixel image with room around it";
    // A longer text or a shortcut gives a wider item.
    ::InsertMenuA(m_edit, 0, MF_BYPOSITION | MF_STRING, 41001, "&Copy");
    ::InsertMenuA(m_edit, 0, MF_BYPOSITION | MF_STRING, 41002, "&Copy the selected lines of the log");
    // The new items are still native and unknown to the kit. The message a popup sends on opening
    // makes the kit take them over, and without it their measured width would stay 0.
    m_owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_edit), 1);
    MEASUREITEMSTRUCT shortText = Measure(m_owner, FindCommand(m_edit, 41001));
    MEASUREITEMSTRUCT longText = Measure(m_owner, FindCommand(m_edit, 41002));
    MEASUREITEMSTRUCT withShortcut = Measure(m_owner, FindCommand(m_edit, IDM_EDIT_COPY));
    // The margins are loose on purpose, since the widths depend on the menu font of the machine;
    // the test asks only for a clear difference.
    EXPECT_GT(longText.itemWidth, shortText.itemWidth + 100);
    EXPECT_GT(withShortcut.itemWidth, shortText.itemWidth + 30);
}

TEST_F(MenuTest, MnemonicsPickTheItemThroughMenuChar)
{
    // The expected index is the item's position with separators counted. Upper and lower case must
    // find the same item, and '&' itself is never a mnemonic although it stands in the texts.
    const struct
    {
        char key;
        int index; // -1: no item has it
    } editCases[] = {{'c', 0}, {'C', 0}, {'l', 1},  {'i', 3},  {'f', 5}, {'u', 6},
                     {'N', 7}, {'g', 9}, {'z', -1}, {'b', -1}, {'&', -1}};
    for (const auto& c : editCases)
    {
        LRESULT result = MenuChar(m_owner, m_edit, c.key);
        if (c.index < 0)
            EXPECT_EQ(HIWORD(result), MNC_IGNORE) << c.key;
        else
            EXPECT_EQ(result, MAKELRESULT(c.index, MNC_EXECUTE)) << c.key;
    }
    // Two File items share 's' (Send As eMail, Page Setup): the first is selected,
    // then, with it hot, the next one.
    HMENU file = ::GetSubMenu(m_main.GetHandle(), 0);
    // With several candidates the answer is MNC_SELECT, which moves the highlight without
    // choosing, so that the user can type the key again to reach the next one.
    EXPECT_EQ(MenuChar(m_owner, file, 's'), MAKELRESULT(4, MNC_SELECT));
    MENUITEMINFOA hot = {};
    hot.cbSize = sizeof(hot);
    hot.fMask = MIIM_STATE;
    // MIIM_STATE replaces the whole state of the item, so the grayed flag is given along with the
    // highlight. The search then starts behind the hot item 4 and arrives at 6.
    hot.fState = MFS_HILITE | MFS_GRAYED;
    ::SetMenuItemInfoA(file, 4, TRUE, &hot);
    EXPECT_EQ(MenuChar(m_owner, file, 's'), MAKELRESULT(6, MNC_SELECT));
    // A submenu's items answer too.
    HMENU bookmarks = ::GetSubMenu(m_edit, 11);
    EXPECT_EQ(MenuChar(m_owner, bookmarks, 'p'), MAKELRESULT(5, MNC_EXECUTE));
    // Menus of others and the plain style are left to the system.
    HMENU foreign = ::CreatePopupMenu();
    ::AppendMenuA(foreign, MF_STRING, 1, "&Copy");
    // An answer of 0 leaves the key to the system, which can find the mnemonics of native items by
    // itself.
    EXPECT_EQ(MenuChar(m_owner, foreign, 'c'), 0);
    ::DestroyMenu(foreign);
    m_main.SetPlainStyle(true);
    EXPECT_EQ(MenuChar(m_owner, m_edit, 'c'), 0);
}

TEST_F(MenuTest, ItemsAddedOrRenamedLaterAreConvertedWhenThePopupOpens)
{
    ::AppendMenuA(m_edit, MF_STRING, 41003, "&Zoom");
    // Appending goes straight to the system, without the kit taking part, so the item stays native
    // until its popup opens.
    ItemRef added = FindCommand(m_edit, 41003);
    EXPECT_EQ(added.type & MFT_OWNERDRAW, 0u) << "not yet";
    // Measured before the renaming, to have the old width for the comparison at the end.
    MEASUREITEMSTRUCT before = Measure(m_owner, FindCommand(m_edit, IDM_EDIT_COPY));

    MENUITEMINFOA rename = {};
    rename.cbSize = sizeof(rename);
    // Changes the text and nothing else: the item stays owner-drawn and keeps its data. The kit
    // can therefore learn of the new text only by reading the item again.
    rename.fMask = MIIM_STRING;
    char longer[] = "&Copy the selection to the clipboard\tCtrl+C";
    rename.dwTypeData = longer;
    ::SetMenuItemInfoA(m_edit, IDM_EDIT_COPY, FALSE, &rename);

    m_owner.initialised.clear();
    LRESULT result =
        m_owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_edit), MAKELPARAM(1, FALSE));
    EXPECT_EQ(result, 0) << "the window's own handling ran";
    ASSERT_EQ(m_owner.initialised.size(), 1u);

    added = FindCommand(m_edit, 41003);
    EXPECT_NE(added.type & MFT_OWNERDRAW, 0u);
    EXPECT_EQ(added.text, "&Zoom");
    LRESULT handled = 0;
    Measure(m_owner, added, &handled);
    EXPECT_EQ(handled, TRUE);
    // Position 17 is the end of the menu, behind the 17 items it had before; the new mnemonic
    // works as soon as the item has been converted.
    EXPECT_EQ(MenuChar(m_owner, m_edit, 'z'), MAKELRESULT(17, MNC_EXECUTE));
    ItemRef renamed = FindCommand(m_edit, IDM_EDIT_COPY);
    EXPECT_EQ(renamed.text, longer);
    // The kit must measure the new text and not one remembered from the first conversion.
    EXPECT_GT(Measure(m_owner, renamed).itemWidth, before.itemWidth + 60);
}

TEST_F(MenuTest, OwnerDrawnItemsOfOthersAreLeftAlone)
{
    // Its address serves as item data that is certain not to come from the kit. The variable's
    // value plays no part.
    int foreignRecord = 0;
    auto foreignData = reinterpret_cast<ULONG_PTR>(&foreignRecord);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
    info.fType = MFT_OWNERDRAW;
    info.wID = 41004;
    info.dwItemData = foreignData;
    ASSERT_TRUE(::InsertMenuItemA(m_edit, 0, TRUE, &info));
    // The popup opens with the foreign item in it. The kit must neither replace its data nor take
    // it for one of its own items just because it is owner-drawn.
    m_owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_edit), 0);
    ItemRef item = FindCommand(m_edit, 41004);
    EXPECT_EQ(item.data, foreignData);
    EXPECT_NE(item.type & MFT_OWNERDRAW, 0u);

    LRESULT handled = 0;
    MEASUREITEMSTRUCT measure = Measure(m_owner, item, &handled);
    // Unanswered and with a width still at 0: the kit has to recognise its own records before it
    // uses the data as one, since here it points to a plain int.
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(measure.itemWidth, 0u);
    LRESULT result = 0;
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemData = foreignData;
    // Calls the kit directly, because its return value says whether it handled the message, which
    // the result of SendMessage alone does not show.
    EXPECT_FALSE(ClsXPMenu::HandleMessage(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw), &result));
    // Neither other kinds of owner-drawn controls.
    MEASUREITEMSTRUCT listBox = {};
    listBox.CtlType = ODT_LISTBOX;
    // This data is a genuine record of the kit, so the refusal can rest only on the control type,
    // ODT_LISTBOX.
    listBox.itemData = FindCommand(m_edit, IDM_EDIT_COPY).data;
    EXPECT_FALSE(
        ClsXPMenu::HandleMessage(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&listBox), &result));
}

TEST_F(MenuTest, TheSystemMenuOfAMaximisedDocumentInTheMenuBarStaysTheSystems)
{
    // The MDI puts a maximised document's system menu first into the menu bar, as
    // a bitmap item with the system menu as its popup.
    HMENU bar = m_main.GetHandle();
    // FALSE asks for the window's own copy of the system menu, which the window owns and which the
    // test may put into the bar.
    HMENU system = ::GetSystemMenu(m_owner, FALSE);
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(::InsertMenuA(bar, 0, MF_BYPOSITION | MF_BITMAP | MF_POPUP,
                              reinterpret_cast<UINT_PTR>(system), reinterpret_cast<LPCSTR>(HBMMENU_SYSTEM)));
    // Goes to the plain style and back, since either switch walks through the menus and could
    // convert the foreign popup in the bar by mistake.
    for (bool plain : {true, false})
    {
        m_main.SetPlainStyle(plain);
        m_owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_edit), 0);
        std::vector<ItemRef> items;
        CollectItems(system, true, &items);
        ASSERT_FALSE(items.empty());
        for (const ItemRef& item : items)
        {
            EXPECT_EQ(item.type & MFT_OWNERDRAW, 0u) << item.text;
            EXPECT_EQ(item.data, 0u) << item.text;
        }
        // The counter-check: the Edit menu does follow the style, so the untouched system menu is
        // not merely the effect of a switch that did nothing.
        EXPECT_EQ(ItemAt(m_edit, 0).type & MFT_OWNERDRAW, plain ? 0u : static_cast<UINT>(MFT_OWNERDRAW))
            << "the Edit menu is still the kit's";
    }
    // The system menu is the window's: it leaves the menu bar before the menu goes.
    ::RemoveMenu(bar, 0, MF_BYPOSITION);
}

TEST_F(MenuTest, PlainStyleShowsNativeItemsWithTheirImagesAndSwitchesBack)
{
    // Recorded before the switch, as the reference for the texts and the order both in the plain
    // style and after the return.
    std::vector<ItemRef> xp;
    CollectItems(m_main.GetHandle(), false, &xp);
    m_main.SetPlainStyle(true);
    EXPECT_TRUE(m_main.IsPlainStyle());
    std::vector<ItemRef> plain;
    CollectItems(m_main.GetHandle(), false, &plain);
    ASSERT_EQ(plain.size(), xp.size());
    for (size_t i = 0; i < plain.size(); ++i)
    {
        const ItemRef& item = plain[i];
        SCOPED_TRACE(item.text);
        EXPECT_EQ(item.type & MFT_OWNERDRAW, 0u);
        EXPECT_EQ(item.text, xp[i].text);
        EXPECT_EQ(item.type & MFT_SEPARATOR, xp[i].type & MFT_SEPARATOR);
        bool hasImage = item.submenu == nullptr && kMainMenuImages.count(item.id) != 0;
        // Every text item of a popup with images asks for one, so that the system places
        // all labels and shortcuts of the popup alike.
        bool popupHasImage = false;
        // The rule applies per popup: one command with an image is enough for the other commands
        // beside it to ask for one too.
        for (int k = 0; k < ::GetMenuItemCount(item.popup); ++k)
            popupHasImage = popupHasImage || kMainMenuImages.count(::GetMenuItemID(item.popup, k)) != 0;
        if (item.submenu != nullptr || (item.type & MFT_SEPARATOR) != 0 || !popupHasImage)
        {
            EXPECT_EQ(item.bitmap, nullptr);
            continue;
        }
        // The system asks the kit for the image only: its size, then its drawing.
        ASSERT_EQ(item.bitmap, HBMMENU_CALLBACK);
        LRESULT handled = 0;
        MEASUREITEMSTRUCT measure = Measure(m_owner, item, &handled);
        EXPECT_EQ(handled, TRUE);
        EXPECT_EQ(measure.itemWidth, 16u);
        EXPECT_EQ(measure.itemHeight, 16u);
        // The fill stands for what the system has already painted. Wherever it is still there
        // afterwards, the kit has drawn nothing.
        Canvas canvas(16, 16, RGB(10, 20, 30));
        RECT rect = {0, 0, 16, 16};
        ASSERT_EQ(Draw(m_owner, item, 0, canvas, rect), TRUE);
        if (!hasImage)
        {
            // The place is reserved for the alignment, so the request is answered with TRUE, yet
            // not a single pixel may change.
            EXPECT_EQ(canvas.CountWhere(rect, [](COLORREF c) { return c != RGB(10, 20, 30); }), 0)
                << "an item without an image draws nothing in its place";
            continue;
        }
        POINT at = FindImage(canvas, rect, m_images.Get(), kMainMenuImages.at(item.id));
        EXPECT_EQ(at.x, 0);
        EXPECT_EQ(at.y, 0);
        EXPECT_EQ(canvas.Pixel(0, 15), RGB(10, 20, 30)) << "drawn transparently on what the system drew";
    }
    // The XP style comes back whole.
    m_main.SetPlainStyle(false);
    std::vector<ItemRef> back;
    CollectItems(m_main.GetHandle(), false, &back);
    ASSERT_EQ(back.size(), xp.size());
    for (size_t i = 0; i < back.size(); ++i)
    {
        EXPECT_NE(back[i].type & MFT_OWNERDRAW, 0u) << back[i].text;
        EXPECT_EQ(back[i].bitmap, nullptr) << back[i].text;
        EXPECT_EQ(back[i].text, xp[i].text);
    }
    // Switching back converts the popups again but must leave the six titles of the bar native.
    for (UINT i = 0; i < 6; ++i)
        EXPECT_EQ(ItemAt(m_main.GetHandle(), i).type & MFT_OWNERDRAW, 0u);
    auto canvas = DrawOnCanvas(IDM_FILE_OPEN, 0);
    RECT band = {0, 0, 40, canvas->Height()};
    EXPECT_GE(FindImage(*canvas, band, m_images.Get(), 1).x, 0);
}

TEST_F(MenuTest, DestroysItsOwnMenuButNotOneAttachedToAnotherMenu)
{
    // Only the handle values outlive the inner block; IsMenu then tells whether the destructors
    // destroyed the menus behind them.
    HMENU loaded = nullptr;
    HMENU created = nullptr;
    {
        BCMenu main;
        ASSERT_TRUE(main.Create(::GetModuleHandleA(nullptr), IDR_MAINMENU, m_images.Get(), false));
        BCMenu context;
        ASSERT_TRUE(context.Create(::GetModuleHandleA(nullptr), 0, m_images.Get(), true));
        loaded = main.GetHandle();
        created = context.GetHandle();
        ASSERT_TRUE(::IsMenu(loaded));
        ASSERT_TRUE(::IsMenu(created));
    }
    EXPECT_FALSE(::IsMenu(loaded));
    EXPECT_FALSE(::IsMenu(created));

    // A popup put into the main menu (as the recent files are) outlives its object,
    // with its items native again, until the main menu goes.
    HMENU file = ::GetSubMenu(m_main.GetHandle(), 0);
    HMENU attached = nullptr;
    {
        ClsXPMenu recent;
        ASSERT_TRUE(recent.CreatePopup());
        attached = recent.GetHandle();
        ::AppendMenuA(attached, MF_STRING, kFirstRecentFile, "&0 C:\\logs\\a.log");
        // Setting the style converts the item that was appended just before, so the popup need not
        // be opened first.
        recent.SetPlainStyle(false);
        ASSERT_NE(ItemAt(attached, 0).type & MFT_OWNERDRAW, 0u);
        ASSERT_TRUE(::ModifyMenuA(file, IDM_FILE_RECENT, MF_BYCOMMAND | MF_POPUP | MF_STRING,
                                  reinterpret_cast<UINT_PTR>(attached), "Recent Files"));
        // The main menu leaves the popup of the recent files to its own menu.
        m_owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
        EXPECT_NE(ItemAt(attached, 0).type & MFT_OWNERDRAW, 0u);
    }
    // Attaching the popup made the system destroy it together with the main menu, so its object
    // must not do so. The items have to be native with data 0 by then, because no object is left
    // to draw them.
    ASSERT_TRUE(::IsMenu(attached));
    ItemRef item = ItemAt(attached, 0);
    EXPECT_EQ(item.type & MFT_OWNERDRAW, 0u);
    EXPECT_EQ(item.data, 0u);
    EXPECT_EQ(item.text, "&0 C:\\logs\\a.log");
}

TEST_F(MenuTest, AnOpenedPopupIsDrawnByTheKitInTheXPStyleAndBySystemInThePlainStyle)
{
    // The Edit menu as a user may see it: some items enabled, two checked (one
    // with an image), the rest grayed; the arrow key makes the first item hot.
    const UINT enabled[] = {IDM_EDIT_COPY, IDM_EDIT_SELECTALL, IDM_EDIT_FIND, IDM_EDIT_FINDNEXT,
                            IDM_EDIT_GOTO};
    for (UINT command : enabled)
        ::EnableMenuItem(m_edit, command, MF_BYCOMMAND | MF_ENABLED);
    ::CheckMenuItem(m_edit, IDM_EDIT_SELECTALL, MF_BYCOMMAND | MF_CHECKED);
    ::CheckMenuItem(m_edit, IDM_EDIT_FINDNEXT, MF_BYCOMMAND | MF_CHECKED);
    const struct
    {
        bool plain;
        const char* screenshot;
    } styles[] = {{false, "edit-menu-xp"}, {true, "edit-menu-plain"}};
    for (const auto& style : styles)
    {
        SCOPED_TRACE(style.screenshot);
        m_main.SetPlainStyle(style.plain);
        // Both styles use the same window, so the counts of the first round would otherwise make
        // the second pass or fail wrongly.
        m_owner.measured = m_owner.drawn = m_owner.drawnHot = m_owner.widestDrawing = 0;
        m_owner.initialised.clear();
        ::SetForegroundWindow(m_owner);
        HWND popup = nullptr;
        bool pressedDown = false;
        bool firstItemHot = false;
        // The deadline closes the menu even if the item never becomes hot, so that a failure is
        // reported and the test does not hang in the menu loop.
        double deadline = NowMs() + 10000;
        // The callback refers to local variables by reference. It must not run after they are
        // gone, which is why the timer is killed both inside it and once more after the menu has
        // closed.
        m_owner.onTimer = [&]
        {
            for (HWND window : TopLevelWindows(0, "#32768"))
                if (::IsWindowVisible(window))
                    popup = window;
            if (popup != nullptr && !pressedDown)
            {
                pressedDown = true;
                // Posted just once, when the popup is visible: the menu loop takes the key from
                // the queue, and a second press would move the highlight on from the first item.
                m_owner.PostMessage(WM_KEYDOWN, VK_DOWN, 0);
            }
            firstItemHot = (::GetMenuState(m_edit, 0, MF_BYPOSITION) & MF_HILITE) != 0;
            if (firstItemHot || NowMs() > deadline)
            {
                ::KillTimer(m_owner, 1);
                // Paints what is still pending, so the screenshot and the counters include the
                // newly highlighted item.
                if (popup != nullptr)
                    ::RedrawWindow(popup, nullptr, nullptr, RDW_UPDATENOW);
                SaveScreenshot(style.screenshot);
                ::EndMenu();
            }
        };
        ::SetTimer(m_owner, 1, 50, nullptr);
        // Blocks until the menu closes, while the timer callback does the checking. With
        // TPM_RETURNCMD the result is the chosen command, and 0 after EndMenu.
        BOOL command = ::TrackPopupMenuEx(m_edit, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 200, 150,
                                          m_owner, nullptr);
        ::KillTimer(m_owner, 1);
        EXPECT_EQ(command, 0) << "closed without a choice";
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(firstItemHot) << "the arrow key made the first item hot";
        ASSERT_FALSE(m_owner.initialised.empty());
        EXPECT_EQ(m_owner.initialised.front(), m_edit);
        if (style.plain)
        {
            // The system draws the items; the kit only the places of their images
            // (four have one).
            EXPECT_GE(m_owner.measured, 4);
            EXPECT_GE(m_owner.drawn, 4);
            EXPECT_LE(m_owner.widestDrawing, 16);
        }
        else
        {
            EXPECT_GE(m_owner.measured, 12) << "every item of the Edit menu";
            EXPECT_GE(m_owner.drawn, 12);
            EXPECT_GE(m_owner.drawnHot, 1);
            EXPECT_GT(m_owner.widestDrawing, 100) << "whole items";
        }
        // Waits until no popup is left on the screen, as the next round would otherwise take the
        // old window for its own.
        EXPECT_TRUE(PumpUntil([] { return !AnyVisiblePopupMenu(); }, 5000));
    }
}

TEST_F(MenuTest, APopupDroppedFromAButtonOpensItsTopEdgeUnderTheButton)
{
    // A toolbar button just above where the popup opens.
    const RECT button = {170, 128, 250, 150};
    m_main.SetDropButton(&button);
    ::SetForegroundWindow(m_owner);
    HWND popup = nullptr;
    // CLR_INVALID is also what GetPixel returns on failure; it keeps a colour that was never read
    // from looking like a real one.
    COLORREF underButton = CLR_INVALID;
    COLORREF besideButton = CLR_INVALID;
    RECT popupRect = {};
    double deadline = NowMs() + 10000;
    m_owner.onTimer = [&]
    {
        for (HWND window : TopLevelWindows(0, "#32768"))
            if (::IsWindowVisible(window))
                popup = window;
        // Waits until 12 items have been drawn, not just until the window is visible, so that the
        // pixels read below are finished.
        if ((popup != nullptr && m_owner.drawn >= 12) || NowMs() > deadline)
        {
            ::KillTimer(m_owner, 1);
            if (popup != nullptr)
            {
                ::GetWindowRect(popup, &popupRect);
                HDC screen = ::GetDC(nullptr);
                // Both samples lie in the popup's top row: x = 210 in the middle of the button,
                // and x = 270, which is 20 pixels beyond its right edge.
                underButton = ::GetPixel(screen, (button.left + button.right) / 2, popupRect.top);
                besideButton = ::GetPixel(screen, button.right + 20, popupRect.top);
                ::ReleaseDC(nullptr, screen);
            }
            SaveScreenshot("edit-menu-dropped");
            ::EndMenu();
        }
    };
    ::SetTimer(m_owner, 1, 50, nullptr);
    ::TrackPopupMenuEx(m_edit, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, button.left, button.bottom,
                       m_owner, nullptr);
    ::KillTimer(m_owner, 1);
    // Withdrawn before the ASSERTs, since each of them may leave the test early and the button is
    // a local variable.
    m_main.SetDropButton(nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popupRect.top, button.bottom) << "the popup opened right under the button";
    // Makes sure that x = 270 was inside the popup; with a narrower one the second sample would
    // come from the desktop behind it.
    ASSERT_GT(popupRect.right, button.right + 20);
    EXPECT_EQ(Hex(underButton), Hex(::GetSysColor(COLOR_WINDOW))) << "the frame is open under the button";
    EXPECT_NE(Hex(besideButton), Hex(::GetSysColor(COLOR_WINDOW))) << "and closed beside it";
}

namespace
{
class RecentFilesMenuTest : public ::testing::Test
{
  protected:
    // Loads the list before each test, so that the menu already exists and the first test can look
    // at an empty list without adding anything.
    void SetUp() override
    {
        m_mru.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirstRecentFile, kRecentFileCapacity);
    }

    struct Entry
    {
        std::string text;
        UINT id;
        bool enabled;
    };

    // Reads the popup back from the system as the user would see it and checks on the way that the
    // kit draws each item. The enabled state is looked up by id, which works because the ids
    // within the popup differ.
    std::vector<Entry> Items()
    {
        std::vector<Entry> items;
        HMENU menu = m_mru.GetMenu().GetHandle();
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        {
            ItemRef item = ItemAt(menu, static_cast<UINT>(i));
            EXPECT_NE(item.type & MFT_OWNERDRAW, 0u) << item.text;
            items.push_back({item.text, item.id, GetMenuItemState(menu, item.id).enabled});
        }
        return items;
    }

    // Declared before m_mru, so it is set up before the list is created and is released after the
    // list has gone.
    ScopedSettingsKey m_settings;
    ClsMRU m_mru;
};
} // namespace

TEST_F(RecentFilesMenuTest, EmptyListShowsOneGrayedEmptyItem)
{
    ASSERT_TRUE(::IsMenu(m_mru.GetMenu().GetHandle()));
    EXPECT_FALSE(m_mru.GetMenu().IsPlainStyle());
    std::vector<Entry> items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "<Empty>");
    // This is 57005 + 10, the id behind the last possible entry, so the placeholder cannot be
    // mistaken for a file.
    EXPECT_EQ(items[0].id, 57015u);
    EXPECT_FALSE(items[0].enabled);
    // Emptied again after entries came and went.
    m_mru.AddRecentFile("C:\\logs\\a.log");
    // Written in other capitals than when it was added: paths are compared without regard to case,
    // as Windows treats file names.
    m_mru.RemoveRecentFile("C:\\LOGS\\A.LOG");
    items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "<Empty>");
    EXPECT_EQ(items[0].id, 57015u);
}

TEST_F(RecentFilesMenuTest, EntriesAreNumberedByPositionAfterEveryChange)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<char, const char*>> steps; // '+' add, '-' remove
        // The digit after the first '&' is the mnemonic and equals the position. An ampersand in
        // the path is doubled, since a single one would be taken as a mnemonic and not be shown.
        std::vector<const char*> texts;                  // expected, top to bottom
    } cases[] = {
        {"adds",
         {{'+', "C:\\a.log"}, {'+', "C:\\b.log"}, {'+', "C:\\c.log"}},
         {"&0 C:\\c.log", "&1 C:\\b.log", "&2 C:\\a.log"}},
        {"remove in the middle",
         {{'+', "C:\\a.log"}, {'+', "C:\\b.log"}, {'+', "C:\\c.log"}, {'-', "C:\\b.log"}},
         {"&0 C:\\c.log", "&1 C:\\a.log"}},
        {"remove the newest", {{'+', "C:\\a.log"}, {'+', "C:\\b.log"}, {'-', "C:\\b.log"}}, {"&0 C:\\a.log"}},
        {"an ampersand shows as written", {{'+', "C:\\R&D\\x.log"}}, {"&0 C:\\R&&D\\x.log"}},
        {"the oldest falls off",
         {{'+', "C:\\1"},
          {'+', "C:\\2"},
          {'+', "C:\\3"},
          {'+', "C:\\4"},
          {'+', "C:\\5"},
          {'+', "C:\\6"},
          {'+', "C:\\7"},
          {'+', "C:\\8"},
          {'+', "C:\\9"},
          {'+', "C:\\10"},
          {'+', "C:\\11"}},
         {"&0 C:\\11", "&1 C:\\10", "&2 C:\\9", "&3 C:\\8", "&4 C:\\7", "&5 C:\\6", "&6 C:\\5", "&7 C:\\4",
          "&8 C:\\3", "&9 C:\\2"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case needs an empty list to start from. The case that removes the newest entry
        // expects a.log alone, although the case before it ended with c.log in the list.
        m_mru.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirstRecentFile, kRecentFileCapacity);
        for (const auto& step : c.steps)
        {
            if (step.first == '+')
                m_mru.AddRecentFile(step.second);
            else
                m_mru.RemoveRecentFile(step.second);
        }
        std::vector<Entry> expected;
        // Ids follow the position and not the file: the third entry has 57007 whichever path it
        // holds, so an id is valid only until the list changes next.
        for (size_t i = 0; i < c.texts.size(); ++i)
            expected.push_back({c.texts[i], kFirstRecentFile + static_cast<UINT>(i), true});
        std::vector<Entry> items = Items();
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(items[i].text, expected[i].text) << i;
            EXPECT_EQ(items[i].id, expected[i].id) << i;
            EXPECT_TRUE(items[i].enabled) << i;
        }
    }
}

TEST_F(RecentFilesMenuTest, OpensModallyAndClosesWhenEnded)
{
    MenuOwner owner;
    ASSERT_TRUE(owner.Create());
    m_mru.AddRecentFile("C:\\logs\\first.log");
    m_mru.AddRecentFile("C:\\logs\\second.log");
    ::SetForegroundWindow(owner);
    bool sawPopupWindow = false;
    double deadline = NowMs() + 10000;
    owner.onTimer = [&]
    {
        sawPopupWindow = sawPopupWindow || AnyVisiblePopupMenu();
        // Closes the popup once both entries have been drawn, or at the deadline, so that the loop
        // ends in either case.
        if (owner.drawn >= 2 || NowMs() > deadline)
        {
            ::KillTimer(owner, 1);
            SaveScreenshot("recent-files-menu");
            ::EndMenu();
        }
    };
    ::SetTimer(owner, 1, 50, nullptr);
    BOOL command = ::TrackPopupMenuEx(m_mru.GetMenu().GetHandle(), TPM_RETURNCMD, 300, 200, owner, nullptr);
    ::KillTimer(owner, 1);
    EXPECT_EQ(command, 0);
    EXPECT_TRUE(sawPopupWindow);
    ASSERT_EQ(owner.initialised.size(), 1u);
    EXPECT_EQ(owner.initialised[0], m_mru.GetMenu().GetHandle());
    // Exact, unlike the number of drawings: the two entries are measured once each for this
    // opening, while repainting may draw them more often.
    EXPECT_EQ(owner.measured, 2);
    EXPECT_GE(owner.drawn, 2);
    EXPECT_TRUE(PumpUntil([] { return !AnyVisiblePopupMenu(); }, 5000));
}

TEST_F(RecentFilesMenuTest, TypingTheDigitOfAnEntryChoosesIt)
{
    MenuOwner owner;
    ASSERT_TRUE(owner.Create());
    m_mru.AddRecentFile("C:\\logs\\a.log");
    m_mru.AddRecentFile("C:\\logs\\b.log");
    m_mru.AddRecentFile("C:\\logs\\c.log");
    ::SetForegroundWindow(owner);
    bool typed = false;
    double deadline = NowMs() + 10000;
    owner.onTimer = [&]
    {
        // By the time three items are drawn the menu loop is running and takes the keys; typed
        // earlier they could arrive before the popup is there.
        if (!typed && owner.drawn >= 3)
        {
            // The user types 1: the entry numbered 1 (b.log, the second newest).
            typed = true;
            owner.PostMessage(WM_KEYDOWN, '1', 0);
            // The character is what the system matches against the mnemonics, and it asks the
            // owner through WM_MENUCHAR. The kit answers with the entry's position, and the menu
            // closes with that choice.
            owner.PostMessage(WM_CHAR, '1', 0);
        }
        // Reached only when the key had no effect. Otherwise the choice ends the menu, and the
        // timer is killed after the call below.
        if (NowMs() > deadline)
        {
            ::KillTimer(owner, 1);
            ::EndMenu();
        }
    };
    ::SetTimer(owner, 1, 50, nullptr);
    BOOL command = ::TrackPopupMenuEx(m_mru.GetMenu().GetHandle(), TPM_RETURNCMD, 300, 200, owner, nullptr);
    ::KillTimer(owner, 1);
    EXPECT_TRUE(typed);
    // Entry 1 has the id 57005 + 1 = 57006. The same id then leads back to the path through
    // GetRecentFile, without the "&1 " in front that the menu shows.
    EXPECT_EQ(command, static_cast<BOOL>(kFirstRecentFile + 1));
    char path[MAX_PATH];
    ASSERT_TRUE(m_mru.GetRecentFile(static_cast<UINT>(command), path, sizeof(path)));
    EXPECT_STREQ(path, "C:\\logs\\b.log");
}
