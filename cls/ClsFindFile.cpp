/*
 * Runs one search at a time and keeps the folder part of its pattern, because the found data holds
 * only a bare name. FindFile comes first; it closes an earlier search before it starts the next.
 */
#include "cls/ClsFindFile.h"
#include "cls/ClsString.h"
#include "common/FaultInjection.h"
#include <cstring>

bool ClsFindFile::FindFile(const char* pattern)
{
    Close();
    CopyString(m_folder, pattern);
    char* slash = std::strrchr(m_folder, '\\');
    if (slash == nullptr)
        slash = std::strrchr(m_folder, ':');
    if (slash != nullptr)
        slash[1] = '\0';
    else
        m_folder[0] = '\0';
    m_find = Seam::FindFirstFileA(pattern, &m_data);
    return m_find != INVALID_HANDLE_VALUE;
}

bool ClsFindFile::FindNextFile()
{
    return m_find != INVALID_HANDLE_VALUE && Seam::FindNextFileA(m_find, &m_data) != FALSE;
}

void ClsFindFile::Close()
{
    if (m_find != INVALID_HANDLE_VALUE)
        ::FindClose(m_find);
    // The reset lets Close be called twice and makes a later FindNextFile give false.
    m_find = INVALID_HANDLE_VALUE;
}

bool ClsFindFile::GetFilePath(char* buffer, size_t size) const
{
    return CopyString(buffer, size, m_folder) && AppendString(buffer, size, m_data.cFileName);
}

bool ClsFindFile::IsDots() const
{
    return std::strcmp(m_data.cFileName, ".") == 0 || std::strcmp(m_data.cFileName, "..") == 0;
}
