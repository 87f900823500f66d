/*
 * Wraps a combo box's list, edit field and drop-down state in CB_ messages and window text calls.
 */
#include "cls/ClsComboBox.h"
#include "cls/ClsString.h"
#include <vector>

int ClsComboBox::AddString(const char* text) const
{
    LRESULT index = SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
    // CB_ERR (-1) and CB_ERRSPACE (-2) both come out as -1.
    return index < 0 ? -1 : static_cast<int>(index);
}

int ClsComboBox::GetCount() const
{
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

bool ClsComboBox::GetItemText(int index, char* buffer, size_t size) const
{
    LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    // A bad index gives a negative length, and a buffer of size 0 has no room even for the
    // terminator.
    if (length < 0 || size == 0)
        return false;
    // CB_GETLBTEXT takes no buffer size, so the item is first read whole into a buffer measured
    // for it, then cut to the caller's size.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    if (SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())) < 0)
        return false;
    CopyString(buffer, size, text.data());
    return true;
}

void ClsComboBox::ResetContent() const
{
    SendMessage(CB_RESETCONTENT);
}

int ClsComboBox::GetText(char* buffer, int size) const
{
    return GetWindowText(buffer, size);
}

bool ClsComboBox::SetText(const char* text) const
{
    return SetWindowText(text != nullptr ? text : "");
}

int ClsComboBox::GetCurSel() const
{
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

void ClsComboBox::SetCurSel(int index) const
{
    // An index of -1 clears the selection.
    SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

void ClsComboBox::ShowDropDown(bool show) const
{
    SendMessage(CB_SHOWDROPDOWN, show ? TRUE : FALSE);
}

bool ClsComboBox::IsDroppedDown() const
{
    return SendMessage(CB_GETDROPPEDSTATE) != 0;
}
