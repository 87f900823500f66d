// A program someone else left in the temporary folder under the mail tool's name.
// If it is ever started, it leaves the file named by QUILLET_PLANTED_MARKER.
#include <windows.h>

int main()
{
    char marker[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableA("QUILLET_PLANTED_MARKER", marker, sizeof(marker));
    if (length == 0 || length >= sizeof(marker))
        return 1;
    HANDLE file = ::CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    return 0;
}
