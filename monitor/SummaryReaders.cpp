/*
 * Hands queued file names to two reader threads that fill one slot per file. Begin opens a list,
 * Add appends a slot and wakes a reader, and ReaderLoop takes slots in order under m_lock but
 * reads the file with the lock released. The ready flag, stored last, publishes the finished
 * summary to the caller.
 */
#include "monitor/SummaryReaders.h"

CSummaryReaders::~CSummaryReaders()
{
    Stop();
}

void CSummaryReaders::Stop()
{
    Cancel();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
    {
        if (thread.joinable())
            thread.join();
    }
    // Reset after the joins, or threads started by a later Begin would return at once.
    m_quit = false;
}

void CSummaryReaders::Begin()
{
    Cancel();
    std::lock_guard<std::mutex> hold(m_lock);
    m_active = true;
    for (std::thread& thread : m_threads)
    {
        if (!thread.joinable())
            thread = std::thread(&CSummaryReaders::ReaderLoop, this);
    }
}

void CSummaryReaders::Add(const std::string* name, void* owner)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_slots.emplace_back();
        m_slots.back().name = name;
        m_slots.back().owner = owner;
    }
    m_wake.notify_one();
}

void CSummaryReaders::Cancel()
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_active = false;
    // A reader uses its slot with the lock released, so the slots may go only when m_reading is
    // zero.
    m_idle.wait(hold, [this] { return m_reading == 0; });
    m_slots.clear();
    m_next = 0;
}

void CSummaryReaders::ReaderLoop()
{
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;)
    {
        m_wake.wait(hold, [this] { return m_quit || (m_active && m_next < m_slots.size()); });
        if (m_quit)
            return;
        Slot& slot = m_slots[m_next++];
        ++m_reading;
        hold.unlock();
        try
        {
            slot.summary = m_read(*slot.name);
        }
        catch (...)
        {
            slot.summary = LogSummary(); // out of memory for a huge first line: no summary
        }
        slot.ready.store(true, std::memory_order_release);
        hold.lock();
        if (--m_reading == 0)
            m_idle.notify_all();
    }
}
