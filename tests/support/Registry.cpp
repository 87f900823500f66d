/*
 * Changes the registry for the length of a scope and undoes the change in destructors. One class
 * copies a whole key of HKEY_CURRENT_USER to a backup key, deletes the original and copies it back
 * at the end. The other handles a single value and remembers either its old type and bytes or the
 * outermost key it had to create. The backup lives under one fixed registry path, so two settings
 * scopes must not overlap.
 */
#include "tests/support/TestSupport.h"

namespace testing_support
{
namespace
{
const char kBackupPath[] = "Software\\Velmora\\Quillet.TestBackup";
}

// Both results are ignored, so callers may name a key that does not exist.
void DeleteUserKey(const char* path)
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, path);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

ScopedSettingsKey::ScopedSettingsKey()
{
    HKEY existing = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, Path(), 0, KEY_READ, &existing) == ERROR_SUCCESS)
    {
        HKEY backup = nullptr;
        // RegCreateKeyExA opens a key that already exists, so leftovers there would mix with the
        // new copy.
        DeleteUserKey(kBackupPath);
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, kBackupPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &backup,
                              nullptr) == ERROR_SUCCESS)
        {
            m_hadBackup = ::RegCopyTreeA(existing, nullptr, backup) == ERROR_SUCCESS;
            ::RegCloseKey(backup);
        }
        ::RegCloseKey(existing);
    }
    DeleteUserKey(Path());
}

ScopedSettingsKey::~ScopedSettingsKey()
{
    // Must come before the copy back: RegCopyTreeA adds and overwrites but removes nothing, so
    // values the test added would survive.
    DeleteUserKey(Path());
    if (!m_hadBackup)
        return;
    HKEY backup = nullptr;
    HKEY restored = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kBackupPath, 0, KEY_READ, &backup) == ERROR_SUCCESS)
    {
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, Path(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &restored,
                              nullptr) == ERROR_SUCCESS)
        {
            ::RegCopyTreeA(backup, nullptr, restored);
            ::RegCloseKey(restored);
        }
        ::RegCloseKey(backup);
    }
    DeleteUserKey(kBackupPath);
}

void ScopedSettingsKey::Create()
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, Path(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        ::RegCloseKey(key);
}

ScopedRegistryValue::ScopedRegistryValue(HKEY root, const std::string& keyPath, const char* name,
                                         const char* text)
    : m_root(root), m_keyPath(keyPath), m_name(name)
{
    // The size counts the terminating nul, as REG_SZ data should; text must not be null.
    Set(REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

ScopedRegistryValue::ScopedRegistryValue(HKEY root, const std::string& keyPath, const char* name,
                                         DWORD number)
    : m_root(root), m_keyPath(keyPath), m_name(name)
{
    Set(REG_DWORD, &number, sizeof(number));
}

void ScopedRegistryValue::Set(DWORD type, const void* data, DWORD size)
{
    // The outermost key that does not exist yet goes again with everything below it.
    for (size_t end = 0; end != std::string::npos && m_createdKey.empty();)
    {
        // For "Software\A\B" the passes probe "Software", "Software\A", then the whole path, where
        // find gives npos and substr takes everything. The probing has to precede RegCreateKeyExA,
        // which creates all missing levels at once.
        end = m_keyPath.find('\\', end + 1);
        std::string prefix = m_keyPath.substr(0, end);
        HKEY probe = nullptr;
        if (::RegOpenKeyExA(m_root, prefix.c_str(), 0, KEY_READ, &probe) == ERROR_SUCCESS)
            ::RegCloseKey(probe);
        else
            m_createdKey = prefix;
    }
    HKEY key = nullptr;
    if (::RegCreateKeyExA(m_root, m_keyPath.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return;
    // The first query passes no buffer and only learns the size; the second reads the bytes. The
    // type is kept too, so a value of another type comes back as it was.
    DWORD oldSize = 0;
    m_hadValue =
        ::RegQueryValueExA(key, m_name.c_str(), nullptr, &m_oldType, nullptr, &oldSize) == ERROR_SUCCESS;
    if (m_hadValue)
    {
        m_oldData.resize(oldSize);
        m_hadValue = ::RegQueryValueExA(key, m_name.c_str(), nullptr, &m_oldType, m_oldData.data(),
                                        &oldSize) == ERROR_SUCCESS;
        m_oldData.resize(oldSize);
    }
    m_set =
        ::RegSetValueExA(key, m_name.c_str(), 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    ::RegCloseKey(key);
}

ScopedRegistryValue::~ScopedRegistryValue()
{
    if (!m_createdKey.empty())
    {
        ::RegDeleteTreeA(m_root, m_createdKey.c_str());
        ::RegDeleteKeyA(m_root, m_createdKey.c_str());
        // The value went with the deleted key, so there is nothing left to restore.
        return;
    }
    HKEY key = nullptr;
    if (::RegOpenKeyExA(m_root, m_keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    if (m_hadValue)
        ::RegSetValueExA(key, m_name.c_str(), 0, m_oldType, m_oldData.data(),
                         static_cast<DWORD>(m_oldData.size()));
    else
        ::RegDeleteValueA(key, m_name.c_str());
    ::RegCloseKey(key);
}
} // namespace testing_support
