/*
 * Turns Windows error codes into text and shows them in a message box. ReportSystemError formats,
 * shows and then returns the same code, so a caller can report and return in one statement.
 */
#include "app/ErrorReport.h"
#include "cls/ClsString.h"

void ReportError(HWND owner, LPCSTR text)
{
    ::MessageBoxA(owner, text, "Error", MB_OK | MB_ICONERROR);
}

void FormatSystemErrorText(DWORD code, char* buffer, size_t size)
{
    char* message = nullptr;
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, reinterpret_cast<LPSTR>(&message), 0, nullptr);
    if (length != 0 && message != nullptr)
    {
        // System messages end in CR LF; cutting at the first CR also reduces a longer message to
        // its first line.
        char* cr = std::strchr(message, '\r');
        if (cr != nullptr)
            *cr = '\0';
        CopyString(buffer, size, message);
    }
    else
    {
        // The number in brackets is the low word: 0x80070005 gives "Unknown error code 80070005
        // (5)".
        FormatString(buffer, size, "Unknown error code %08lx (%d)", static_cast<unsigned long>(code),
                     static_cast<int>(code & 0xFFFF));
    }
    if (message != nullptr)
        ::LocalFree(message);
}

DWORD ReportSystemError(HWND owner, DWORD code)
{
    char text[1024];
    FormatSystemErrorText(code, text, sizeof(text));
    ReportError(owner, text);
    return code;
}
