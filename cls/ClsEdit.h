// ClsEdit: an edit box, usually one of a dialog's, bound by Attach.
#pragma once
#include "cls/ClsCommonControl.h"

class ClsEdit : public ClsCommonControl
{
  public:
    bool SetText(const char* text) const;
    // Copies the text into buffer (size bytes, always terminated); gives its length.
    int GetText(char* buffer, int size) const;
    // The most characters the user can type (EM_LIMITTEXT).
    void SetLimitText(int characters) const;
    void SelectAll() const;
};
