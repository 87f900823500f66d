// The bytes of a document that the view read last, in blocks of kBlockSize: a
// bounded number of blocks, the least recently used one reused. The file itself is
// never held in memory. One thread (the view's) uses it.
#pragma once
#include "brainchild/FileReader.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BlockCache
{
  public:
    static constexpr size_t kBlockSize = 64 * 1024;
    static constexpr size_t kBlockCount = 64;

    BlockCache();
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    // Reads through file from now on.
    void Attach(const FileReader* file);
    // Forgets every block.
    void Clear();
    // Forgets the blocks from the one holding offset on: the file grew there, and a
    // block read before holds only what the file had then.
    void ForgetFrom(uint64_t offset);
    // Copies the bytes [offset, offset + size) into out as far as the file has them;
    // gives the number copied.
    size_t Read(uint64_t offset, size_t size, char* out);
    size_t MemoryBytes() const { return m_storage.size(); }

  private:
    struct Slot
    {
        uint64_t block = UINT64_MAX;
        size_t valid = 0; // bytes read; fewer than kBlockSize at the end of the file
        uint64_t lastUse = 0;
    };
    // The slot holding block number block, read now if need be.
    const Slot& Fetch(uint64_t block, const char** data);

    const FileReader* m_file = nullptr;
    std::vector<char> m_storage;
    Slot m_slots[kBlockCount];
    uint64_t m_clock = 0;
    size_t m_lastSlot = 0;
};
