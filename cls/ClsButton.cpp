/*
 * Wraps a push button's text, click and state in single window calls, with null text set as empty.
 */
#include "cls/ClsButton.h"

bool ClsButton::SetText(const char* text) const
{
    return SetWindowText(text != nullptr ? text : "");
}

int ClsButton::GetText(char* buffer, int size) const
{
    return GetWindowText(buffer, size);
}

void ClsButton::Click() const
{
    SendMessage(BM_CLICK);
}

UINT ClsButton::GetState() const
{
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}
