#include "frame/EditorLibrary.h"
#include "frame/ResourceFiles.h"
#include "cls/ClsString.h"
#include <cstring>

namespace
{
bool IsReparsePoint(const char* path)
{
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// True when the file at handle holds exactly size bytes equal to data.
bool FileEquals(HANDLE file, const void* data, DWORD size)
{
    LARGE_INTEGER fileSize;
    if (!::GetFileSizeEx(file, &fileSize) || fileSize.QuadPart != static_cast<LONGLONG>(size))
        return false;
    const BYTE* expected = static_cast<const BYTE*>(data);
    BYTE block[64 * 1024];
    DWORD offset = 0;
    while (offset < size)
    {
        DWORD want = size - offset < sizeof(block) ? size - offset : static_cast<DWORD>(sizeof(block));
        DWORD got = 0;
        if (!::ReadFile(file, block, want, &got, nullptr) || got != want)
            return false;
        if (std::memcmp(block, expected + offset, want) != 0)
            return false;
        offset += want;
    }
    return true;
}

bool MakeFolderAndDefaults(const char* folder, const void* definition, DWORD definitionSize)
{
    char defaults[MAX_PATH];
    char file[MAX_PATH];
    if (!FormatString(defaults, sizeof(defaults), "%s\\Defaults", folder) ||
        !FormatString(file, sizeof(file), "%s\\%s", defaults, CEditorLibrary::kDefinitionName))
        return false;
    ::CreateDirectoryA(defaults, nullptr);
    WriteWholeFile(file, definition, definitionSize);
    return true;
}
} // namespace

HANDLE OpenVerifiedCopy(const char* folder, const char* path, const void* data, DWORD size)
{
    if (IsReparsePoint(folder) || IsReparsePoint(path))
        return INVALID_HANDLE_VALUE;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    BY_HANDLE_FILE_INFORMATION info;
    bool plainFile = ::GetFileInformationByHandle(file, &info) &&
                     (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (plainFile && FileEquals(file, data, size))
        return file;
    ::CloseHandle(file);
    return INVALID_HANDLE_VALUE;
}

bool CreatePrivateFolder(const char* parent, const char* prefix, char* folder, size_t size)
{
    DWORD process = ::GetCurrentProcessId();
    for (DWORD attempt = 0; attempt < 100; ++attempt)
    {
        if (!FormatString(folder, size, "%s\\%s%lu-%lu", parent, prefix, static_cast<unsigned long>(process),
                          static_cast<unsigned long>(::GetTickCount() + attempt)))
            return false;
        if (::CreateDirectoryA(folder, nullptr))
            return true;
    }
    return false;
}

void GetTempFolder(char* folder, size_t size)
{
    char temp[MAX_PATH];
    DWORD length = ::GetTempPathA(sizeof(temp), temp);
    if (length == 0 || length >= sizeof(temp))
        temp[0] = '\0';
    length = static_cast<DWORD>(std::strlen(temp));
    if (length > 0 && temp[length - 1] == '\\')
        temp[length - 1] = '\0';
    CopyString(folder, size, temp);
}

void LimitDllSearchToSystem()
{
    typedef BOOL(WINAPI * SetDefaultDllDirectoriesFn)(DWORD);
    HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault != nullptr)
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Without that function (an unpatched old system) at least drop the current folder.
    ::SetDllDirectoryA("");
}

CEditorLibrary::~CEditorLibrary()
{
    if (m_module != nullptr)
        ::FreeLibrary(m_module);
    m_module = nullptr;
    RemovePrivateFolder();
}

bool CEditorLibrary::Place(HMODULE module)
{
    if (!LoadFileResource(module, kDefinitionResource, &m_definition, &m_definitionSize) ||
        !LoadFileResource(module, kLibraryResource, &m_library, &m_librarySize))
        return false;

    char temp[MAX_PATH];
    GetTempFolder(temp, sizeof(temp));
    FormatString(m_folder, sizeof(m_folder), "%s\\Brainchild", temp);
    // The library is loaded by its full path: the current folder stays the user's.
    ::CreateDirectoryA(m_folder, nullptr);

    MakeFolderAndDefaults(m_folder, m_definition, m_definitionSize);
    char path[MAX_PATH];
    if (FormatString(path, sizeof(path), "%s\\%s", m_folder, kLibraryName))
        WriteWholeFile(path, m_library, m_librarySize);
    return true;
}

bool CEditorLibrary::Load()
{
    if (m_library == nullptr)
        return false;
    char path[MAX_PATH];
    if (FormatString(path, sizeof(path), "%s\\%s", m_folder, kLibraryName) && LoadVerified(m_folder, path))
        return true;
    return PlaceInPrivateFolder();
}

bool CEditorLibrary::LoadVerified(const char* folder, const char* path)
{
    // Writers and deleters stay locked out from the check until the library is mapped.
    HANDLE file = OpenVerifiedCopy(folder, path, m_library, m_librarySize);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    m_module = ::LoadLibraryExA(path, nullptr, 0);
    ::CloseHandle(file);
    if (m_module == nullptr)
        return false;
    CopyString(m_loadedPath, path);
    return true;
}

bool CEditorLibrary::PlaceInPrivateFolder()
{
    char folder[MAX_PATH];
    if (!CreatePrivateFolder(m_folder, "", folder, sizeof(folder)))
        return false;
    CopyString(m_privateFolder, folder);
    char path[MAX_PATH];
    if (!MakeFolderAndDefaults(folder, m_definition, m_definitionSize) ||
        !FormatString(path, sizeof(path), "%s\\%s", folder, kLibraryName) ||
        !WriteWholeFile(path, m_library, m_librarySize))
        return false;
    return LoadVerified(folder, path);
}

void CEditorLibrary::RemovePrivateFolder()
{
    if (m_privateFolder[0] == '\0')
        return;
    char path[MAX_PATH];
    if (FormatString(path, sizeof(path), "%s\\%s", m_privateFolder, kLibraryName))
        ::DeleteFileA(path);
    if (FormatString(path, sizeof(path), "%s\\Defaults\\%s", m_privateFolder, kDefinitionName))
        ::DeleteFileA(path);
    if (FormatString(path, sizeof(path), "%s\\Defaults", m_privateFolder))
        ::RemoveDirectoryA(path);
    ::RemoveDirectoryA(m_privateFolder);
    m_privateFolder[0] = '\0';
}
