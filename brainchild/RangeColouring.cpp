/*
 * Colour reads a short line whole; for a long one it takes a start from CheckpointBefore, lets Run
 * colour onwards from there, and clips the result to the part asked for. CheckpointsOf holds the
 * lists that CheckpointBefore extends. Checkpoints are found by line number alone, so Reset must
 * follow a change of the text. The steps share m_buffer and m_scratch and overwrite them, so calls
 * on one object must not overlap.
 */
#include "brainchild/RangeColouring.h"
#include <algorithm>

RangeColouring::RangeColouring(LineSource& source, const LineColourer& colourer)
    : m_source(source), m_colourer(colourer)
{
}

void RangeColouring::Reset()
{
    m_lines.clear();
}

// The reference points into m_lines and holds only until the next call or Reset, since either may
// move, refill or destroy the list. One pass looks for the line and notes the entry with the
// smallest lastUse in case it must be replaced.
std::vector<RangeColouring::Checkpoint>& RangeColouring::CheckpointsOf(uint64_t line)
{
    ++m_clock;
    size_t oldest = 0;
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        if (m_lines[i].line == line)
        {
            m_lines[i].lastUse = m_clock;
            return m_lines[i].checkpoints;
        }
        if (m_lines[i].lastUse < m_lines[oldest].lastUse)
            oldest = i;
    }
    if (m_lines.size() < kCachedLines)
    {
        m_lines.push_back(LineCheckpoints{line, m_clock, {}});
        oldest = m_lines.size() - 1;
    }
    LineCheckpoints& entry = m_lines[oldest];
    entry.line = line;
    entry.lastUse = m_clock;
    // Every list starts with the default state at offset 0, so back() and the search in
    // CheckpointBefore have an entry to find.
    entry.checkpoints.assign(1, Checkpoint{0, ColourState()});
    return entry.checkpoints;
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
    // Spans may stick out on both sides of the part: for the part [100, 110) a span [90, 120) is
    // appended as [100, 110), and one that ends at 100 is dropped.
    for (const ColourSpan& span : m_scratch)
    {
        const uint64_t start = std::max(span.start, from);
        const uint64_t end = std::min(span.end, to);
        if (start < end)
            spans.push_back(ColourSpan{start, end, span.style});
    }
}

void RangeColouring::Run(uint64_t line, uint64_t length, Checkpoint start, uint64_t to,
                         std::vector<ColourSpan>& spans)
{
    // The piece is longer than the spacing by the colourer's lookahead. Bytes the colourer did not
    // consume are read again at the start of the next piece.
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
        // When nothing was consumed the next pass would read the same bytes again without end.
        if (lineEnds || consumed == 0)
            break;
        // A number or keyword that began before the end of the part decides its colour at its own end.
        const bool wordOpen = state.inWord && state.candidate && state.wordStart < to;
        // An undecided word that began before the end of the part keeps the loop going past it,
        // but by no more than about kCatchUpLimit, so an endless run of word characters cannot
        // drag in the whole line.
        if (at >= to && (!wordOpen || at - to > kCatchUpLimit))
            break;
    }
}

RangeColouring::Checkpoint RangeColouring::CheckpointBefore(uint64_t line, uint64_t length, uint64_t offset)
{
    std::vector<Checkpoint>& checkpoints = CheckpointsOf(line);
    // The test also keeps the list in order: the fresh offset lies beyond the last one. With the
    // last checkpoint at 0 and offset at 100 MiB, the fresh one lands at 84 MiB.
    if (offset > checkpoints.back().offset + kCatchUpLimit)
    {
        // Too far to catch up: start afresh, not at a word's start, this far before.
        Checkpoint fresh{offset - kCatchUpLimit, ColourState()};
        fresh.state.atBoundary = false;
        checkpoints.push_back(fresh);
    }
    const size_t piece = static_cast<size_t>(kSpacing) + m_colourer.Lookahead();
    // A full piece must end before the line does, because the colourer is told below that the line
    // goes on. If each step consumes 65,536 bytes, offset 200,000 in a long line adds checkpoints
    // at 65,536, 131,072 and 196,608.
    while (checkpoints.back().offset + kSpacing <= offset && checkpoints.back().offset + piece < length)
    {
        // Works on a copy, so a short read leaves the stored checkpoint as it was.
        Checkpoint next = checkpoints.back();
        m_buffer.resize(piece);
        const size_t got = m_source.ReadLine(line, next.offset, piece, m_buffer.data());
        if (got < piece)
            break; // the file shrank: colour from the last checkpoint
        m_scratch.clear();
        const size_t consumed =
            m_colourer.Colour(m_buffer.data(), got, next.offset, false, next.state, m_scratch);
        if (consumed == 0)
            break;
        next.offset += consumed;
        checkpoints.push_back(next);
    }
    m_scratch.clear();
    // Finds the first checkpoint beyond offset; the one before it is the last at or before offset.
    auto after = std::upper_bound(checkpoints.begin(), checkpoints.end(), offset,
                                  [](uint64_t value, const Checkpoint& checkpoint)
                                  { return value < checkpoint.offset; });
    return *(after - 1);
}
