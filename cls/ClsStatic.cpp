/*
 * Sets and reads a static control's text; null sets an empty text.
 */
#include "cls/ClsStatic.h"

bool ClsStatic::SetText(const char* text) const
{
    return SetWindowText(text != nullptr ? text : "");
}

int ClsStatic::GetText(char* buffer, int size) const
{
    return GetWindowText(buffer, size);
}
