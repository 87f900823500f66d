/*
 * Reads bytes at given offsets from one of two sources, a file handle or a shared block of memory.
 * Open, Adopt and AdoptMemory call Close first, so at most one source is set at a time.
 * CurrentSize, ReadAt and Duplicate look at the memory first and then the handle; Identity and
 * DeletePending know only the handle and give false for memory.
 */
#include "brainchild/FileReader.h"
#include "common/FaultInjection.h"
#include <algorithm>
#include <cstring>

FileReader::~FileReader()
{
    Close();
}

// The old source is closed before the new path is tried, so a failed open leaves the reader
// closed.
bool FileReader::Open(const char* path)
{
    Close();
    HANDLE handle =
        Seam::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A query that fails does not stop the open; only a known folder is refused. Its error is set
    // after CloseHandle, which could otherwise replace it.
    BY_HANDLE_FILE_INFORMATION info = {};
    if (::GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    {
        ::CloseHandle(handle);
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    m_handle = handle;
    return true;
}

// The handle must not be the one this reader already holds, since Close would close it first.
void FileReader::Adopt(HANDLE handle)
{
    Close();
    m_handle = handle;
}

void FileReader::AdoptMemory(std::shared_ptr<const std::vector<char>> bytes)
{
    Close();
    m_memory = std::move(bytes);
}

// The other reader loses its old source only on success. Each handle is closed by its own reader.
bool FileReader::Duplicate(FileReader* other) const
{
    if (m_memory != nullptr)
    {
        other->AdoptMemory(m_memory);
        return true;
    }
    HANDLE second = nullptr;
    if (m_handle == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(::GetCurrentProcess(), m_handle, ::GetCurrentProcess(), &second, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return false;
    other->Adopt(second);
    return true;
}

void FileReader::Close()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    m_memory.reset();
}

// The handle is forgotten without being closed. A reader of memory drops its bytes and gives
// INVALID_HANDLE_VALUE.
HANDLE FileReader::Release()
{
    HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    m_memory.reset();
    return handle;
}

bool FileReader::CurrentSize(uint64_t* size) const
{
    if (m_memory != nullptr)
    {
        *size = m_memory->size();
        return true;
    }
    LARGE_INTEGER now = {};
    if (m_handle == INVALID_HANDLE_VALUE || !Seam::GetFileSizeEx(m_handle, &now) || now.QuadPart < 0)
        return false;
    *size = static_cast<uint64_t>(now.QuadPart);
    return true;
}

size_t FileReader::ReadAt(uint64_t offset, void* buffer, size_t size) const
{
    if (m_memory != nullptr)
    {
        // Also keeps the subtraction below from wrapping. Of 100 bytes, a read of 20 at offset 90
        // gives 10.
        if (offset >= m_memory->size())
            return 0;
        const size_t count = static_cast<size_t>(std::min<uint64_t>(size, m_memory->size() - offset));
        std::memcpy(buffer, m_memory->data() + offset, count);
        return count;
    }
    if (m_handle == INVALID_HANDLE_VALUE)
        return 0;
    size_t done = 0;
    // One ReadFile may give less than asked and takes a 32-bit count, so larger reads go in pieces
    // of at most 1 GiB. A failure midway still returns the bytes already read.
    while (done < size)
    {
        // The offset travels in the OVERLAPPED record: no shared file pointer.
        OVERLAPPED at = {};
        const uint64_t position = offset + done;
        // Offset 0x100000005, for example, splits into a low half of 5 and a high half of 1.
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD want = static_cast<DWORD>(size - done > 0x40000000u ? 0x40000000u : size - done);
        DWORD got = 0;
        if (!Seam::ReadFile(m_handle, static_cast<char*>(buffer) + done, want, &got, &at) || got == 0)
            break; // the end of the file, or it is gone
        done += got;
    }
    return done;
}

namespace
{
bool IdentityOfHandle(HANDLE handle, ULONGLONG* identity, DWORD* volume)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (handle == INVALID_HANDLE_VALUE || !Seam::GetFileInformationByHandle(handle, &info))
        return false;
    *identity = static_cast<ULONGLONG>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    *volume = info.dwVolumeSerialNumber;
    return true;
}
} // namespace

bool FileReader::Identity(ULONGLONG* identity, DWORD* volume) const
{
    return IdentityOfHandle(m_handle, identity, volume);
}

// A query that fails also gives false, so false does not prove that the file stays.
bool FileReader::DeletePending() const
{
    FILE_STANDARD_INFO info = {};
    return m_handle != INVALID_HANDLE_VALUE &&
           Seam::GetFileInformationByHandleEx(m_handle, FileStandardInfo, &info, sizeof(info)) &&
           info.DeletePending;
}

bool FileReader::IdentityOfPath(const char* path, ULONGLONG* identity, DWORD* volume)
{
    // No data access: asking costs the writer nothing and is never refused for sharing.
    HANDLE handle =
        Seam::CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = IdentityOfHandle(handle, identity, volume);
    // Kept across CloseHandle, so the caller sees why the identity query failed.
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    ::SetLastError(error);
    return known;
}
