// Writes a marker file into the temporary folder when a process loads it.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        char path[MAX_PATH];
        DWORD length = ::GetTempPathA(MAX_PATH - 32, path);
        if (length > 0 && length < MAX_PATH - 32)
        {
            lstrcatA(path, "planted-library-loaded.txt");
            HANDLE file =
                ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE)
                ::CloseHandle(file);
        }
    }
    return TRUE;
}
