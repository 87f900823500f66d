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

  protected:
    LRESULT OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCustomDraw(LPNMCUSTOMDRAW customDraw) override;
    LRESULT OnDropDown(LPNMTOOLBARA toolbar) override;
    LRESULT OnGetInfoTip(LPNMTBGETINFOTIPA tip) override;

  private:
    // Draws one button in the XP style (CDDS_ITEMPREPAINT).
    LRESULT DrawButton(const NMCUSTOMDRAW& item);
    // Paints the separators over the control's own ones (WM_PAINTSEPARATORS).
    void PaintSeparators();

    HBITMAP m_bitmap = nullptr;      // resource 101, magenta mapped to the button face
    ClsMRU* m_recentFiles = nullptr; // not owned; its menu drops down from Open
    // The command whose drop-down menu is open, 0 for none. Kept here rather than
    // in the button's state so that the button keeps its tooltip.
    UINT m_menuOpenCommand = 0;
};
