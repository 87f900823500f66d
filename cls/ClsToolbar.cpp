/*
 * Drives a toolbar control by messages and sorts its notifications. After Create,
 * SetButtonStructSize has to come before bitmaps or buttons are added. Notifications enter at
 * OnReflectedNotify, which passes two kinds to virtual handlers and the rest to the base class.
 */
#include "cls/ClsToolbar.h"

ClsToolbar::ClsToolbar() = default;
ClsToolbar::~ClsToolbar() = default;

bool ClsToolbar::Create(HWND parent, DWORD style, UINT id, const RECT& rect)
{
    return ClsCommonControl::Create(TOOLBARCLASSNAMEA, style, rect, parent, id);
}

DWORD ClsToolbar::SetExtendedStyle(DWORD exStyle) const
{
    return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(exStyle)));
}

void ClsToolbar::SetButtonStructSize() const
{
    // The control learns from this size which version of TBBUTTON the caller was built with.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
}

bool ClsToolbar::SetButtonSize(int width, int height) const
{
    return SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(width, height)) != 0;
}

int ClsToolbar::AddBitmap(int count, HINSTANCE instance, UINT_PTR idOrBitmap) const
{
    // With an instance the second field is a resource id; with a null instance it is a bitmap
    // handle.
    TBADDBITMAP bitmap = {instance, idOrBitmap};
    return static_cast<int>(
        SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&bitmap)));
}

bool ClsToolbar::AddButtons(const TBBUTTON* buttons, int count) const
{
    return SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)) != 0;
}

void ClsToolbar::AutoSize() const
{
    SendMessage(TB_AUTOSIZE);
}

int ClsToolbar::GetButtonCount() const
{
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

int ClsToolbar::GetButtonInfo(UINT commandOrIndex, TBBUTTONINFOA* info) const
{
    // The control checks this size and fails the call when it is wrong, so callers need not set
    // it, but they must fill in dwMask.
    info->cbSize = sizeof(TBBUTTONINFOA);
    return static_cast<int>(SendMessage(TB_GETBUTTONINFOA, commandOrIndex, reinterpret_cast<LPARAM>(info)));
}

bool ClsToolbar::GetItemRect(int index, RECT* rect) const
{
    // Takes a position in the bar, while GetRect takes a command id; the two numbers are not
    // interchangeable.
    return SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)) != 0;
}

bool ClsToolbar::GetRect(UINT command, RECT* rect) const
{
    return SendMessage(TB_GETRECT, command, reinterpret_cast<LPARAM>(rect)) != 0;
}

HIMAGELIST ClsToolbar::GetImageList() const
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
}

int ClsToolbar::SetHotItem(int index) const
{
    // An index of -1 leaves no button hot.
    return static_cast<int>(SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(index)));
}

LRESULT ClsToolbar::OnReflectedNotify(LPNMHDR header)
{
    // The casts below work because both structures begin with the NMHDR.
    if (header->code == static_cast<UINT>(TBN_DROPDOWN))
        return OnDropDown(reinterpret_cast<LPNMTOOLBARA>(header));
    if (header->code == static_cast<UINT>(TBN_GETINFOTIPA))
        return OnGetInfoTip(reinterpret_cast<LPNMTBGETINFOTIPA>(header));
    return ClsCommonControl::OnReflectedNotify(header);
}

LRESULT ClsToolbar::OnDropDown(LPNMTOOLBARA)
{
    // The default is -1, which is none of the TBDDRET_ values; a toolbar that opens a menu
    // overrides this and returns one of them.
    return -1;
}

LRESULT ClsToolbar::OnGetInfoTip(LPNMTBGETINFOTIPA)
{
    // The tip's buffer is left as it came; an override writes the text there.
    return -1;
}
