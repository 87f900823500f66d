#include "logfolder/LogFileDeletion.h"
#include "common/ErrorReport.h"
#include "cls/ClsString.h"
#include "common/FaultInjection.h"
#include <cstring>

namespace
{
const ULONGLONG kTicksPerSecond = 10000000; // file times count 100 ns ticks

// A folder named like a log cannot be deleted with DeleteFileA: it would fail with
// access denied and so stop every later deletion for good.
bool IsFolder(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ContainsLogExtension(const char* name)
{
    for (const char* at = std::strchr(name, '.'); at != nullptr; at = std::strchr(at + 1, '.'))
    {
        if (_strnicmp(at, ".log", 4) == 0)
            return true;
    }
    return false;
}

// Deletes entry of folder when its name may be used and it is old enough; gives 0 or
// the error of the deletion.
DWORD DeleteEntryIfOld(const char* folder, const WIN32_FIND_DATAA& entry, DWORD ageSeconds)
{
    if (IsFolder(entry) || !IsLogFileNameToDelete(entry.cFileName) ||
        !IsOlderThan(entry.ftLastWriteTime, ageSeconds))
        return 0;
    char path[MAX_PATH];
    // A cut path would name another file: never delete that.
    if (!FormatString(path, sizeof(path), "%s\\%s", folder, entry.cFileName))
        return ERROR_FILENAME_EXCED_RANGE;
    // The path holds the very name that was judged above.
    if (!Seam::DeleteFileA(path))
        return ::GetLastError();
    return 0;
}
} // namespace

bool IsFullFolderPath(const char* folder)
{
    if (folder[0] == '\\' && folder[1] == '\\')
        return folder[2] != '\0' && folder[2] != '\\';
    const char drive = static_cast<char>(folder[0] | 0x20); // ASCII lower case
    return drive >= 'a' && drive <= 'z' && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
}

bool IsLogFileNameToDelete(const char* name)
{
    size_t length = std::strlen(name);
    if (length == 0 || name[length - 1] == '.' || name[length - 1] == ' ')
        return false;
    if (std::strpbrk(name, "\\/:") != nullptr || std::strstr(name, "..") != nullptr)
        return false;
    return ContainsLogExtension(name);
}

bool IsOlderThan(const FILETIME& fileTime, DWORD ageSeconds)
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    ULONGLONG wholeSeconds = ticks.QuadPart / kTicksPerSecond;
    ULONGLONG thresholdSeconds = wholeSeconds > ageSeconds ? wholeSeconds - ageSeconds : 0;
    ticks.QuadPart = thresholdSeconds * kTicksPerSecond;
    FILETIME threshold;
    threshold.dwLowDateTime = ticks.LowPart;
    threshold.dwHighDateTime = ticks.HighPart;
    return ::CompareFileTime(&fileTime, &threshold) < 0;
}

DWORD DeleteOldLogFiles(const char* folder, DWORD ageSeconds)
{
    if (!IsFullFolderPath(folder))
        return ERROR_BAD_PATHNAME;
    char pattern[MAX_PATH];
    if (!FormatString(pattern, sizeof(pattern), "%s\\*.log*", folder))
        return ERROR_FILENAME_EXCED_RANGE;
    WIN32_FIND_DATAA found;
    HANDLE search = Seam::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError();

    DWORD result = 0;
    bool more = true;
    while (more && result == 0)
    {
        WIN32_FIND_DATAA entry = found;
        // The next entry is fetched before this one goes, so that the deletion
        // cannot disturb the search.
        more = Seam::FindNextFileA(search, &found) != FALSE;
        DWORD listing = more ? 0 : ::GetLastError();
        result = DeleteEntryIfOld(folder, entry, ageSeconds);
        // A listing that broke off (a share gone) is no end of the files: the rest
        // of the folder was never looked at, and the user must hear of it.
        if (result == 0 && listing != 0 && listing != ERROR_NO_MORE_FILES)
            result = listing;
    }
    ::FindClose(search);
    return result;
}

void OnDeleteLogFiles(LogFolderHost& host, DWORD ageSeconds, const char* question)
{
    HWND owner = host.GetHostWindow();
    char folder[MAX_PATH];
    CopyString(folder, host.GetLogFolder());
    if (!IsFullFolderPath(folder))
    {
        char text[MAX_PATH + 160];
        if (folder[0] == '\0')
            CopyString(text, "No log folder is set, so no log files were deleted.");
        else
            FormatString(text, sizeof(text),
                         "The log folder \"%s\" is not a full path (such as C:\\Logs or \\\\PC1\\Logs), so "
                         "no log files were deleted.",
                         folder);
        ReportError(owner, text);
        return;
    }
    if (::MessageBoxA(owner, question, "Delete Log Files", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    DWORD result = DeleteOldLogFiles(folder, ageSeconds);
    if (result != 0)
        ReportSystemError(owner, result);
}
