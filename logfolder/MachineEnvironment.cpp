/*
 * Builds a table of environment variables from a computer's registry and fills in the %NAME% parts
 * of a text from it. The constructor does the registry reading in a fixed order: system folders,
 * program folders, profile folders, then the system environment, whose values may refer to the
 * earlier ones. Expand and Find work on that table alone. While the table is being filled an
 * unknown name stays in the value as text, but Expand fails on one; both use the same scanner.
 */
#include "logfolder/MachineEnvironment.h"
#include "cls/ClsString.h"
#include "logfolder/RegistryValues.h"
#include <cstring>

namespace
{
const char kCurrentVersionNt[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const char kProfileList[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const char kSessionEnvironment[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

bool IsString(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Calls found(name, whole) for every %NAME% of text and copy(part) for the text
// between them; a lone % is text.
template <typename Found, typename Copy> void Scan(const std::string& text, Found found, Copy copy)
{
    // A name runs to the next percent sign and the scan goes on behind it. In "%A%B%" the name A
    // is found first; the rest, "B%", is copied as text because its percent sign has no partner.
    size_t at = 0;
    while (at < text.size())
    {
        size_t open = text.find('%', at);
        size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
        if (close == std::string::npos)
        {
            copy(text.substr(at));
            return;
        }
        copy(text.substr(at, open - at));
        // Two percent signs in a row enclose no name, so both are kept as they stand.
        if (close == open + 1)
            copy("%%"); // not a name
        else
            found(text.substr(open + 1, close - open - 1), text.substr(open, close - open + 1));
        at = close + 1;
    }
}
} // namespace

CMachineEnvironment::CMachineEnvironment(HKEY machine, const char* software, REGSAM view)
{
    std::string value;
    if (ReadString(machine, kCurrentVersionNt, KEY_READ, "SystemRoot", &value))
    {
        Add("SystemRoot", value);
        // The drive is taken from the root folder: "C:\Windows" gives "C:". A value without a
        // colon in second place adds no SystemDrive, and Expand then reports that name as unknown.
        if (value.size() >= 2 && value[1] == ':')
            Add("SystemDrive", value.substr(0, 2));
    }
    const std::string windows = std::string(software) + "\\Microsoft\\Windows\\CurrentVersion";
    const std::pair<const char*, const char*> programFolders[] = {
        {"ProgramFiles", "ProgramFilesDir"},
        {"ProgramFiles(x86)", "ProgramFilesDir (x86)"},
        {"ProgramW6432", "ProgramW6432Dir"}};
    for (const auto& folder : programFolders)
    {
        // Only these values are read with the caller's view, as they differ between 32-bit and
        // 64-bit programs. A missing one is skipped and stays unknown.
        if (ReadString(machine, windows.c_str(), KEY_READ | view, folder.second, &value))
            Add(folder.first, value);
    }
    if (ReadString(machine, kProfileList, KEY_READ, "ProgramData", &value))
    {
        Add("ProgramData", value);
        Add("ALLUSERSPROFILE", value);
    }
    HKEY environment = nullptr;
    // This key comes last so that its values can use the names added above; a variable of the same
    // name replaces the earlier value.
    if (::RegOpenKeyExA(machine, kSessionEnvironment, 0, KEY_READ, &environment) == ERROR_SUCCESS)
    {
        ForEachRegistryValue(environment,
                             [&](const char* name, DWORD type, const char* data, DWORD)
                             {
                                 if (IsString(type))
                                     Add(name, type == REG_EXPAND_SZ ? ExpandKnown(data) : std::string(data));
                                 return true;
                             });
        ::RegCloseKey(environment);
    }
}

void CMachineEnvironment::Add(const char* name, const std::string& value)
{
    // Replacing instead of appending keeps each name once in the list, whatever its case, so Find
    // has a single answer.
    for (auto& variable : m_variables)
    {
        if (_stricmp(variable.first.c_str(), name) == 0)
        {
            variable.second = value;
            return;
        }
    }
    m_variables.emplace_back(name, value);
}

const std::string* CMachineEnvironment::Find(const char* name) const
{
    for (const auto& variable : m_variables)
    {
        if (_stricmp(variable.first.c_str(), name) == 0)
            return &variable.second;
    }
    return nullptr;
}

bool CMachineEnvironment::ReadString(HKEY machine, const char* keyPath, REGSAM access, const char* valueName,
                                     std::string* value) const
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(machine, keyPath, 0, access, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = REG_NONE;
    DWORD size = 0;
    bool read = false;
    // The first query passes no buffer and only fetches type and size; other types than strings
    // count as not read.
    if (::RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && IsString(type))
    {
        // The two extra zero bytes end a string that was stored without its terminator.
        std::vector<char> data(size + 2, '\0');
        if (::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
            ERROR_SUCCESS)
        {
            std::string text(data.data());
            *value = type == REG_EXPAND_SZ ? ExpandKnown(text) : text;
            read = true;
        }
    }
    ::RegCloseKey(key);
    return read;
}

std::string CMachineEnvironment::ExpandKnown(const std::string& text) const
{
    std::string result;
    Scan(
        text,
        [&](const std::string& name, const std::string& whole)
        {
            const std::string* value = Find(name.c_str());
            // The whole text, percent signs included, goes back in for an unknown name.
            result += value != nullptr ? *value : whole;
        },
        [&](const std::string& part) { result += part; });
    return result;
}

DWORD CMachineEnvironment::Expand(const char* text, char* buffer, size_t size) const
{
    std::string result;
    bool unknown = false;
    Scan(
        text,
        [&](const std::string& name, const std::string&)
        {
            const std::string* value = Find(name.c_str());
            if (value != nullptr)
                result += *value;
            else
                unknown = true;
        },
        [&](const std::string& part) { result += part; });
    // Emptied before the outcome is known, so that the return for an unknown name leaves no old
    // text behind. A size of 0 means there is no byte to write.
    if (size > 0)
        buffer[0] = '\0';
    if (unknown)
        return ERROR_ENVVAR_NOT_FOUND;
    if (!CopyString(buffer, size, result.c_str()))
    {
        if (size > 0)
            buffer[0] = '\0';
        return ERROR_FILENAME_EXCED_RANGE;
    }
    return 0;
}
