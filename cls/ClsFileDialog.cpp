/*
 * Collects filter pairs and a start folder and hands them to the system's open dialog in one
 * OPENFILENAMEA structure. The setters come before DoModal, which leaves the chosen path in
 * m_file.
 */
#include "cls/ClsFileDialog.h"
#include "cls/ClsString.h"
#include <commdlg.h>

ClsFileDialog::ClsFileDialog() = default;
ClsFileDialog::~ClsFileDialog() = default;

void ClsFileDialog::AddFilter(LPCSTR description, LPCSTR pattern)
{
    // The NUL is pushed separately, since append stops at the terminator of its argument.
    m_filter.append(description).push_back('\0');
    m_filter.append(pattern).push_back('\0');
}

void ClsFileDialog::SetInitialFolder(LPCSTR folder)
{
    CopyString(m_initialFolder, folder);
}

bool ClsFileDialog::DoModal(HWND owner)
{
    // The list ends with an empty pair; the string's own terminator adds the last NUL.
    std::string filter = m_filter;
    filter.push_back('\0');
    // The dialog takes lpstrFile as the initial name, so an earlier pick must be cleared.
    m_file[0] = '\0';
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = m_file;
    ofn.nMaxFile = sizeof(m_file);
    ofn.lpstrInitialDir = m_initialFolder[0] != '\0' ? m_initialFolder : nullptr;
    ofn.Flags = OFN_EXPLORER | m_flags;
    return ::GetOpenFileNameA(&ofn) != FALSE;
}
