/*
 * Gives tests the message text of a system error code, once through the program's own formatter
 * with its limited buffer and once in full from the system.
 */
#include "tests/support/TestSupport.h"
#include "common/ErrorReport.h"

namespace testing_support
{
std::string SystemText(DWORD code)
{
    // As large as the buffer of the program's own report.
    char text[1024];
    FormatSystemErrorText(code, text, sizeof(text));
    return text;
}

std::string WholeSystemText(DWORD code)
{
    // FormatMessage allocates this buffer, so it is released with LocalFree; it stays null for a
    // code without a text, which gives an empty string.
    char* text = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result = text != nullptr ? text : "";
    if (text != nullptr)
        ::LocalFree(text);
    return result;
}
} // namespace testing_support
