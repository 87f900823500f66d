#include "monitor/FilterEditCtrl.h"
#include "resource.h"

LRESULT CFilterEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_GETDLGCODE:
    {
        // The dialog manager asks before it acts on a key; Enter is taken here so that
        // it applies the filter instead of pressing the default button.
        auto* key = reinterpret_cast<const MSG*>(lParam);
        if (wParam == VK_RETURN && key != nullptr && key->message == WM_KEYDOWN)
        {
            HWND panel = GetParent();
            ::SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_SIDEBAR_OK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(panel, IDC_SIDEBAR_OK)));
            return DefaultProc(message, wParam, lParam) | DLGC_WANTMESSAGE;
        }
        break;
    }
    case WM_CHAR:
        // The Enter that applied the filter arrives as a character too; a one-line
        // edit box would answer it with a beep.
        if (wParam == VK_RETURN || wParam == '\n')
            return 0;
        break;
    default:
        break;
    }
    return ClsEdit::WindowProc(message, wParam, lParam);
}
