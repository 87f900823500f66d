// Keeps the text of a deleted file apart from it, on a thread of its own, so that
// the file can be let go and its name goes free for the program that writes it,
// while the view goes on reading the deleted file until the text is kept. The
// bytes go to a private temporary file (deleted when closed) when the temporary
// folder has room for them; otherwise, or when that folder cannot be written, they
// are held in memory, the last kMemoryLimit bytes of a longer text from a line's
// start on. The thread never touches a window; its owner asks Done() and takes
// the result on its own thread.
#pragma once
#include "brainchild/FileReader.h"
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class DeletedTextKeeper
{
  public:
    // Held in memory at most: a 32-bit process must keep room for the rest.
    static constexpr uint64_t kMemoryLimit = 64 * 1024 * 1024;
    // The temporary folder keeps at least this much free after the copy.
    static constexpr uint64_t kFreeSpaceReserve = 64 * 1024 * 1024;

    enum class Outcome
    {
        Running,
        Copied,     // the whole text, in the temporary file (TakeCopy)
        InMemory,   // the text from MemoryStart() on (Memory)
        Unreadable, // the file could not be read: nothing kept
    };

    DeletedTextKeeper() = default;
    // Stops the thread (it ends within one piece) before anything it uses goes.
    ~DeletedTextKeeper();
    DeletedTextKeeper(const DeletedTextKeeper&) = delete;
    DeletedTextKeeper& operator=(const DeletedTextKeeper&) = delete;

    // Keeps the bytes [0, size) of the file that source reads (through a reader of
    // its own). memoryLimit: the most held in memory. False when no thread can start.
    bool Start(const FileReader& source, uint64_t size, uint64_t memoryLimit = kMemoryLimit);
    // The thread has ended (not only stored its outcome), so that the owner's wait
    // for it when the keeper goes costs nothing.
    bool Done() const
    {
        return m_outcome.load(std::memory_order_acquire) != Outcome::Running &&
               (m_thread == nullptr || ::WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0);
    }
    // Once Done(): what was kept.
    Outcome Result() const { return m_outcome.load(std::memory_order_acquire); }
    uint64_t Size() const { return m_size; }
    // Copied: the temporary file, open for reading and deleted when closed; the
    // caller owns it.
    HANDLE TakeCopy();
    // InMemory: the bytes, and the offset in the file of the first of them.
    std::shared_ptr<const std::vector<char>> Memory() const { return m_memory; }
    uint64_t MemoryStart() const { return m_memoryStart; }

  private:
    static DWORD WINAPI ThreadEntry(void* self);
    Outcome Keep();
    enum class CopyResult
    {
        Copied,
        NoCopy,     // no room, or a temporary folder that cannot be written
        Unreadable, // the file failed (or the owner stopped the copy)
    };
    CopyResult Copy();
    Outcome HoldInMemory();
    bool Stopping() const { return m_stop.load(std::memory_order_acquire); }

    FileReader m_source;
    uint64_t m_size = 0;
    uint64_t m_memoryLimit = kMemoryLimit;
    HANDLE m_thread = nullptr;
    HANDLE m_copy = INVALID_HANDLE_VALUE;
    std::shared_ptr<const std::vector<char>> m_memory;
    uint64_t m_memoryStart = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<Outcome> m_outcome{Outcome::Running};
};
