/*
 * Packs rising line starts into blocks of distances and finds them again by line number or by
 * offset. Appending opens a block at every 128th start and writes the distances one after another
 * into pages that stay where they are, so the blocks can point into them. A lookup picks its block
 * by division for a line or by binary search for an offset, then adds up distances from the
 * block's first start.
 */
#include "brainchild/LineIndex.h"
#include <algorithm>

namespace
{
// The low seven bits come first and a set high bit means more follow: 300 is stored as 0xAC 0x02,
// read as 44 + (2 << 7). Nothing marks the end of a block, so callers must count their reads.
uint64_t ReadDelta(const uint8_t*& in)
{
    uint64_t value = 0;
    unsigned shift = 0;
    for (;;)
    {
        const uint8_t byte = *in++;
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
        shift += 7;
    }
}
} // namespace

LineIndex::LineIndex()
{
    Clear();
}

void LineIndex::Clear()
{
    m_blocks.clear();
    m_pages.clear();
    m_write = nullptr;
    m_pageEnd = nullptr;
    m_startCount = 0;
    m_lastStart = 0;
    // Recording start 0 opens the first block, so lookups always have one.
    AppendLineStart(0);
}

void LineIndex::BeginBlock(uint64_t offset)
{
    // Room for a full block is demanded up front, 127 distances of up to 10 bytes, so appending
    // needs no further bounds checks.
    if (m_write == nullptr || static_cast<size_t>(m_pageEnd - m_write) < kMaxBlockBytes)
    {
        m_pages.emplace_back(new uint8_t[kPageSize]);
        m_write = m_pages.back().get();
        m_pageEnd = m_write + kPageSize;
    }
    m_blocks.push_back(Block{offset, m_write});
}

void LineIndex::AppendLineStarts(const uint64_t* offsets, size_t count)
{
    // The write position lives in a local: byte stores may alias any member, so
    // the compiler could not keep a member in a register.
    uint8_t* out = m_write;
    uint64_t last = m_lastStart;
    uint64_t starts = m_startCount;
    for (size_t n = 0; n < count; ++n)
    {
        const uint64_t offset = offsets[n];
        const uint64_t delta = offset - last;
        last = offset;
        if (starts % kLinesPerBlock == 0)
        {
            // BeginBlock reads m_write and may move it to a new page, so the local is stored
            // before the call and reloaded after it.
            m_write = out;
            BeginBlock(offset);
            out = m_write;
        }
        else if (delta < 0x4000)
        {
            // One byte or two, without a branch on which: lines of either length
            // come mixed in a log, and a mispredicted branch costs more than the
            // second byte's store (a block always has room for it).
            out[0] = static_cast<uint8_t>(delta | (delta < 0x80 ? 0 : 0x80));
            // For a one-byte distance this stores a zero that the next distance overwrites.
            out[1] = static_cast<uint8_t>(delta >> 7);
            out += delta < 0x80 ? 1 : 2;
        }
        else
        {
            uint64_t rest = delta;
            while (rest >= 0x80)
            {
                *out++ = static_cast<uint8_t>(rest | 0x80);
                rest >>= 7;
            }
            *out++ = static_cast<uint8_t>(rest);
        }
        ++starts;
    }
    m_write = out;
    m_lastStart = last;
    m_startCount = starts;
}

uint64_t LineIndex::LineStart(uint64_t line) const
{
    uint64_t start = 0;
    LineStarts(line, 1, &start);
    return start;
}

void LineIndex::LineStarts(uint64_t first, size_t count, uint64_t* starts) const
{
    if (count == 0)
        return;
    uint64_t block = first / kLinesPerBlock;
    uint32_t within = static_cast<uint32_t>(first % kLinesPerBlock);
    const uint8_t* in = m_blocks[static_cast<size_t>(block)].deltas;
    uint64_t start = m_blocks[static_cast<size_t>(block)].firstStart;
    for (uint32_t k = 0; k < within; ++k)
        start += ReadDelta(in);
    for (size_t n = 0; n < count; ++n)
    {
        starts[n] = start;
        // Leaving here avoids reading a distance that may not have been written yet.
        if (n + 1 == count)
            break;
        if (++within == kLinesPerBlock)
        {
            ++block;
            within = 0;
            in = m_blocks[static_cast<size_t>(block)].deltas;
            start = m_blocks[static_cast<size_t>(block)].firstStart;
        }
        else
            start += ReadDelta(in);
    }
}

uint64_t LineIndex::LineAtOffset(uint64_t offset) const
{
    // The last block that starts at or before offset, then a walk through it.
    auto after =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), offset,
                         [](uint64_t value, const Block& block) { return value < block.firstStart; });
    if (after == m_blocks.begin())
        return 0;
    const size_t block = static_cast<size_t>(after - m_blocks.begin()) - 1;
    uint64_t line = static_cast<uint64_t>(block) * kLinesPerBlock;
    uint64_t start = m_blocks[block].firstStart;
    const uint8_t* in = m_blocks[block].deltas;
    // The last block may be partly filled; the check against m_startCount ends the walk at its
    // last distance, so an offset beyond the last start gives the last line.
    for (uint32_t k = 1; k < kLinesPerBlock && line + 1 < m_startCount; ++k)
    {
        const uint64_t next = start + ReadDelta(in);
        if (next > offset)
            break;
        start = next;
        ++line;
    }
    return line;
}

size_t LineIndex::MemoryBytes() const
{
    return m_blocks.capacity() * sizeof(Block) + m_pages.size() * kPageSize +
           m_pages.capacity() * sizeof(m_pages[0]);
}
