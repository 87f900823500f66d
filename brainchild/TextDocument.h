// The text of one file as the control shows it: the file stays open (shared for
// reading, writing and deleting), its lines are indexed by a background thread
// while the view already shows the first screen, and the bytes the view needs are
// read through a bounded block cache. Nothing assumes the file fits in memory or in
// 32 bits. Lines end at LF; a CR just before the LF is not shown; a final LF
// begins no further line.
//
// Threads: the view's thread calls everything; the indexer thread only appends to
// the index under the exclusive side of m_lock, one piece of the file at a time.
// The view learns of progress by polling Generation() (on a timer), never through
// a message from the indexer.
//
// The text is live: Poll(), on the view's thread, looks at the file again. Bytes
// appended since are indexed from where the index ended (a few on the spot, a
// large run by the indexer thread); nothing indexed before is read again, but the
// first and the last bytes indexed are compared with the file's, so that a file cut
// short and written past its old length between two looks is not taken for grown.
// A file that got shorter, or a path that now names another file (a log rotated
// away and created anew), is reported for the owner to open afresh. A deleted file
// is kept apart (DeletedTextKeeper, on a thread of its own) and then let go.
#pragma once
#include "brainchild/BlockCache.h"
#include "brainchild/DeletedTextKeeper.h"
#include "brainchild/HandleCloser.h"
#include "brainchild/FileReader.h"
#include "brainchild/LineIndex.h"
#include "brainchild/LineScanner.h"
#include "brainchild/LineSource.h"
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextDocument : public LineSource
{
  public:
    // The first piece is indexed while the load message is handled, the rest by the thread.
    static constexpr size_t kFirstPiece = 64 * 1024;
    static constexpr size_t kPiece = 4 * 1024 * 1024;
    // The most the indexer scans while it holds the index's lock.
    static constexpr size_t kLockedSlice = 256 * 1024;

    // An empty text of one empty line.
    TextDocument();
    // Stops and joins the indexer before anything it uses goes.
    ~TextDocument() override;
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    // Opens the file and indexes its first piece; the thread goes on from there
    // (held, for the control's tests, until ResumeIndexer or WaitForIndex).
    // False when the file cannot be opened (the document stays empty).
    bool Open(const char* path, unsigned tabSize, bool holdIndexer = false);
    void ResumeIndexer();

    bool Indexing() const { return m_indexing.load(std::memory_order_acquire); }
    // Blocks until the index is complete.
    void WaitForIndex();
    // Changes whenever the indexer has added lines.
    uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }

    // What Poll() found.
    enum class FileChange
    {
        None,     // as before (or not to be told now)
        Grew,     // bytes were appended; they are being indexed
        Replaced, // cut short, rewritten, or the path names another file now: open it anew
        Gone,     // the path names no file; the text stays as it was
        Kept,     // the deleted file's text lives apart from it now (HowKept); the file is let go
    };
    // Looks at the file under the path it was opened by. Cheap while nothing
    // changes: the size of the open file and the path's attributes; the path's file
    // identity and the bytes at the index's ends only when they disagree, and now
    // and then. A path refused for a moment (a virus scanner holding the file) is
    // not taken for a deleted file until it stays refused.
    //
    // A deleted file keeps its name taken while it is open here. So once the path
    // names no file, its text is copied, on a thread, to a private temporary file
    // that goes when the document goes (or held in memory when the temporary folder
    // has no room or cannot be written), while the view goes on reading the deleted
    // file; then the file is let go, and Poll() answers Kept once.
    FileChange Poll();

    enum class Keeping
    {
        None,        // the file is still the one read
        Copied,      // the text lives in the private copy
        InMemory,    // the copy could not be made: the whole text is held in memory
        EndInMemory, // nor could the whole text be held: its last lines are, the first DroppedLines() are
                     // gone
    };
    Keeping HowKept() const { return m_kept; }
    // Lines taken off the start when only the end could be kept; UINT64_MAX when
    // the index had not reached the kept part, so that it is not known.
    uint64_t DroppedLines() const { return m_droppedLines; }
    // The most a deleted file's text may take in memory (tests make it small).
    void SetMemoryLimit(uint64_t bytes) { m_memoryLimit = bytes; }

    // LineSource: the lines indexed so far (all of them once indexing is done).
    uint64_t LineCount() override;
    uint64_t LineLength(uint64_t line) override;
    size_t ReadLine(uint64_t line, uint64_t offset, size_t size, char* out) override;
    ColumnCheckpoint CheckpointByOffset(uint64_t line, uint64_t offset) override;
    ColumnCheckpoint CheckpointByColumn(uint64_t line, uint64_t column) override;

    // The display width of the widest line known.
    uint64_t WidestColumns() const;
    // Bytes of the file the index covers so far.
    uint64_t IndexedBytes() const;
    // Memory held for the index (not the block cache).
    size_t IndexMemoryBytes() const;
    size_t CacheMemoryBytes() const { return m_cache.MemoryBytes(); }

    // The bytes of the text as the file had them when it was opened: the search
    // reads them in large pieces straight from the file, past the block cache, so
    // that a search through gigabytes does not push out the blocks the view shows.
    uint64_t TextBytes() const { return m_fileSize.load(std::memory_order_acquire); }
    size_t ReadText(uint64_t offset, size_t size, char* out) const;
    // A reader of its own for another thread (the filter's worker) over the same bytes.
    bool DuplicateReader(FileReader* reader) const { return m_viewFile.Duplicate(reader); }
    // The byte offset of a place in the text, and the place of a byte offset
    // (which waits for the index to reach it).
    uint64_t OffsetOf(TextPosition position);
    TextPosition PositionOf(uint64_t offset);

  private:
    struct Extent
    {
        uint64_t start;
        uint64_t length; // without the line end
    };

    static DWORD WINAPI IndexerEntry(void* self);
    void IndexRest();
    // Reads and indexes the next piece; false at the end of the file or on failure.
    bool IndexPiece(char* buffer, size_t size);
    void StopIndexer();
    void StartIndexer(bool hold);
    // Indexes appended bytes up to the file's new size.
    void Extend(uint64_t size);
    // Remembers the first and last bytes of a piece just scanned (under the lock).
    void RememberScanned(uint64_t at, const char* data, size_t size);
    // Whether the file still has, at the index's start and end, the bytes that were
    // indexed there; Changed: it was rewritten. Unknown when it cannot be read now.
    enum class Bytes
    {
        Same,
        Changed,
        Unknown,
    };
    Bytes CompareIndexedBytes();
    // The path could not be looked at: refused (for a moment, or because the file is
    // deleted while still open) or gone.
    FileChange OnPathRefused();
    // Starts keeping the deleted file's text; answers Gone.
    FileChange StartKeeping();
    // The keeper has ended: reads its result from now on.
    FileChange FinishKeeping();
    // Indexes the bytes anew from the start (what was kept of a deleted file).
    void Reindex();
    // What the path names now, compared with the open file.
    enum class PathState
    {
        Same,  // or cannot be told
        Other, // another file
        Gone,  // deleted, waiting for its handles to close
    };
    PathState FileAtPath();
    Extent ExtentOf(uint64_t line);
    uint64_t CountLocked() const;

    FileReader m_viewFile;
    FileReader m_indexFile;
    BlockCache m_cache;

    mutable SRWLOCK m_lock = SRWLOCK_INIT;
    LineIndex m_index;
    std::unique_ptr<LineScanner> m_scanner;
    // The size the index goes to: the file's size when it was opened, moved on by Poll().
    std::atomic<uint64_t> m_fileSize{0};
    std::string m_path;
    unsigned m_tabSize = 8;
    ULONGLONG m_identity = 0;
    DWORD m_volume = 0;
    bool m_identityKnown = false;
    bool m_letGo = false; // the text lives apart from the file: the file was deleted
    unsigned m_pollsSinceIdentity = 0;
    // The first and the last bytes indexed, up to kEdgeBytes each (under m_lock).
    static constexpr size_t kEdgeBytes = 64;
    char m_head[kEdgeBytes] = {};
    size_t m_headLength = 0;
    char m_tail[kEdgeBytes] = {};
    size_t m_tailLength = 0;
    // Looks in a row that found the path refused, and when the first of them was.
    unsigned m_refusedLooks = 0;
    ULONGLONG m_refusedSince = 0;

    std::unique_ptr<DeletedTextKeeper> m_keeper;
    HandleCloser m_closer;    // closes the let-go file's handles
    unsigned m_keepPause = 0; // looks to wait before trying again to keep the text
    Keeping m_kept = Keeping::None;
    uint64_t m_droppedLines = 0;
    uint64_t m_memoryLimit = DeletedTextKeeper::kMemoryLimit;

    HANDLE m_thread = nullptr;
    HANDLE m_done = nullptr;   // set when the indexer has finished
    HANDLE m_resume = nullptr; // set while the indexer may go on
    std::atomic<bool> m_indexing{false};
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_generation{0};

    // The last line asked for, since the view asks for the same line many times.
    uint64_t m_memoLine = UINT64_MAX;
    uint64_t m_memoGeneration = 0;
    Extent m_memo = {0, 0};
};
