// ClsEvent: a Win32 event object, owned by the wrapper and closed with it.
#pragma once
#include <windows.h>

class ClsEvent
{
  public:
    ClsEvent() = default;
    ~ClsEvent();
    ClsEvent(const ClsEvent&) = delete;
    ClsEvent& operator=(const ClsEvent&) = delete;

    // An unnamed event; false when the system refuses one.
    bool Create(bool manualReset, bool signalled);
    bool IsCreated() const { return m_handle != nullptr; }
    bool Set() const { return ::SetEvent(m_handle) != FALSE; }
    bool Reset() const { return ::ResetEvent(m_handle) != FALSE; }
    HANDLE GetHandle() const { return m_handle; }

  private:
    HANDLE m_handle = nullptr;
};
