// ClsCriticalSection: a critical section with a scoped lock that leaves it on every
// way out of the scope.
#pragma once
#include <windows.h>

class ClsCriticalSection
{
  public:
    ClsCriticalSection() { ::InitializeCriticalSection(&m_section); }
    ~ClsCriticalSection() { ::DeleteCriticalSection(&m_section); }
    ClsCriticalSection(const ClsCriticalSection&) = delete;
    ClsCriticalSection& operator=(const ClsCriticalSection&) = delete;

    void Enter() { ::EnterCriticalSection(&m_section); }
    void Leave() { ::LeaveCriticalSection(&m_section); }

  private:
    CRITICAL_SECTION m_section;
};

class ClsLock
{
  public:
    explicit ClsLock(ClsCriticalSection& section) : m_section(section) { m_section.Enter(); }
    ~ClsLock() { m_section.Leave(); }
    ClsLock(const ClsLock&) = delete;
    ClsLock& operator=(const ClsLock&) = delete;

  private:
    ClsCriticalSection& m_section;
};
