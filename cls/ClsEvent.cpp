/*
 * Holds at most one event: Create makes it and the destructor closes it.
 */
#include "cls/ClsEvent.h"

ClsEvent::~ClsEvent()
{
    if (m_handle != nullptr)
        ::CloseHandle(m_handle);
}

bool ClsEvent::Create(bool manualReset, bool signalled)
{
    // A repeated call keeps the existing event, whatever the new arguments.
    if (m_handle != nullptr)
        return true;
    m_handle = ::CreateEventA(nullptr, manualReset ? TRUE : FALSE, signalled ? TRUE : FALSE, nullptr);
    return m_handle != nullptr;
}
