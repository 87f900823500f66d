/*
 * Tests whether a path can be reached and, if Windows refuses access, lets the user log on.
 * EnsureAccess runs the steps in order: probe, drop the existing IPC$ connection, then connect
 * through the dialog. An IPC$ path is probed through the computer's registry, other paths by a
 * file search. The connect function is one variable shared by all instances.
 */
#include "logfolder/NetworkPath.h"
#include "common/ErrorReport.h"
#include "cls/ClsString.h"
#include <cctype>
#include <cstring>

namespace
{
CNetworkPath::ConnectFunction g_connect = ::WNetAddConnection3A;

const char* SkipBackslashes(const char* text)
{
    while (*text == '\\')
        ++text;
    return text;
}

// Registry failures of a connection to a computer, in the program's codes.
DWORD ProbeRegistry(const char* computer)
{
    HKEY remote = nullptr;
    LONG result = ::RegConnectRegistryA(computer, HKEY_LOCAL_MACHINE, &remote);
    // Given a code of its own, so that a caller can tell an unreachable registry from a network
    // path that was not found in a file search.
    if (result == ERROR_BAD_NETPATH)
        return ERROR_REMOTE_REGISTRY_UNAVAILABLE;
    if (result != ERROR_SUCCESS)
        return static_cast<DWORD>(result);
    HKEY software = nullptr;
    // Connecting alone does not prove the right to read, so a key is opened too. A refusal here
    // returns 5, which makes EnsureAccess ask for a logon.
    result = ::RegOpenKeyExA(remote, "SOFTWARE", 0, KEY_READ, &software);
    if (result == ERROR_SUCCESS)
        ::RegCloseKey(software);
    ::RegCloseKey(remote);
    return static_cast<DWORD>(result);
}
} // namespace

CNetworkPath::CNetworkPath(HWND owner, const char* path) : m_owner(owner)
{
    CopyString(m_path, path);
}

CNetworkPath::ConnectFunction CNetworkPath::SetConnectFunction(ConnectFunction connect)
{
    ConnectFunction before = g_connect;
    // Null puts the system's function back.
    g_connect = connect != nullptr ? connect : ::WNetAddConnection3A;
    return before;
}

void CNetworkPath::GetComputerName(const char* path, char* buffer, size_t size)
{
    char copy[MAX_PATH];
    CopyString(copy, SkipBackslashes(path));
    size_t length = std::strlen(copy);
    while (length > 0 && copy[length - 1] == '\\')
        copy[--length] = '\0';
    char* separator = std::strchr(copy, '\\');
    if (separator != nullptr)
        *separator = '\0';
    CopyString(buffer, size, copy);
}

DWORD CNetworkPath::ProbeAccess() const
{
    char lower[MAX_PATH];
    CopyString(lower, m_path);
    for (char* c = lower; *c != '\0'; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    // IPC$ holds no files to search. The comparison is made on a lower-case copy, so \\PC1\IPC$
    // and \\PC1\ipc$ both match.
    if (std::strstr(lower, "ipc$") != nullptr)
    {
        char computer[MAX_PATH];
        GetComputerName(m_path, computer, sizeof(computer));
        return ProbeRegistry(computer);
    }

    char folder[MAX_PATH];
    CopyString(folder, m_path);
    size_t length = std::strlen(folder);
    // FindFirstFile fails on a path that ends in a backslash, so "D:\logs\" is searched as
    // "D:\logs".
    while (length > 0 && folder[length - 1] == '\\')
        folder[--length] = '\0';
    // A share's root (\\PC1\C$) has no directory entry of its own: list its content.
    char pattern[MAX_PATH];
    if (length > 0 && folder[length - 1] == '$')
    {
        if (!FormatString(pattern, sizeof(pattern), "%s\\*.*", folder))
            return ERROR_FILENAME_EXCED_RANGE;
    }
    else
        CopyString(pattern, folder);
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::FindClose(search);
    return 0;
}

DWORD CNetworkPath::CancelIpcConnection() const
{
    char computer[MAX_PATH];
    GetComputerName(m_path, computer, sizeof(computer));
    char ipc[MAX_PATH];
    if (!FormatString(ipc, sizeof(ipc), "\\\\%s\\IPC$", computer))
        return ERROR_FILENAME_EXCED_RANGE;
    // Windows refuses a second set of credentials for a computer while a connection with the first
    // exists, so the old one has to go before the new logon. TRUE closes it even if files are open
    // on it.
    DWORD result = ::WNetCancelConnection2A(ipc, 0, TRUE);
    return result == ERROR_NOT_CONNECTED ? 0 : result;
}

DWORD CNetworkPath::ConnectInteractive() const
{
    for (;;)
    {
        NETRESOURCEA resource = {};
        resource.dwScope = RESOURCE_GLOBALNET;
        resource.dwType = RESOURCETYPE_ANY;
        resource.dwUsage = RESOURCEUSAGE_CONNECTABLE;
        char remote[MAX_PATH];
        CopyString(remote, m_path);
        resource.lpRemoteName = remote;
        DWORD result = g_connect(m_owner, &resource, nullptr, nullptr, CONNECT_INTERACTIVE | CONNECT_PROMPT);
        // Only a refused logon goes round again; success, a cancelled dialog or another error ends
        // the loop.
        if (result != ERROR_ACCESS_DENIED && result != ERROR_INVALID_PASSWORD)
            return result;
        ReportSystemError(m_owner, result);
    }
}

DWORD CNetworkPath::EnsureAccess() const
{
    DWORD result = ProbeAccess();
    // A logon can only cure denied access, so other errors go straight back to the caller.
    if (result != ERROR_ACCESS_DENIED)
        return result;
    result = CancelIpcConnection();
    if (result != 0)
        return result;
    return ConnectInteractive();
}
