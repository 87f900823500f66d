#include "brainchild/DocumentFilter.h"
#include "brainchild/TextDocument.h"
#include <algorithm>

bool FilterHelperThread::Start()
{
    Stop();
    m_stop.store(false, std::memory_order_release);
    m_go = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_done = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_thread =
        m_go != nullptr && m_done != nullptr ? ::CreateThread(nullptr, 0, Entry, this, 0, nullptr) : nullptr;
    if (m_thread == nullptr)
        Stop();
    return m_thread != nullptr;
}

void FilterHelperThread::Stop()
{
    if (m_thread != nullptr)
    {
        // Its owner never stops it within a job: the helper is waiting for the next.
        m_stop.store(true, std::memory_order_release);
        ::SetEvent(m_go);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (m_go != nullptr)
        ::CloseHandle(m_go);
    if (m_done != nullptr)
        ::CloseHandle(m_done);
    m_go = m_done = nullptr;
}

bool FilterHelperThread::Begin(void (*work)(void*), void* context)
{
    if (m_thread == nullptr)
        return false;
    m_work = work;
    m_context = context;
    return ::SetEvent(m_go) != FALSE;
}

void FilterHelperThread::Join()
{
    // A job is half a piece: milliseconds. The worker waits, never a window's thread.
    ::WaitForSingleObject(m_done, INFINITE);
}

DWORD WINAPI FilterHelperThread::Entry(void* self)
{
    static_cast<FilterHelperThread*>(self)->Run();
    return 0;
}

void FilterHelperThread::Run()
{
    for (;;)
    {
        ::WaitForSingleObject(m_go, INFINITE);
        if (m_stop.load(std::memory_order_acquire))
            return;
        m_work(m_context); // the jobs catch their own failures
        ::SetEvent(m_done);
    }
}

namespace
{
struct ReadJob
{
    const FileReader* reader;
    uint64_t offset;
    char* buffer;
    size_t size;
    size_t read;
};

void RunReadJob(void* context)
{
    ReadJob& job = *static_cast<ReadJob*>(context);
    job.read = job.reader->ReadAt(job.offset, job.buffer, job.size);
}
} // namespace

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
    m_helper.Stop();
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
    // Both cores: a helper with a reader of its own; without one, the worker alone.
    if (document.DuplicateReader(&m_helperReader) && m_helper.Start())
        m_builder->SetHelper(&m_helper, kSplitPiece);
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
        m_helper.Stop();
        m_builder->SetHelper(nullptr, SIZE_MAX);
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
    const size_t read = want > 0 ? ReadPiece(next, m_buffer.get(), want) : 0;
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

size_t DocumentFilter::ReadPiece(uint64_t offset, char* buffer, size_t size)
{
    if (!m_helper.Running() || size < kSplitPiece)
        return m_reader.ReadAt(offset, buffer, size);
    const size_t half = size / 2;
    ReadJob later = {&m_helperReader, offset + half, buffer + half, size - half, 0};
    const bool helped = m_helper.Begin(&RunReadJob, &later);
    const size_t read = m_reader.ReadAt(offset, buffer, half);
    if (helped)
        m_helper.Join();
    else
        RunReadJob(&later);
    // A first half read short: the text was cut there, and what lies after is not its.
    return read < half ? read : half + later.read;
}
