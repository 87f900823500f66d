/*
 * Finds, reads and parses the syntax definitions of a folder and picks one for a given path. Load
 * first drops the previous results, then lists the files, sorts their names and parses each into
 * fresh objects; the good ones go to one list, the reasons for refusing the others to a second.
 * For walks the first list in that order, so it depends on an earlier Load, and without a match it
 * gives plain text.
 */
#include "brainchild/DefinitionLibrary.h"
#include "brainchild/DefinitionParser.h"
#include <algorithm>

namespace
{
// The whole file, or false when it cannot be read or is larger than a definition may be.
bool ReadSmallFile(const std::string& path, std::string* text)
{
    HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart >= 0;
    if (ok)
    {
        // One byte more than a definition may have is enough for the parser to refuse it.
        text->resize(static_cast<size_t>(
            std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart), kMaxDefinitionBytes + 1)));
        DWORD got = 0;
        // An empty file skips the read and counts as read with no text, so it is the parser that
        // refuses it.
        ok = text->empty() ||
             (::ReadFile(file, &(*text)[0], static_cast<DWORD>(text->size()), &got, nullptr) != FALSE);
        // ReadFile may give fewer bytes than asked for; keep just those.
        text->resize(got);
    }
    ::CloseHandle(file);
    return ok;
}
} // namespace

std::string DefinitionLibrary::DefaultsFolder(HMODULE module)
{
    char path[MAX_PATH] = "";
    DWORD length = ::GetModuleFileNameA(module, path, sizeof(path));
    // A path that does not fit is cut and the buffer size returned, so a length equal to it is a
    // failure too.
    if (length == 0 || length >= sizeof(path))
        return std::string();
    std::string folder(path, length);
    size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    return folder + "\\Defaults";
}

void DefinitionLibrary::Load(const std::string& folder)
{
    m_definitions.clear();
    m_problems.clear();
    if (folder.empty())
        return;
    std::vector<std::string> names;
    WIN32_FIND_DATAA found = {};
    HANDLE search = ::FindFirstFileA((folder + "\\*.bcp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(found.cFileName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    // A fixed order, so that two definitions for one extension always resolve alike.
    std::sort(names.begin(), names.end());
    // One bad file does not stop the others. A definition is kept only after its parse succeeded,
    // since a failed one may be half filled.
    for (const std::string& name : names)
    {
        std::string text;
        SyntaxDefinition definition;
        DefinitionError error;
        if (!ReadSmallFile(folder + "\\" + name, &text))
            error.reason = "cannot be read";
        else if (ParseDefinition(text.data(), text.size(), &definition, &error))
        {
            m_definitions.push_back(definition);
            continue;
        }
        std::string problem = name + ": " + error.Describe();
        m_problems.push_back(problem);
        ::OutputDebugStringA(
            ("Brainchild: syntax definition " + problem + "; files it would apply to show as plain text\n")
                .c_str());
    }
}

SyntaxDefinition DefinitionLibrary::For(const char* path) const
{
    for (const SyntaxDefinition& definition : m_definitions)
        if (definition.AppliesTo(path))
            return definition;
    return PlainTextDefinition();
}
