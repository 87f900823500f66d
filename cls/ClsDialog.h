// ClsDialog: a dialog made from a template, modeless (a child panel or a popup) or
// modal. The object is bound at WM_INITDIALOG; the handlers answer like any kit
// window, and the kit turns the answers into what a dialog procedure must return.
#pragma once
#include "cls/ClsWindow.h"

class ClsDialog : public ClsWindow
{
  public:
    // Creates a modeless dialog from a template of the application's module.
    bool CreateModeless(HWND parent, UINT templateId);
    // Runs a modal dialog; gives the value passed to EndDialog, or -1 on failure.
    INT_PTR DoModal(HWND parent, UINT templateId);
    void EndDialog(INT_PTR result);
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

  protected:
    // WM_INITDIALOG; true lets the system set the focus.
    virtual bool OnInitDialog();
    // The OK and Cancel commands (Enter and Escape). The base ends a modal dialog.
    virtual LRESULT OnOK();
    virtual LRESULT OnCancel();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    static INT_PTR CALLBACK StaticDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool m_modal = false;
    // Set by DefaultProc while one message is dispatched: the dialog manager then
    // does its own processing (the dialog procedure answers FALSE).
    bool* m_defaultRequested = nullptr;
};
