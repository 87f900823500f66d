#include "frame/FileAssociation.h"
#include "cls/ClsRegKey.h"
#include "cls/ClsString.h"
#include <shlobj.h>
#include <shlwapi.h>

namespace
{
const char kProgId[] = "Velmora.LogFile";

// Writes the default value of root\path (created or opened for writing) with its NUL.
bool WriteDefault(HKEY root, const char* path, const char* data)
{
    ClsRegKey key;
    if (key.Create(root, path, KEY_WRITE) != ERROR_SUCCESS)
        return false;
    return key.SetString(nullptr, data, true) == ERROR_SUCCESS;
}
} // namespace

bool RegisterLogExtension(bool associate)
{
    char program[MAX_PATH] = "";
    DWORD length = ::GetModuleFileNameA(nullptr, program, sizeof(program));
    if (length == 0 || length >= sizeof(program))
        return false;
    char fileName[MAX_PATH];
    CopyString(fileName, ::PathFindFileNameA(program));
    char command[MAX_PATH + 16];
    FormatString(command, sizeof(command), "\"%s\" \"%%1\"", program);

    char path[MAX_PATH + 64];
    FormatString(path, sizeof(path), "Applications\\%s\\shell\\open\\command", fileName);
    WriteDefault(HKEY_CLASSES_ROOT, path, command);
    if (!associate)
        return false;

    FormatString(path, sizeof(path), "Software\\Classes\\Applications\\%s\\shell\\open\\command", fileName);
    WriteDefault(HKEY_CURRENT_USER, path, command);
    bool typeWritten = WriteDefault(HKEY_CLASSES_ROOT, "Velmora.LogFile\\shell\\open\\command", command);
    WriteDefault(HKEY_CLASSES_ROOT, kProgId, "Log File");
    char icon[MAX_PATH + 8];
    FormatString(icon, sizeof(icon), "%s,1", program);
    WriteDefault(HKEY_CLASSES_ROOT, "Velmora.LogFile\\DefaultIcon", icon);
    if (typeWritten)
        WriteDefault(HKEY_CLASSES_ROOT, ".log", kProgId);

    ClsRegKey choice;
    if (choice.Create(HKEY_CURRENT_USER,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.log",
                      KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) != ERROR_SUCCESS)
        return false;
    char previous[MAX_PATH];
    bool differed = choice.QueryString("Application", previous, sizeof(previous), true) != ERROR_SUCCESS ||
                    lstrcmpiA(previous, fileName) != 0;
    choice.SetString("Application", fileName, true);
    choice.Close();
    if (differed)
        ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return differed;
}
