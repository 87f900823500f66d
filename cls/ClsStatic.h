// ClsStatic: a static text control, usually one of a dialog's, bound by Attach.
#pragma once
#include "cls/ClsCommonControl.h"

class ClsStatic : public ClsCommonControl
{
  public:
    bool SetText(const char* text) const;
    // Copies the text into buffer (size bytes, always terminated); gives its length.
    int GetText(char* buffer, int size) const;
};
