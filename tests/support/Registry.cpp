#include "tests/support/TestSupport.h"

namespace testing_support
{
namespace
{
const char kBackupPath[] = "Software\\Velmora\\Quillet.TestBackup";
}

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
} // namespace testing_support
