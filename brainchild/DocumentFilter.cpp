#include "brainchild/DocumentFilter.h"
#include "brainchild/TextDocument.h"
#include <algorithm>

DocumentFilter::DocumentFilter(std::unique_ptr<FilterRules> rules) : m_rules(std::move(rules)) {}

DocumentFilter::~DocumentFilter()
{
    Stop();
}

void DocumentFilter::Stop()
{
    if (m_thread != nullptr)
    {
        m_stop.store(true, std::memory_order_release);
        ::SetEvent(m_wake);
        // The worker looks at the flag between pieces: a few milliseconds at most.
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (m_wake != nullptr)
        ::CloseHandle(m_wake);
    if (m_built != nullptr)
        ::CloseHandle(m_built);
    m_wake = m_built = nullptr;
}

bool DocumentFilter::Start(const TextDocument& document)
{
    Stop();
    if (!document.DuplicateReader(&m_reader))
        return false;
    m_builder.reset(new FilterBuilder(*m_rules, m_index, *this));
    m_target.store(document.TextBytes(), std::memory_order_release);
    m_stop.store(false, std::memory_order_release);
    m_failed.store(false, std::memory_order_release);
    m_wake = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_built = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_thread = m_wake != nullptr && m_built != nullptr
                   ? ::CreateThread(nullptr, 0, WorkerEntry, this, 0, nullptr)
                   : nullptr;
    if (m_thread == nullptr)
    {
        // No thread to be had: filter here, late rather than never.
        FilterHere();
    }
    return true;
}

void DocumentFilter::FilterHere()
{
    try
    {
        while (FilterPiece())
        {
        }
    }
    catch (...)
    {
        m_failed.store(true, std::memory_order_release);
    }
}

void DocumentFilter::MoreText(uint64_t size)
{
    if (size <= m_target.load(std::memory_order_acquire))
        return;
    m_target.store(size, std::memory_order_release);
    if (m_failed.load(std::memory_order_acquire))
        return;
    if (m_thread == nullptr)
    {
        FilterHere();
        return;
    }
    ::SetEvent(m_wake);
}

bool DocumentFilter::Building() const
{
    if (m_failed.load(std::memory_order_acquire))
        return false;
    return m_settled.load(std::memory_order_acquire) != m_target.load(std::memory_order_acquire);
}

void DocumentFilter::WaitUntilBuilt()
{
    // The worker sets the event each time it has caught up; the text may have grown since.
    while (m_thread != nullptr && Building())
        ::WaitForSingleObject(m_built, 20);
}

int DocumentFilter::Percent() const
{
    const uint64_t target = m_target.load(std::memory_order_acquire);
    const uint64_t done = m_done.load(std::memory_order_acquire);
    if (target == 0 || done >= target)
        return 100;
    return static_cast<int>(done * 100 / target);
}

uint64_t DocumentFilter::JudgedLines()
{
    LockShared();
    const uint64_t lines = m_index.LineCount();
    UnlockShared();
    return lines;
}

void DocumentFilter::Reveal(uint64_t first, uint64_t end)
{
    Lock();
    m_index.Show(first, end);
    Unlock();
    m_generation.fetch_add(1, std::memory_order_acq_rel);
}

DWORD WINAPI DocumentFilter::WorkerEntry(void* self)
{
    static_cast<DocumentFilter*>(self)->Work();
    return 0;
}

void DocumentFilter::Work()
{
    try
    {
        while (!m_stop.load(std::memory_order_acquire))
        {
            if (FilterPiece())
                continue;
            ::SetEvent(m_built);
            ::WaitForSingleObject(m_wake, INFINITE);
        }
    }
    catch (...)
    {
        // Out of memory for the index: the view shows the lines filtered so far, and
        // nobody waits for more.
        m_failed.store(true, std::memory_order_release);
    }
    ::SetEvent(m_built);
}

bool DocumentFilter::FilterPiece()
{
    const uint64_t target = m_target.load(std::memory_order_acquire);
    const uint64_t next = m_builder->NextOffset();
    if (m_fedToEnd == target || (next >= target && target != 0) || (target == 0 && m_fedToEnd == 0))
    {
        m_done.store(target, std::memory_order_release);
        m_settled.store(target, std::memory_order_release);
        return false;
    }
    if (m_buffer == nullptr)
    {
        m_bufferSize = kPiece;
        m_buffer.reset(new char[m_bufferSize]);
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(m_bufferSize, target - next));
    const size_t read = want > 0 ? m_reader.ReadAt(next, m_buffer.get(), want) : 0;
    // Fewer bytes than the text had: it was cut short, and the view reloads it.
    const bool atEnd = read < want || next + read >= target;
    const size_t taken = m_builder->Feed(m_buffer.get(), read, atEnd);
    if (atEnd)
        m_fedToEnd = target;
    else if (taken == 0 && m_bufferSize < FilterBuilder::kLongestLine + 1)
    {
        // A line longer than the buffer: read it again whole.
        m_bufferSize = std::min<size_t>(m_bufferSize * 2, FilterBuilder::kLongestLine + 1);
        m_buffer.reset(new char[m_bufferSize]);
    }
    m_done.store(std::min(target, m_builder->NextOffset()), std::memory_order_release);
    m_limitHits.store(m_builder->LimitHits(), std::memory_order_release);
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    return true;
}
