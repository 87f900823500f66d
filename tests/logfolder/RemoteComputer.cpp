/*
 * Sets up this machine's registry and disk so that a lookup of its own name finds a log path and
 * shares, and removes them again. Construction works out the directory that serves \\NAME and
 * clears the registry keys; the set and add methods then write the values, and CreateFolder makes
 * the folders and notes their share roots for deletion. The registry keys belong to the machine,
 * so a second live object removes what the first one wrote.
 */
#include "tests/logfolder/RemoteComputer.h"
#include <cstdlib>

using namespace testing_support;

namespace
{
const char kLogSettingsKey[] = "SOFTWARE\\DidOdavori";
const char kLogSettingsWowKey[] = "SOFTWARE\\Wow6432Node\\DidOdavori";
const char kSharesKey[] = "SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\Shares";

// Removed from both registry views: a 32-bit test program writes VidEdevedu's key in
// its own view, and the Wow6432Node key in the 64-bit view, where a 64-bit computer
// keeps it.
void DeleteMachineKey(const char* path)
{
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY})
    {
        HKEY key = nullptr;
        // The open key is emptied first, because RegDeleteKeyExA refuses a key that still has
        // subkeys. A missing key is passed over silently.
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS | view, &key) == ERROR_SUCCESS)
        {
            ::RegDeleteTreeA(key, nullptr);
            ::RegCloseKey(key);
        }
        ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, path, view, 0);
    }
}

void CreateFolders(const std::string& path)
{
    // Starts at index 3, behind the drive's root: Z:\a\b gives Z:\a here and the full path below.
    // CreateDirectoryA fails for folders that exist already, which is ignored.
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        ::CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    ::CreateDirectoryA(path.c_str(), nullptr);
}
} // namespace

RemoteComputer::RemoteComputer()
{
    char name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof(name);
    ::GetComputerNameA(name, &size);
    m_name = name;
    // The prefix as seen through the Z: drive, which maps the Unix root.
    const char* prefix = std::getenv("WINEPREFIX");
    std::string unix = prefix != nullptr ? prefix : "";
    for (char& c : unix)
        if (c == '/')
            c = '\\';
    m_uncFolder = "Z:" + unix + "\\dosdevices\\unc\\" + m_name;
    CreateFolders(m_uncFolder);
    DeleteMachineKey(kLogSettingsKey);
    DeleteMachineKey(kLogSettingsWowKey);
    DeleteMachineKey(kSharesKey);
}

RemoteComputer::~RemoteComputer()
{
    DeleteMachineKey(kLogSettingsKey);
    DeleteMachineKey(kLogSettingsWowKey);
    DeleteMachineKey(kSharesKey);
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it)
        DeleteTree(*it);
}

std::string RemoteComputer::ShareRoot(const std::string& share) const
{
    return m_uncFolder + "\\" + share;
}

std::string RemoteComputer::CreateFolder(const std::string& shareAndPath)
{
    // Logs\NiLogs gives Logs; without a backslash find gives npos and the whole text is the share.
    // Each root is noted once, so the destructor deletes it once.
    std::string share = shareAndPath.substr(0, shareAndPath.find('\\'));
    if (std::find(m_created.begin(), m_created.end(), ShareRoot(share)) == m_created.end())
        m_created.push_back(ShareRoot(share));
    CreateFolders(m_uncFolder + "\\" + shareAndPath);
    return "\\\\" + m_name + "\\" + shareAndPath;
}

void RemoteComputer::SetLogFilePath(const char* path, bool wow6432Node, DWORD type)
{
    std::string key =
        std::string(wow6432Node ? kLogSettingsWowKey : kLogSettingsKey) + "\\VidEdevedu\\LogFileSettings";
    HKEY settings = nullptr;
    // Wow6432Node is spelled out in the key's path, so the 64-bit view is asked for to keep a
    // 32-bit process from being redirected.
    REGSAM view = wow6432Node ? KEY_WOW64_64KEY : 0;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr,
                          &settings, nullptr) != ERROR_SUCCESS)
        return;
    if (path != nullptr)
        ::RegSetValueExA(settings, "ResolvedLogFilePath", 0, type, reinterpret_cast<const BYTE*>(path),
                         static_cast<DWORD>(std::strlen(path) + 1));
    ::RegCloseKey(settings);
}

void RemoteComputer::AddShare(const std::string& name, const std::vector<std::string>& strings)
{
    std::string data;
    for (const std::string& text : strings)
        data += text + '\0';
    data += '\0';
    HKEY shares = nullptr;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharesKey, 0, nullptr, 0, KEY_WRITE, nullptr, &shares,
                          nullptr) != ERROR_SUCCESS)
        return;
    ::RegSetValueExA(shares, name.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size()));
    ::RegCloseKey(shares);
}
