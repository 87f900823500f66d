// BCMenu: the main menu (menu resource 106) and the document context menu, XP-style
// menus with the images of the toolbar strip.
#pragma once
#include "cls/ClsXPMenu.h"

class BCMenu : public ClsXPMenu
{
  public:
    // popup false: loads menuResource and takes the main menu's images; popup true:
    // creates the two-item context menu ("&Copy\tCtrl+C" 40026, "Select A&ll\tCtrl+A"
    // 40029) with the context menu's image. False on failure.
    bool Create(HINSTANCE instance, UINT menuResource, HIMAGELIST images, bool popup);
};
