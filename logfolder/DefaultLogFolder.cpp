#include "logfolder/DefaultLogFolder.h"
#include "cls/ClsRegKey.h"
#include "cls/ClsString.h"
#include <shlobj.h>

void GetDefaultLogFolder(char* folder, size_t size)
{
    char programFiles[MAX_PATH] = "";
    // Without a Program Files folder the default is relative: "\NetInst\NiLogs"
    // on the current drive, which at worst shows "No log files found".
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles)))
        programFiles[0] = '\0';
    char path[MAX_PATH];
    FormatString(path, sizeof(path), "%s\\NetInst\\NiLogs", programFiles);

    ClsRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\DidOdavori\\VidEdevedu\\LogFileSettings\\", KEY_READ) ==
        ERROR_SUCCESS)
    {
        // Read into a separate buffer: a value that does not fit whole keeps the default.
        char value[MAX_PATH];
        if (key.QueryString("ResolvedLogFilePath", value, sizeof(value), true) == ERROR_SUCCESS)
            CopyString(path, value);
    }
    CopyString(folder, size, path);
}
