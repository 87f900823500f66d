// CNetworkPath: makes sure that a folder (local or UNC) or a computer's IPC$ share can
// be read, letting the user log on to the computer when Windows denies access.
#pragma once
#include <windows.h>
#include <winnetwk.h>

// The program's own result codes, in the space of the Windows error codes.
const DWORD ERROR_NO_VIDEDEVEDU_SECTION = 1000001;       // no VidEdevedu key on that computer
const DWORD ERROR_REMOTE_REGISTRY_UNAVAILABLE = 1000002; // its registry answered 53

class CNetworkPath
{
  public:
    // The call that shows the system's credentials dialog.
    using ConnectFunction = DWORD(WINAPI*)(HWND, LPNETRESOURCEA, LPCSTR, LPCSTR, DWORD);

    // path: a folder or \\NAME\IPC$, at most 259 characters (longer is cut).
    CNetworkPath(HWND owner, const char* path);

    // Whether the path can be reached, without any dialog: 0 or an error code.
    DWORD ProbeAccess() const;
    // Drops a connection to the IPC$ share of the path's computer; not being
    // connected counts as success.
    DWORD CancelIpcConnection() const;
    // Connects to the path with the system's credentials dialog, asking again after a
    // refused logon (5, 86); 1223 when the user cancels.
    DWORD ConnectInteractive() const;
    // ProbeAccess, and on access denied a new logon.
    DWORD EnsureAccess() const;

    // The computer of a UNC path: without its leading and trailing backslashes, up to
    // the next backslash (\\PC1\IPC$ gives PC1).
    static void GetComputerName(const char* path, char* buffer, size_t size);

    // Replaces the credentials call; gives the one before. Only for tests: the
    // system's dialog cannot be driven everywhere.
    static ConnectFunction SetConnectFunction(ConnectFunction connect);

  private:
    HWND m_owner;
    char m_path[MAX_PATH];
};
