/*
 * Lists a folder when the combo box drops down and, after a pick, puts the entry's full path into
 * the edit field. FillFromText leaves the folder in m_listed, and RememberPicked joins it with the
 * picked name in m_picked. The path waits there until the posted message reaches WindowProc.
 */
#include "cls/ClsFileDirBrowser.h"
#include "cls/ClsString.h"
#include <cstring>

int ClsFileDirBrowser::FillFromText()
{
    char text[MAX_PATH];
    GetText(text, sizeof(text));
    char* lastSeparator = std::strrchr(text, '\\');
    ResetContent();
    m_listed[0] = '\0';
    if (lastSeparator == nullptr)
        return 0;
    lastSeparator[1] = '\0';
    CopyString(m_listed, text);

    char pattern[MAX_PATH];
    if (!FormatString(pattern, sizeof(pattern), "%s*", m_listed))
        return 0;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do
    {
        bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0)
            continue;
        if (m_directoriesOnly && !folder)
            continue;
        if (AddString(found.cFileName) >= 0)
            ++count;
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return count;
}

void ClsFileDirBrowser::RememberPicked()
{
    int selected = GetCurSel();
    char name[MAX_PATH];
    m_picked[0] = '\0';
    if (selected < 0 || m_listed[0] == '\0' || !GetItemText(selected, name, sizeof(name)))
        return;
    // A path that cannot be built whole is dropped, and nothing is posted.
    if (FormatString(m_picked, sizeof(m_picked), "%s%s", m_listed, name))
        PostMessage(kShowPickedMessage);
    else
        m_picked[0] = '\0';
}

LRESULT ClsFileDirBrowser::OnReflectedCommand(UINT notifyCode)
{
    if (notifyCode == CBN_DROPDOWN)
        FillFromText();
    else if (notifyCode == CBN_SELENDOK)
        RememberPicked();
    return -1;
}

LRESULT ClsFileDirBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kShowPickedMessage)
    {
        if (m_picked[0] != '\0')
        {
            SetText(m_picked);
            // A start of -1 removes the selection, so that typing does not replace the path.
            SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(-1, -1));
        }
        return 0;
    }
    return ClsComboBox::WindowProc(message, wParam, lParam);
}
