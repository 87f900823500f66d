/*
 * Starts programs for tests and watches them until they end. A ChildProcess owns the process and
 * thread handles in m_info, and a null hProcess means there is none. Waiting pumps the calling
 * thread's messages, and destroying or restarting the object ends a process that still runs.
 */
#include "tests/support/TestSupport.h"

namespace testing_support
{
std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    char* slash = std::strrchr(path, '\\');
    // Cuts after the last backslash and keeps it, so a file name can be appended directly.
    if (slash != nullptr)
        slash[1] = '\0';
    return path;
}

ChildProcess::~ChildProcess()
{
    Kill();
}

// Empties the source, so that its destructor neither kills the process nor closes the handles.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept : m_info(other.m_info)
{
    other.m_info = {};
}

bool ChildProcess::Start(const std::string& program, const std::string& arguments,
                         const std::vector<std::string>& environment)
{
    Kill();
    // A bare name is looked up beside the test program; one with a backslash is used as given.
    std::string path = program.find('\\') == std::string::npos ? ProgramFolder() + program : program;
    std::string commandLine = "\"" + path + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;

    // The child's environment: ours, with the given NAME=value pairs replacing or
    // adding variables.
    std::vector<char> block;
    LPCH current = ::GetEnvironmentStringsA();
    // The block is a run of terminated strings that ends with an empty one.
    for (const char* entry = current; *entry != '\0'; entry += std::strlen(entry) + 1)
    {
        std::string text = entry;
        bool replaced = false;
        for (const std::string& extra : environment)
        {
            // Compares names without regard to case and including the equals sign: "PATH=x"
            // replaces "Path=..." but leaves "PATHEXT=..." alone.
            size_t equals = extra.find('=');
            if (text.size() > equals &&
                lstrcmpiA(text.substr(0, equals + 1).c_str(), extra.substr(0, equals + 1).c_str()) == 0)
                replaced = true;
        }
        if (!replaced)
            block.insert(block.end(), text.c_str(), text.c_str() + text.size() + 1);
    }
    ::FreeEnvironmentStringsA(current);
    for (const std::string& extra : environment)
        block.insert(block.end(), extra.c_str(), extra.c_str() + extra.size() + 1);
    // The extra terminator closes the block.
    block.push_back('\0');

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    // CreateProcess takes a writable command line, hence the copy.
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    return ::CreateProcessA(path.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0,
                            environment.empty() ? nullptr : block.data(), nullptr, &startup,
                            &m_info) != FALSE;
}

bool ChildProcess::WaitExit(DWORD timeoutMs)
{
    if (m_info.hProcess == nullptr)
        return true;
    // Keep this thread's windows answering while waiting: the child may send to them.
    return PumpUntilSignalled(m_info.hProcess, timeoutMs);
}

bool ChildProcess::Running() const
{
    return m_info.hProcess != nullptr && ::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

// STILL_ACTIVE is returned while the process runs and also when none was started.
DWORD ChildProcess::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    if (m_info.hProcess != nullptr)
        ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

HWND ChildProcess::VisibleWindow(const char* className) const
{
    if (m_info.hProcess == nullptr)
        return nullptr;
    for (HWND window : TopLevelWindows(m_info.dwProcessId, className))
        if (::IsWindowVisible(window))
            return window;
    return nullptr;
}

HWND ChildProcess::WaitForWindow(const char* className, DWORD timeoutMs)
{
    HWND found = nullptr;
    // Also stops when the child exits, so that a failed start does not use up the whole timeout;
    // the result is then null.
    PumpUntil([&] { return (found = VisibleWindow(className)) != nullptr || !Running(); }, timeoutMs);
    return found;
}

void ChildProcess::Kill()
{
    if (m_info.hProcess != nullptr)
    {
        // TerminateProcess returns before the process is gone, so a wait of up to five seconds
        // follows it.
        if (Running())
        {
            ::TerminateProcess(m_info.hProcess, 999);
            ::WaitForSingleObject(m_info.hProcess, 5000);
        }
        ::CloseHandle(m_info.hProcess);
        ::CloseHandle(m_info.hThread);
    }
    // Cleared handles make a second Kill harmless.
    m_info = {};
}
} // namespace testing_support
