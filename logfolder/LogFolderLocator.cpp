#include "logfolder/LogFolderLocator.h"
#include "cls/ClsString.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const char kLogSettingsKey[] = "SOFTWARE\\DidOdavori\\VidEdevedu\\LogFileSettings\\";
const char kLogSettingsWowKey[] = "SOFTWARE\\Wow6432Node\\DidOdavori\\VidEdevedu\\LogFileSettings\\";
const char kResolvedPathValue[] = "ResolvedLogFilePath";
const char kSharesKey[] = "SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\Shares\\";
const DWORD kShareDataSize = 1000;

// Removes every leading and trailing occurrence of c.
void Trim(char* text, char c)
{
    const char set[2] = {c, '\0'};
    size_t start = std::strspn(text, set);
    std::memmove(text, text + start, std::strlen(text + start) + 1);
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == c)
        text[--length] = '\0';
}

// A path built for the user must name exactly the folder meant: never a cut one.
DWORD FormatPath(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
DWORD FormatPath(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool whole = FormatStringV(buffer, size, format, args);
    va_end(args);
    if (whole)
        return 0;
    if (size > 0)
        buffer[0] = '\0';
    return ERROR_FILENAME_EXCED_RANGE;
}
} // namespace

bool ReadSharePath(const char* data, size_t size, char* path, size_t pathSize)
{
    // The data is a list of NUL-terminated strings; the path is in the third.
    const char* string = data;
    const char* end = data + size;
    for (int skip = 0; skip < 2; ++skip)
    {
        const void* nul = std::memchr(string, '\0', static_cast<size_t>(end - string));
        if (nul == nullptr)
            return false;
        string = static_cast<const char*>(nul) + 1;
        if (string >= end)
            return false;
    }
    if (std::memchr(string, '\0', static_cast<size_t>(end - string)) == nullptr)
        return false;
    if (std::strncmp(string, "Path=", 5) != 0)
        return false;
    const char* value = string + 5;
    size_t length = std::strspn(value, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ:\\ ");
    if (length == 0 || length >= pathSize)
        return false;
    std::memcpy(path, value, length);
    path[length] = '\0';
    return true;
}

CLogFolderLocator::CLogFolderLocator(HWND owner) : m_owner(owner) {}

void CLogFolderLocator::GetFolder(char* buffer, size_t size) const
{
    CopyString(buffer, size, m_folder);
}

DWORD CLogFolderLocator::UseFolder(const char* path)
{
    CNetworkPath folder(m_owner, path);
    DWORD result = folder.EnsureAccess();
    if (result == 0)
        CopyString(m_folder, path);
    return result;
}

DWORD CLogFolderLocator::ResolveLocalComputer()
{
    char path[MAX_PATH];
    DWORD result = ReadResolvedLogFilePath(nullptr, path, sizeof(path));
    if (result != 0)
        return result;
    return UseFolder(path);
}

DWORD CLogFolderLocator::ResolveRemoteComputer(const char* computer)
{
    char name[MAX_PATH];
    CopyString(name, computer);
    Trim(name, '\\');
    Trim(name, ' ');
    // No name at all stands for this computer, like "localhost".
    if (name[0] == '\0')
        return ResolveLocalComputer();
    char localPath[MAX_PATH];
    DWORD result = ReadResolvedLogFilePath(name, localPath, sizeof(localPath));
    if (result != 0)
        return result;
    char uncPath[MAX_PATH];
    result = MapLocalPathToUnc(name, localPath, uncPath, sizeof(uncPath));
    if (result != 0)
        return result;
    return UseFolder(uncPath);
}

DWORD CLogFolderLocator::ReadResolvedLogFilePath(const char* computer, char* buffer, size_t size)
{
    HKEY machine = HKEY_LOCAL_MACHINE;
    HKEY remote = nullptr;
    if (computer != nullptr && computer[0] != '\0')
    {
        char ipc[MAX_PATH];
        if (!FormatString(ipc, sizeof(ipc), "\\\\%s\\IPC$", computer))
            return ERROR_FILENAME_EXCED_RANGE;
        CNetworkPath share(m_owner, ipc);
        DWORD access;
        while ((access = share.EnsureAccess()) == ERROR_ACCESS_DENIED)
        {
        }
        if (access != 0)
            return access;
        LONG connected = ::RegConnectRegistryA(computer, HKEY_LOCAL_MACHINE, &remote);
        if (connected != ERROR_SUCCESS)
            return static_cast<DWORD>(connected);
        machine = remote;
    }

    const struct
    {
        const char* path;
        REGSAM access;
    } attempts[] = {{kLogSettingsKey, KEY_READ},
                    {kLogSettingsKey, KEY_READ | KEY_WOW64_64KEY},
                    {kLogSettingsWowKey, KEY_READ}};
    HKEY settings = nullptr;
    for (const auto& attempt : attempts)
        if (::RegOpenKeyExA(machine, attempt.path, 0, attempt.access, &settings) == ERROR_SUCCESS)
            break;
        else
            settings = nullptr;

    DWORD result = ERROR_NO_VIDEDEVEDU_SECTION;
    if (settings != nullptr)
    {
        // One byte is kept for the terminator that a value stored without one needs.
        DWORD bytes = size > 0 ? static_cast<DWORD>(size - 1) : 0;
        result = static_cast<DWORD>(::RegQueryValueExA(settings, kResolvedPathValue, nullptr, nullptr,
                                                       reinterpret_cast<BYTE*>(buffer), &bytes));
        if (size > 0)
            buffer[result == 0 ? bytes : 0] = '\0';
        ::RegCloseKey(settings);
    }
    if (remote != nullptr)
        ::RegCloseKey(remote);
    return result;
}

DWORD CLogFolderLocator::MapLocalPathToUnc(const char* computer, const char* localPath, char* buffer,
                                           size_t size)
{
    HKEY remote = nullptr;
    LONG opened = ::RegConnectRegistryA(computer, HKEY_LOCAL_MACHINE, &remote);
    if (opened != ERROR_SUCCESS)
        return static_cast<DWORD>(opened);
    HKEY shares = nullptr;
    opened = ::RegOpenKeyExA(remote, kSharesKey, 0, KEY_READ, &shares);
    if (opened != ERROR_SUCCESS)
    {
        ::RegCloseKey(remote);
        return static_cast<DWORD>(opened);
    }

    DWORD result = ERROR_PATH_NOT_FOUND;
    bool matched = false;
    for (DWORD index = 0; !matched; ++index)
    {
        char name[MAX_PATH];
        DWORD nameSize = sizeof(name);
        char data[kShareDataSize];
        DWORD dataSize = sizeof(data);
        if (::RegEnumValueA(shares, index, name, &nameSize, nullptr, nullptr, reinterpret_cast<BYTE*>(data),
                            &dataSize) != ERROR_SUCCESS)
            break;
        char sharePath[MAX_PATH];
        if (!ReadSharePath(data, dataSize, sharePath, sizeof(sharePath)))
            continue;
        const char* inside = std::strstr(localPath, sharePath);
        if (inside == nullptr)
            continue;
        matched = true;
        // The rest starts with its own backslash (or is empty): a second separator
        // would make a path that only Windows collapses.
        const char* rest = localPath + std::strlen(sharePath);
        while (*rest == '\\')
            ++rest;
        result = rest[0] != '\0' ? FormatPath(buffer, size, "\\\\%s\\%s\\%s", computer, name, rest)
                                 : FormatPath(buffer, size, "\\\\%s\\%s", computer, name);
    }
    ::RegCloseKey(shares);
    ::RegCloseKey(remote);
    if (matched)
        return result;

    char drive[_MAX_DRIVE];
    char directory[_MAX_DIR];
    char file[_MAX_FNAME];
    char extension[_MAX_EXT];
    _splitpath(localPath, drive, directory, file, extension);
    if (drive[0] != '\0')
        drive[1] = '$';
    return FormatPath(buffer, size, "\\\\%s\\%s%s%s%s", computer, drive, directory, file, extension);
}
