// ClsXPMenu: a menu whose popup items the kit draws itself in the XP style (images
// beside the texts, check marks, grayed items, a highlighted frame around the hot
// item), or, with the plain style switched on, like an ordinary menu.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <memory>
#include <vector>

struct ClsXPMenuItemLook;

// One image of a menu: the command id and its index in the image list.
struct ClsXPMenuImage
{
    UINT command;
    int image;
};

class ClsXPMenu
{
  public:
    ClsXPMenu();
    virtual ~ClsXPMenu(); // destroys the menu it created or loaded
    ClsXPMenu(const ClsXPMenu&) = delete;
    ClsXPMenu& operator=(const ClsXPMenu&) = delete;

    // Loads a menu resource (a menu bar with its popups); false on failure.
    bool Load(HINSTANCE instance, UINT resourceId);
    // Creates an empty popup menu; false on failure.
    bool CreatePopup();
    HMENU GetHandle() const { return m_menu; }

    // The images: a shared image list (not owned) and which command shows which image.
    void SetImageList(HIMAGELIST images);
    void SetImages(const ClsXPMenuImage* images, size_t count);

    // The plain style draws the items like an ordinary menu.
    void SetPlainStyle(bool plain);
    bool IsPlainStyle() const { return m_plain; }

    // The button (screen rectangle) that the popup drops from, so the menu can be
    // drawn attached to it; null when it opens elsewhere.
    void SetDropButton(const RECT* screenRect);

    // Routes the menu messages that a window receives (WM_INITMENUPOPUP,
    // WM_MEASUREITEM, WM_DRAWITEM, WM_MENUCHAR) to the menu whose items they concern.
    // True when one of the kit's menus handled it; result then holds the answer. A
    // menu registers it as the application's menu message handler when it is made
    // (ClsApp), so it serves kit windows whose application object exists by then.
    static bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  private:
    // How the items are kept (see ClsXPMenu.cpp): every item of the popups carries
    // a record of this menu as its item data; the text stays in the item itself.
    struct Item;
    struct Impl;

    // Brings every popup item of the menu tree in line with the style: records for
    // new items, texts refreshed, owner-draw flag or plain-style image callback set.
    void Sync();
    void SyncPopup(HMENU popup, bool convertItems, int depth);
    // Undoes Sync: items native again, without image callbacks and background.
    void Restore(HMENU popup, int depth);
    // Lets go of the menu: destroys it unless it is a submenu of another kit menu.
    void Release();

    bool Owns(HMENU popup) const;
    // True for a submenu that Sync and Restore follow into.
    bool IsOwnSubmenu(HMENU submenu) const;
    bool IsItem(ULONG_PTR data) const;
    int ImageOf(UINT command) const;
    bool HasImage(UINT command) const;
    ClsXPMenuItemLook LookOf(const Item& item) const;
    void MeasureItem(MEASUREITEMSTRUCT* measure);
    void DrawItem(const DRAWITEMSTRUCT* draw);
    bool FindMnemonic(HMENU popup, char key, LRESULT* result) const;

    static ClsXPMenu* OwnerOf(HMENU popup);
    static ClsXPMenu* OwnerOfItem(ULONG_PTR data);
    static bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    HMENU m_menu = nullptr;
    HIMAGELIST m_images = nullptr;
    std::vector<ClsXPMenuImage> m_imageMap;
    bool m_plain = false;
    bool m_hasDropButton = false;
    RECT m_dropButton = {};
    friend struct ClsXPMenuAccess;
    std::unique_ptr<Impl> m_impl;
};
