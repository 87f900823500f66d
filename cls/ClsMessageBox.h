// ClsMessageBox: a modal message box whose text may be formatted: bold runs and
// links that open in the browser. Used for the About box.
//
// Markup of the text: "\n" breaks a line; <b>...</b> is bold; <a href="URL">text</a>
// is a link drawn blue and underlined that opens URL with the shell when clicked.
// "&lt;", "&gt;" and "&amp;" stand for < > &.
#pragma once
#include <windows.h>

class ClsMessageBox
{
  public:
    ClsMessageBox();
    ~ClsMessageBox();
    ClsMessageBox(const ClsMessageBox&) = delete;
    ClsMessageBox& operator=(const ClsMessageBox&) = delete;

    void SetTitle(const char* title);
    void SetText(const char* markup);
    void SetIcon(HICON icon); // not owned
    // The buttons, left to right, each with its text and the result it gives.
    void AddButton(const char* text, int result);

    // Shows the box modally over owner; gives the result of the button pressed (the
    // last button's result for Escape or the close box).
    int DoModal(HWND owner);

  private:
    // The box's state: its settings, and while it shows its fonts and layout
    // (ClsMessageBox.cpp). The box is a dialog made from a template in memory, so
    // it is found and answered like any dialog (class "#32770"); its text area is
    // a static control whose window text is the plain text, and each link is a
    // link window (ClsLinkWindow) inside it whose window text is the link's text.
    struct Impl;
    Impl* m_impl;
};
