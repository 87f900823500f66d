/*
 * Reads a file piece by piece and turns its LF and tab bytes into line starts, line widths and
 * checkpoints. Scan hands the whole 64-byte blocks to a mask-driven loop and the remaining bytes
 * to a plain one; both apply the same rules to the same members, so a change to one must be made
 * in the other. Between events only m_eventEnd and the column there are kept, and the column of a
 * later byte follows by adding the distance. Pieces must arrive in file order, since positions and
 * the CR flag carry over from one call to the next.
 */
#include "brainchild/LineScanner.h"
#include "search/ScanWidth.h"
#include <algorithm>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
// Where this stays undefined, #if takes it as 0 and only the byte loop remains.
#define LINESCANNER_VECTORS 1
#endif

namespace
{
#if LINESCANNER_VECTORS
// The masks of LF and tab bytes, 64 bytes to a mask, for blocks whole blocks.
__attribute__((target("sse2"))) void EventMasksSse2(const char* data, size_t blocks, uint64_t* masks)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    for (size_t n = 0; n < blocks; ++n, data += 64)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 48));
        const __m128i ea = _mm_or_si128(_mm_cmpeq_epi8(a, lf), _mm_cmpeq_epi8(a, tab));
        const __m128i eb = _mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, tab));
        const __m128i ec = _mm_or_si128(_mm_cmpeq_epi8(c, lf), _mm_cmpeq_epi8(c, tab));
        const __m128i ed = _mm_or_si128(_mm_cmpeq_epi8(d, lf), _mm_cmpeq_epi8(d, tab));
        // Bit k of the mask stands for data[k], so the four 16-bit results are joined with the
        // first bytes lowest.
        masks[n] = static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(ea))) |
                   static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(eb))) << 16 |
                   static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(ec))) << 32 |
                   static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(ed))) << 48;
    }
}

// The target attribute allows AVX2 in this function alone, so it may be called only where the
// processor has it.
__attribute__((target("avx2"))) void EventMasksAvx2(const char* data, size_t blocks, uint64_t* masks)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i tab = _mm256_set1_epi8('\t');
    for (size_t n = 0; n < blocks; ++n, data += 64)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
        const __m256i ea = _mm256_or_si256(_mm256_cmpeq_epi8(a, lf), _mm256_cmpeq_epi8(a, tab));
        const __m256i eb = _mm256_or_si256(_mm256_cmpeq_epi8(b, lf), _mm256_cmpeq_epi8(b, tab));
        // An event in byte 31 makes the movemask result negative; without the step through
        // uint32_t it would be sign-extended and set bits 32 to 63 as well.
        masks[n] = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(ea))) |
                   static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(eb))) << 32;
    }
}
#endif

// Gives the same masks without vectors, for any width EventMasks has no vector version for.
void EventMasksBytes(const char* data, size_t blocks, uint64_t* masks)
{
    for (size_t n = 0; n < blocks; ++n, data += 64)
    {
        uint64_t mask = 0;
        for (unsigned k = 0; k < 64; ++k)
            mask |= static_cast<uint64_t>(data[k] == '\n' || data[k] == '\t') << k;
        masks[n] = mask;
    }
}

void EventMasks(ScanWidth width, const char* data, size_t blocks, uint64_t* masks)
{
#if LINESCANNER_VECTORS
    if (width == ScanWidth::Avx2)
        return EventMasksAvx2(data, blocks, masks);
    if (width == ScanWidth::Sse2)
        return EventMasksSse2(data, blocks, masks);
#endif
    EventMasksBytes(data, blocks, masks);
}
} // namespace

// A tab size of 0 becomes 8, as the tab stops are found by division. The index is held by
// reference and must outlive the scanner.
LineScanner::LineScanner(LineIndex& index, unsigned tabSize)
    : m_index(index), m_tabSize(tabSize == 0 ? 8 : tabSize), m_nextMark(kCheckpointSpacing)
{
}

uint64_t LineScanner::WidestColumns() const
{
    // The unfinished line counts up to the last byte read; a CR at its end still takes a column
    // here until its LF arrives.
    return std::max(m_widest, m_column + (m_position - m_eventEnd));
}

void LineScanner::MarkCheckpoints(uint64_t upTo)
{
    // No tab or line end lies between m_eventEnd and upTo: the columns run on by one.
    while (m_nextMark <= upTo)
    {
        // An entry is made at a line's first checkpoint, so shorter lines take no space in the
        // list.
        if (m_longLines.empty() || m_longLines.back().line != m_lineNumber)
            m_longLines.push_back(LongLine{m_lineNumber, {}});
        // For a line starting at 100 with one tab as its first byte (tab size 8), the first mark
        // is at 65636: offset 65536, column 8 + (65636 - 101) = 65543.
        m_longLines.back().marks.push_back(
            ColumnCheckpoint{m_nextMark - m_lineStart, m_column + (m_nextMark - m_eventEnd)});
        m_nextMark += kCheckpointSpacing;
    }
}

inline void LineScanner::OnTab(uint64_t position)
{
    // Checkpoints up to the tab come first, because they are computed from the column and
    // m_eventEnd as they were before it.
    if (position >= m_nextMark)
        MarkCheckpoints(position);
    m_column += position - m_eventEnd;
    // A tab on a stop still moves a full step: with size 8, column 8 goes to 16, and column 5 to
    // 8.
    m_column = (m_column / m_tabSize + 1) * m_tabSize;
    m_eventEnd = position + 1;
}

inline void LineScanner::OnLineEnd(uint64_t position, bool crBefore)
{
    if (position >= m_nextMark)
        MarkCheckpoints(position);
    // A CR just before the LF belongs to the line end and takes no column; it
    // always lies after the last tab, so it was counted as one column.
    const uint64_t width = m_column + (position - m_eventEnd) - (crBefore && position > m_eventEnd ? 1 : 0);
    m_widest = std::max(m_widest, width);
    m_index.AppendLineStart(position + 1);
    ++m_lineNumber;
    m_lineStart = position + 1;
    m_column = 0;
    m_eventEnd = position + 1;
    m_nextMark = m_lineStart + kCheckpointSpacing;
}

void LineScanner::Scan(const char* data, size_t size)
{
    if (size == 0)
        return;
    // Both passes add their offsets to m_position and look at m_lastWasCr for a CR that ended the
    // previous piece, so the two members change only after them.
    const size_t done = ScanBlocks(data, size);
    ScanScalar(data, done, size);
    m_position += size;
    m_lastWasCr = data[size - 1] == '\r';
    // A huge line gets its checkpoints as it is read, not only at its end.
    if (m_nextMark < m_position)
        MarkCheckpoints(m_position - 1);
}

void LineScanner::ScanScalar(const char* data, size_t from, size_t size)
{
    for (size_t i = from; i < size; ++i)
    {
        // The first byte of a piece has its predecessor in the piece before, which only
        // m_lastWasCr remembers.
        if (data[i] == '\n')
            OnLineEnd(m_position + i, i > 0 ? data[i - 1] == '\r' : m_lastWasCr);
        else if (data[i] == '\t')
            OnTab(m_position + i);
    }
}

size_t LineScanner::ScanBlocks(const char* data, size_t size)
{
    // The line's state lives in locals through the loop, and its starts reach the
    // index in batches: the index's byte stores could alias any member, which
    // would make the compiler store and reload them all at each line.
    const ScanWidth width = CurrentScanWidth();
    const uint64_t base = m_position;
    const uint64_t tabSize = m_tabSize;
    uint64_t lineStart = m_lineStart;
    uint64_t lineNumber = m_lineNumber;
    uint64_t column = m_column;
    uint64_t eventEnd = m_eventEnd;
    uint64_t nextMark = m_nextMark;
    uint64_t widest = m_widest;
    uint64_t starts[kStartBatch];
    size_t pending = 0;
    // The masks of a stretch of blocks first, then a walk through their events.
    uint64_t masks[kStretchBlocks];
    const size_t blocks = size / 64;
    for (size_t first = 0; first < blocks; first += kStretchBlocks)
    {
        const size_t count = std::min(kStretchBlocks, blocks - first);
        EventMasks(width, data + first * 64, count, masks);
        for (size_t block = 0; block < count; ++block)
        {
            uint64_t mask = masks[block];
            const size_t blockStart = (first + block) * 64;
            while (mask != 0)
            {
                // The lowest set bit is the earliest event, and the next line clears it: 1010 in
                // binary gives byte 1, then byte 3. The loop condition keeps a zero mask away from
                // ctz, whose result would be undefined.
                const size_t at = blockStart + static_cast<size_t>(__builtin_ctzll(mask));
                mask &= mask - 1;
                const uint64_t position = base + at;
                if (position >= nextMark)
                {
                    // A long line: the rare path works on the members.
                    m_lineStart = lineStart;
                    m_lineNumber = lineNumber;
                    m_column = column;
                    m_eventEnd = eventEnd;
                    m_nextMark = nextMark;
                    MarkCheckpoints(position);
                    // Of the members copied out above, MarkCheckpoints changes only m_nextMark, so
                    // it alone is read back.
                    nextMark = m_nextMark;
                }
                if (data[at] == '\n')
                {
                    const bool crBefore = at > 0 ? data[at - 1] == '\r' : m_lastWasCr;
                    // As in OnLineEnd.
                    const uint64_t lineWidth =
                        column + (position - eventEnd) - (crBefore && position > eventEnd ? 1 : 0);
                    widest = lineWidth > widest ? lineWidth : widest;
                    starts[pending++] = position + 1;
                    if (pending == kStartBatch)
                    {
                        m_index.AppendLineStarts(starts, pending);
                        pending = 0;
                    }
                    ++lineNumber;
                    lineStart = position + 1;
                    column = 0;
                    eventEnd = position + 1;
                    nextMark = lineStart + kCheckpointSpacing;
                }
                else
                {
                    column += position - eventEnd;
                    column = (column / tabSize + 1) * tabSize;
                    eventEnd = position + 1;
                }
            }
        }
    }
    // The last, partly filled batch must go out before ScanScalar appends the starts it finds, or
    // the index would get them out of order.
    m_index.AppendLineStarts(starts, pending);
    m_lineStart = lineStart;
    m_lineNumber = lineNumber;
    m_column = column;
    m_eventEnd = eventEnd;
    m_nextMark = nextMark;
    m_widest = widest;
    // ScanScalar carries on from here, with fewer than 64 bytes left.
    return blocks * 64;
}
