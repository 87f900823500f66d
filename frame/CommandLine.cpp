/*
 * Decides which paths count as log documents and rewrites a command line so that its relative
 * paths survive a change of current folder. The name tests all build on FindFileNamePart, so a dot
 * or ".log" in a folder name does not count. The rewriting splits a copy of the line, classifies
 * each token and splices full paths into the original text.
 */
#include "frame/CommandLine.h"
#include "frame/LinkTarget.h"
#include "frame/SplitCommandLine.h"
#include <windows.h>
#include <shlwapi.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool IsAbsolute(const char* path)
{
    if (path[0] == '\\' && path[1] == '\\')
        return true;
    // Drive-relative "C:a.log" and rooted "\a.log" fail this test, as both still depend on the
    // current drive or folder.
    return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\';
}
} // namespace

const char* FindFileNamePart(const char* path)
{
    const char* name = path[0] != '\0' && path[1] == ':' ? path + 2 : path;
    // A path that ends in a separator yields an empty name, not null.
    for (const char* p = name; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

bool HasLogExtension(const char* path)
{
    const char* extension = std::strrchr(FindFileNamePart(path), '.');
    return extension != nullptr && _stricmp(extension, ".log") == 0;
}

bool HasLogFileName(const char* path)
{
    for (const char* name = FindFileNamePart(path); *name != '\0'; ++name)
        if (_strnicmp(name, ".log", 4) == 0)
            return true;
    return false;
}

bool IsLogDocumentPath(const char* path)
{
    if (HasLogExtension(path))
        return true;
    if (!HasLogFileName(path))
        return false;
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string CorrectFileNameCase(const char* path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return path;
    ::FindClose(search);
    // Only the last component is corrected; the folders before it keep the case they were given.
    const char* name = ::PathFindFileNameA(path);
    std::string result(path, static_cast<size_t>(name - path));
    result += found.cFileName;
    return result;
}

std::string MakeCommandLinePathsAbsolute(const char* commandLine)
{
    std::string original(commandLine != nullptr ? commandLine : "");
    // Tokens point into this copy, so a token's offset here is also its offset in original. That
    // holds only while splitting leaves the characters in place.
    std::vector<char> copy(original.begin(), original.end());
    copy.push_back('\0');
    std::vector<char*> tokens;
    SplitCommandLine(copy.data(), tokens);

    std::string result;
    // Everything in original before done is already in result. For "a.log b.log" in C:\logs, the
    // first token sets done to 5, and the second appends the space at 5 before its own quoted
    // path.
    size_t done = 0;
    bool expectingValue = false;
    CommandLineToken option = CommandLineToken::Path;
    for (char* token : tokens)
    {
        bool isPath;
        if (expectingValue)
        {
            isPath = option == CommandLineToken::Folder;
            expectingValue = false;
        }
        else
        {
            option = ClassifyCommandLineToken(token);
            // Any other option claims the next token as its value, which is then not classified
            // itself; only a folder's value is treated as a path.
            expectingValue = option != CommandLineToken::Path && option != CommandLineToken::Ignored;
            isPath = option == CommandLineToken::Path;
        }
        size_t start = static_cast<size_t>(token - copy.data());
        size_t end = start + std::strlen(token);
        std::string value(token);
        std::vector<char> unquoted(value.begin(), value.end());
        unquoted.push_back('\0');
        const char* path = RemoveSurroundingQuotes(unquoted.data());
        // A URL is no path of this folder: it goes over as it was written.
        if (!isPath || path[0] == '\0' || IsAbsolute(path) || HasUrlScheme(path))
            continue;
        char full[MAX_PATH];
        DWORD length = ::GetFullPathNameA(path, sizeof(full), full, nullptr);
        // A result too long for the buffer returns the size needed, so this also catches overflow;
        // the token then stays as written.
        if (length == 0 || length >= sizeof(full))
            continue;
        // The token's own quotes go with it.
        if (start > 0 && original[start - 1] == '"')
            --start;
        if (end < original.size() && original[end] == '"')
            ++end;
        result.append(original, done, start - done);
        result += '"';
        result += full;
        result += '"';
        done = end;
    }
    result.append(original, done, std::string::npos);
    return result;
}
