// Change Log Folder: the dialog (CLogFolderDlg, template 200) that chooses the log
// folder of this computer or of another one.
#pragma once
#include "cls/ClsComboBox.h"
#include "cls/ClsDialog.h"
#include "cls/ClsFileDirBrowser.h"
#include "cls/ClsRadioButton.h"
#include "logfolder/LogFolderHost.h"

class CLogFolderDlg : public ClsDialog
{
  public:
    // The folder the dialog starts with (at most 259 characters).
    void SetInitialPath(const char* path);
    // The starting folder, and after OK the folder chosen and found readable.
    const char* GetChosenFolder() const { return m_chosenFolder; }
    // Runs the dialog modally; true when it ended with OK.
    bool Show(HWND owner);

  protected:
    bool OnInitDialog() override;
    LRESULT OnCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnOK() override;

  private:
    // Checks one choice and unchecks the other: the two buttons lie in different
    // groups, so the dialog manager does not keep them exclusive.
    void Choose(bool computer);
    // The resolution of the checked choice: 0 or an error code.
    DWORD ResolveChoice(class CLogFolderLocator& locator);
    void ReportFailure(DWORD result);

    ClsRadioButton m_computerChoice;
    ClsComboBox m_computerBox;
    ClsRadioButton m_pathChoice;
    ClsFileDirBrowser m_pathBox;
    char m_chosenFolder[MAX_PATH] = "";
};

// The command Change Log Folder (also the sidebar's Open Folder button): the dialog,
// modal over the host and starting at its current folder; OK makes the chosen folder
// the host's log folder, Cancel changes nothing.
void ChangeLogFolder(LogFolderHost& host);
