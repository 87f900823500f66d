/*
 * Copies a file embedded in a module out to disk. ExtractResourceToTemp joins the other two
 * functions: LoadFileResource yields a pointer and a size, and WriteWholeFile stores those bytes
 * under the temporary folder.
 */
#include "frame/ResourceFiles.h"
#include "cls/ClsString.h"

bool LoadFileResource(HMODULE module, UINT id, const void** data, DWORD* size)
{
    HRSRC info = ::FindResourceA(module, MAKEINTRESOURCEA(id), "RT_FILE");
    if (info == nullptr)
        return false;
    DWORD length = ::SizeofResource(module, info);
    HGLOBAL handle = ::LoadResource(module, info);
    if (handle == nullptr)
        return false;
    // The pointer leads into the loaded module itself, so callers free nothing and may use it
    // while the module stays loaded.
    const void* bytes = ::LockResource(handle);
    if (bytes == nullptr)
        return false;
    *data = bytes;
    *size = length;
    return true;
}

bool WriteWholeFile(LPCSTR path, const void* data, DWORD size)
{
    HANDLE file =
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, data, size, &written, nullptr);
    ::CloseHandle(file);
    // A write that succeeds with fewer bytes counts as a failure too; the partial file stays on
    // disk.
    return ok != FALSE && written == size;
}

void ExtractResourceToTemp(UINT id, LPCSTR fileName)
{
    const void* data = nullptr;
    DWORD size = 0;
    if (!LoadFileResource(::GetModuleHandleA(nullptr), id, &data, &size))
        return;
    char temp[MAX_PATH];
    char path[MAX_PATH];
    if (::GetTempPathA(sizeof(temp), temp) == 0)
        return;
    if (!FormatString(path, sizeof(path), "%s\\%s", temp, fileName))
        return;
    WriteWholeFile(path, data, size);
}
