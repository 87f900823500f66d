/*
 * Lets the user pick a log folder by computer name or by path, and hands it to the host only once
 * it has been resolved. Clicking a choice or typing in its box selects that choice, and OK
 * resolves whichever is checked through a CLogFolderLocator. A failure is reported over the
 * dialog, which stays open, so ChangeLogFolder sees OK only with a folder that could be reached.
 */
#include "logfolder/LogFolderDlg.h"
#include "common/ErrorReport.h"
#include "common/Settings.h"
#include "common/WindowSettings.h"
#include "cls/ClsString.h"
#include "logfolder/LogFolderLocator.h"
#include "resource.h"
#include <cstdlib>

namespace
{
const char kLocalhost[] = "localhost";
const char kComputerHistory[] = "LastComputers";
// "localhost" is the box's own first item and is never stored.
const int kFirstStoredComputer = 1;
} // namespace

void CLogFolderDlg::SetInitialPath(const char* path)
{
    CopyString(m_chosenFolder, path);
}

bool CLogFolderDlg::Show(HWND owner)
{
    return DoModal(owner, IDD_LOGFOLDER) == IDOK;
}

bool CLogFolderDlg::OnInitDialog()
{
    m_computerChoice.Attach(GetDlgItem(IDC_LOGFOLDER_BYCOMPUTER));
    m_computerBox.Attach(GetDlgItem(IDC_LOGFOLDER_COMPUTER));
    m_pathChoice.Attach(GetDlgItem(IDC_LOGFOLDER_BYPATH));
    m_pathBox.Attach(GetDlgItem(IDC_LOGFOLDER_PATH));
    m_pathBox.SetDirectoriesOnly(true);

    m_computerChoice.SetCheck(true);
    // This item has to come first, because OnOK saves the history from index 1 on to leave it out.
    m_computerBox.AddString(kLocalhost);
    m_computerBox.SetText(kLocalhost);
    LoadComboHistory(m_computerBox, kSettingsKeyPath, kComputerHistory);
    m_pathBox.SetText(m_chosenFolder);
    return true;
}

void CLogFolderDlg::Choose(bool computer)
{
    m_computerChoice.SetCheck(computer);
    m_pathChoice.SetCheck(!computer);
}

LRESULT CLogFolderDlg::OnCommand(UINT notifyCode, UINT id, HWND control)
{
    switch (id)
    {
    case IDC_LOGFOLDER_BYCOMPUTER:
    case IDC_LOGFOLDER_BYPATH:
        if (notifyCode == BN_CLICKED)
        {
            Choose(id == IDC_LOGFOLDER_BYCOMPUTER);
            return 0;
        }
        break;
    case IDC_LOGFOLDER_COMPUTER:
    case IDC_LOGFOLDER_PATH:
        // Typing in a box moves the check to its choice, so OK uses what was edited last.
        if (notifyCode == CBN_EDITCHANGE)
        {
            Choose(id == IDC_LOGFOLDER_COMPUTER);
            return 0;
        }
        break;
    default:
        break;
    }
    return ClsDialog::OnCommand(notifyCode, id, control);
}

DWORD CLogFolderDlg::ResolveChoice(CLogFolderLocator& locator)
{
    char text[MAX_PATH];
    if (m_computerChoice.IsChecked())
    {
        m_computerBox.GetText(text, sizeof(text));
        // An empty name is not caught here: ResolveRemoteComputer trims the text and turns to the
        // local computer when nothing remains.
        if (_stricmp(text, kLocalhost) == 0)
            return locator.ResolveLocalComputer();
        return locator.ResolveRemoteComputer(text);
    }
    m_pathBox.GetText(text, sizeof(text));
    return locator.UseFolder(text);
}

void CLogFolderDlg::ReportFailure(DWORD result)
{
    switch (result)
    {
    case ERROR_NO_VIDEDEVEDU_SECTION:
        ReportError(m_hWnd, "Cannot open VidEdevedu section in registry!");
        break;
    case ERROR_REMOTE_REGISTRY_UNAVAILABLE:
        ReportError(m_hWnd, "Please start the remote registry service on the destination computer.");
        break;
    // The user broke the operation off, so there is nothing to tell; the dialog just stays open.
    case ERROR_CANCELLED:
        break;
    default:
        ReportSystemError(m_hWnd, result);
        break;
    }
}

LRESULT CLogFolderDlg::OnOK()
{
    // The names typed are kept even when they cannot be resolved.
    SaveComboHistory(m_computerBox, kSettingsKeyPath, kComputerHistory, kFirstStoredComputer);
    // The dialog's window is the owner, so a logon prompt during the resolution appears over the
    // dialog.
    CLogFolderLocator locator(m_hWnd);
    DWORD result = ResolveChoice(locator);
    if (result != 0)
    {
        ReportFailure(result);
        return 0;
    }
    // The chosen folder is overwritten only after success; until then it keeps the initial path,
    // however many attempts fail.
    locator.GetFolder(m_chosenFolder, sizeof(m_chosenFolder));
    EndDialog(IDOK);
    return 0;
}

void ChangeLogFolder(LogFolderHost& host)
{
    CLogFolderDlg dialog;
    dialog.SetInitialPath(host.GetLogFolder());
    if (dialog.Show(host.GetHostWindow()))
        host.SetLogFolder(dialog.GetChosenFolder());
}
