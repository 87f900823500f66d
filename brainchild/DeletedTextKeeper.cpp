/*
 * Copies a file's bytes on a worker thread, to a temporary file or, failing that, to memory. Start
 * launches ThreadEntry, which runs Keep; Keep tries Copy first and turns to HoldInMemory only when
 * Copy answers NoCopy, so a failed read or a stop ends the work. The results sit in plain members
 * that the thread writes before it stores the outcome, so the owner must see a finished outcome
 * before it takes them.
 */
#include "brainchild/DeletedTextKeeper.h"
#include "common/FaultInjection.h"
#include <algorithm>
#include <cstring>

namespace
{
// Small enough that a stop request is seen at once, large enough to copy at the
// disk's speed.
const size_t kPiece = 1024 * 1024;
} // namespace

DeletedTextKeeper::~DeletedTextKeeper()
{
    if (m_thread != nullptr)
    {
        m_stop.store(true, std::memory_order_release);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
    }
    // Only after the wait, since the thread may set m_copy until it ends. After TakeCopy the
    // member is invalid, so the caller's handle is not closed here.
    if (m_copy != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_copy);
}

bool DeletedTextKeeper::Start(const FileReader& source, uint64_t size, uint64_t memoryLimit)
{
    // m_thread is never reset, so a keeper runs once.
    if (m_thread != nullptr || !source.Duplicate(&m_source))
        return false;
    m_size = size;
    m_memoryLimit = std::max<uint64_t>(memoryLimit, 1);
    // Stored before the thread exists; afterwards it could overwrite the outcome of a quick
    // thread.
    m_outcome.store(Outcome::Running, std::memory_order_release);
    m_thread = ::CreateThread(nullptr, 0, ThreadEntry, this, 0, nullptr);
    return m_thread != nullptr;
}

HANDLE DeletedTextKeeper::TakeCopy()
{
    HANDLE copy = m_copy;
    m_copy = INVALID_HANDLE_VALUE;
    return copy;
}

DWORD WINAPI DeletedTextKeeper::ThreadEntry(void* self)
{
    auto* keeper = static_cast<DeletedTextKeeper*>(self);
    Outcome outcome = Outcome::Unreadable;
    try
    {
        outcome = keeper->Keep();
    }
    catch (...)
    {
        // Out of memory: nothing kept; the owner holds on to the file.
    }
    // Closed before the outcome is published: whoever sees the work finished knows this reader no
    // longer holds the file.
    keeper->m_source.Close();
    keeper->m_outcome.store(outcome, std::memory_order_release);
    return 0;
}

DeletedTextKeeper::Outcome DeletedTextKeeper::Keep()
{
    switch (Copy())
    {
    case CopyResult::Copied:
        return Outcome::Copied;
    case CopyResult::NoCopy:
        return HoldInMemory();
    case CopyResult::Unreadable:
        break;
    }
    return Outcome::Unreadable;
}

DeletedTextKeeper::CopyResult DeletedTextKeeper::Copy()
{
    char folder[MAX_PATH] = {};
    // When the buffer is too small, the call returns the size needed, hence the second test.
    const DWORD length = ::GetTempPathA(sizeof(folder), folder);
    if (length == 0 || length >= sizeof(folder))
        return CopyResult::NoCopy;
    // A multi-gigabyte log must not fill the disk that everyone's temporary files live on.
    ULARGE_INTEGER available = {};
    if (!Seam::GetDiskFreeSpaceExA(folder, &available, nullptr, nullptr) ||
        available.QuadPart < m_size + kFreeSpaceReserve)
        return CopyResult::NoCopy;
    char name[MAX_PATH] = {};
    if (Seam::GetTempFileNameA(folder, "bcl", 0, name) == 0)
        return CopyResult::NoCopy;
    // GetTempFileNameA has already created an empty file of this name, so CREATE_ALWAYS opens that
    // one anew.
    HANDLE copy =
        Seam::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (copy == INVALID_HANDLE_VALUE)
    {
        ::DeleteFileA(name);
        return CopyResult::NoCopy;
    }
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    for (uint64_t at = 0; at < m_size;)
    {
        if (Stopping())
        {
            ::CloseHandle(copy);
            return CopyResult::Unreadable;
        }
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kPiece, m_size - at));
        if (m_source.ReadAt(at, buffer.get(), want) != want)
        {
            ::CloseHandle(copy);
            return CopyResult::Unreadable;
        }
        DWORD written = 0;
        // A failed write leaves the source readable, so NoCopy sends Keep on to memory.
        if (!Seam::WriteFile(copy, buffer.get(), static_cast<DWORD>(want), &written, nullptr) ||
            written != want)
        {
            ::CloseHandle(copy);
            return CopyResult::NoCopy;
        }
        at += want;
    }
    m_copy = copy;
    return CopyResult::Copied;
}

DeletedTextKeeper::Outcome DeletedTextKeeper::HoldInMemory()
{
    // With 100 MB of text and a limit of 64 MB, start is 36 MB.
    uint64_t start = m_size > m_memoryLimit ? m_size - m_memoryLimit : 0;
    std::shared_ptr<std::vector<char>> bytes(new std::vector<char>(static_cast<size_t>(m_size - start)));
    for (size_t done = 0; done < bytes->size();)
    {
        if (Stopping())
            return Outcome::Unreadable;
        const size_t want = std::min(kPiece, bytes->size() - done);
        if (m_source.ReadAt(start + done, bytes->data() + done, want) != want)
            return Outcome::Unreadable;
        done += want;
    }
    if (start > 0)
    {
        // From the first whole line on: the part before it was a piece of a line.
        const auto lineEnd = std::find(bytes->begin(), bytes->end(), '\n');
        // A first line end at index 9 gives a cut of 10. With no line end the cut is 0 and the
        // partial line stays.
        const size_t cut = lineEnd == bytes->end() ? 0 : static_cast<size_t>(lineEnd - bytes->begin()) + 1;
        bytes->erase(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(cut));
        start += cut;
    }
    m_memory = std::move(bytes);
    m_memoryStart = start;
    return Outcome::InMemory;
}
