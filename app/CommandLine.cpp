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
    std::string result(path, static_cast<size_t>(name - path));
    result += found.cFileName;
    return result;
}
