// ClsFindFile: one listing of the entries that match a pattern (FindFirstFileA and
// FindNextFileA), closed with the wrapper. On failure the thread's last error says
// why (ERROR_NO_MORE_FILES at the end of the listing).
#pragma once
#include <windows.h>

class ClsFindFile
{
  public:
    ClsFindFile() = default;
    ~ClsFindFile() { Close(); }
    ClsFindFile(const ClsFindFile&) = delete;
    ClsFindFile& operator=(const ClsFindFile&) = delete;

    // The first entry; false when nothing matches or the folder cannot be read.
    bool FindFile(const char* pattern);
    bool FindNextFile();
    void Close();

    const char* GetFileName() const { return m_data.cFileName; }
    // The pattern's folder part (up to its last "\") followed by the name; false
    // when it would not fit in size bytes.
    bool GetFilePath(char* buffer, size_t size) const;
    bool IsDots() const;
    bool IsDirectory() const { return (m_data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    DWORD GetAttributes() const { return m_data.dwFileAttributes; }

  private:
    HANDLE m_find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA m_data = {};
    char m_folder[MAX_PATH] = {};
};
