/*
 * Keeps the recent paths in memory between a load from the registry and a save back to it.
 * LoadRecentFiles must come first: it sets the key, the first command id and the capacity that the
 * other methods use. Each change to the entries ends in RebuildMenu, because an entry's command id
 * follows from its position.
 */
#include "cls/ClsMRU.h"
#include "cls/ClsRegKey.h"
#include "cls/ClsString.h"

namespace
{
// Values MRU0..MRU9 are cleared before saving, whatever the capacity.
const int kClearedValues = 10;
} // namespace

void ClsMRU::LoadRecentFiles(HKEY root, LPCSTR subKey, UINT firstCommand, int capacity)
{
    m_root = root;
    m_subKey = subKey != nullptr ? subKey : "";
    m_firstCommand = firstCommand;
    m_capacity = capacity > 0 ? capacity : 0;
    m_entries.clear();
    for (int i = 0; i < m_capacity; ++i)
    {
        ClsRegKey key;
        if (key.Open(m_root, m_subKey.c_str(), KEY_ALL_ACCESS) != ERROR_SUCCESS)
            break;
        char name[16];
        char path[MAX_PATH];
        FormatString(name, sizeof(name), "MRU%ld", static_cast<long>(i));
        // Gaps close up: if MRU0 is missing and MRU1 exists, the path of MRU1 becomes entry 0.
        if (key.QueryString(name, path, sizeof(path)) == ERROR_SUCCESS && path[0] != '\0')
            m_entries.emplace_back(path);
    }
    RebuildMenu();
}

void ClsMRU::SaveRecentFiles()
{
    // Nothing has been loaded yet, so there is no key to write to.
    if (m_root == nullptr)
        return;
    char name[16];
    {
        ClsRegKey key;
        if (key.Open(m_root, m_subKey.c_str(), KEY_ALL_ACCESS) == ERROR_SUCCESS)
        {
            // Without this, saving 3 entries over 5 would leave MRU3 and MRU4 to return at the
            // next load.
            for (int i = 0; i < kClearedValues; ++i)
            {
                FormatString(name, sizeof(name), "MRU%ld", static_cast<long>(i));
                key.DeleteValue(name);
            }
        }
    }
    ClsRegKey key;
    if (key.Create(m_root, m_subKey.c_str(), KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        FormatString(name, sizeof(name), "MRU%ld", static_cast<long>(i));
        if (key.SetString(name, m_entries[i].c_str(), true) != ERROR_SUCCESS)
            break;
    }
}

void ClsMRU::AddRecentFile(LPCSTR path)
{
    if (path == nullptr || path[0] == '\0' || m_capacity == 0)
        return;
    for (const std::string& entry : m_entries)
    {
        if (CompareNoCase(entry.c_str(), path) == 0)
            return;
    }
    char stored[MAX_PATH];
    CopyString(stored, path);
    m_entries.insert(m_entries.begin(), stored);
    // At capacity 4 a full list grows to 5 here, and the last entry is dropped.
    if (m_entries.size() > static_cast<size_t>(m_capacity))
        m_entries.resize(static_cast<size_t>(m_capacity));
    RebuildMenu();
}

void ClsMRU::RemoveRecentFile(LPCSTR path)
{
    if (path == nullptr)
        return;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        if (CompareNoCase(it->c_str(), path) == 0)
        {
            // The erase invalidates the iterator, so the loop must end here. Later entries each
            // take the command id before their own.
            m_entries.erase(it);
            RebuildMenu();
            return;
        }
    }
}

bool ClsMRU::IsRecentFileCommand(UINT command) const
{
    // With first command 100 and 3 entries, 100 to 102 match; 100 matches even when the list is
    // empty, and GetRecentFile then returns false.
    return command == m_firstCommand ||
           (command > m_firstCommand && command < m_firstCommand + static_cast<UINT>(m_entries.size()));
}

bool ClsMRU::GetRecentFile(UINT command, char* buffer, size_t size) const
{
    if (size > 0)
        buffer[0] = '\0';
    // The lower bound is tested first because the unsigned subtraction would wrap around below it.
    if (command < m_firstCommand || command - m_firstCommand >= m_entries.size())
        return false;
    return CopyString(buffer, size, m_entries[command - m_firstCommand].c_str());
}
