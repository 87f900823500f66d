// frame_probe.exe "<program>": starts the installed program, waits until its main
// window shows, closes it as the user does and waits for it to end. Exit code 0
// when the window showed and the program ended with 0; 1 no window, 2 no normal
// end, 3 the program could not be started.
#include <windows.h>
#include <cstdio>
#include <string>

namespace
{
struct Search
{
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindFrame(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    char className[64] = "";
    ::GetClassNameA(window, className, sizeof(className));
    if (process == search->process && ::IsWindowVisible(window) && std::string(className) == "ClsWindowClass")
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "Usage: frame_probe.exe \"<program>\"\n");
        return 3;
    }
    std::string commandLine = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(argv[1], &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
    {
        fprintf(stderr, "cannot start %s: %lu\n", argv[1], ::GetLastError());
        return 3;
    }
    ::CloseHandle(process.hThread);
    // Generous: the 32-bit program starts under emulation.
    Search search = {process.dwProcessId, nullptr};
    for (int waited = 0; waited < 120000 && search.found == nullptr; waited += 100)
    {
        if (::WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0)
            break;
        ::EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&search));
    }
    if (search.found == nullptr)
    {
        fprintf(stderr, "no main window shown\n");
        ::TerminateProcess(process.hProcess, 1);
        ::CloseHandle(process.hProcess);
        return 1;
    }
    char title[256] = "";
    ::GetWindowTextA(search.found, title, sizeof(title));
    printf("main window: \"%s\"\n", title);
    ::PostMessageA(search.found, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    bool ended = ::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
                 ::GetExitCodeProcess(process.hProcess, &exitCode) && exitCode == 0;
    if (!ended)
        ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hProcess);
    return ended ? 0 : 2;
}
