// Placeholder until the XP menu lands.
#include "cls/ClsXPMenu.h"
ClsXPMenu::ClsXPMenu() = default;
ClsXPMenu::~ClsXPMenu()
{
    if (m_menu != nullptr)
        ::DestroyMenu(m_menu);
}
bool ClsXPMenu::Load(HINSTANCE instance, UINT resourceId)
{
    m_menu = ::LoadMenuA(instance, MAKEINTRESOURCEA(resourceId));
    return m_menu != nullptr;
}
bool ClsXPMenu::CreatePopup()
{
    m_menu = ::CreatePopupMenu();
    return m_menu != nullptr;
}
void ClsXPMenu::SetImageList(HIMAGELIST images) { m_images = images; }
void ClsXPMenu::SetImages(const ClsXPMenuImage* images, size_t count) { m_imageMap.assign(images, images + count); }
void ClsXPMenu::SetPlainStyle(bool plain) { m_plain = plain; }
void ClsXPMenu::SetDropButton(const RECT* rect) { m_hasDropButton = rect != nullptr; }
bool ClsXPMenu::HandleMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }
