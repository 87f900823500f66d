// ClsSizeDialog: a dialog with a sizing border, a size grip in its lower right
// corner and a smallest size the user can drag it to. Derived dialogs place their
// controls in OnSize, usually with a ClsLayoutGroup; the grip follows by itself.
#pragma once
#include "cls/ClsDialog.h"

class ClsSizeDialog : public ClsDialog
{
  public:
    // The smallest outer size, in pixels; 0 keeps the system's.
    void SetMinTrackSize(int width, int height);
    SIZE GetMinTrackSize() const { return m_minTrack; }
    HWND GetSizeGrip() const { return m_grip; }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void PlaceGrip();

    HWND m_grip = nullptr;
    SIZE m_minTrack = {0, 0};
};
