/*
 * Connects the system's dialog procedure with a ClsDialog object and converts the object's answers
 * into what the dialog manager expects. Both creation calls pass the object as the init parameter,
 * and StaticDialogProc binds it at WM_INITDIALOG before dispatching that message. An answer counts
 * only if DefaultProc was not reached during the dispatch; otherwise the procedure returns FALSE.
 */
#include "cls/ClsDialog.h"
#include "cls/ClsApp.h"

namespace
{
// Messages whose answer a dialog procedure returns directly instead of through
// DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message)
{
    switch (message)
    {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}
} // namespace

bool ClsDialog::CreateModeless(HWND parent, UINT templateId)
{
    if (m_hWnd != nullptr)
        return false;
    m_modal = false;
    HWND hWnd = ::CreateDialogParamA(ClsApp::Instance(), MAKEINTRESOURCEA(templateId), parent,
                                     StaticDialogProc, reinterpret_cast<LPARAM>(this));
    return hWnd != nullptr;
}

INT_PTR ClsDialog::DoModal(HWND parent, UINT templateId)
{
    if (m_hWnd != nullptr)
        return -1;
    // Set first: WM_INITDIALOG and the whole message loop run inside the call below, and OnOK and
    // OnCancel read the flag.
    m_modal = true;
    return ::DialogBoxParamA(ClsApp::Instance(), MAKEINTRESOURCEA(templateId), parent, StaticDialogProc,
                             reinterpret_cast<LPARAM>(this));
}

void ClsDialog::EndDialog(INT_PTR result)
{
    if (m_hWnd != nullptr)
        ::EndDialog(m_hWnd, result);
}

bool ClsDialog::OnInitDialog()
{
    return true;
}

LRESULT ClsDialog::OnOK()
{
    if (m_modal)
        EndDialog(IDOK);
    return 0;
}

LRESULT ClsDialog::OnCancel()
{
    if (m_modal)
        EndDialog(IDCANCEL);
    return 0;
}

LRESULT ClsDialog::DefaultProc(UINT, WPARAM, LPARAM)
{
    if (m_defaultRequested != nullptr)
        *m_defaultRequested = true;
    return 0;
}

LRESULT ClsDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND:
        // BN_CLICKED is 0, so menu commands pass too, with lParam 0; an accelerator has 1 in the
        // high word and goes to the base.
        if (lParam == 0 || ::GetParent(reinterpret_cast<HWND>(lParam)) == m_hWnd)
        {
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED)
                return OnOK();
            if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED)
                return OnCancel();
        }
        break;
    default:
        break;
    }
    return ClsWindow::WindowProc(message, wParam, lParam);
}

INT_PTR CALLBACK ClsDialog::StaticDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* dialog = static_cast<ClsDialog*>(FromHandle(hWnd));
    if (dialog == nullptr)
    {
        // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is known yet.
        if (message != WM_INITDIALOG)
            return FALSE;
        dialog = reinterpret_cast<ClsDialog*>(lParam);
        dialog->Bind(hWnd);
    }
    bool defaultRequested = false;
    // A handler can cause another message to this dialog, so each call has its own flag and puts
    // the outer one back.
    bool* outer = dialog->m_defaultRequested;
    dialog->m_defaultRequested = &defaultRequested;
    LRESULT result = 0;
    try
    {
        result = dialog->Dispatch(message, wParam, lParam);
    }
    catch (...)
    {
        ::OutputDebugStringA("Quillet: exception stopped at a dialog procedure\n");
        defaultRequested = true;
    }
    dialog->m_defaultRequested = outer;
    if (message == WM_NCDESTROY)
    {
        // This call must not touch the object after OnFinalMessage.
        dialog->Unbind();
        dialog->OnFinalMessage();
        return FALSE;
    }
    if (defaultRequested)
        return FALSE;
    // WM_CTLCOLOREDIT, for example, returns its brush itself, while a WM_COMMAND answered with 0
    // stores 0 and returns TRUE, meaning handled.
    if (ReturnsDirectly(message))
        return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}
