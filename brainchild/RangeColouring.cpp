#include "brainchild/RangeColouring.h"
#include <algorithm>

RangeColouring::RangeColouring(LineSource& source, const LineColourer& colourer)
    : m_source(source), m_colourer(colourer)
{
}

void RangeColouring::Reset()
{
    m_line = UINT64_MAX;
    m_checkpoints.clear();
}

void RangeColouring::Colour(uint64_t line, uint64_t from, uint64_t to, std::vector<ColourSpan>& spans)
{
    if (!m_colourer.Enabled())
        return;
    const uint64_t length = m_source.LineLength(line);
    to = std::min(to, length);
    if (from >= to)
        return;
    m_scratch.clear();
    if (length <= kShortLine)
    {
        m_buffer.resize(static_cast<size_t>(length));
        const size_t got = m_source.ReadLine(line, 0, static_cast<size_t>(length), m_buffer.data());
        ColourState state;
        m_colourer.Colour(m_buffer.data(), got, 0, true, state, m_scratch);
    }
    else
        Run(line, length, CheckpointBefore(line, length, from), to, m_scratch);
    for (const ColourSpan& span : m_scratch)
    {
        const uint64_t start = std::max(span.start, from);
        const uint64_t end = std::min(span.end, to);
        if (start < end)
            spans.push_back(ColourSpan{start, end, span.style});
    }
}

void RangeColouring::Run(uint64_t line, uint64_t length, Checkpoint start, uint64_t to, std::vector<ColourSpan>& spans)
{
    const size_t piece = static_cast<size_t>(kSpacing) + m_colourer.Lookahead();
    m_buffer.resize(piece);
    ColourState state = start.state;
    uint64_t at = start.offset;
    while (at < length)
    {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(piece, length - at));
        const size_t got = m_source.ReadLine(line, at, want, m_buffer.data());
        // A file that shrank under the view ends the line where its bytes end.
        const bool lineEnds = got < want || at + got >= length;
        const size_t consumed = m_colourer.Colour(m_buffer.data(), got, at, lineEnds, state, spans);
        at += consumed;
        if (lineEnds || consumed == 0)
            break;
        // A number or keyword that began before the end of the part decides its colour at its own end.
        const bool wordOpen = state.inWord && state.candidate && state.wordStart < to;
        if (at >= to && (!wordOpen || at - to > kCatchUpLimit))
            break;
    }
}

const RangeColouring::Checkpoint& RangeColouring::CheckpointBefore(uint64_t line, uint64_t length, uint64_t offset)
{
    if (line != m_line)
    {
        m_line = line;
        m_checkpoints.clear();
        m_checkpoints.push_back(Checkpoint{0, ColourState()});
    }
    if (offset > m_checkpoints.back().offset + kCatchUpLimit)
    {
        // Too far to catch up: start afresh, not at a word's start, this far before.
        Checkpoint fresh{offset - kCatchUpLimit, ColourState()};
        fresh.state.atBoundary = false;
        m_checkpoints.push_back(fresh);
    }
    const size_t piece = static_cast<size_t>(kSpacing) + m_colourer.Lookahead();
    while (m_checkpoints.back().offset + kSpacing <= offset && m_checkpoints.back().offset + piece < length)
    {
        Checkpoint next = m_checkpoints.back();
        m_buffer.resize(piece);
        const size_t got = m_source.ReadLine(line, next.offset, piece, m_buffer.data());
        if (got < piece)
            break; // the file shrank: colour from the last checkpoint
        m_scratch.clear();
        const size_t consumed = m_colourer.Colour(m_buffer.data(), got, next.offset, false, next.state, m_scratch);
        if (consumed == 0)
            break;
        next.offset += consumed;
        m_checkpoints.push_back(next);
    }
    m_scratch.clear();
    auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), offset,
                                  [](uint64_t value, const Checkpoint& checkpoint) { return value < checkpoint.offset; });
    return *(after - 1);
}
