// CLogFolderLocator: finds the log folder to watch, VidEdevedu's folder of this or of
// another computer (as a UNC path through that computer's shares) or a folder given
// by its path, and makes sure that it can be read.
#pragma once
#include "logfolder/NetworkPath.h"

class CLogFolderLocator
{
  public:
    // owner: the parent of the credentials dialog and of the logon messages.
    explicit CLogFolderLocator(HWND owner);

    // VidEdevedu's log folder on this computer, read from the local registry.
    DWORD ResolveLocalComputer();
    // VidEdevedu's log folder on computer (\\PC1\ and PC1 alike; empty is this
    // computer) as a UNC path.
    DWORD ResolveRemoteComputer(const char* computer);
    // Checks that path can be read (logging on when access is denied); on success it
    // becomes the resolved folder.
    DWORD UseFolder(const char* path);
    void GetFolder(char* buffer, size_t size) const;

    // "ResolvedLogFilePath" of computer (null or empty: this computer, read
    // directly), trying the 32-bit, the 64-bit and the Wow6432Node keys in turn. A
    // REG_EXPAND_SZ value is expanded: on another computer with the environment its
    // registry gives (CMachineEnvironment), here with this process's; 203 when it
    // names a variable that computer does not know.
    DWORD ReadResolvedLogFilePath(const char* computer, char* buffer, size_t size);
    // A local path of computer as a UNC path: through the share whose folder holds
    // the path (its beginning, without regard to case, up to a backslash or the end;
    // the longest of several), else through the drive's administrative share (C$).
    // 206 when the result would not fit into size - 1 characters.
    DWORD MapLocalPathToUnc(const char* computer, const char* localPath, char* buffer, size_t size);

  private:
    // Expands the value in buffer in place; remote null means this computer.
    static DWORD ExpandLogFilePath(HKEY remote, const char* software, REGSAM view, char* buffer, size_t size);

    HWND m_owner;
    char m_folder[MAX_PATH] = "";
};

// Reads a share's local path from its "Shares" data: the whole value of its "Path="
// string. False when there is none, or it is empty or longer than pathSize - 1.
bool ReadSharePath(const char* data, size_t size, char* path, size_t pathSize);
