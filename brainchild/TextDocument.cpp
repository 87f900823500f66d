#include "brainchild/TextDocument.h"
#include "common/FaultInjection.h"
#include <algorithm>
#include <cstring>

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
// Appended runs up to this size are indexed on the view's thread at once; longer
// ones go to the indexer thread, so that the view stays responsive.
const uint64_t kInlineGrowth = 4 * 1024 * 1024;
// Every this many polls the path's file identity is asked even when sizes agree: a
// rotated log may by chance have the same size as the old one.
const unsigned kIdentityEvery = 8;
// A path refused this many looks in a row, for at least this long, is taken for
// a deleted file that is still open somewhere; a virus scanner lets go sooner.
const unsigned kRefusedLooks = 3;
const ULONGLONG kRefusedMs = 2000;
// Looks to wait before trying again to keep a deleted file's text that could not be read.
const unsigned kKeepPauseLooks = 10;
} // namespace

TextDocument::TextDocument() : m_scanner(new LineScanner(m_index, 8))
{
    m_cache.Attach(&m_viewFile);
}

TextDocument::~TextDocument()
{
    m_keeper.reset(); // stops its thread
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
    m_path = path;
    m_tabSize = tabSize;
    m_identityKnown = m_viewFile.Identity(&m_identity, &m_volume);
    uint64_t size = 0;
    // A size that cannot be asked now is found at the next look.
    m_fileSize.store(m_viewFile.CurrentSize(&size) ? size : 0, std::memory_order_release);
    m_scanner.reset(new LineScanner(m_index, tabSize));
    m_cache.Attach(&m_viewFile);

    std::unique_ptr<char[]> first(new char[kFirstPiece]);
    if (IndexPiece(first.get(), kFirstPiece))
        StartIndexer(holdIndexer);
    return true;
}

void TextDocument::StartIndexer(bool hold)
{
    StopIndexer(); // a finished one: joined at once
    m_stop.store(false, std::memory_order_release);
    m_done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_resume = ::CreateEventA(nullptr, TRUE, hold ? FALSE : TRUE, nullptr);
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
        // Held until resumed once, never again: a wait for each piece would cost a
        // call to the system each time.
        if (m_resume != nullptr)
            ::WaitForSingleObject(m_resume, INFINITE);
        while (!m_stop.load(std::memory_order_acquire) && IndexPiece(buffer.get(), kPiece))
        {
        }
    }
    catch (...)
    {
        // Out of memory for the index: the text shows as far as it was indexed.
    }
    m_indexing.store(false, std::memory_order_release);
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    if (m_done != nullptr)
        ::SetEvent(m_done);
}

bool TextDocument::IndexPiece(char* buffer, size_t size)
{
    const uint64_t at = m_scanner->ScannedBytes();
    const uint64_t fileSize = m_fileSize.load(std::memory_order_acquire);
    if (at >= fileSize)
        return false;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size, fileSize - at));
    const size_t got = m_indexFile.ReadAt(at, buffer, want);
    // In slices, so that the view's thread never waits long for the lock while it paints.
    for (size_t done = 0; done < got; done += kLockedSlice)
    {
        const size_t slice = std::min(kLockedSlice, got - done);
        ExclusiveLock lock(&m_lock);
        m_scanner->Scan(buffer + done, slice);
        RememberScanned(at + done, buffer + done, slice);
    }
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    // A short read: the file shrank while it was being read; the text ends here.
    return got == want && at + got < fileSize;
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
    }
    // The last line may end in the CR of a CR LF whose LF is not written yet.
    if (extent.length > 0)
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
    const size_t got = m_cache.Read(extent.start + offset, size, out);
    // A read that failed for a moment must not stay in the cache as the file's bytes.
    if (got < size)
        m_cache.ForgetFrom(extent.start + offset + got);
    return got;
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
    const uint64_t fileSize = TextBytes();
    if (offset >= fileSize)
        return 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, fileSize - offset));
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

TextDocument::FileChange TextDocument::Poll()
{
    if (m_path.empty() || !m_viewFile.IsOpen())
        return FileChange::None;
    if (m_keeper != nullptr)
    {
        if (m_keeper->Done())
            return FinishKeeping();
        if (m_viewFile.DeletePending())
            return FileChange::Gone;
        ULONGLONG identity = 0;
        DWORD volume = 0;
        if (!FileReader::IdentityOfPath(m_path.c_str(), &identity, &volume))
            return FileChange::Gone;
        // The copy is of no use once the name has a new file, nor when the file was
        // refused for a while and is there again.
        if (m_identityKnown && identity == m_identity && volume == m_volume)
        {
            m_keeper.reset();
            return FileChange::None;
        }
        return FileChange::Replaced;
    }
    if (!m_letGo && m_viewFile.DeletePending())
        return StartKeeping();
    WIN32_FILE_ATTRIBUTE_DATA atPath = {};
    if (!Seam::GetFileAttributesExA(m_path.c_str(), GetFileExInfoStandard, &atPath))
        return OnPathRefused();
    m_refusedLooks = 0;
    // Kept apart from a deleted file: any file under the name again is a new one.
    if (m_letGo)
        return FileChange::Replaced;
    const uint64_t sizeAtPath = static_cast<uint64_t>(atPath.nFileSizeHigh) << 32 | atPath.nFileSizeLow;
    const uint64_t known = TextBytes();
    // The path's size as known and the index complete: nothing to ask the open file.
    if (sizeAtPath == known && ++m_pollsSinceIdentity < kIdentityEvery && !Indexing() &&
        IndexedBytes() >= known)
        return FileChange::None;
    uint64_t size = 0;
    if (!m_viewFile.CurrentSize(&size))
        return FileChange::None; // cannot be told now: the next look asks again
    const bool lookCloser = sizeAtPath != size || ++m_pollsSinceIdentity >= kIdentityEvery;
    if (lookCloser)
    {
        m_pollsSinceIdentity = 0;
        const PathState state = FileAtPath();
        if (state == PathState::Gone)
            return OnPathRefused();
        if (state == PathState::Other)
            return FileChange::Replaced;
    }
    if (size < known)
        return FileChange::Replaced;
    // Also when an indexer stopped just before it saw the last growth.
    const bool indexedToEnd = size == known && (Indexing() || IndexedBytes() >= known);
    if (indexedToEnd && !lookCloser)
        return FileChange::None;
    // Cut and regrown between two looks, or written anew to the same length: the
    // same file with other bytes. New bytes are indexed only after the old ones
    // were found where they were.
    const Bytes bytes = CompareIndexedBytes();
    if (bytes != Bytes::Same)
        return bytes == Bytes::Changed ? FileChange::Replaced : FileChange::None;
    if (indexedToEnd)
        return FileChange::None;
    Extend(size);
    return FileChange::Grew;
}

void TextDocument::RememberScanned(uint64_t at, const char* data, size_t size)
{
    if (at < kEdgeBytes)
    {
        const size_t count = std::min(size, kEdgeBytes - static_cast<size_t>(at));
        std::memcpy(m_head + at, data, count);
        m_headLength = static_cast<size_t>(at) + count;
    }
    if (size >= kEdgeBytes)
    {
        std::memcpy(m_tail, data + size - kEdgeBytes, kEdgeBytes);
        m_tailLength = kEdgeBytes;
        return;
    }
    // A short piece: the end of the tail so far, then the piece.
    const size_t kept = std::min(m_tailLength, kEdgeBytes - size);
    std::memmove(m_tail, m_tail + m_tailLength - kept, kept);
    std::memcpy(m_tail + kept, data, size);
    m_tailLength = kept + size;
}

TextDocument::Bytes TextDocument::CompareIndexedBytes()
{
    char head[kEdgeBytes];
    char tail[kEdgeBytes];
    size_t headLength = 0;
    size_t tailLength = 0;
    uint64_t end = 0;
    {
        SharedLock lock(&m_lock);
        std::memcpy(head, m_head, m_headLength);
        std::memcpy(tail, m_tail, m_tailLength);
        headLength = m_headLength;
        tailLength = m_tailLength;
        end = m_scanner->ScannedBytes();
    }
    char now[kEdgeBytes];
    if (headLength > 0)
    {
        if (m_viewFile.ReadAt(0, now, headLength) != headLength)
            return Bytes::Unknown;
        if (std::memcmp(now, head, headLength) != 0)
            return Bytes::Changed;
    }
    if (tailLength > 0)
    {
        if (m_viewFile.ReadAt(end - tailLength, now, tailLength) != tailLength)
            return Bytes::Unknown;
        if (std::memcmp(now, tail, tailLength) != 0)
            return Bytes::Changed;
    }
    return Bytes::Same;
}

TextDocument::FileChange TextDocument::OnPathRefused()
{
    const DWORD error = ::GetLastError();
    if (m_letGo)
        return FileChange::Gone;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return StartKeeping();
    if (error != ERROR_ACCESS_DENIED)
        return FileChange::None; // a network that does not answer: the next look asks again
    // Refused stands for a file deleted while it is still open somewhere (here, for
    // one), but also for a file that a virus scanner holds for a moment: only a
    // refusal that lasts is a deletion.
    const ULONGLONG now = ::GetTickCount64();
    if (m_refusedLooks++ == 0)
        m_refusedSince = now;
    if (m_refusedLooks >= kRefusedLooks && now - m_refusedSince >= kRefusedMs)
        return StartKeeping();
    return FileChange::None;
}

TextDocument::FileChange TextDocument::StartKeeping()
{
    if (m_keepPause > 0)
    {
        --m_keepPause;
        return FileChange::Gone;
    }
    // Lines written just before the deletion are kept too.
    uint64_t size = 0;
    if (!m_viewFile.CurrentSize(&size))
        size = TextBytes();
    m_keeper.reset(new DeletedTextKeeper());
    if (!m_keeper->Start(m_viewFile, size, m_memoryLimit))
    {
        m_keeper.reset();
        m_keepPause = kKeepPauseLooks;
    }
    return FileChange::Gone;
}

TextDocument::FileChange TextDocument::FinishKeeping()
{
    const DeletedTextKeeper::Outcome outcome = m_keeper->Result();
    if (outcome != DeletedTextKeeper::Outcome::Copied && outcome != DeletedTextKeeper::Outcome::InMemory)
    {
        // Unreadable just now: the file stays open and shown; tried again later.
        m_keeper.reset();
        m_keepPause = kKeepPauseLooks;
        return FileChange::Gone;
    }
    // The indexer reads the file being let go: it is asked to stop, and the text
    // is taken over at a later look, once it has, so that this thread never waits
    // for a piece being read.
    if (Indexing())
    {
        m_stop.store(true, std::memory_order_release);
        ResumeIndexer();
        return FileChange::Gone;
    }
    std::unique_ptr<DeletedTextKeeper> keeper(std::move(m_keeper));
    StopIndexer(); // ended already: joined at once
    const uint64_t indexed = IndexedBytes();
    if (outcome == DeletedTextKeeper::Outcome::Copied)
    {
        HANDLE copy = keeper->TakeCopy();
        HANDLE second = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), copy, ::GetCurrentProcess(), &second, 0, FALSE,
                               DUPLICATE_SAME_ACCESS))
        {
            ::CloseHandle(copy);
            m_keepPause = kKeepPauseLooks;
            if (indexed < TextBytes())
                StartIndexer(false);
            return FileChange::Gone;
        }
        // The deleted file goes when its last handle closes: not on this thread.
        m_closer.Close({m_viewFile.Release(), m_indexFile.Release()});
        m_viewFile.Adopt(copy);
        m_indexFile.Adopt(second);
        m_kept = Keeping::Copied;
    }
    else
    {
        m_closer.Close({m_viewFile.Release(), m_indexFile.Release()});
        m_viewFile.AdoptMemory(keeper->Memory());
        m_indexFile.AdoptMemory(keeper->Memory());
        m_kept = keeper->MemoryStart() == 0 ? Keeping::InMemory : Keeping::EndInMemory;
    }
    m_letGo = true;
    m_cache.Clear();
    const uint64_t size = keeper->Size() - keeper->MemoryStart();
    if (m_kept == Keeping::EndInMemory || size < indexed)
    {
        // The kept bytes begin at another line, or end before the index does (the
        // file was cut short before it went): indexed anew.
        {
            SharedLock lock(&m_lock);
            m_droppedLines = m_kept != Keeping::EndInMemory     ? 0
                             : indexed >= keeper->MemoryStart() ? m_index.LineAtOffset(keeper->MemoryStart())
                                                                : UINT64_MAX;
        }
        m_fileSize.store(size, std::memory_order_release);
        Reindex();
        return FileChange::Kept;
    }
    m_fileSize.store(size, std::memory_order_release);
    m_memoLine = UINT64_MAX;
    if (indexed < size)
        StartIndexer(false);
    return FileChange::Kept;
}

void TextDocument::Reindex()
{
    {
        ExclusiveLock lock(&m_lock);
        m_index.Clear();
        m_scanner.reset(new LineScanner(m_index, m_tabSize));
        m_headLength = m_tailLength = 0;
    }
    m_memoLine = UINT64_MAX;
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    std::unique_ptr<char[]> first(new char[kFirstPiece]);
    if (IndexPiece(first.get(), kFirstPiece))
        StartIndexer(false);
}

TextDocument::PathState TextDocument::FileAtPath()
{
    ULONGLONG identity = 0;
    DWORD volume = 0;
    // Not known when the file was opened (asked at a bad moment): asked again.
    if (!m_identityKnown)
        m_identityKnown = m_viewFile.Identity(&m_identity, &m_volume);
    if (!m_identityKnown)
        return PathState::Same;
    if (!FileReader::IdentityOfPath(m_path.c_str(), &identity, &volume))
    {
        // A file deleted while open cannot be opened again (access denied). Any
        // other failure is taken to be the same file: only a known other file
        // throws the text away.
        const DWORD error = ::GetLastError();
        return error == ERROR_ACCESS_DENIED || error == ERROR_FILE_NOT_FOUND ? PathState::Gone
                                                                             : PathState::Same;
    }
    return identity == m_identity && volume == m_volume ? PathState::Same : PathState::Other;
}

void TextDocument::Extend(uint64_t size)
{
    const uint64_t oldSize = TextBytes();
    m_fileSize.store(size, std::memory_order_release);
    m_cache.ForgetFrom(oldSize);
    // A running indexer goes on to the new size by itself; should it have stopped
    // just before it saw it, the next poll finds the rest unindexed.
    if (Indexing())
        return;
    const uint64_t rest = size - IndexedBytes();
    if (rest > kInlineGrowth)
    {
        StartIndexer(false);
        return;
    }
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(rest > 0 ? rest : 1)]);
    while (IndexPiece(buffer.get(), static_cast<size_t>(rest)))
    {
    }
}
