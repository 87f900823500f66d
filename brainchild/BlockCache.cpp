/*
 * Serves byte ranges of the attached file from blocks kept in memory. Read splits a range at block
 * boundaries and asks Fetch for each block, which finds it in a slot or loads it over the least
 * recently used one. Slot i owns the m_storage bytes from i * kBlockSize.
 */
#include "brainchild/BlockCache.h"
#include <algorithm>
#include <cstring>

BlockCache::BlockCache() = default;

void BlockCache::Attach(const FileReader* file)
{
    m_file = file;
    Clear();
}

void BlockCache::Clear()
{
    for (Slot& slot : m_slots)
        slot = Slot();
    m_lastSlot = 0;
}

void BlockCache::ForgetFrom(uint64_t offset)
{
    // Offset 70000 gives first = 1, so block 0 stays and later ones go.
    const uint64_t first = offset / kBlockSize;
    for (Slot& slot : m_slots)
        if (slot.block != UINT64_MAX && slot.block >= first)
            slot = Slot();
}

// The data pointer holds only until the next Fetch, which may resize m_storage or reuse the slot.
const BlockCache::Slot& BlockCache::Fetch(uint64_t block, const char** data)
{
    // Consecutive reads mostly stay in one block.
    if (m_slots[m_lastSlot].block == block)
    {
        m_slots[m_lastSlot].lastUse = ++m_clock;
        *data = m_storage.data() + m_lastSlot * kBlockSize;
        return m_slots[m_lastSlot];
    }
    size_t victim = 0;
    for (size_t i = 0; i < kBlockCount; ++i)
    {
        if (m_slots[i].block == block)
        {
            m_slots[i].lastUse = ++m_clock;
            m_lastSlot = i;
            *data = m_storage.data() + i * kBlockSize;
            return m_slots[i];
        }
        // Empty slots have lastUse 0 and the clock's first stamp is 1, so they are taken before
        // filled ones, lowest index first.
        if (m_slots[i].lastUse < m_slots[victim].lastUse)
            victim = i;
    }
    // Memory only for what is used: a small file never costs the whole cache.
    if (m_storage.size() < (victim + 1) * kBlockSize)
        m_storage.resize((victim + 1) * kBlockSize);
    Slot& slot = m_slots[victim];
    char* target = m_storage.data() + victim * kBlockSize;
    slot.block = block;
    slot.valid = m_file != nullptr ? m_file->ReadAt(block * kBlockSize, target, kBlockSize) : 0;
    slot.lastUse = ++m_clock;
    m_lastSlot = victim;
    *data = target;
    return slot;
}

size_t BlockCache::Read(uint64_t offset, size_t size, char* out)
{
    size_t done = 0;
    while (done < size)
    {
        const uint64_t position = offset + done;
        const uint64_t block = position / kBlockSize;
        const size_t within = static_cast<size_t>(position % kBlockSize);
        const char* data = nullptr;
        const Slot& slot = Fetch(block, &data);
        if (slot.valid <= within)
            break; // the file is shorter now than when it was indexed
        // Offset 65530 with size 10 copies 6 bytes from block 0, then 4 from block 1.
        const size_t count = std::min(size - done, slot.valid - within);
        std::memcpy(out + done, data + within, count);
        done += count;
        if (slot.valid < kBlockSize)
            break;
    }
    return done;
}
