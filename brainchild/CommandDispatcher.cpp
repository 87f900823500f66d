/*
 * Keeps handlers in a vector indexed by command number, grown on demand up to 65536 slots. Gaps
 * hold empty functions, which Handles reports as absent, so Execute asks it before calling.
 */
#include "brainchild/CommandDispatcher.h"

void CommandDispatcher::Register(int command, Handler handler)
{
    if (command < 0 || command > 0xFFFF)
        return;
    if (m_handlers.size() <= static_cast<size_t>(command))
        m_handlers.resize(static_cast<size_t>(command) + 1);
    m_handlers[static_cast<size_t>(command)] = std::move(handler);
}

bool CommandDispatcher::Handles(int command) const
{
    return command >= 0 && static_cast<size_t>(command) < m_handlers.size() &&
           static_cast<bool>(m_handlers[static_cast<size_t>(command)]);
}

bool CommandDispatcher::Execute(int command) const
{
    return Handles(command) && m_handlers[static_cast<size_t>(command)]();
}
