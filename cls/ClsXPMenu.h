// ClsXPMenu: a menu whose popup items the kit draws itself in the XP style (images
// beside the texts, check marks, grayed items, a highlighted frame around the hot
// item), or, with the plain style switched on, like an ordinary menu.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <vector>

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
    // True when one of the kit's menus handled it; result then holds the answer.
    static bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    struct Item;
    HMENU m_menu = nullptr;
    HIMAGELIST m_images = nullptr;
    std::vector<ClsXPMenuImage> m_imageMap;
    bool m_plain = false;
    bool m_hasDropButton = false;
    RECT m_dropButton = {};
    friend struct ClsXPMenuAccess;
    void* m_impl = nullptr; // drawing state, owned (implementation detail)
};
