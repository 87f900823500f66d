// One open file of a document, read at 64-bit offsets with ReadFile. Opened with
// every kind of sharing and never mapped, so that the program writing the log may
// go on appending, truncating, renaming and deleting it while it is shown. It may
// also stand for bytes held in memory instead (the text of a deleted file that
// could not be copied), read the same way.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FileReader
{
  public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // False when the path cannot be opened for reading (GetLastError tells why) or
    // names a folder.
    bool Open(const char* path);
    // Takes over an open handle (closed with the reader).
    void Adopt(HANDLE handle);
    // Reads these bytes from now on; several readers may share them.
    void AdoptMemory(std::shared_ptr<const std::vector<char>> bytes);
    // Another reader of the same open file (or bytes); false when the system cannot
    // give a second handle.
    bool Duplicate(FileReader* other) const;
    void Close();
    // Gives up the open handle to the caller (INVALID_HANDLE_VALUE when none); the
    // reader is closed.
    HANDLE Release();
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE || m_memory != nullptr; }
    // The file's size now; false when it cannot be asked just now.
    bool CurrentSize(uint64_t* size) const;
    // Reads up to size bytes at offset into buffer; gives the number read, fewer at
    // the end of the file (also when it shrank meanwhile) or on a failure. Safe to
    // call from one thread while another reads through a different FileReader.
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) const;

    // Which file the handle reads: the volume and the file's number on it. False
    // when the system cannot tell.
    bool Identity(ULONGLONG* identity, DWORD* volume) const;
    // True when the file is deleted but lives on while handles (this one) are open.
    bool DeletePending() const;
    // The same for the file a path names now, without keeping it open; false when
    // the path names nothing or cannot be opened (GetLastError tells why).
    static bool IdentityOfPath(const char* path, ULONGLONG* identity, DWORD* volume);

  private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::shared_ptr<const std::vector<char>> m_memory;
};
