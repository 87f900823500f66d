/*
 * Stores one bit per line and turns line numbers into row numbers and back by counting bits.
 * Append, Show, Assign and Truncate write the bits, while m_blockStarts caches running totals of
 * shown lines and hidden runs at block borders. Queries take the total of one block and add a
 * word-by-word scan inside it, with RunStarts deriving the marker positions from the bits on the
 * fly. Two rules carry the whole: bits past m_lineCount in the pages held are zero, and
 * m_blockStarts has m_lineCount / kBlockLines + 1 entries.
 */
#include "brainchild/FilterIndex.h"
#include <algorithm>

namespace
{
int Ones(uint64_t word)
{
    return __builtin_popcountll(word);
}

// The place of the k-th (from 0) set bit of word, which has more than k.
unsigned NthSetBit(uint64_t word, uint64_t k)
{
    // Each step clears the lowest set bit: for word 0b10110 and k 1, bit 1 goes and the count of
    // trailing zeros gives 2. A word with too few bits would reach the builtin as zero, for which
    // its result is undefined.
    for (uint64_t i = 0; i < k; ++i)
        word &= word - 1;
    return static_cast<unsigned>(__builtin_ctzll(word));
}

uint64_t LowBits(uint64_t count)
{
    // Shifting a 64-bit value by 64 is undefined, so a full word is a case of its own. LowBits(3)
    // is 0b111.
    return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
}
} // namespace

FilterIndex::FilterIndex()
{
    Clear();
}

void FilterIndex::Clear()
{
    m_pages.clear();
    // Block 0 has its entry even without lines: ShownBefore(0) reads it and Append builds the next
    // start from it.
    m_blockStarts.assign(1, Counts{0, 0});
    m_lineCount = 0;
}

size_t FilterIndex::MemoryBytes() const
{
    // Pages count in full, however few of their lines are in use.
    return m_pages.size() * static_cast<size_t>(kPageWords) * sizeof(uint64_t) +
           m_blockStarts.capacity() * sizeof(Counts) + m_pages.capacity() * sizeof(m_pages[0]);
}

void FilterIndex::EnsureWords(uint64_t words)
{
    while (static_cast<uint64_t>(m_pages.size()) * kPageWords < words)
    {
        std::unique_ptr<uint64_t[]> page(new uint64_t[static_cast<size_t>(kPageWords)]);
        // new[] leaves the words uninitialised, and Append ORs into a partly filled word, so stale
        // bits would show up as shown lines.
        std::fill(page.get(), page.get() + kPageWords, uint64_t(0));
        m_pages.push_back(std::move(page));
    }
}

uint64_t FilterIndex::ValidMask(uint64_t index) const
{
    const uint64_t first = index * 64;
    // The test comes first because the subtraction would wrap for a word past the end. With 100
    // lines, word 1 gets its low 36 bits and word 2 gets none.
    return first >= m_lineCount ? 0 : LowBits(m_lineCount - first);
}

uint64_t FilterIndex::RunStarts(uint64_t index) const
{
    const uint64_t word = Word(index);
    // Before the first line stands, as it were, a shown one.
    const uint64_t before = index == 0 ? 1 : Word(index - 1) >> 63;
    return ~word & ((word << 1) | before) & ValidMask(index);
}

// A run counts only in the block where it begins, since RunStarts looks back across the block
// border. A run over several blocks is thus one marker, not one per block.
FilterIndex::Counts FilterIndex::CountInBlock(uint64_t block, uint64_t line) const
{
    Counts counts = {0, 0};
    const uint64_t end = std::min(line, m_lineCount);
    for (uint64_t index = block * kBlockWords; index * 64 < end; ++index)
    {
        const uint64_t mask = LowBits(end - index * 64);
        counts.shown += static_cast<uint64_t>(Ones(Word(index) & mask));
        counts.runs += static_cast<uint64_t>(Ones(RunStarts(index) & mask));
    }
    return counts;
}

void FilterIndex::Recount(uint64_t from)
{
    // The blocks from `from` on may have changed, and with them the run at the start
    // of the block after; the blocks beyond only move by the same amount.
    const uint64_t last = static_cast<uint64_t>(m_blockStarts.size()) - 1;
    // No stored start comes after the last block, and queries scan that block's bits afresh.
    if (from >= last)
        return;
    const uint64_t through = std::min(last, from + 2);
    // Must be read before the loop overwrites it: the difference between the old and new value is
    // what the later starts move by.
    const Counts old = m_blockStarts[static_cast<size_t>(through)];
    for (uint64_t block = from; block < through; ++block)
    {
        const Counts in = CountInBlock(block, (block + 1) * kBlockLines);
        const Counts& start = m_blockStarts[static_cast<size_t>(block)];
        m_blockStarts[static_cast<size_t>(block + 1)] = Counts{start.shown + in.shown, start.runs + in.runs};
    }
    const Counts now = m_blockStarts[static_cast<size_t>(through)];
    // Unsigned arithmetic wraps, so a count that went down moves the rest down alike.
    const uint64_t shownDelta = now.shown - old.shown;
    const uint64_t runsDelta = now.runs - old.runs;
    if (shownDelta == 0 && runsDelta == 0)
        return;
    for (uint64_t block = through + 1; block <= last; ++block)
    {
        Counts& start = m_blockStarts[static_cast<size_t>(block)];
        start.shown += shownDelta;
        start.runs += runsDelta;
    }
}

void FilterIndex::Append(const uint64_t* bits, uint64_t count)
{
    if (count == 0)
        return;
    const uint64_t first = m_lineCount;
    EnsureWords((first + count + 63) / 64);
    const unsigned shift = static_cast<unsigned>(first % 64);
    const uint64_t words = (count + 63) / 64;
    for (uint64_t i = 0; i < words; ++i)
    {
        uint64_t word = bits[i];
        // Only count bits of the caller's last word are meaningful; the rest must not leak in past
        // the new end.
        if (i + 1 == words)
            word &= LowBits(count - i * 64);
        const uint64_t at = first / 64 + i;
        // An aligned append needs its own branch, as the other one would shift right by 64, which
        // is undefined.
        if (shift == 0)
            WordRef(at) = word;
        else
        {
            // With 100 lines held and 40 appended, shift is 36: the low 28 bits fill up word 1 and
            // the other 12 go to word 2. The OR relies on the bits past the old end being zero.
            WordRef(at) |= word << shift;
            // The next word is touched only if the new lines reach it; it may lie past the pages
            // EnsureWords provided.
            if ((at + 1) * 64 < first + count)
                WordRef(at + 1) = word >> (64 - shift);
        }
    }
    // Set before the counting below, because CountInBlock and RunStarts ignore lines at or past
    // m_lineCount.
    m_lineCount = first + count;
    // Every block completed now gets the start of the one after it.
    while (static_cast<uint64_t>(m_blockStarts.size()) <= m_lineCount / kBlockLines)
    {
        const uint64_t block = static_cast<uint64_t>(m_blockStarts.size()) - 1;
        const Counts in = CountInBlock(block, (block + 1) * kBlockLines);
        const Counts start = m_blockStarts.back();
        m_blockStarts.push_back(Counts{start.shown + in.shown, start.runs + in.runs});
    }
}

void FilterIndex::Show(uint64_t first, uint64_t end)
{
    end = std::min(end, m_lineCount);
    if (first >= end)
        return;
    for (uint64_t line = first; line < end;)
    {
        const uint64_t index = line / 64;
        const uint64_t from = line % 64;
        const uint64_t upTo = std::min<uint64_t>(64, end - index * 64);
        WordRef(index) |= LowBits(upTo) & ~LowBits(from);
        line = index * 64 + upTo;
    }
    Recount(first / kBlockLines);
}

void FilterIndex::Assign(uint64_t first, const uint64_t* bits, uint64_t count)
{
    // Comparing first keeps the subtraction from wrapping when first lies past the end.
    count = first < m_lineCount ? std::min(count, m_lineCount - first) : 0;
    if (count == 0)
        return;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t line = first + i;
        const uint64_t bit = uint64_t(1) << (line % 64);
        if ((bits[i / 64] >> (i % 64)) & 1)
            WordRef(line / 64) |= bit;
        else
            WordRef(line / 64) &= ~bit;
    }
    Recount(first / kBlockLines);
}

void FilterIndex::Copy(uint64_t first, uint64_t count, uint64_t* bits) const
{
    std::fill(bits, bits + (count + 63) / 64, uint64_t(0));
    // Lines past the end stay 0 in the output, and the bound keeps IsShown from indexing a page
    // that does not exist.
    for (uint64_t i = 0; i < count && first + i < m_lineCount; ++i)
        if (IsShown(first + i))
            bits[i / 64] |= uint64_t(1) << (i % 64);
}

void FilterIndex::Truncate(uint64_t count)
{
    if (count >= m_lineCount)
        return;
    m_lineCount = count;
    // Taken after m_lineCount has changed, so this is the number of words still in use.
    const uint64_t words = WordCount();
    if (count % 64 != 0)
        WordRef(words - 1) &= LowBits(count % 64);
    // Lines beyond the end read as hidden, as the next Append expects.
    const uint64_t pages = (words + kPageWords - 1) / kPageWords;
    m_pages.resize(static_cast<size_t>(pages));
    for (uint64_t index = words; index < pages * kPageWords; ++index)
        WordRef(index) = 0;
    // The starts kept depend only on lines before them, so dropping the tail leaves them valid.
    // Cutting to exactly 8192 lines keeps two entries, the second for a block still empty.
    m_blockStarts.resize(static_cast<size_t>(count / kBlockLines + 1));
}

uint64_t FilterIndex::ShownCount() const
{
    return ShownBefore(m_lineCount);
}

// Clamping to m_lineCount keeps the block number within m_blockStarts, even when line is the end
// itself.
uint64_t FilterIndex::ShownBefore(uint64_t line) const
{
    line = std::min(line, m_lineCount);
    const uint64_t block = line / kBlockLines;
    return m_blockStarts[static_cast<size_t>(block)].shown + CountInBlock(block, line).shown;
}

uint64_t FilterIndex::RowsBefore(uint64_t line) const
{
    line = std::min(line, m_lineCount);
    const uint64_t block = line / kBlockLines;
    const Counts& start = m_blockStarts[static_cast<size_t>(block)];
    const Counts in = CountInBlock(block, line);
    return start.shown + start.runs + in.shown + in.runs;
}

uint64_t FilterIndex::RowOfLine(uint64_t line) const
{
    if (IsShown(line))
        return RowsBefore(line);
    // The hidden run that holds the line began at or before it, with nothing shown between.
    return RowsBefore(line + 1) - 1;
}

FilterIndex::Row FilterIndex::RowAt(uint64_t row) const
{
    // The last block that starts at or before the row.
    const auto after = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), row,
                                        [](uint64_t value, const Counts& start)
                                        { return value < start.shown + start.runs; });
    // The first start is 0, so the search never ends at begin(). Blocks lying wholly inside one
    // run share their start with the block after, and taking the last of equals lands on the block
    // that really holds the row.
    const uint64_t block = static_cast<uint64_t>(after - m_blockStarts.begin()) - 1;
    const Counts& start = m_blockStarts[static_cast<size_t>(block)];
    uint64_t rest = row - (start.shown + start.runs);
    for (uint64_t index = block * kBlockWords; index < WordCount(); ++index)
    {
        const uint64_t shown = Word(index);
        // The two sets cannot overlap, as a run starts on a hidden line. Each set bit is therefore
        // exactly one row, in line order.
        const uint64_t items = shown | RunStarts(index);
        const uint64_t ones = static_cast<uint64_t>(Ones(items));
        if (rest >= ones)
        {
            rest -= ones;
            continue;
        }
        const unsigned bit = NthSetBit(items, rest);
        const uint64_t line = index * 64 + bit;
        Row result;
        result.first = line;
        if ((shown >> bit) & 1)
        {
            result.count = 1;
            return result;
        }
        result.marker = true;
        // The run ends at the next shown line, or at m_lineCount when it reaches the end of the
        // text.
        result.count = NextShown(line) - line;
        return result;
    }
    return Row(); // beyond the rows: the caller asked wrongly
}

uint64_t FilterIndex::ShownLine(uint64_t k) const
{
    const auto after =
        std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), k,
                         [](uint64_t value, const Counts& start) { return value < start.shown; });
    // As in RowAt, blocks without a shown line share a start with the next one, and the last of
    // them is taken.
    const uint64_t block = static_cast<uint64_t>(after - m_blockStarts.begin()) - 1;
    uint64_t rest = k - m_blockStarts[static_cast<size_t>(block)].shown;
    for (uint64_t index = block * kBlockWords; index < WordCount(); ++index)
    {
        const uint64_t shown = Word(index);
        const uint64_t ones = static_cast<uint64_t>(Ones(shown));
        if (rest < ones)
            return index * 64 + NthSetBit(shown, rest);
        rest -= ones;
    }
    return m_lineCount;
}

uint64_t FilterIndex::NextShown(uint64_t line) const
{
    if (line >= m_lineCount)
        return m_lineCount;
    // Within the line's own word first: most runs are short.
    const uint64_t rest = Word(line / 64) & ~LowBits(line % 64);
    if (rest != 0)
        return line / 64 * 64 + static_cast<uint64_t>(__builtin_ctzll(rest));
    // Counting from 0, the shown line with number k has k shown ones before it, so it is the first
    // at or after line.
    const uint64_t k = ShownBefore(line);
    return k < ShownCount() ? ShownLine(k) : m_lineCount;
}

uint64_t FilterIndex::PreviousShown(uint64_t line) const
{
    if (m_lineCount == 0)
        return UINT64_MAX;
    line = std::min(line, m_lineCount - 1);
    // Counting up to line + 1 takes in the line itself, so a shown line is its own answer.
    const uint64_t k = ShownBefore(line + 1);
    return k == 0 ? UINT64_MAX : ShownLine(k - 1);
}
