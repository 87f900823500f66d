/*
 * Decides from the form and file type of a link how it is passed to the shell. RunLinkTarget sends
 * web links straight to OpenTarget; any other link becomes a path first, and its type selects the
 * edit verb, the containing folder or the default verb. Paths go through the network access check
 * before the shell sees them. Results are 0 or an error code all the way up.
 */
#include "app/LinkTarget.h"
#include "cls/ClsString.h"
#include "logfolder/NetworkPath.h"
#include <shellapi.h>
#include <shlwapi.h>
#include <cstdlib>
#include <cstring>

namespace
{
// Our own list: the system's check for such types is not present on every system.
const char* const kExecutableTypes[] = {".exe",     ".dll",         ".com",          ".scr",
                                        ".pif",     ".cpl",         ".msi",          ".msp",
                                        ".mst",     ".msu",         ".msc",          ".msix",
                                        ".appx",    ".appxbundle",  ".appinstaller", ".hta",
                                        ".jar",     ".js",          ".jse",          ".vbe",
                                        ".vb",      ".wsf",         ".wsh",          ".ws",
                                        ".wsc",     ".sct",         ".ps1",          ".psm1",
                                        ".psd1",    ".ps1xml",      ".psc1",         ".msh",
                                        ".mshxml",  ".lnk",         ".url",          ".website",
                                        ".reg",     ".inf",         ".scf",          ".shb",
                                        ".shs",     ".application", ".appref-ms",    ".xbap",
                                        ".gadget",  ".chm",         ".hlp",          ".settingcontent-ms",
                                        ".diagcab", ".library-ms",  ".search-ms",    ".searchconnector-ms",
                                        ".py",      ".pyw",         ".pl",           ".rb",
                                        ".ocx",     ".sys",         ".drv",          ".cmdline",
                                        ".jnlp",    ".iqy",         ".slk",          ".rdp"};
// These are not in the list above, so IsExecutableType is false for them and RunLinkTarget has to
// test them separately.
const char* const kScriptTypes[] = {".bat", ".cmd", ".vbs"};
const char* const kWebPrefixes[] = {"http://", "https://", "ftp://", "mailto:", "www."};

// Compares the whole extension, dot included and case ignored: ".EXE" matches ".exe", while "exe"
// and an empty extension match nothing.
bool IsOneOf(const char* extension, const char* const* list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (_stricmp(extension, list[i]) == 0)
            return true;
    return false;
}

bool IsWebLink(const char* link)
{
    for (const char* prefix : kWebPrefixes)
        if (_strnicmp(link, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

// A null verb selects the default action. checkAccess is false for web links, which name no file
// or share to log on to.
DWORD OpenTarget(HWND owner, const char* verb, const char* target, bool checkAccess)
{
    if (checkAccess)
    {
        DWORD access = CNetworkPath(owner, target).EnsureAccess();
        if (access != 0)
            return access;
    }
    HINSTANCE result = ::ShellExecuteA(nullptr, verb, target, nullptr, nullptr, SW_SHOWNORMAL);
    INT_PTR code = reinterpret_cast<INT_PTR>(result);
    // ShellExecute returns no real handle: above 32 means success, anything lower is an error
    // number.
    if (code > 32)
        return 0;
    // Zero is its out-of-memory result and has to be translated, since 0 means success to the
    // callers here.
    if (code == 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    return static_cast<DWORD>(code);
}
} // namespace

bool IsExecutableType(const char* extension)
{
    return IsOneOf(extension, kExecutableTypes, sizeof(kExecutableTypes) / sizeof(kExecutableTypes[0]));
}

DWORD RunLinkTarget(HWND owner, const char* link)
{
    if (IsWebLink(link))
        return OpenTarget(owner, nullptr, link, false);

    // A file: URL names a path like any other.
    char path[MAX_PATH];
    // In: the room in path; PathCreateFromUrl replaces it with the length written.
    DWORD pathLength = sizeof(path);
    if (_strnicmp(link, "file:", 5) == 0)
    {
        if (FAILED(::PathCreateFromUrlA(link, path, &pathLength, 0)))
            return ERROR_INVALID_NAME;
    }
    else if (!CopyString(path, link))
        return ERROR_FILENAME_EXCED_RANGE;

    // Windows drops trailing dots and blanks from a name ("run.exe." runs run.exe), so
    // the type is judged without them.
    char judged[MAX_PATH];
    // Only this copy is trimmed; the shell still gets path as the link wrote it. Both buffers have
    // the same size, so the copy fits.
    CopyString(judged, path);
    size_t length = std::strlen(judged);
    while (length > 0 && (judged[length - 1] == '.' || judged[length - 1] == ' '))
        judged[--length] = '\0';
    char drive[_MAX_DRIVE];
    char directory[_MAX_DIR];
    char extension[_MAX_EXT];
    // "C:\Tools\run.exe" gives "C:", "\Tools\" and ".exe"; the bare name is not needed.
    _splitpath(judged, drive, directory, nullptr, extension);

    if (IsOneOf(extension, kScriptTypes, sizeof(kScriptTypes) / sizeof(kScriptTypes[0])))
        return OpenTarget(owner, "edit", path, true);
    // Without a type the shell tries the program types itself: shown like a program,
    // unless the link names a folder.
    bool folder = (::GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                  ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    // A path that cannot be looked up counts as no folder: INVALID_FILE_ATTRIBUTES has all bits
    // set, the directory bit too, hence the second comparison above. So "C:\Logs" opens itself if
    // it is a folder, and otherwise its parent opens.
    if (IsExecutableType(extension) || (extension[0] == '\0' && !folder))
    {
        char containing[MAX_PATH];
        if (!FormatString(containing, sizeof(containing), "%s%s", drive, directory))
            return ERROR_FILENAME_EXCED_RANGE;
        // A bare name such as "run.exe" has neither drive nor directory, which leaves no folder to
        // open.
        if (containing[0] == '\0')
            return ERROR_PATH_NOT_FOUND;
        // The folder without its closing backslash (a drive's root keeps it): some
        // shells refuse "C:\Tools\" where they open "C:\Tools".
        size_t end = std::strlen(containing);
        // "C:\" is 3 characters long and keeps its backslash; "C:\Tools\" has 9 and loses it.
        if (end > 3 && containing[end - 1] == '\\')
            containing[end - 1] = '\0';
        return OpenTarget(owner, nullptr, containing, true);
    }
    return OpenTarget(owner, nullptr, path, true);
}
