// log_writer.exe: a second process that does to a log file what the program that
// writes logs does, while the editor control of the test shows the file. Each
// run does one thing and exits with 0, or with the system's error code:
//   log_writer append <path> <count> <first>   appends lines "line <first>" ...
//   log_writer truncate <path> <size>          cuts the file to size bytes
//   log_writer rename <from> <to>
//   log_writer delete <path>
//   log_writer write <path> <text>             appends text, with \r, \n and \\ escapes
//   log_writer create <path> <count> <first>   a new file of those lines (rotation)
//   log_writer stream <path> <milliseconds>    appends numbered lines as fast as it
//                                              can for that long, through one handle
// Files are opened the way loggers open them: writing, and sharing only reading.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
HANDLE OpenForWriting(const char* path)
{
    return ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

// Adds text at the end of an existing file, as a log writer does.
DWORD AppendText(const char* path, const std::string& text)
{
    HANDLE file = OpenForWriting(path);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    LARGE_INTEGER zero = {};
    DWORD written = 0;
    DWORD result = 0;
    if (!::SetFilePointerEx(file, zero, nullptr, FILE_END) ||
        !::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        result = ::GetLastError();
    ::CloseHandle(file);
    return result;
}

DWORD Append(const char* path, long count, long first)
{
    std::string text;
    for (long i = 0; i < count; ++i)
        text += "line " + std::to_string(first + i) + "\r\n";
    return AppendText(path, text);
}

DWORD Write(const char* path, const char* escaped)
{
    std::string text;
    for (const char* at = escaped; *at != '\0'; ++at)
    {
        if (*at == '\\' && at[1] != '\0')
        {
            ++at;
            text += *at == 'r' ? '\r' : *at == 'n' ? '\n' : *at;
        }
        else
            text += *at;
    }
    return AppendText(path, text);
}

DWORD Create(const char* path, long count, long first)
{
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::CloseHandle(file);
    return count > 0 ? Append(path, count, first) : 0;
}

DWORD Stream(const char* path, DWORD milliseconds)
{
    HANDLE file = OpenForWriting(path);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    LARGE_INTEGER zero = {};
    ::SetFilePointerEx(file, zero, nullptr, FILE_END);
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    DWORD result = 0;
    long number = 1;
    std::string text;
    while (result == 0 && ::GetTickCount64() < end)
    {
        // Runs of lines of differing lengths, each write cutting a line somewhere.
        text.clear();
        for (int i = 0; i < 200; ++i, ++number)
            text += "streamed line " + std::to_string(number) +
                    std::string(static_cast<size_t>(number % 37), '.') + "\r\n";
        DWORD written = 0;
        const DWORD cut = static_cast<DWORD>(text.size() / 3);
        if (!::WriteFile(file, text.data(), cut, &written, nullptr) ||
            !::WriteFile(file, text.data() + cut, static_cast<DWORD>(text.size()) - cut, &written, nullptr))
            result = ::GetLastError();
    }
    ::CloseHandle(file);
    return result;
}

DWORD Truncate(const char* path, long long size)
{
    HANDLE file = OpenForWriting(path);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    LARGE_INTEGER at = {};
    at.QuadPart = size;
    DWORD result = 0;
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(file))
        result = ::GetLastError();
    ::CloseHandle(file);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return ERROR_INVALID_PARAMETER;
    const char* verb = argv[1];
    const char* path = argv[2];
    if (std::strcmp(verb, "append") == 0 && argc == 5)
        return static_cast<int>(Append(path, std::atol(argv[3]), std::atol(argv[4])));
    if (std::strcmp(verb, "truncate") == 0 && argc == 4)
        return static_cast<int>(Truncate(path, std::atoll(argv[3])));
    if (std::strcmp(verb, "rename") == 0 && argc == 4)
        return ::MoveFileExA(path, argv[3], 0) ? 0 : static_cast<int>(::GetLastError());
    if (std::strcmp(verb, "write") == 0 && argc == 4)
        return static_cast<int>(Write(path, argv[3]));
    if (std::strcmp(verb, "create") == 0 && argc == 5)
        return static_cast<int>(Create(path, std::atol(argv[3]), std::atol(argv[4])));
    if (std::strcmp(verb, "stream") == 0 && argc == 4)
        return static_cast<int>(Stream(path, static_cast<DWORD>(std::atol(argv[3]))));
    if (std::strcmp(verb, "delete") == 0 && argc == 3)
        return ::DeleteFileA(path) ? 0 : static_cast<int>(::GetLastError());
    return ERROR_INVALID_PARAMETER;
}
