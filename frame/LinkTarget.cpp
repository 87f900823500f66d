#include "frame/LinkTarget.h"
#include "cls/ClsString.h"
#include "logfolder/NetworkPath.h"
#include <shellapi.h>
#include <shlwapi.h>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
// Our own list: the system's judgement (AssocIsDangerous) is missing or answers
// nothing on some systems.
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
                                        ".py",      ".pyw",         ".pyz",          ".pyc",
                                        ".pl",      ".rb",          ".ocx",          ".sys",
                                        ".drv",     ".cmdline",     ".jnlp",         ".iqy",
                                        ".slk",     ".rdp",         ".xll",          ".ins",
                                        ".isp",     ".theme",       ".themepack",    ".cer",
                                        ".crt",     ".der",         ".ade",          ".adp",
                                        ".mde",     ".iso",         ".img",          ".vhd",
                                        ".vhdx"};
const char* const kScriptTypes[] = {".bat", ".cmd", ".vbs"};
const char* const kWebPrefixes[] = {"http://", "https://", "ftp://", "mailto:"};

bool IsOneOf(const char* extension, const char* const* list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (_stricmp(extension, list[i]) == 0)
            return true;
    return false;
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    return _strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsWebLink(const char* link)
{
    for (const char* prefix : kWebPrefixes)
        if (StartsWithNoCase(link, prefix))
            return true;
    return false;
}

bool IsHostCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

// What follows "www." in an address the shell may get as http://www....: a host
// name (labels of letters, digits and hyphens), an optional port, then nothing or a
// path, query or fragment with forward slashes only. A backslash would make the
// text a path to the shell.
bool IsWebAddressAfterWww(const char* rest)
{
    const char* p = rest;
    for (;;)
    {
        const char* label = p;
        while (IsHostCharacter(*p))
            ++p;
        if (p == label)
            return false;
        if (*p != '.')
            break;
        ++p;
    }
    if (*p == ':')
    {
        const char* port = ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (p == port)
            return false;
    }
    if (*p != '\0' && *p != '/' && *p != '?' && *p != '#')
        return false;
    return std::strchr(p, '\\') == nullptr;
}

// The code of a shell call's result: above 32 is success; 0 means out of memory.
DWORD ShellResultCode(HINSTANCE result)
{
    INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code > 32)
        return 0;
    if (code == 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    return static_cast<DWORD>(code);
}

DWORD OpenTarget(HWND owner, const char* verb, const char* target, bool checkAccess)
{
    if (checkAccess)
    {
        DWORD access = CNetworkPath(owner, target).EnsureAccess();
        if (access != 0)
            return access;
    }
    return ShellResultCode(::ShellExecuteA(nullptr, verb, target, nullptr, nullptr, SW_SHOWNORMAL));
}

// A folder opens through the "open" verb of the shell's Folder class, whatever its
// name looks like, so that no other type's verb can ever run it.
DWORD OpenFolder(HWND owner, const char* folder)
{
    DWORD access = CNetworkPath(owner, folder).EnsureAccess();
    if (access != 0)
        return access;
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_CLASSNAME | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = folder;
    info.lpClass = "Folder";
    info.nShow = SW_SHOWNORMAL;
    ::ShellExecuteExA(&info);
    return ShellResultCode(info.hInstApp);
}

bool IsDirectory(const char* path)
{
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Makes path reachable when the system denies access to it: a share that wants a
// logon answers 5 until the user has logged on. 0 when there is nothing to do.
DWORD Reach(HWND owner, const char* path)
{
    if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES || ::GetLastError() != ERROR_ACCESS_DENIED)
        return 0;
    return CNetworkPath(owner, path).EnsureAccess();
}

// Windows drops trailing dots and blanks from a name ("run.exe." is run.exe); a
// trailing separator goes too, except a drive's root.
void DropTrailingDotsAndBlanks(char* path)
{
    size_t length = std::strlen(path);
    while (length > 0 &&
           (path[length - 1] == '.' || path[length - 1] == ' ' || (path[length - 1] == '\\' && length > 3)))
        path[--length] = '\0';
}

// A full path that names a file or folder and nothing else: no device namespace
// (\\?\, \\.\), no stream after a colon (name.exe::$DATA, a.txt:x.exe), none of the
// characters a name cannot hold.
bool IsPlainPath(const char* full)
{
    if (StartsWithNoCase(full, "\\\\?\\") || StartsWithNoCase(full, "\\\\.\\"))
        return false;
    for (const char* p = full; *p != '\0'; ++p)
    {
        if (*p == ':' && !(p == full + 1 && std::isalpha(static_cast<unsigned char>(full[0]))))
            return false;
        if (std::strchr("*?\"<>|", *p) != nullptr || static_cast<unsigned char>(*p) < 32)
            return false;
    }
    return true;
}

// The path as Windows will resolve it when the shell opens it: full, without trailing
// dots and blanks, short (8.3) names expanded, so that its type is the type of the
// file that would open. A path that an environment variable would change is refused:
// it is never expanded, and judging one string while the shell opens another is what
// must not happen.
DWORD ResolveLinkPath(HWND owner, const char* path, char* resolved, size_t size)
{
    if (std::strchr(path, '%') != nullptr)
    {
        char expanded[MAX_PATH];
        DWORD length = ::ExpandEnvironmentStringsA(path, expanded, sizeof(expanded));
        if (length == 0 || length > sizeof(expanded) || std::strcmp(expanded, path) != 0)
            return ERROR_INVALID_NAME;
    }
    char full[MAX_PATH];
    DWORD length = ::GetFullPathNameA(path, sizeof(full), full, nullptr);
    if (length == 0)
        return ::GetLastError();
    if (length >= sizeof(full))
        return ERROR_FILENAME_EXCED_RANGE;
    DropTrailingDotsAndBlanks(full);
    if (!IsPlainPath(full))
        return ERROR_INVALID_NAME;
    DWORD access = Reach(owner, full);
    if (access != 0)
        return access;
    char longName[MAX_PATH];
    length = ::GetLongPathNameA(full, longName, sizeof(longName));
    if (length >= sizeof(longName))
        return ERROR_FILENAME_EXCED_RANGE;
    // Without a long name the file is not there, and nothing can open it.
    if (length != 0)
    {
        DropTrailingDotsAndBlanks(longName);
        if (!IsPlainPath(longName))
            return ERROR_INVALID_NAME;
        CopyString(full, longName);
    }
    return CopyString(resolved, size, full) ? 0 : static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE);
}

// Shows the folder that holds path, when it is a folder; the system's "path not
// found" otherwise (tool.exe\details must not open tool.exe).
DWORD OpenContainingFolder(HWND owner, const char* path)
{
    char containing[MAX_PATH];
    if (!CopyString(containing, path))
        return ERROR_FILENAME_EXCED_RANGE;
    char* separator = std::strrchr(containing, '\\');
    if (separator == nullptr)
        return ERROR_PATH_NOT_FOUND;
    // A drive's root keeps its backslash: "C:" alone is the drive's current folder.
    if (separator == containing + 2 && containing[1] == ':')
        ++separator;
    *separator = '\0';
    char folder[MAX_PATH];
    DWORD result = ResolveLinkPath(owner, containing, folder, sizeof(folder));
    if (result != 0)
        return result;
    if (!IsDirectory(folder))
        return ERROR_PATH_NOT_FOUND;
    return OpenFolder(owner, folder);
}
} // namespace

bool IsExecutableType(const char* extension)
{
    if (IsOneOf(extension, kExecutableTypes, sizeof(kExecutableTypes) / sizeof(kExecutableTypes[0])))
        return true;
    using AssocIsDangerousFunction = BOOL(WINAPI*)(LPCWSTR);
    // Looked up by name: our headers do not declare it and older systems lack it.
    static const auto assocIsDangerous = reinterpret_cast<AssocIsDangerousFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("shlwapi.dll"), "AssocIsDangerous")));
    if (assocIsDangerous == nullptr || extension[0] == '\0')
        return false;
    wchar_t wide[MAX_PATH];
    if (::MultiByteToWideChar(CP_ACP, 0, extension, -1, wide, MAX_PATH) == 0)
        return true;
    return assocIsDangerous(wide) != FALSE;
}

bool HasUrlScheme(const char* text)
{
    if (!std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    const char* p = text + 1;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.')
        ++p;
    return *p == ':' && p - text >= 2;
}

bool FileUrlToPath(const char* url, char* path, size_t size)
{
    if (!StartsWithNoCase(url, "file:") || size == 0)
        return false;
    char decoded[MAX_PATH];
    DWORD length = sizeof(decoded);
    if (FAILED(::PathCreateFromUrlA(url, decoded, &length, 0)))
        return false;
    return CopyString(path, size, decoded);
}

DWORD RunLinkTarget(HWND owner, const char* link)
{
    if (IsWebLink(link))
        return OpenTarget(owner, nullptr, link, false);
    if (StartsWithNoCase(link, "www."))
    {
        char address[MAX_PATH];
        if (!IsWebAddressAfterWww(link + 4) || !FormatString(address, sizeof(address), "http://%s", link))
            return ERROR_INVALID_NAME;
        return OpenTarget(owner, nullptr, address, false);
    }

    char path[MAX_PATH];
    if (StartsWithNoCase(link, "file:"))
    {
        if (!FileUrlToPath(link, path, sizeof(path)))
            return ERROR_INVALID_NAME;
    }
    else if (!CopyString(path, link))
        return ERROR_FILENAME_EXCED_RANGE;

    char target[MAX_PATH];
    DWORD result = ResolveLinkPath(owner, path, target, sizeof(target));
    if (result != 0)
        return result;
    if (IsDirectory(target))
        return OpenFolder(owner, target);
    const char* extension = ::PathFindExtensionA(target);
    if (IsOneOf(extension, kScriptTypes, sizeof(kScriptTypes) / sizeof(kScriptTypes[0])))
        return OpenTarget(owner, "edit", target, true);
    // Without a type the shell tries the program types itself.
    if (extension[0] == '\0' || IsExecutableType(extension))
        return OpenContainingFolder(owner, target);
    return OpenTarget(owner, nullptr, target, true);
}
