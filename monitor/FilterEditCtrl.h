// CFilterEditCtrl: the sidebar's filter box. Enter in it applies the filter, as the
// OK button beside it does.
#pragma once
#include "cls/ClsEdit.h"

class CFilterEditCtrl : public ClsEdit
{
  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
