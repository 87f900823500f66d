// Serialises the command-line hand-off between processes that start at the same
// moment (Explorer starts one process per file when several are opened at once).
// A start holds the lock while it writes LastCmdLine and sends it (not while it asks
// the user what to do with a line the instance did not take); a start that becomes
// the running instance holds it until its main window exists and takes messages, so
// the starts waiting behind it find that window and are answered.
#pragma once
#include <windows.h>

class CHandoffLock
{
  public:
    static constexpr const char* kMutexName = "Velmora.Quillet.CommandLineHandoff";

    CHandoffLock() = default;
    ~CHandoffLock() { Release(); }
    CHandoffLock(const CHandoffLock&) = delete;
    CHandoffLock& operator=(const CHandoffLock&) = delete;

    // Waits at most timeoutMs for the lock. False when it could not be had in time;
    // the start then goes on unserialised rather than hang.
    bool Acquire(DWORD timeoutMs);
    void Release();
    bool IsHeld() const { return m_held; }

  private:
    HANDLE m_mutex = nullptr;
    bool m_held = false;
};
