// ClsButton: a push button, usually one of a dialog's, bound by Attach. Its clicks
// reach the parent as WM_COMMAND BN_CLICKED, offered first to OnReflectedCommand.
#pragma once
#include "cls/ClsCommonControl.h"

class ClsButton : public ClsCommonControl
{
  public:
    bool SetText(const char* text) const;
    // Copies the text into buffer (size bytes, always terminated); gives its length.
    int GetText(char* buffer, int size) const;
    // Presses the button as a click would (BM_CLICK).
    void Click() const;
    // BM_GETSTATE: BST_PUSHED, BST_FOCUS, BST_HOT, ...
    UINT GetState() const;
};
