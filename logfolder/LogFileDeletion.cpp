#include "logfolder/LogFileDeletion.h"
#include "app/ErrorReport.h"
#include "cls/ClsString.h"

namespace
{
const ULONGLONG kTicksPerSecond = 10000000; // file times count 100 ns ticks

// A folder named like a log cannot be deleted with DeleteFileA: it would fail with
// access denied and so stop every later deletion for good.
bool IsFolder(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
} // namespace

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
    char pattern[MAX_PATH];
    if (!FormatString(pattern, sizeof(pattern), "%s\\*.log*", folder))
        return ERROR_FILENAME_EXCED_RANGE;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError();

    DWORD result = 0;
    bool more = true;
    while (more)
    {
        WIN32_FIND_DATAA entry = found;
        // The next entry is fetched before this one goes, so that the deletion
        // cannot disturb the search.
        more = ::FindNextFileA(search, &found) != FALSE;
        if (IsFolder(entry) || !IsOlderThan(entry.ftLastWriteTime, ageSeconds))
            continue;
        char path[MAX_PATH];
        // A cut path would name another file: never delete that.
        if (!FormatString(path, sizeof(path), "%s\\%s", folder, entry.cFileName))
        {
            result = ERROR_FILENAME_EXCED_RANGE;
            break;
        }
        if (!::DeleteFileA(path))
        {
            result = ::GetLastError();
            break;
        }
    }
    ::FindClose(search);
    return result;
}

void OnDeleteLogFiles(LogFolderHost& host, DWORD ageSeconds, const char* question)
{
    HWND owner = host.GetHostWindow();
    if (::MessageBoxA(owner, question, "Delete Log Files", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    char folder[MAX_PATH];
    CopyString(folder, host.GetLogFolder());
    DWORD result = DeleteOldLogFiles(folder, ageSeconds);
    if (result != 0)
        ReportSystemError(owner, result);
}
