// ClsFileDialog: the system's Explorer-style open dialog (GetOpenFileNameA) for one
// file, with a filter, a start folder and extra OFN_ flags.
#pragma once
#include <windows.h>
#include <string>

class ClsFileDialog
{
  public:
    ClsFileDialog();
    virtual ~ClsFileDialog();
    ClsFileDialog(const ClsFileDialog&) = delete;
    ClsFileDialog& operator=(const ClsFileDialog&) = delete;

    // Pairs of description and pattern, as the dialog reads them.
    void AddFilter(LPCSTR description, LPCSTR pattern);
    // The folder the dialog starts in; empty leaves the choice to the system.
    void SetInitialFolder(LPCSTR folder);
    void SetFlags(DWORD flags) { m_flags = flags; }

    // Shows the dialog modally; true when the user confirmed a file.
    bool DoModal(HWND owner);
    // The confirmed file, its folder and name as the dialog returned them.
    LPCSTR GetFileName() const { return m_file; }
    LPCSTR GetInitialFolder() const { return m_initialFolder; }

  private:
    std::string m_filter; // "description\0pattern\0" pairs
    char m_initialFolder[MAX_PATH] = "";
    char m_file[MAX_PATH] = "";
    DWORD m_flags = 0;
};
