/*
 * Turns Windows error codes into text and shows them in a message box; ReportSystemError gets its
 * text from FormatSystemErrorText, which falls back to the number when GetSystemErrorText finds no
 * message.
 */
#include "common/ErrorReport.h"
#include "common/BoundedString.h"

void ReportError(HWND owner, LPCSTR text)
{
    ::MessageBoxA(owner, text, "Error", MB_OK | MB_ICONERROR);
}

bool GetSystemErrorText(DWORD code, char* buffer, size_t size)
{
    char* message = nullptr;
    // The system allocates the message, hence the LocalFree below; inserts stay unexpanded because
    // no arguments are passed.
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, reinterpret_cast<LPSTR>(&message), 0, nullptr);
    bool found = length != 0 && message != nullptr;
    if (found)
        CopyString(buffer, size, message);
    if (message != nullptr)
        ::LocalFree(message);
    return found;
}

void FormatSystemErrorText(DWORD code, char* buffer, size_t size)
{
    if (GetSystemErrorText(code, buffer, size))
    {
        // Keeps only the first line, dropping the line break that usually ends system messages.
        char* cr = std::strchr(buffer, '\r');
        if (cr != nullptr)
            *cr = '\0';
    }
    else
    {
        // The decimal shows the low 16 bits only: 0x80070005 gives "80070005 (5)".
        FormatString(buffer, size, "Unknown error code %08lx (%d)", static_cast<unsigned long>(code),
                     static_cast<int>(code & 0xFFFF));
    }
}

DWORD ReportSystemError(HWND owner, DWORD code)
{
    char text[1024];
    FormatSystemErrorText(code, text, sizeof(text));
    ReportError(owner, text);
    return code;
}
