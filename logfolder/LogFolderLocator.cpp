#include "logfolder/LogFolderLocator.h"
#include "cls/ClsString.h"
#include "logfolder/MachineEnvironment.h"
#include "logfolder/RegistryValues.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
const char kLogSettingsKey[] = "SOFTWARE\\DidOdavori\\VidEdevedu\\LogFileSettings\\";
const char kLogSettingsWowKey[] = "SOFTWARE\\Wow6432Node\\DidOdavori\\VidEdevedu\\LogFileSettings\\";
const char kResolvedPathValue[] = "ResolvedLogFilePath";
const char kSharesKey[] = "SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\Shares\\";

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

// How much of localPath the folder sharePath holds: the length of sharePath (without
// trailing backslashes) when it begins localPath without regard to case and ends
// there at a backslash or at its end; else 0.
size_t SharedFolderLength(const char* localPath, const char* sharePath)
{
    size_t length = std::strlen(sharePath);
    while (length > 0 && sharePath[length - 1] == '\\')
        --length; // "D:\" shares the whole drive D:
    if (length == 0 || length > std::strlen(localPath))
        return 0;
    if (::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, localPath, static_cast<int>(length), sharePath,
                         static_cast<int>(length)) != CSTR_EQUAL)
        return 0;
    return localPath[length] == '\0' || localPath[length] == '\\' ? length : 0;
}
} // namespace

bool ReadSharePath(const char* data, size_t size, char* path, size_t pathSize)
{
    // The data is a list of NUL-terminated strings; the path is the whole value of
    // the one that begins with "Path=" (the third in the usual layout; newer systems
    // put a "CATimeout=" string first).
    const char* end = data + size;
    for (const char* string = data; string < end && *string != '\0';)
    {
        const void* nul = std::memchr(string, '\0', static_cast<size_t>(end - string));
        if (nul == nullptr)
            return false;
        if (std::strncmp(string, "Path=", 5) == 0)
        {
            const char* value = string + 5;
            return value[0] != '\0' && CopyString(path, pathSize, value);
        }
        string = static_cast<const char*>(nul) + 1;
    }
    return false;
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

    // Each key with the "SOFTWARE" key of its registry view, whose folders an
    // expandable value names.
    const struct
    {
        const char* path;
        REGSAM view;
        const char* software;
    } attempts[] = {{kLogSettingsKey, 0, "SOFTWARE"},
                    {kLogSettingsKey, KEY_WOW64_64KEY, "SOFTWARE"},
                    {kLogSettingsWowKey, 0, "SOFTWARE\\Wow6432Node"}};
    HKEY settings = nullptr;
    const auto* found = std::begin(attempts);
    for (; found != std::end(attempts); ++found)
    {
        if (::RegOpenKeyExA(machine, found->path, 0, KEY_READ | found->view, &settings) == ERROR_SUCCESS)
            break;
        settings = nullptr;
    }

    DWORD result = ERROR_NO_VIDEDEVEDU_SECTION;
    if (settings != nullptr)
    {
        // One byte is kept for the terminator that a value stored without one needs.
        DWORD bytes = size > 0 ? static_cast<DWORD>(size - 1) : 0;
        DWORD type = REG_NONE;
        result = static_cast<DWORD>(::RegQueryValueExA(settings, kResolvedPathValue, nullptr, &type,
                                                       reinterpret_cast<BYTE*>(buffer), &bytes));
        if (size > 0)
            buffer[result == 0 ? bytes : 0] = '\0';
        ::RegCloseKey(settings);
        if (result == 0 && type == REG_EXPAND_SZ)
            result = ExpandLogFilePath(remote, found->software, found->view, buffer, size);
    }
    if (remote != nullptr)
        ::RegCloseKey(remote);
    return result;
}

DWORD CLogFolderLocator::ExpandLogFilePath(HKEY remote, const char* software, REGSAM view, char* buffer,
                                           size_t size)
{
    char expanded[MAX_PATH];
    DWORD result = 0;
    if (remote != nullptr)
    {
        // The names mean what they mean on that computer, never here.
        CMachineEnvironment environment(remote, software, view);
        result = environment.Expand(buffer, expanded, sizeof(expanded));
    }
    else
    {
        DWORD length = ::ExpandEnvironmentStringsA(buffer, expanded, sizeof(expanded));
        if (length == 0)
            result = ::GetLastError();
        else if (length > sizeof(expanded))
            result = ERROR_FILENAME_EXCED_RANGE;
    }
    if (result == 0 && !CopyString(buffer, size, expanded))
        result = ERROR_FILENAME_EXCED_RANGE;
    if (result != 0 && size > 0)
        buffer[0] = '\0';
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

    // The share whose folder holds the log folder most closely: the longest match.
    std::string bestName;
    size_t bestLength = 0;
    ForEachRegistryValue(shares,
                         [&](const char* name, DWORD, const char* data, DWORD dataSize)
                         {
                             char sharePath[MAX_PATH];
                             if (!ReadSharePath(data, dataSize, sharePath, sizeof(sharePath)))
                                 return true;
                             size_t length = SharedFolderLength(localPath, sharePath);
                             if (length > bestLength)
                             {
                                 bestLength = length;
                                 bestName = name;
                             }
                             return true;
                         });
    ::RegCloseKey(shares);
    ::RegCloseKey(remote);
    if (bestLength > 0)
    {
        // The rest starts with its own backslash (or is empty): a second separator
        // would make a path that only Windows collapses.
        const char* rest = localPath + bestLength;
        while (*rest == '\\')
            ++rest;
        return rest[0] != '\0' ? FormatPath(buffer, size, "\\\\%s\\%s\\%s", computer, bestName.c_str(), rest)
                               : FormatPath(buffer, size, "\\\\%s\\%s", computer, bestName.c_str());
    }

    char drive[_MAX_DRIVE];
    char directory[_MAX_DIR];
    char file[_MAX_FNAME];
    char extension[_MAX_EXT];
    _splitpath(localPath, drive, directory, file, extension);
    if (drive[0] != '\0')
        drive[1] = '$';
    return FormatPath(buffer, size, "\\\\%s\\%s%s%s%s", computer, drive, directory, file, extension);
}
