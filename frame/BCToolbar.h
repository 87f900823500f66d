// BCToolbar: the main window's flat toolbar of 11 buttons, drawn by itself in the XP
// style, with the recent-files menu dropping down from its Open button.
#pragma once
#include "cls/ClsToolbar.h"

class ClsMRU;

class BCToolbar : public ClsToolbar
{
public:
    BCToolbar();
    ~BCToolbar() override;

    // Creates the toolbar on frame with its 14 entries; recentFiles' menu is the Open
    // button's drop-down. False when the bitmap or the window cannot be made.
    bool Create(HWND frame, ClsMRU* recentFiles);

    // Enables or disables the button of a command (TB_ENABLEBUTTON).
    void EnableButton(UINT command, bool enable);
    bool IsButtonEnabled(UINT command) const;
    // The height of the toolbar window in pixels.
    int GetHeight() const;
};
