// ClsMDIMainWindow: an MDI frame. It creates and owns the MDI client; its default
// processing is DefFrameProc.
#pragma once
#include "cls/ClsWindow.h"

class ClsMDIMainWindow : public ClsWindow
{
  public:
    HWND GetMDIClient() const { return m_mdiClient; }

    // Called when a document (MDI child) window of this frame is being destroyed.
    virtual void OnChildDestroyed(ClsWindow* child);

  protected:
    // Creates the MDI client as a child of this window and registers it with the
    // application's message loop for the MDI system keys.
    bool CreateMDIClient(DWORD exStyle, DWORD style, UINT id, UINT firstChildId);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND m_mdiClient = nullptr;
};
