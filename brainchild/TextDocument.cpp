#include "brainchild/TextDocument.h"
#include <algorithm>

namespace
{
class SharedLock
{
  public:
    explicit SharedLock(SRWLOCK* lock) : m_lock(lock) { ::AcquireSRWLockShared(m_lock); }
    ~SharedLock() { ::ReleaseSRWLockShared(m_lock); }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

  private:
    SRWLOCK* m_lock;
};

class ExclusiveLock
{
  public:
    explicit ExclusiveLock(SRWLOCK* lock) : m_lock(lock) { ::AcquireSRWLockExclusive(m_lock); }
    ~ExclusiveLock() { ::ReleaseSRWLockExclusive(m_lock); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  private:
    SRWLOCK* m_lock;
};

ColumnCheckpoint FindCheckpoint(const std::vector<LongLine>& longLines, uint64_t line, uint64_t value,
                                bool byColumn)
{
    auto found = std::lower_bound(longLines.begin(), longLines.end(), line,
                                  [](const LongLine& entry, uint64_t wanted) { return entry.line < wanted; });
    if (found == longLines.end() || found->line != line)
        return ColumnCheckpoint{0, 0};
    const std::vector<ColumnCheckpoint>& marks = found->marks;
    auto after = std::upper_bound(marks.begin(), marks.end(), value,
                                  [byColumn](uint64_t v, const ColumnCheckpoint& mark)
                                  { return v < (byColumn ? mark.column : mark.offset); });
    return after == marks.begin() ? ColumnCheckpoint{0, 0} : *(after - 1);
}
} // namespace

TextDocument::TextDocument() : m_scanner(new LineScanner(m_index, 8))
{
    m_cache.Attach(&m_viewFile);
}

TextDocument::~TextDocument()
{
    StopIndexer();
}

void TextDocument::StopIndexer()
{
    if (m_thread != nullptr)
    {
        m_stop.store(true, std::memory_order_release);
        if (m_resume != nullptr)
            ::SetEvent(m_resume);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (m_done != nullptr)
        ::CloseHandle(m_done);
    m_done = nullptr;
    if (m_resume != nullptr)
        ::CloseHandle(m_resume);
    m_resume = nullptr;
    m_indexing.store(false, std::memory_order_release);
}

bool TextDocument::Open(const char* path, unsigned tabSize, bool holdIndexer)
{
    if (path == nullptr || !m_viewFile.Open(path))
        return false;
    // The indexer reads through a handle of its own, so its large reads never wait
    // behind the view's small ones (or the other way round).
    if (!m_indexFile.Open(path))
        return false;
    m_fileSize = m_viewFile.CurrentSize();
    m_scanner.reset(new LineScanner(m_index, tabSize));
    m_cache.Attach(&m_viewFile);

    std::unique_ptr<char[]> first(new char[kFirstPiece]);
    const bool more = IndexPiece(first.get(), kFirstPiece);
    if (!more)
    {
        m_indexFile.Close();
        return true;
    }
    m_done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_resume = ::CreateEventA(nullptr, TRUE, holdIndexer ? FALSE : TRUE, nullptr);
    m_indexing.store(true, std::memory_order_release);
    m_thread = m_done != nullptr && m_resume != nullptr
                   ? ::CreateThread(nullptr, 0, IndexerEntry, this, 0, nullptr)
                   : nullptr;
    if (m_thread == nullptr)
    {
        // No thread to be had: index on this thread, late rather than never.
        ResumeIndexer();
        IndexRest();
    }
    return true;
}

DWORD WINAPI TextDocument::IndexerEntry(void* self)
{
    static_cast<TextDocument*>(self)->IndexRest();
    return 0;
}

void TextDocument::IndexRest()
{
    try
    {
        std::unique_ptr<char[]> buffer(new char[kPiece]);
        for (;;)
        {
            if (m_resume != nullptr)
                ::WaitForSingleObject(m_resume, INFINITE);
            if (m_stop.load(std::memory_order_acquire) || !IndexPiece(buffer.get(), kPiece))
                break;
        }
    }
    catch (...)
    {
        // Out of memory for the index: the text shows as far as it was indexed.
    }
    m_indexFile.Close();
    m_indexing.store(false, std::memory_order_release);
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    if (m_done != nullptr)
        ::SetEvent(m_done);
}

bool TextDocument::IndexPiece(char* buffer, size_t size)
{
    const uint64_t at = m_scanner->ScannedBytes();
    if (at >= m_fileSize)
        return false;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size, m_fileSize - at));
    const size_t got = m_indexFile.ReadAt(at, buffer, want);
    // In slices, so that the view's thread never waits long for the lock while it paints.
    for (size_t done = 0; done < got; done += kLockedSlice)
    {
        ExclusiveLock lock(&m_lock);
        m_scanner->Scan(buffer + done, std::min(kLockedSlice, got - done));
    }
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    // A short read: the file shrank while it was being read; the text ends here.
    return got == want && at + got < m_fileSize;
}

void TextDocument::ResumeIndexer()
{
    if (m_resume != nullptr)
        ::SetEvent(m_resume);
}

void TextDocument::WaitForIndex()
{
    ResumeIndexer();
    if (m_done != nullptr && Indexing())
        ::WaitForSingleObject(m_done, INFINITE);
}

uint64_t TextDocument::CountLocked() const
{
    const uint64_t starts = m_index.StartCount();
    // A line break at the very end of the text begins no further line.
    if (starts > 1 && m_index.LastStart() >= m_scanner->ScannedBytes())
        return starts - 1;
    return starts;
}

uint64_t TextDocument::LineCount()
{
    SharedLock lock(&m_lock);
    return CountLocked();
}

TextDocument::Extent TextDocument::ExtentOf(uint64_t line)
{
    const uint64_t generation = Generation();
    if (line == m_memoLine && generation == m_memoGeneration)
        return m_memo;
    Extent extent = {0, 0};
    bool terminated = false;
    {
        SharedLock lock(&m_lock);
        const uint64_t count = CountLocked();
        if (line >= count)
            return extent;
        uint64_t starts[2] = {};
        const bool hasNext = line + 1 < m_index.StartCount();
        m_index.LineStarts(line, hasNext ? 2 : 1, starts);
        extent.start = starts[0];
        const uint64_t end = hasNext ? starts[1] - 1 : m_scanner->ScannedBytes();
        extent.length = end > extent.start ? end - extent.start : 0;
        terminated = hasNext;
    }
    if (terminated && extent.length > 0)
    {
        char last = 0;
        if (m_cache.Read(extent.start + extent.length - 1, 1, &last) == 1 && last == '\r')
            --extent.length;
    }
    m_memoLine = line;
    m_memoGeneration = generation;
    m_memo = extent;
    return extent;
}

uint64_t TextDocument::LineLength(uint64_t line)
{
    return ExtentOf(line).length;
}

size_t TextDocument::ReadLine(uint64_t line, uint64_t offset, size_t size, char* out)
{
    const Extent extent = ExtentOf(line);
    if (offset >= extent.length)
        return 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, extent.length - offset));
    return m_cache.Read(extent.start + offset, size, out);
}

ColumnCheckpoint TextDocument::CheckpointByOffset(uint64_t line, uint64_t offset)
{
    SharedLock lock(&m_lock);
    return FindCheckpoint(m_scanner->LongLines(), line, offset, false);
}

ColumnCheckpoint TextDocument::CheckpointByColumn(uint64_t line, uint64_t column)
{
    SharedLock lock(&m_lock);
    return FindCheckpoint(m_scanner->LongLines(), line, column, true);
}

uint64_t TextDocument::WidestColumns() const
{
    SharedLock lock(&m_lock);
    return m_scanner->WidestColumns();
}

uint64_t TextDocument::IndexedBytes() const
{
    SharedLock lock(&m_lock);
    return m_scanner->ScannedBytes();
}

size_t TextDocument::IndexMemoryBytes() const
{
    SharedLock lock(&m_lock);
    size_t bytes = m_index.MemoryBytes();
    for (const LongLine& line : m_scanner->LongLines())
        bytes += sizeof(LongLine) + line.marks.capacity() * sizeof(ColumnCheckpoint);
    return bytes;
}

size_t TextDocument::ReadText(uint64_t offset, size_t size, char* out) const
{
    if (offset >= m_fileSize)
        return 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, m_fileSize - offset));
    return m_viewFile.ReadAt(offset, out, size);
}

uint64_t TextDocument::OffsetOf(TextPosition position)
{
    const Extent extent = ExtentOf(position.line);
    return extent.start + std::min(position.offset, extent.length);
}

TextPosition TextDocument::PositionOf(uint64_t offset)
{
    if (offset >= IndexedBytes())
        WaitForIndex();
    uint64_t line = 0;
    {
        SharedLock lock(&m_lock);
        line = std::min(m_index.LineAtOffset(offset), CountLocked() - 1);
    }
    const Extent extent = ExtentOf(line);
    const uint64_t within = offset > extent.start ? offset - extent.start : 0;
    return TextPosition{line, std::min(within, extent.length)};
}
