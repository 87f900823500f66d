/*
 * File helpers for tests: a temporary folder that exists as long as its object, and whole-file
 * reads and writes that report failure through their result. The folder's destructor removes
 * everything below it, so handles to files inside should be closed by then.
 */
#include "tests/support/TestSupport.h"

namespace testing_support
{
ScopedTempDir::ScopedTempDir(const char* prefix)
{
    char temp[MAX_PATH] = "";
    ::GetTempPathA(sizeof(temp), temp);
    // Process id, tick count and attempt number make up the name. CreateDirectory fails on a name
    // already taken, and the next attempt number then gives a new one.
    for (unsigned attempt = 0;; ++attempt)
    {
        char name[MAX_PATH];
        snprintf(name, sizeof(name), "%s%s-%lu-%lu-%u", temp, prefix, ::GetCurrentProcessId(),
                 ::GetTickCount(), attempt);
        if (::CreateDirectoryA(name, nullptr))
        {
            m_path = name;
            return;
        }
    }
}

ScopedTempDir::~ScopedTempDir()
{
    DeleteTree(m_path);
}

// Works depth first, because RemoveDirectory only removes an empty folder.
void DeleteTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::string name = found.cFileName;
            // Following these two entries would recurse into the same folder or climb out of it.
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            // Files get normal attributes first, since DeleteFile refuses a read-only file.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                DeleteTree(child);
            else
            {
                ::SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(child.c_str());
            }
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(path.c_str());
}

// Replaces an existing file and writes the bytes as they are, without translating line ends. A
// short write counts as a failure.
bool WriteTextFile(const std::string& path, const std::string& content)
{
    HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == content.size();
}

// Works only under Wine, whose kernel32 exports the function looked up here; elsewhere the result
// is empty.
std::string UnixPathOf(const std::string& path)
{
    // Allocated by Wine on the process heap.
    using UnixName = char*(CDECL*)(const WCHAR*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    WCHAR wide[MAX_PATH] = {};
    if (unixName == nullptr || ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) == 0)
        return std::string();
    char* name = unixName(wide);
    if (name == nullptr)
        return std::string();
    std::string result = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

// A file that cannot be opened and an empty file both give an empty string; FileExists tells them
// apart.
std::string ReadTextFile(const std::string& path)
{
    HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string content;
    char block[4096];
    DWORD got = 0;
    while (::ReadFile(file, block, sizeof(block), &got, nullptr) && got > 0)
        content.append(block, got);
    ::CloseHandle(file);
    return content;
}

// Also true for a folder.
bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
} // namespace testing_support
