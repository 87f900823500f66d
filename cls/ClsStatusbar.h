// ClsStatusbar: a status bar common control ("msctls_statusbar32") with thin wrappers
// for its panes, one message each.
#pragma once
#include "cls/ClsCommonControl.h"

class ClsStatusbar : public ClsCommonControl
{
  public:
    ClsStatusbar();
    ~ClsStatusbar() override;

    // Creates the status bar as a child of parent.
    bool Create(HWND parent, DWORD style, UINT id, const RECT& rect = RECT{});

    // SB_SETPARTS: count panes with the given right edges (-1: to the window's edge).
    bool SetParts(int count, const int* rightEdges) const;
    // SB_SETTEXTA; type is a drawing option such as SBT_NOBORDERS, or 0.
    bool SetText(int pane, LPCSTR text, UINT type = 0) const;
    // SB_SETICON; null removes the icon. The icon is not owned.
    bool SetIcon(int pane, HICON icon) const;
};
