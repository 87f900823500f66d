// ClsLinkWindow: the links of the formatted message box: child windows of a class of
// their own (ClsHyperLink::kClassName) that show their text as a link and hand their
// URL to the shell when clicked, under the address rule of ClsHyperLink (http:,
// https:, mailto: only). Each window keeps its state from WM_NCCREATE to WM_NCDESTROY
// and answers ClsHyperLink::kGetLastOpen.
#pragma once
#include <windows.h>

class ClsLinkWindow
{
  public:
    // Creates a link window showing text in font (not owned; an underlined one).
    static HWND Create(HWND parent, const RECT& rect, const char* text, const char* url, HFONT font, int id);

  private:
    static bool Register();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
