// A mail client for the tests, registered as the default one in the test prefix: the
// system's Simple MAPI hands it MAPISendMail. It appends what it receives to the file
// named by QUILLET_TEST_MAIL_RECORD, one block per message, and, when
// QUILLET_TEST_MAIL_HOLD names an event, keeps the sender waiting until it is set,
// so that a test can use the command again while the first tool still runs.
#include <windows.h>
#include <mapi.h>
#include <string>

namespace
{
std::string Environment(const char* name)
{
    char value[1024];
    DWORD length = ::GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

void Append(const std::string& path, const std::string& text)
{
    // Several senders may write at once: retry while another holds the file.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE)
        {
            DWORD written = 0;
            ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            ::CloseHandle(file);
            return;
        }
        ::Sleep(25);
    }
}

std::string Text(const char* text)
{
    return text != nullptr ? text : "(null)";
}
} // namespace

extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG)
{
    std::string record = "message\n";
    char program[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, program, sizeof(program));
    record += "program=" + std::string(program) + "\n";
    record += "flags=" + std::to_string(flags) + "\n";
    record += "subject=" + Text(message->lpszSubject) + "\n";
    record += "recipients=" + std::to_string(message->nRecipCount) + "\n";
    for (ULONG i = 0; i < message->nFileCount; ++i)
        record += "attachment=" + Text(message->lpFiles[i].lpszPathName) + "|" +
                  Text(message->lpFiles[i].lpszFileName) + "\n";
    record += "end\n";
    Append(Environment("QUILLET_TEST_MAIL_RECORD"), record);

    std::string hold = Environment("QUILLET_TEST_MAIL_HOLD");
    if (!hold.empty())
    {
        HANDLE event = ::OpenEventA(SYNCHRONIZE, FALSE, hold.c_str());
        if (event != nullptr)
        {
            ::WaitForSingleObject(event, 60000);
            ::CloseHandle(event);
        }
    }
    return SUCCESS_SUCCESS;
}
