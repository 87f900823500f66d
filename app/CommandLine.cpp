/*
 * Restores the stored spelling of a path's last part by looking it up on disk, and appends a
 * command line to a log file when an environment variable names one. The two functions share no
 * state.
 */
#include "app/CommandLine.h"
#include <windows.h>
#include <shlwapi.h>

std::string CorrectFileNameCase(const char* path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return path;
    ::FindClose(search);
    const char* name = ::PathFindFileNameA(path);
    // Only the last part changes: "c:\LOGS\app.LOG", stored as App.log, becomes "c:\LOGS\App.log".
    std::string result(path, static_cast<size_t>(name - path));
    result += found.cFileName;
    return result;
}

void TraceCommandLine(const char* commandLine)
{
    char path[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableA("QUILLET_COMMANDLINE_LOG", path, sizeof(path));
    // Zero means unset or empty; a value too long for the buffer gives the size it needs instead.
    if (length == 0 || length >= sizeof(path))
        return;
    HANDLE file = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string line = std::string(commandLine) + "\n";
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(file);
}
