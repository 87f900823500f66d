// Helpers shared by the benchmarks: clocks, medians, child processes, output.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace bench
{
double NowSeconds();
double Median(std::vector<double> values);
// Prints "bench <name>: <value> <unit>".
void Report(const char* name, double value, const char* unit);

// A started process; killed if still running when the object goes.
class Process
{
public:
    ~Process();
    // The child inherits this process's environment (set variables beforehand).
    bool Start(const std::string& program, const std::string& arguments);
    bool WaitExit(DWORD timeoutMs);
    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }
    // The first visible top-level window of the process of that class, or null.
    HWND VisibleWindow(const char* className) const;
    void Kill();

private:
    PROCESS_INFORMATION m_info = {};
};

// The folder of the running benchmark, with a trailing backslash.
std::string ProgramFolder();
// A fresh folder below the temporary folder.
std::string MakeTempFolder(const char* prefix);
void DeleteTree(const std::string& path);
} // namespace bench
