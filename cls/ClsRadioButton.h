// ClsRadioButton: a radio button of a dialog, bound by Attach.
#pragma once
#include "cls/ClsButton.h"

class ClsRadioButton : public ClsButton
{
  public:
    bool IsChecked() const;
    void SetCheck(bool checked) const;
};
