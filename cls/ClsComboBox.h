// ClsComboBox: a combo box of a dialog, bound by Attach.
#pragma once
#include "cls/ClsCommonControl.h"

class ClsComboBox : public ClsCommonControl
{
  public:
    // Appends an item (CB_ADDSTRING: sorted boxes place it); gives its index or -1.
    int AddString(const char* text) const;
    int GetCount() const;
    // An item's text into buffer (size bytes, always terminated); false for a bad index.
    bool GetItemText(int index, char* buffer, size_t size) const;
    void ResetContent() const;
    // The text of the edit field, at most size - 1 characters.
    int GetText(char* buffer, int size) const;
    bool SetText(const char* text) const;
    int GetCurSel() const;
    void SetCurSel(int index) const;
    void ShowDropDown(bool show) const;
    bool IsDroppedDown() const;
};
