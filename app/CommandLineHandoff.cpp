/*
 * Passes a command line from one process to another through a registry value, with a window
 * message that carries only its length. The sender has to call StoreCommandLine before
 * HandCommandLineOver, because the receiver fetches the text from the registry.
 */
#include "app/CommandLineHandoff.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "cls/ClsApp.h"
#include "cls/ClsRegKey.h"
#include <cstring>
#include <vector>

namespace
{
const DWORD kHandoffBufferSize = 10000;
const int kHandoffReads = 3;
const DWORD kHandoffRetryMs = 100;
} // namespace

void StoreCommandLine(const char* commandLine)
{
    ClsRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_ALL_ACCESS) == ERROR_SUCCESS)
        key.SetString(kLastCmdLineValue, commandLine, true);
}

bool HandCommandLineOver(const char* commandLine)
{
    HWND running = ::FindWindowA(ClsApp::kWindowClass, nullptr);
    if (running == nullptr)
        return false;
    LRESULT answer =
        ::SendMessageA(running, WM_COMMANDLINE_HANDOFF, 0, static_cast<LPARAM>(std::strlen(commandLine)));
    // SendMessage blocks until the other window answers; the 0 of a failed send counts as not
    // taken.
    return answer == 1;
}

std::string ReadHandedOverCommandLine(LPARAM storedLength)
{
    std::vector<char> buffer(kHandoffBufferSize, '\0');
    ClsRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ) != ERROR_SUCCESS)
        return std::string();
    // The sender wrote the value before it sent; a start at nearly the same moment
    // may have overwritten it, so the length is checked and the value read again.
    for (int read = 0; read < kHandoffReads; ++read)
    {
        DWORD size = kHandoffBufferSize;
        // A value larger than the buffer fails as well and counts as empty text.
        if (::RegQueryValueExA(key.GetHandle(), kLastCmdLineValue, nullptr, nullptr,
                               reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
            buffer[0] = '\0';
        // Registry strings may lack a terminator, so this keeps strlen inside the buffer.
        buffer[kHandoffBufferSize - 1] = '\0';
        if (static_cast<LPARAM>(std::strlen(buffer.data())) == storedLength)
            break;
        ::Sleep(kHandoffRetryMs);
    }
    // After three mismatches the last text read is returned all the same.
    return std::string(buffer.data());
}
