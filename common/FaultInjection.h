// A seam for fault-injection tests. The file, registry and message calls of the
// operations that must never lose anything (deleting logs, handing a command line
// over, the folder search, following a live file) go through the wrappers below. A
// test arms the seam so that the Nth wrapped call from then on fails with an error of
// its choice, runs the operation, and repeats for N = 1, 2, ... until an operation
// completes without reaching the Nth call; each run must lose nothing, touch nothing
// outside its folder and tell the user.
//
// Unarmed, a wrapper costs one atomic load before the system call. Each
// module (program, library, test program) has a seam of its own.
#pragma once
#include <windows.h>
#include <atomic>

class FaultInjection
{
  public:
    // From the nth wrapped call on (counted from 1), count calls fail with error;
    // count 0 means every call from the nth on (a share that has died).
    static void FailCall(long n, DWORD error, long count = 1)
    {
        State& state = Get();
        state.armed.store(false);
        state.calls.store(0);
        state.failed.store(0);
        state.first = n;
        state.count = count;
        state.error = error;
        state.armed.store(n > 0);
    }
    static void Disarm() { Get().armed.store(false); }
    // Wrapped calls since the seam was armed, and how many of them were made to fail.
    static long Calls() { return Get().calls.load(); }
    static long Failed() { return Get().failed.load(); }

    // True when this call is to fail; the thread's last error is then set.
    static bool Fails()
    {
        State& state = Get();
        if (!state.armed.load(std::memory_order_acquire))
            return false;
        long call = ++state.calls;
        if (call < state.first || (state.count > 0 && call >= state.first + state.count))
            return false;
        ++state.failed;
        ::SetLastError(state.error);
        return true;
    }
    static DWORD Error() { return Get().error; }

  private:
    struct State
    {
        std::atomic<bool> armed{false};
        std::atomic<long> calls{0};
        std::atomic<long> failed{0};
        long first = 0;
        long count = 1;
        DWORD error = ERROR_ACCESS_DENIED;
    };
    static State& Get()
    {
        static State state;
        return state;
    }
};

// The wrapped calls: the system's own, unless the seam makes this one fail the way
// the system reports that failure.
namespace Seam
{
inline HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found)
{
    return FaultInjection::Fails() ? INVALID_HANDLE_VALUE : ::FindFirstFileA(pattern, found);
}
inline HANDLE FindFirstFileExA(LPCSTR pattern, FINDEX_INFO_LEVELS level, LPVOID found,
                               FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags)
{
    return FaultInjection::Fails() ? INVALID_HANDLE_VALUE
                                   : ::FindFirstFileExA(pattern, level, found, search, filter, flags);
}
inline BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA found)
{
    return FaultInjection::Fails() ? FALSE : ::FindNextFileA(search, found);
}
inline BOOL DeleteFileA(LPCSTR path)
{
    return FaultInjection::Fails() ? FALSE : ::DeleteFileA(path);
}
inline HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile)
{
    return FaultInjection::Fails()
               ? INVALID_HANDLE_VALUE
               : ::CreateFileA(path, access, share, security, disposition, flags, templateFile);
}
inline BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (FaultInjection::Fails())
    {
        if (read != nullptr)
            *read = 0;
        return FALSE;
    }
    return ::ReadFile(file, buffer, size, read, overlapped);
}
inline BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (FaultInjection::Fails())
    {
        if (written != nullptr)
            *written = 0;
        return FALSE;
    }
    return ::WriteFile(file, buffer, size, written, overlapped);
}
inline DWORD GetFileAttributesA(LPCSTR path)
{
    return FaultInjection::Fails() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
}
inline BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    return FaultInjection::Fails() ? FALSE : ::GetFileAttributesExA(path, level, information);
}
inline BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size)
{
    return FaultInjection::Fails() ? FALSE : ::GetFileSizeEx(file, size);
}
inline BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information)
{
    return FaultInjection::Fails() ? FALSE : ::GetFileInformationByHandle(file, information);
}
inline LONG RegOpenKeyExA(HKEY parent, LPCSTR name, DWORD options, REGSAM access, PHKEY key)
{
    return FaultInjection::Fails() ? static_cast<LONG>(FaultInjection::Error())
                                   : ::RegOpenKeyExA(parent, name, options, access, key);
}
inline LONG RegCreateKeyExA(HKEY parent, LPCSTR name, DWORD reserved, LPSTR className, DWORD options,
                            REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition)
{
    return FaultInjection::Fails() ? static_cast<LONG>(FaultInjection::Error())
                                   : ::RegCreateKeyExA(parent, name, reserved, className, options, access,
                                                       security, key, disposition);
}
inline LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    return FaultInjection::Fails() ? static_cast<LONG>(FaultInjection::Error())
                                   : ::RegSetValueExA(key, name, reserved, type, data, size);
}
inline LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    return FaultInjection::Fails() ? static_cast<LONG>(FaultInjection::Error())
                                   : ::RegQueryValueExA(key, name, reserved, type, data, size);
}
inline LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                   UINT timeoutMs, PDWORD_PTR result)
{
    return FaultInjection::Fails()
               ? 0
               : ::SendMessageTimeoutA(window, message, wParam, lParam, flags, timeoutMs, result);
}
inline BOOL GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass, LPVOID information,
                                         DWORD size)
{
    return FaultInjection::Fails() ? FALSE
                                   : ::GetFileInformationByHandleEx(file, infoClass, information, size);
}
inline BOOL GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER availableToCaller, PULARGE_INTEGER total,
                                PULARGE_INTEGER free)
{
    return FaultInjection::Fails() ? FALSE : ::GetDiskFreeSpaceExA(folder, availableToCaller, total, free);
}
inline UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name)
{
    return FaultInjection::Fails() ? 0 : ::GetTempFileNameA(folder, prefix, unique, name);
}
inline BOOL CancelSynchronousIo(HANDLE thread)
{
    return FaultInjection::Fails() ? FALSE : ::CancelSynchronousIo(thread);
}
} // namespace Seam
