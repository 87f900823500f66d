/*
 * Reads and sets one button's check mark; BM_SETCHECK leaves the group's others unchanged.
 */
#include "cls/ClsRadioButton.h"

bool ClsRadioButton::IsChecked() const
{
    return SendMessage(BM_GETCHECK) == BST_CHECKED;
}

void ClsRadioButton::SetCheck(bool checked) const
{
    SendMessage(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}
