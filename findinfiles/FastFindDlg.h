// FastFindDlg: the modeless Find in Files dialog (template 101) with its result
// list. The main window creates it on first use and keeps it until it is destroyed
// itself.
#pragma once
#include "findinfiles/FindInFilesHost.h"

class FastFindDlg
{
  public:
    explicit FastFindDlg(FindInFilesHost& host);
    ~FastFindDlg();
    FastFindDlg(const FastFindDlg&) = delete;
    FastFindDlg& operator=(const FastFindDlg&) = delete;

    // The command Find in Files: creates the dialog's window the first time, shows it
    // again afterwards.
    void Show();

  private:
    FindInFilesHost& m_host;
};
