// ClsMDIChildWindow: a document window inside an MDI frame's client area. Its default
// processing is DefMDIChildProc; activation and creation reach virtual handlers.
#pragma once
#include "cls/ClsWindow.h"

class ClsMDIMainWindow;

class ClsMDIChildWindow : public ClsWindow
{
  public:
    // Creates the window in frame's MDI client (class "ClsMDIChildClass").
    bool Create(ClsMDIMainWindow* frame, LPCSTR title, DWORD style);
    ClsMDIMainWindow* GetFrame() const { return m_frame; }

  protected:
    // This window became the active document; deactivated is the previous one or null.
    virtual LRESULT OnMDIActivate(HWND deactivated);
    // This window stopped being the active document; activated is the new one or null.
    virtual LRESULT OnMDIDeactivate(HWND activated);
    // Called during WM_NCCREATE; 0 makes the creation fail.
    virtual LRESULT OnMDICreate(LPCREATESTRUCTA createStruct);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    ClsMDIMainWindow* m_frame = nullptr;
};
