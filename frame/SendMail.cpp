#include "frame/SendMail.h"
#include "frame/EditorLibrary.h"
#include "frame/ResourceFiles.h"
#include "cls/ClsString.h"
#include "resource.h"
#include <string>

namespace
{
const char kToolName[] = "mapimail.exe";

// Starts the tool at toolPath, in folder, hidden, with the document's path as its
// one argument. Only a copy equal to the embedded tool is started, and it stays
// locked against writers until the process runs from it: anyone can leave a
// program of that name in the temporary folder.
bool StartVerifiedTool(const char* folder, const char* toolPath, const void* tool, DWORD toolSize,
                       const char* documentPath)
{
    HANDLE copy = OpenVerifiedCopy(folder, toolPath, tool, toolSize);
    if (copy == INVALID_HANDLE_VALUE)
        return false;
    // Built to any length: a path of any length the system allows arrives whole.
    std::string commandLine = std::string("\"") + toolPath + "\" \"" + documentPath + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    // The tool is a console program: no console window may show.
    bool started = ::CreateProcessA(toolPath, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                    nullptr, nullptr, &startup, &process) != FALSE;
    ::CloseHandle(copy);
    if (!started)
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}
} // namespace

void SendFileAsEmail(const char* path)
{
    const void* tool = nullptr;
    DWORD toolSize = 0;
    if (path == nullptr || path[0] == '\0' ||
        !LoadFileResource(::GetModuleHandleA(nullptr), IDF_MAPIMAIL, &tool, &toolSize))
        return;

    char temp[MAX_PATH];
    GetTempFolder(temp, sizeof(temp));
    char toolPath[MAX_PATH];
    if (temp[0] == '\0' || !FormatString(toolPath, sizeof(toolPath), "%s\\%s", temp, kToolName))
        return;
    // A copy that cannot be written (an earlier one still runs, or someone else's
    // file stands there) is started only when it equals ours.
    WriteWholeFile(toolPath, tool, toolSize);
    if (StartVerifiedTool(temp, toolPath, tool, toolSize, path))
        return;

    // Otherwise a folder of this process's own, as for the editor library. It stays,
    // like the copy in the temporary folder, since the tool may still run from it.
    char folder[MAX_PATH];
    if (!CreatePrivateFolder(temp, "mapimail-", folder, sizeof(folder)) ||
        !FormatString(toolPath, sizeof(toolPath), "%s\\%s", folder, kToolName) ||
        !WriteWholeFile(toolPath, tool, toolSize))
        return;
    StartVerifiedTool(folder, toolPath, tool, toolSize, path);
}
