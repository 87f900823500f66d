/*
 * Forwards text, limit and selection requests to the edit box; a null text is set as an empty one.
 */
#include "cls/ClsEdit.h"

bool ClsEdit::SetText(const char* text) const
{
    return SetWindowText(text != nullptr ? text : "");
}

int ClsEdit::GetText(char* buffer, int size) const
{
    return GetWindowText(buffer, size);
}

void ClsEdit::SetLimitText(int characters) const
{
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(characters));
}

void ClsEdit::SelectAll() const
{
    // Start 0 with end -1 means the whole text.
    SendMessage(EM_SETSEL, 0, -1);
}
