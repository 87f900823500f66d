// The filter of one document: its rules, the index of shown lines, and the worker
// thread that works the index out from the file, piece by piece, while the view
// stays usable. The worker reads the file through a reader of its own, never
// touches a window, and stops at once when told (between pieces of kPiece bytes);
// the view learns of its progress by polling Generation() on a timer. New bytes of
// a live file are handed on with MoreText and filtered as they come.
//
// Threads: the worker changes the index under the exclusive side of the lock; the
// view's thread reads it under the shared side, and shows hidden lines (Reveal)
// under the exclusive side.
#pragma once
#include "brainchild/FilterBuilder.h"
#include "brainchild/FilterIndex.h"
#include "brainchild/FilterRules.h"
#include "brainchild/FileReader.h"
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <memory>

class TextDocument;

// The filter's second thread: reads and judges half of each piece while the worker
// does the other half, so that both cores filter. Runs one job at a time, never
// touches a window, and ends when stopped (after the job in hand, a few
// milliseconds at most).
class FilterHelperThread : public FilterHelper
{
  public:
    FilterHelperThread() = default;
    ~FilterHelperThread() override { Stop(); }
    FilterHelperThread(const FilterHelperThread&) = delete;
    FilterHelperThread& operator=(const FilterHelperThread&) = delete;

    // False when no thread can be had.
    bool Start();
    void Stop();
    bool Running() const { return m_thread != nullptr; }

    // FilterHelper.
    bool Begin(void (*work)(void*), void* context) override;
    void Join() override;

  private:
    static DWORD WINAPI Entry(void* self);
    void Run();

    HANDLE m_thread = nullptr;
    HANDLE m_go = nullptr;   // auto-reset: a job, or stop
    HANDLE m_done = nullptr; // auto-reset: the job has ended
    void (*m_work)(void*) = nullptr;
    void* m_context = nullptr;
    std::atomic<bool> m_stop{false};
};

class DocumentFilter : public FilterLock
{
  public:
    static constexpr size_t kPiece = 8 * 1024 * 1024;
    // Pieces smaller than this are read and judged on the worker alone.
    static constexpr size_t kSplitPiece = 256 * 1024;

    explicit DocumentFilter(std::unique_ptr<FilterRules> rules);
    // Stops and joins the worker before anything it uses goes.
    ~DocumentFilter() override;
    DocumentFilter(const DocumentFilter&) = delete;
    DocumentFilter& operator=(const DocumentFilter&) = delete;

    // Filters the document's text from its start, on the worker (on this thread
    // when no thread can be had). False when the text cannot be read a second time.
    bool Start(const TextDocument& document);
    // The text now has size bytes: the worker goes on to them.
    void MoreText(uint64_t size);
    // Blocks until the text known so far is filtered (the tests and Go To's wait).
    void WaitUntilBuilt();

    const FilterRules& Rules() const { return *m_rules; }
    // Read under the shared side of the lock while the worker runs.
    const FilterIndex& Index() const { return m_index; }
    // The lines judged so far.
    uint64_t JudgedLines();
    // Still working through the text known so far.
    bool Building() const;
    // Of the text known so far, 0 to 100.
    int Percent() const;
    // Changes whenever the index has changed.
    uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }
    uint64_t LimitHits() const { return m_limitHits.load(std::memory_order_acquire); }
    // Shows the hidden lines [first, end) (a marker clicked, a line gone to).
    void Reveal(uint64_t first, uint64_t end);

    // FilterLock.
    void Lock() override { ::AcquireSRWLockExclusive(&m_lock); }
    void Unlock() override { ::ReleaseSRWLockExclusive(&m_lock); }
    void LockShared() override { ::AcquireSRWLockShared(&m_lock); }
    void UnlockShared() override { ::ReleaseSRWLockShared(&m_lock); }

  private:
    static DWORD WINAPI WorkerEntry(void* self);
    void Work();
    // Filters the text known so far on this thread (no worker could be had).
    void FilterHere();
    // Filters one piece; false when there is nothing to do until more text comes.
    bool FilterPiece();
    // Reads size bytes at offset into buffer, the later half on the helper.
    size_t ReadPiece(uint64_t offset, char* buffer, size_t size);
    void Stop();

    std::unique_ptr<FilterRules> m_rules;
    FilterIndex m_index;
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::unique_ptr<FilterBuilder> m_builder; // the worker's alone while it runs
    FileReader m_reader;                      // the worker's
    FileReader m_helperReader;                // the helper's, while the worker waits for it
    FilterHelperThread m_helper;
    std::unique_ptr<char[]> m_buffer;
    size_t m_bufferSize = 0;
    uint64_t m_fedToEnd = UINT64_MAX; // the text size last fed to its end

    HANDLE m_thread = nullptr;
    HANDLE m_wake = nullptr;  // auto-reset: more text, or stop
    HANDLE m_built = nullptr; // auto-reset: set each time the worker has caught up
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false};           // out of memory: the index stays as it is
    std::atomic<uint64_t> m_settled{UINT64_MAX}; // the text size the worker last caught up with
    std::atomic<uint64_t> m_target{0};           // the bytes of text known
    std::atomic<uint64_t> m_done{0};             // of them, filtered
    std::atomic<uint64_t> m_generation{0};
    std::atomic<uint64_t> m_limitHits{0};
};
