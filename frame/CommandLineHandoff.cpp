#include "frame/CommandLineHandoff.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "cls/ClsApp.h"
#include "cls/ClsString.h"
#include "common/FaultInjection.h"
#include <cstring>
#include <vector>

namespace
{
const int kHandoffReads = 3;
const DWORD kHandoffRetryMs = 100;

void ClaimName(DWORD sender, char* name, size_t size)
{
    FormatString(name, size, "Velmora.Quillet.HandedOverLine.%lu", static_cast<unsigned long>(sender));
}

// True for the one caller, sender or instance, that takes the claim.
bool TakeClaim(HANDLE claim)
{
    return claim != nullptr && ::WaitForSingleObject(claim, 0) == WAIT_OBJECT_0;
}

// LastCmdLine when it is exactly length characters long. The buffer has room for one
// more character and the NUL, so a longer value does not fit and is not read.
bool ReadStoredLine(HKEY key, size_t length, std::string& line)
{
    std::vector<char> buffer(length + 2, '\0');
    DWORD size = static_cast<DWORD>(buffer.size());
    if (Seam::RegQueryValueExA(key, kLastCmdLineValue, nullptr, nullptr,
                               reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return false;
    buffer[size < buffer.size() ? size : buffer.size() - 1] = '\0';
    if (std::strlen(buffer.data()) != length)
        return false;
    line.assign(buffer.data(), length);
    return true;
}

// A start that took its line back also removes it from the registry, so that an
// instance of an older version, which knows no claim, finds nothing to act on when
// the message reaches it late.
void WithdrawStoredLine()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    ::RegDeleteValueA(key, kLastCmdLineValue);
    ::RegCloseKey(key);
}
} // namespace

LONG StoreCommandLine(const std::string& commandLine)
{
    HKEY key = nullptr;
    LONG result = Seam::RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, nullptr, 0, KEY_SET_VALUE,
                                        nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = Seam::RegSetValueExA(key, kLastCmdLineValue, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(commandLine.c_str()),
                                  static_cast<DWORD>(commandLine.size() + 1));
    ::RegCloseKey(key);
    return result;
}

HandoffOutcome HandCommandLineOver(const std::string& commandLine, UINT timeoutMs)
{
    LONG stored = StoreCommandLine(commandLine);
    HWND running = ::FindWindowA(ClsApp::kWindowClass, nullptr);
    if (running == nullptr)
        return {HandoffResult::NoInstance, 0};
    if (stored != ERROR_SUCCESS)
        return {HandoffResult::NotStored, static_cast<DWORD>(stored)};

    const DWORD self = ::GetCurrentProcessId();
    char name[64];
    ClaimName(self, name, sizeof(name));
    ::SetLastError(ERROR_SUCCESS);
    HANDLE claim = ::CreateSemaphoreA(nullptr, 1, 1, name);
    if (claim == nullptr || ::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        DWORD error = claim == nullptr ? ::GetLastError() : static_cast<DWORD>(ERROR_ALREADY_EXISTS);
        if (claim != nullptr)
            ::CloseHandle(claim);
        return {HandoffResult::NotStored, error};
    }

    DWORD_PTR answer = 0;
    LRESULT sent = Seam::SendMessageTimeoutA(running, WM_COMMANDLINE_HANDOFF, self,
                                             static_cast<LPARAM>(commandLine.size()),
                                             SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs, &answer);
    const DWORD sendError = sent != 0 ? 0 : ::GetLastError();
    HandoffOutcome outcome{HandoffResult::TakenOver, 0};
    // An instance that answered 1 has the line; one that took the claim has it too,
    // even when its answer did not come back in time.
    if ((sent == 0 || answer != 1) && TakeClaim(claim))
    {
        if (sent != 0)
            outcome = {HandoffResult::Refused, 0};
        else
        {
            WithdrawStoredLine();
            outcome = ::IsWindow(running) ? HandoffOutcome{HandoffResult::NoAnswer, sendError}
                                          : HandoffOutcome{HandoffResult::NoInstance, 0};
        }
    }
    ::CloseHandle(claim);
    return outcome;
}

bool TakeHandedOverCommandLine(WPARAM sender, LPARAM storedLength, std::string& commandLine)
{
    commandLine.clear();
    if (storedLength < 0 || storedLength > kMaxHandedOverLength)
        return false;
    const size_t length = static_cast<size_t>(storedLength);
    bool read = false;
    HKEY key = nullptr;
    if (Seam::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS)
    {
        // The sender wrote the value before it sent; a start at nearly the same moment
        // may have overwritten it, so the length is checked and the value read again.
        for (int attempt = 0; attempt < kHandoffReads && !read; ++attempt)
        {
            if (attempt > 0)
                ::Sleep(kHandoffRetryMs);
            read = ReadStoredLine(key, length, commandLine);
        }
        ::RegCloseKey(key);
    }
    // Another start's line is left to that start's own message. An empty line loses
    // nothing: that start only wants the window in front.
    if (!read)
    {
        commandLine.clear();
        if (length > 0)
            return false;
    }
    if (sender == 0)
        return true; // an older start, which offers no claim
    char name[64];
    ClaimName(static_cast<DWORD>(sender), name, sizeof(name));
    HANDLE claim = ::OpenSemaphoreA(SYNCHRONIZE, FALSE, name);
    bool taken = TakeClaim(claim);
    if (claim != nullptr)
        ::CloseHandle(claim);
    return taken;
}
