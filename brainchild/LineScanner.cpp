#include "brainchild/LineScanner.h"
#include <algorithm>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <emmintrin.h>
#define LINESCANNER_SSE2 1
#if defined(__i386__) && !defined(__SSE2__)
// The 32-bit build targets plain i686; this one function may use SSE2.
#define LINESCANNER_TARGET __attribute__((target("sse2")))
#endif
#endif
#ifndef LINESCANNER_TARGET
#define LINESCANNER_TARGET
#endif

LineScanner::LineScanner(LineIndex& index, unsigned tabSize)
    : m_index(index), m_tabSize(tabSize == 0 ? 8 : tabSize), m_nextMark(kCheckpointSpacing)
{
}

uint64_t LineScanner::WidestColumns() const
{
    return std::max(m_widest, m_column + (m_position - m_eventEnd));
}

void LineScanner::MarkCheckpoints(uint64_t upTo)
{
    // No tab or line end lies between m_eventEnd and upTo: the columns run on by one.
    while (m_nextMark <= upTo)
    {
        if (m_longLines.empty() || m_longLines.back().line != m_lineNumber)
            m_longLines.push_back(LongLine{m_lineNumber, {}});
        m_longLines.back().marks.push_back(
            ColumnCheckpoint{m_nextMark - m_lineStart, m_column + (m_nextMark - m_eventEnd)});
        m_nextMark += kCheckpointSpacing;
    }
}

inline void LineScanner::OnTab(uint64_t position)
{
    if (position >= m_nextMark)
        MarkCheckpoints(position);
    m_column += position - m_eventEnd;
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
    size_t done = 0;
#if LINESCANNER_SSE2
    done = ScanVector(data, size);
#endif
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
        if (data[i] == '\n')
            OnLineEnd(m_position + i, i > 0 ? data[i - 1] == '\r' : m_lastWasCr);
        else if (data[i] == '\t')
            OnTab(m_position + i);
    }
}

LINESCANNER_TARGET size_t LineScanner::ScanVector(const char* data, size_t size)
{
#if LINESCANNER_SSE2
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    size_t i = 0;
    for (; i + 64 <= size; i += 64)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 48));
        const __m128i ea = _mm_or_si128(_mm_cmpeq_epi8(a, lf), _mm_cmpeq_epi8(a, tab));
        const __m128i eb = _mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, tab));
        const __m128i ec = _mm_or_si128(_mm_cmpeq_epi8(c, lf), _mm_cmpeq_epi8(c, tab));
        const __m128i ed = _mm_or_si128(_mm_cmpeq_epi8(d, lf), _mm_cmpeq_epi8(d, tab));
        const __m128i any = _mm_or_si128(_mm_or_si128(ea, eb), _mm_or_si128(ec, ed));
        if (_mm_movemask_epi8(any) == 0)
            continue;
        uint64_t mask = static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(ea))) |
                        static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(eb))) << 16 |
                        static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(ec))) << 32 |
                        static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(ed))) << 48;
        while (mask != 0)
        {
            const size_t at = i + static_cast<size_t>(__builtin_ctzll(mask));
            mask &= mask - 1;
            if (data[at] == '\n')
                OnLineEnd(m_position + at, at > 0 ? data[at - 1] == '\r' : m_lastWasCr);
            else
                OnTab(m_position + at);
        }
    }
    return i;
#else
    (void)data;
    (void)size;
    return 0;
#endif
}
