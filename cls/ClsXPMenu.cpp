// How the items are kept. An XP-style popup item is made owner-drawn with
// SetMenuItemInfo(MIIM_FTYPE | MIIM_DATA) only: the flag MFT_OWNERDRAW is added to
// its type and its item data points to a record (Item) owned by the menu object.
// Its text is never replaced (MIIM_STRING is not touched), so GetMenuString and
// GetMenuItemInfo(MIIM_STRING) keep answering the real text for the recent-files
// code, the frame and the tests; the record's copy of the text, used for drawing,
// is refreshed from the item whenever a popup of the menu is about to open. The
// items' own mnemonics are answered through WM_MENUCHAR, since the system need not
// read the text of an owner-drawn item.
//
// In the plain style the items are ordinary string items that the system draws;
// an item with an image gets hbmpItem = HBMMENU_CALLBACK, so the system asks for
// the image alone through the same WM_MEASUREITEM/WM_DRAWITEM. Switching the style
// flips these flags; the records stay.
//
// Records are recognised by address: a window may show owner-drawn items of other
// code, so item data is only ever dereferenced after it was found among the records
// of a live menu (the registry below). The registry and the menus belong to the UI
// thread.
#include "cls/ClsXPMenu.h"
#include "cls/ClsApp.h"
#include "cls/ClsXPMenuPainter.h"
#include <algorithm>
#include <cstring>
#include <string>

struct ClsXPMenu::Item
{
    UINT command = 0;
    std::string text;
    bool separator = false;
    bool submenu = false;
    bool radio = false;
    bool seen = false; // marked by the latest Sync; unmarked records are dropped
};

struct ClsXPMenu::Impl
{
    std::vector<std::unique_ptr<Item>> items;
    ClsXPMenuPainter painter;
    bool rootIsBar = false;
};

namespace
{
// Deeper nesting than this is taken for a cycle and not followed.
const int kMaxDepth = 16;

std::vector<ClsXPMenu*>& LiveMenus()
{
    static std::vector<ClsXPMenu*> menus;
    return menus;
}

std::string ReadItemText(HMENU menu, UINT position)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    if (!::GetMenuItemInfoA(menu, position, TRUE, &info) || info.cch == 0)
        return std::string();
    std::string text(info.cch + 1, '\0');
    info.dwTypeData = &text[0];
    info.cch = static_cast<UINT>(text.size());
    if (!::GetMenuItemInfoA(menu, position, TRUE, &info))
        return std::string();
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool ContainsSubmenu(HMENU menu, HMENU target, int depth)
{
    if (depth > kMaxDepth)
        return false;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
    {
        HMENU sub = ::GetSubMenu(menu, i);
        if (sub != nullptr && (sub == target || ContainsSubmenu(sub, target, depth + 1)))
            return true;
    }
    return false;
}

// A window's system menu (the MDI puts the one of a maximised document into the
// menu bar) is the system's to draw, whatever menu it sits in.
bool IsSystemMenu(HMENU menu)
{
    return ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

void SetMenuBackground(HMENU menu, HBRUSH brush)
{
    MENUINFO menuInfo = {};
    menuInfo.cbSize = sizeof(menuInfo);
    menuInfo.fMask = MIM_BACKGROUND;
    menuInfo.hbrBack = brush;
    ::SetMenuInfo(menu, &menuInfo);
}

bool ReadItemInfo(HMENU menu, UINT position, UINT mask, MENUITEMINFOA* info)
{
    *info = {};
    info->cbSize = sizeof(*info);
    info->fMask = mask;
    return ::GetMenuItemInfoA(menu, position, TRUE, info) != FALSE;
}

// Changes how an item is drawn: its type flags, its item data and its bitmap.
void SetItemLook(HMENU menu, UINT position, UINT type, ULONG_PTR data, HBITMAP bitmap)
{
    MENUITEMINFOA change = {};
    change.cbSize = sizeof(change);
    change.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_BITMAP;
    change.fType = type;
    change.dwItemData = data;
    change.hbmpItem = bitmap;
    ::SetMenuItemInfoA(menu, position, TRUE, &change);
}

char UpperCase(char c)
{
    // CharUpperA converts a single character passed in the low word.
    auto value = static_cast<UINT_PTR>(static_cast<unsigned char>(c));
    return static_cast<char>(reinterpret_cast<UINT_PTR>(::CharUpperA(reinterpret_cast<LPSTR>(value))) & 0xFF);
}

// The mnemonic of a menu text: the character after the first single '&' of the
// label (the part before the tab); 0 when there is none.
char MnemonicOf(const std::string& text)
{
    size_t end = text.find('\t');
    if (end == std::string::npos)
        end = text.size();
    for (size_t i = 0; i + 1 < end; ++i)
    {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&')
        {
            ++i;
            continue;
        }
        return UpperCase(text[i + 1]);
    }
    return 0;
}
} // namespace

ClsXPMenu::ClsXPMenu() : m_impl(std::make_unique<Impl>())
{
    LiveMenus().push_back(this);
    // Every kit window offers its menu messages to the application's handler first.
    if (ClsApp* app = ClsApp::Get())
        app->SetMenuMessageHandler(&ClsXPMenu::HandleMessage);
}

ClsXPMenu::~ClsXPMenu()
{
    Release();
    auto& menus = LiveMenus();
    menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
}

bool ClsXPMenu::Load(HINSTANCE instance, UINT resourceId)
{
    Release();
    m_menu = ::LoadMenuA(instance, MAKEINTRESOURCEA(resourceId));
    if (m_menu == nullptr)
        return false;
    m_impl->rootIsBar = true;
    Sync();
    return true;
}

bool ClsXPMenu::CreatePopup()
{
    Release();
    m_menu = ::CreatePopupMenu();
    if (m_menu == nullptr)
        return false;
    m_impl->rootIsBar = false;
    Sync();
    return true;
}

void ClsXPMenu::SetImageList(HIMAGELIST images)
{
    m_images = images;
    Sync();
}

void ClsXPMenu::SetImages(const ClsXPMenuImage* images, size_t count)
{
    if (images == nullptr)
        count = 0;
    m_imageMap.assign(images, images + count);
    Sync();
}

// Always brings the items in line, even when the style stays: a caller that added
// items uses it to have them converted at once.
void ClsXPMenu::SetPlainStyle(bool plain)
{
    m_plain = plain;
    Sync();
}

void ClsXPMenu::SetDropButton(const RECT* screenRect)
{
    m_hasDropButton = screenRect != nullptr;
    m_dropButton = screenRect != nullptr ? *screenRect : RECT{};
}

void ClsXPMenu::Release()
{
    if (m_menu != nullptr && ::IsMenu(m_menu))
    {
        bool attached = false;
        for (const ClsXPMenu* other : LiveMenus())
        {
            if (other != this && other->m_menu != nullptr && other->m_menu != m_menu &&
                ::IsMenu(other->m_menu) && ContainsSubmenu(other->m_menu, m_menu, 0))
                attached = true;
        }
        // A submenu of another kit menu is destroyed with that menu; until then it
        // must work without this object, so its items become native again.
        if (attached)
            Restore(m_menu, 0);
        else
            ::DestroyMenu(m_menu);
    }
    m_menu = nullptr;
    m_impl->items.clear();
}

bool ClsXPMenu::Owns(HMENU popup) const
{
    if (m_menu == nullptr || popup == nullptr)
        return false;
    return popup == m_menu || ContainsSubmenu(m_menu, popup, 0);
}

// A popup that is another kit menu's own (the recent files) is that menu's; a
// window's system menu is the system's.
bool ClsXPMenu::IsOwnSubmenu(HMENU submenu) const
{
    if (submenu == nullptr || IsSystemMenu(submenu))
        return false;
    for (const ClsXPMenu* other : LiveMenus())
        if (other != this && other->m_menu == submenu)
            return false;
    return true;
}

bool ClsXPMenu::IsItem(ULONG_PTR data) const
{
    if (data == 0)
        return false;
    for (const auto& item : m_impl->items)
        if (reinterpret_cast<ULONG_PTR>(item.get()) == data)
            return true;
    return false;
}

int ClsXPMenu::ImageOf(UINT command) const
{
    for (const ClsXPMenuImage& image : m_imageMap)
        if (image.command == command)
            return image.image;
    return -1;
}

bool ClsXPMenu::HasImage(UINT command) const
{
    int image = ImageOf(command);
    return m_images != nullptr && image >= 0 && image < ImageList_GetImageCount(m_images);
}

void ClsXPMenu::Sync()
{
    if (m_menu == nullptr || !::IsMenu(m_menu))
        return;
    for (const auto& item : m_impl->items)
        item->seen = false;
    SyncPopup(m_menu, !m_impl->rootIsBar, 0);
    // Items that left the menu take their records with them.
    auto& items = m_impl->items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const std::unique_ptr<Item>& item) { return !item->seen; }),
                items.end());
}

void ClsXPMenu::SyncPopup(HMENU popup, bool convertItems, int depth)
{
    if (depth > kMaxDepth)
        return;
    if (convertItems)
        SetMenuBackground(popup, m_plain ? nullptr : m_impl->painter.GetBackgroundBrush());
    int count = ::GetMenuItemCount(popup);
    // Plain style: once one item of a popup shows an image, every text item asks for
    // one (an empty one where it has none). A system that lays out items with and
    // without an image apart (Wine) then places every label and shortcut alike.
    bool popupHasImage = false;
    for (int i = 0; m_plain && convertItems && i < count && !popupHasImage; ++i)
        popupHasImage = HasImage(::GetMenuItemID(popup, i));
    for (int i = 0; i < count; ++i)
    {
        const UINT position = static_cast<UINT>(i);
        MENUITEMINFOA info;
        if (!ReadItemInfo(popup, position, MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU | MIIM_BITMAP,
                          &info))
            continue;
        if (IsOwnSubmenu(info.hSubMenu))
            SyncPopup(info.hSubMenu, true, depth + 1);
        if (!convertItems)
            continue;
        Item* item = IsItem(info.dwItemData) ? reinterpret_cast<Item*>(info.dwItemData) : nullptr;
        if (item == nullptr && (info.fType & MFT_OWNERDRAW) != 0)
            continue; // somebody else draws this one
        if ((info.fType & MFT_BITMAP) != 0)
            continue; // an old-style bitmap item has no text to draw
        if (item == nullptr)
        {
            m_impl->items.push_back(std::make_unique<Item>());
            item = m_impl->items.back().get();
        }
        item->seen = true;
        item->command = info.wID;
        item->separator = (info.fType & MFT_SEPARATOR) != 0;
        item->submenu = info.hSubMenu != nullptr;
        item->radio = (info.fType & MFT_RADIOCHECK) != 0;
        item->text = item->separator ? std::string() : ReadItemText(popup, position);

        UINT type = m_plain ? (info.fType & ~static_cast<UINT>(MFT_OWNERDRAW)) : (info.fType | MFT_OWNERDRAW);
        // Plain style: the system draws the item and asks for its image through
        // WM_MEASUREITEM/WM_DRAWITEM (HBMMENU_CALLBACK). Unlike a 32-bit bitmap with
        // alpha, that draws transparently everywhere (Wine blits menu bitmaps).
        HBITMAP bitmap = info.hbmpItem == HBMMENU_CALLBACK ? nullptr : info.hbmpItem;
        if (m_plain && !item->separator && !item->submenu && popupHasImage)
            bitmap = HBMMENU_CALLBACK;
        auto data = reinterpret_cast<ULONG_PTR>(item);
        if (type != info.fType || data != info.dwItemData || bitmap != info.hbmpItem)
            SetItemLook(popup, position, type, data, bitmap);
    }
}

void ClsXPMenu::Restore(HMENU popup, int depth)
{
    if (depth > kMaxDepth)
        return;
    // The background brush was set by Sync (on every popup; a bar has none) and
    // goes with this object.
    SetMenuBackground(popup, nullptr);
    int count = ::GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i)
    {
        const UINT position = static_cast<UINT>(i);
        MENUITEMINFOA info;
        if (!ReadItemInfo(popup, position, MIIM_FTYPE | MIIM_DATA | MIIM_SUBMENU | MIIM_BITMAP, &info))
            continue;
        if (IsOwnSubmenu(info.hSubMenu))
            Restore(info.hSubMenu, depth + 1);
        if (IsItem(info.dwItemData))
            SetItemLook(popup, position, info.fType & ~static_cast<UINT>(MFT_OWNERDRAW), 0,
                        info.hbmpItem == HBMMENU_CALLBACK ? nullptr : info.hbmpItem);
    }
}

ClsXPMenuItemLook ClsXPMenu::LookOf(const Item& item) const
{
    ClsXPMenuItemLook look;
    look.text = item.text.c_str();
    look.separator = item.separator;
    look.submenu = item.submenu;
    look.radio = item.radio;
    look.image = item.separator || item.submenu ? -1 : ImageOf(item.command);
    return look;
}

void ClsXPMenu::MeasureItem(MEASUREITEMSTRUCT* measure)
{
    const Item* item = reinterpret_cast<const Item*>(measure->itemData);
    if (m_plain)
    {
        // The image of a plain item (HBMMENU_CALLBACK).
        m_impl->painter.MeasureImage(m_images, &measure->itemWidth, &measure->itemHeight);
        return;
    }
    m_impl->painter.Measure(LookOf(*item), m_images, &measure->itemWidth, &measure->itemHeight);
}

void ClsXPMenu::DrawItem(const DRAWITEMSTRUCT* draw)
{
    const Item* item = reinterpret_cast<const Item*>(draw->itemData);
    if (m_plain)
    {
        m_impl->painter.DrawImage(*draw, m_images, ImageOf(item->command));
        return;
    }
    m_impl->painter.Draw(*draw, LookOf(*item), m_images, m_hasDropButton ? &m_dropButton : nullptr);
}

// One item with the mnemonic: execute it. Several: select the next one after the
// hot item, as the system does for plain items that share a mnemonic.
bool ClsXPMenu::FindMnemonic(HMENU popup, char key, LRESULT* result) const
{
    const char wanted = UpperCase(key);
    if (wanted == 0)
        return false;
    std::vector<int> matches;
    int hot = -1;
    int count = ::GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i)
    {
        MENUITEMINFOA info;
        if (!ReadItemInfo(popup, static_cast<UINT>(i), MIIM_FTYPE | MIIM_STATE, &info) ||
            (info.fType & MFT_SEPARATOR) != 0)
            continue;
        if ((info.fState & MFS_HILITE) != 0)
            hot = i;
        if (MnemonicOf(ReadItemText(popup, static_cast<UINT>(i))) == wanted)
            matches.push_back(i);
    }
    if (matches.empty())
        return false;
    if (matches.size() == 1)
    {
        *result = MAKELRESULT(matches.front(), MNC_EXECUTE);
        return true;
    }
    int next = matches.front();
    for (int index : matches)
    {
        if (index > hot)
        {
            next = index;
            break;
        }
    }
    *result = MAKELRESULT(next, MNC_SELECT);
    return true;
}

ClsXPMenu* ClsXPMenu::OwnerOf(HMENU popup)
{
    if (popup == nullptr)
        return nullptr;
    // A menu's own popup first: the recent files inside the main menu are theirs.
    for (ClsXPMenu* menu : LiveMenus())
        if (menu->m_menu == popup)
            return menu;
    for (ClsXPMenu* menu : LiveMenus())
        if (menu->Owns(popup))
            return menu;
    return nullptr;
}

ClsXPMenu* ClsXPMenu::OwnerOfItem(ULONG_PTR data)
{
    for (ClsXPMenu* menu : LiveMenus())
        if (menu->IsItem(data))
            return menu;
    return nullptr;
}

bool ClsXPMenu::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message)
    {
    case WM_INITMENUPOPUP:
    {
        // The window's own handling follows (enabling items and the like).
        ClsXPMenu* menu = HIWORD(lParam) != 0 ? nullptr : OwnerOf(reinterpret_cast<HMENU>(wParam));
        if (menu != nullptr)
            menu->Sync();
        return false;
    }
    case WM_MEASUREITEM:
    {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        ClsXPMenu* menu =
            measure != nullptr && measure->CtlType == ODT_MENU ? OwnerOfItem(measure->itemData) : nullptr;
        if (menu == nullptr)
            return false;
        menu->MeasureItem(measure);
        *result = TRUE;
        return true;
    }
    case WM_DRAWITEM:
    {
        auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        ClsXPMenu* menu =
            draw != nullptr && draw->CtlType == ODT_MENU ? OwnerOfItem(draw->itemData) : nullptr;
        if (menu == nullptr)
            return false;
        menu->DrawItem(draw);
        *result = TRUE;
        return true;
    }
    case WM_MENUCHAR:
    {
        if ((HIWORD(wParam) & MF_SYSMENU) != 0)
            return false;
        auto popup = reinterpret_cast<HMENU>(lParam);
        ClsXPMenu* menu = OwnerOf(popup);
        if (menu == nullptr || menu->m_plain)
            return false;
        return menu->FindMnemonic(popup, static_cast<char>(LOWORD(wParam) & 0xFF), result);
    }
    default:
        return false;
    }
}

bool ClsXPMenu::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (result == nullptr)
        return false;
    // Called from window procedures: nothing may escape (std::string may throw).
    try
    {
        return Dispatch(message, wParam, lParam, result);
    }
    catch (...)
    {
        ::OutputDebugStringA("Quillet: exception stopped in menu message handling\n");
        return false;
    }
}
