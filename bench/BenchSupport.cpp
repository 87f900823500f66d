#include "bench/BenchSupport.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench
{
double NowSeconds()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Report(const char* name, double value, const char* unit)
{
    std::printf("bench %s: %.4g %s\n", name, value, unit);
    std::fflush(stdout);
}

std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    char* slash = std::strrchr(path, '\\');
    if (slash != nullptr)
        slash[1] = '\0';
    return path;
}

std::string MakeTempFolder(const char* prefix)
{
    char temp[MAX_PATH] = "";
    ::GetTempPathA(sizeof(temp), temp);
    for (unsigned attempt = 0;; ++attempt)
    {
        char name[MAX_PATH];
        std::snprintf(name, sizeof(name), "%s%s-%lu-%u", temp, prefix, ::GetCurrentProcessId(), attempt);
        if (::CreateDirectoryA(name, nullptr))
            return name;
    }
}

void DeleteTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                DeleteTree(child);
            else
                ::DeleteFileA(child.c_str());
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(path.c_str());
}

Process::~Process()
{
    Kill();
}

bool Process::Start(const std::string& program, const std::string& arguments)
{
    std::string path = program.find('\\') == std::string::npos ? ProgramFolder() + program : program;
    std::string line = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
    std::vector<char> mutableLine(line.begin(), line.end());
    mutableLine.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    return ::CreateProcessA(path.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, &startup, &m_info) != FALSE;
}

bool Process::WaitExit(DWORD timeoutMs)
{
    return m_info.hProcess == nullptr || ::WaitForSingleObject(m_info.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

namespace
{
struct Search
{
    DWORD process;
    const char* className;
    HWND found;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    char name[64] = "";
    ::GetClassNameA(window, name, sizeof(name));
    if (process == search->process && std::strcmp(name, search->className) == 0 && ::IsWindowVisible(window))
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND Process::VisibleWindow(const char* className) const
{
    Search search = {m_info.dwProcessId, className, nullptr};
    ::EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Process::Kill()
{
    if (m_info.hProcess == nullptr)
        return;
    if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT)
    {
        ::TerminateProcess(m_info.hProcess, 999);
        ::WaitForSingleObject(m_info.hProcess, 5000);
    }
    ::CloseHandle(m_info.hProcess);
    ::CloseHandle(m_info.hThread);
    m_info = {};
}
} // namespace bench
