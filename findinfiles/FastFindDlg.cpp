#include "findinfiles/FastFindDlg.h"

FastFindDlg::FastFindDlg(FindInFilesHost& host) : m_host(host) {}

FastFindDlg::~FastFindDlg() = default;

void FastFindDlg::Show()
{
    // The dialog is not built yet; until then the command shows nothing.
}
