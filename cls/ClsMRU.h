// ClsMRU: the recent-files list. Up to capacity full paths, newest first, stored in
// the registry as the values MRU0 (newest) to MRU<capacity-1> of one key; entry n is
// the command id first + n. Its popup menu shows entry n as "&n path" with that
// command id, or one grayed item "<Empty>" (command first + capacity) when empty.
#pragma once
#include "cls/ClsXPMenu.h"
#include <windows.h>
#include <string>
#include <vector>

class ClsMRU
{
  public:
    ClsMRU() = default;
    ~ClsMRU() = default;
    ClsMRU(const ClsMRU&) = delete;
    ClsMRU& operator=(const ClsMRU&) = delete;

    // Reads MRU0..MRU<capacity-1>; a missing or empty value is skipped.
    void LoadRecentFiles(HKEY root, LPCSTR subKey, UINT firstCommand, int capacity);
    // Writes the list back: first deletes MRU0..MRU9 of the existing key, then writes
    // each entry; a failing write stops the saving.
    void SaveRecentFiles();

    // Puts a path at the head; an empty path, or one already listed (compared
    // without regard to case), changes nothing; the oldest entry falls off at capacity.
    void AddRecentFile(LPCSTR path);
    // Removes the first entry equal to path (without regard to case).
    void RemoveRecentFile(LPCSTR path);

    // True for the first command id and for ids that name an existing entry.
    bool IsRecentFileCommand(UINT command) const;
    // The path of an entry by its command id into buffer; false when there is none.
    bool GetRecentFile(UINT command, char* buffer, size_t size) const;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const std::string& GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }
    UINT GetFirstCommand() const { return m_firstCommand; }
    int GetCapacity() const { return m_capacity; }

    // The popup menu of the entries, kept in step with every change.
    ClsXPMenu& GetMenu() { return m_menu; }

  private:
    // Rebuilds the popup menu from the entries (created on first use).
    void RebuildMenu();

    HKEY m_root = nullptr;
    std::string m_subKey;
    UINT m_firstCommand = 0;
    int m_capacity = 0;
    std::vector<std::string> m_entries;
    ClsXPMenu m_menu;
};
