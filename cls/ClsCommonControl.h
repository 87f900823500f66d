// ClsCommonControl: a window object for one of the system's common controls. It
// creates the control by its class name and binds itself to it by subclassing (the
// control's own procedure runs before WM_NCCREATE could reach ours), and it turns the
// notifications that the control sends its parent into virtual handlers of its own.
#pragma once
#include "cls/ClsWindow.h"
#include <commctrl.h>

class ClsCommonControl : public ClsWindow
{
  public:
    ClsCommonControl();
    // Destroys the control this object created.
    ~ClsCommonControl() override;

    // Creates a control of className as a child of parent and binds this object to it.
    // Handlers such as OnCreate never see the control's creation: it is bound only
    // after CreateWindowEx has returned. False when the window cannot be made.
    bool Create(LPCSTR className, DWORD style, const RECT& rect, HWND parent, UINT id, DWORD exStyle = 0);

  protected:
    // Reflected notifications of the control, by code; -1 leaves one to the parent.
    LRESULT OnReflectedNotify(LPNMHDR header) override;
    // NM_CUSTOMDRAW: the answer is the result of the parent's WM_NOTIFY (CDRF_...).
    virtual LRESULT OnCustomDraw(LPNMCUSTOMDRAW customDraw);
    // Derived classes that override it call this one too.
    void OnFinalMessage() override;

  private:
    bool m_ownsWindow = false;
};
