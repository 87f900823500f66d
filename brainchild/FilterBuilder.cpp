#include "brainchild/FilterBuilder.h"
#include "search/ScanWidth.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FILTERBUILDER_SSE2 1
#if defined(__i386__) && !defined(__SSE2__)
// The 32-bit build targets plain i686; this one function may use SSE2.
#define FILTERBUILDER_TARGET __attribute__((target("sse2")))
#endif
#endif
#ifndef FILTERBUILDER_TARGET
#define FILTERBUILDER_TARGET
#endif

namespace
{
class LockScope
{
  public:
    explicit LockScope(FilterLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~LockScope() { m_lock.Unlock(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

  private:
    FilterLock& m_lock;
};

void SetRange(uint64_t* bits, uint64_t first, uint64_t end)
{
    for (uint64_t line = first; line < end;)
    {
        const uint64_t index = line / 64;
        const uint64_t from = line % 64;
        const uint64_t upTo = std::min<uint64_t>(64, end - index * 64);
        const uint64_t high = upTo >= 64 ? ~uint64_t(0) : (uint64_t(1) << upTo) - 1;
        bits[index] |= high & ~((uint64_t(1) << from) - 1);
        line = index * 64 + upTo;
    }
}

unsigned CountBits(uint64_t bits)
{
    // Without a popcnt instruction in the base instruction set the builtin calls a
    // library routine; this is as quick.
    bits = bits - ((bits >> 1) & 0x5555555555555555ull);
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<unsigned>((bits * 0x0101010101010101ull) >> 56);
}

// Writes the places after the line feeds that mask (bit i: byte at + i) marks to
// out, which has room for two more than mask has bits; gives their number. Two are
// written whatever the mask holds, so that a block with none, one or two line feeds
// (nearly all of them) takes no branch: the places beyond the count are not used.
inline size_t WriteLineStarts(uint32_t mask, size_t at, size_t* out)
{
    const size_t count = CountBits(mask);
    // Two marks past the block keep every count-trailing-zeros call on a bit.
    uint64_t bits = mask | (uint64_t(3) << 32);
    out[0] = at + static_cast<size_t>(__builtin_ctzll(bits)) + 1;
    bits &= bits - 1;
    out[1] = at + static_cast<size_t>(__builtin_ctzll(bits)) + 1;
    bits &= bits - 1;
    for (size_t i = 2; i < count; ++i)
    {
        out[i] = at + static_cast<size_t>(__builtin_ctzll(bits)) + 1;
        bits &= bits - 1;
    }
    return count;
}

// Makes room in starts for at least entries places.
inline size_t* Room(std::vector<size_t>* starts, size_t entries)
{
    if (entries > starts->size())
        starts->resize(std::max(entries, starts->size() * 2));
    return starts->data();
}

#if FILTERBUILDER_SSE2
__attribute__((target("avx2"))) size_t
FindLineStartsAvx2(const char* data, size_t size, std::vector<size_t>* starts, size_t count, size_t* at)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    size_t* out = starts->data();
    for (; *at + 32 <= size; *at += 32)
    {
        if (count + 34 > starts->size())
            out = Room(starts, count + 34);
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + *at));
        const uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, lf)));
        count += WriteLineStarts(mask, *at, out + count);
    }
    return count;
}

FILTERBUILDER_TARGET size_t FindLineStartsSse2(const char* data, size_t size, std::vector<size_t>* starts,
                                               size_t count, size_t* at)
{
    const __m128i lf = _mm_set1_epi8('\n');
    size_t* out = starts->data();
    for (; *at + 32 <= size; *at += 32)
    {
        if (count + 34 > starts->size())
            out = Room(starts, count + 34);
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + *at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + *at + 16));
        const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, lf))) |
                              static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, lf))) << 16;
        count += WriteLineStarts(mask, *at, out + count);
    }
    return count;
}
#endif

// Sets starts[0] = 0 and after it the place after each line feed of data[0, size),
// 32 bytes at a time (a call per line, as memchr would take, costs more than the
// scan itself on short log lines); gives the number of lines, the places after the
// last line feed. starts may hold more places than that: it keeps its room from
// piece to piece.
size_t FindLineStarts(const char* data, size_t size, std::vector<size_t>* starts)
{
    // Room for lines of 64 bytes on average; more is made when they are shorter.
    size_t* out = Room(starts, size / 64 + 64);
    out[0] = 0;
    size_t count = 1;
    size_t at = 0;
#if FILTERBUILDER_SSE2
    const ScanWidth width = CurrentScanWidth();
    if (width == ScanWidth::Avx2)
        count = FindLineStartsAvx2(data, size, starts, count, &at);
    else if (width == ScanWidth::Sse2)
        count = FindLineStartsSse2(data, size, starts, count, &at);
#endif
    for (; at < size; ++at)
        if (data[at] == '\n')
        {
            Room(starts, count + 1)[count] = at + 1;
            ++count;
        }
    return count - 1;
}

const char* LastLineFeed(const char* data, size_t size)
{
    for (size_t i = size; i > 0; --i)
        if (data[i - 1] == '\n')
            return data + i - 1;
    return nullptr;
}
} // namespace

FilterBuilder::FilterBuilder(const FilterRules& rules, FilterIndex& index, FilterLock& lock)
    : m_rules(rules), m_index(index), m_lock(lock), m_scratch(rules.NewScratch())
{
}

size_t FilterBuilder::Feed(const char* data, size_t size, bool atEnd)
{
    TakeBackTentative();
    size_t taken = 0;
    if (m_skipping)
    {
        const void* lf = std::memchr(data, '\n', size);
        if (lf == nullptr)
        {
            m_offset += size;
            return size;
        }
        taken = static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
        m_offset += taken;
        m_skipping = false;
    }
    const char* rest = data + taken;
    const size_t restSize = size - taken;
    const char* lastLf = LastLineFeed(rest, restSize);
    const size_t whole = lastLf != nullptr ? static_cast<size_t>(lastLf - rest) + 1 : 0;

    // The whole lines.
    if (whole > 0)
    {
        JudgeWholeLines(rest, whole);
        m_offset += whole;
        taken += whole;
    }
    const size_t tail = restSize - whole;
    if (!atEnd)
    {
        if (whole == 0 && tail >= kLongestLine)
        {
            // A line too long to hold: judged by its start, the rest skipped.
            SetOneLine(kLongestLine);
            JudgeAndAppend(rest, 1);
            m_skipping = true;
            m_offset += restSize;
            return size;
        }
        return taken;
    }
    // At the end: the last line without a line break, or the one empty line of an
    // empty text, judged for the time being.
    if (tail > 0 || m_index.LineCount() == 0)
    {
        const size_t length = std::min(tail, kLongestLine);
        RememberTentative();
        SetOneLine(length);
        JudgeAndAppend(rest + whole, 1);
        m_tentative = true;
    }
    return taken;
}

void FilterBuilder::RememberTentative()
{
    LockScope lock(m_lock);
    const uint64_t lines = m_index.LineCount();
    const uint64_t context = m_rules.Context();
    m_savedLines = lines;
    m_savedAfterUntil = m_afterUntil;
    m_savedFirst = lines > context ? lines - context : 0;
    m_savedCount = lines - m_savedFirst;
    m_savedBits.assign(static_cast<size_t>((m_savedCount + 63) / 64), 0);
    m_index.Copy(m_savedFirst, m_savedCount, m_savedBits.data());
}

void FilterBuilder::TakeBackTentative()
{
    if (!m_tentative)
        return;
    m_tentative = false;
    LockScope lock(m_lock);
    m_index.Truncate(m_savedLines);
    m_index.Assign(m_savedFirst, m_savedBits.data(), m_savedCount);
    m_afterUntil = m_savedAfterUntil;
}

void FilterBuilder::SetHelper(FilterHelper* helper, size_t minimumSplit)
{
    m_helper = helper;
    m_minimumSplit = minimumSplit;
}

void FilterBuilder::JudgePart(void* context)
{
    Part& part = *static_cast<Part*>(context);
    try
    {
        const size_t lineCount = FindLineStarts(part.data, part.size, &part.starts);
        part.lineCount = lineCount;
        part.pass.resize((lineCount + 63) / 64);
        if (part.scratch == nullptr)
            part.scratch = part.rules->NewScratch();
        part.rules->Judge(part.data, part.size, part.starts.data(), lineCount, part.pass.data(),
                          *part.scratch, &part.limitHits);
    }
    catch (...)
    {
        part.failed = true;
    }
}

void FilterBuilder::JudgeWholeLines(const char* data, size_t size)
{
    // The later part begins after the line feed at or before the middle.
    const char* middle =
        m_helper != nullptr && size >= m_minimumSplit ? LastLineFeed(data, size / 2) : nullptr;
    if (middle == nullptr)
    {
        JudgeAndAppend(data, FindLineStarts(data, size, &m_starts));
        return;
    }
    const size_t split = static_cast<size_t>(middle - data) + 1;
    m_later.rules = &m_rules;
    m_later.data = data + split;
    m_later.size = size - split;
    m_later.limitHits = 0;
    m_later.failed = false;
    m_later.lineCount = 0;
    const bool helped = m_helper->Begin(&FilterBuilder::JudgePart, &m_later);
    bool failed = false;
    size_t lineCount = 0;
    try
    {
        lineCount = FindLineStarts(data, split, &m_starts);
        m_pass.resize((lineCount + 63) / 64);
        m_rules.Judge(data, split, m_starts.data(), lineCount, m_pass.data(), *m_scratch, &m_limitHits);
    }
    catch (...)
    {
        failed = true;
    }
    // The helper uses m_later until it has ended, also when this part failed.
    if (helped)
        m_helper->Join();
    else if (!failed)
        JudgePart(&m_later);
    if (failed || m_later.failed)
        throw std::bad_alloc();
    m_limitHits += m_later.limitHits;
    Append(m_pass, lineCount);
    Append(m_later.pass, m_later.lineCount);
}

void FilterBuilder::SetOneLine(size_t length)
{
    size_t* starts = Room(&m_starts, 2);
    starts[0] = 0;
    starts[1] = length;
}

void FilterBuilder::JudgeAndAppend(const char* data, size_t lineCount)
{
    const size_t words = (lineCount + 63) / 64;
    m_pass.resize(words);
    m_rules.Judge(data, m_starts[lineCount], m_starts.data(), lineCount, m_pass.data(), *m_scratch,
                  &m_limitHits);
    Append(m_pass, lineCount);
}

void FilterBuilder::Append(const std::vector<uint64_t>& pass, size_t lineCount)
{
    const size_t words = (lineCount + 63) / 64;
    const uint64_t context = m_rules.Context();
    const uint64_t first = m_index.LineCount(); // only this thread appends
    const uint64_t end = first + lineCount;
    uint64_t earlier = first; // lines before the piece shown as context: [earlier, first)
    const uint64_t* shown = pass.data();
    if (context > 0 || m_afterUntil > first)
    {
        m_shown.assign(pass.begin(), pass.begin() + static_cast<std::ptrdiff_t>(words));
        // What a line before the piece showed after it.
        SetRange(m_shown.data(), 0,
                 std::min(m_afterUntil, end) > first ? std::min(m_afterUntil, end) - first : 0);
        uint64_t setUntil = first; // lines below it are already set
        for (size_t i = 0; i < words; ++i)
        {
            for (uint64_t word = pass[i]; word != 0; word &= word - 1)
            {
                const uint64_t line = first + i * 64 + static_cast<uint64_t>(__builtin_ctzll(word));
                const uint64_t from = line > context ? line - context : 0;
                if (from < earlier)
                    earlier = from;
                const uint64_t upTo = std::min(end, line + context + 1);
                const uint64_t start = std::max(std::max(from, first), setUntil);
                if (start < upTo)
                    SetRange(m_shown.data(), start - first, upTo - first);
                setUntil = std::max(setUntil, upTo);
                m_afterUntil = std::max(m_afterUntil, line + context + 1);
            }
        }
        shown = m_shown.data();
    }
    LockScope lock(m_lock);
    if (earlier < first)
        m_index.Show(earlier, first);
    m_index.Append(shown, lineCount);
}

void FilterBuilder::FeedLines(LineSource& source, uint64_t count)
{
    std::string block;
    std::vector<char> line;
    for (uint64_t at = m_index.LineCount(); at < count; ++at)
    {
        const uint64_t length = std::min<uint64_t>(source.LineLength(at), kLongestLine);
        line.resize(static_cast<size_t>(length));
        const size_t read = source.ReadLine(at, 0, static_cast<size_t>(length), line.data());
        block.append(line.data(), read);
        block.push_back('\n');
        if (block.size() >= 1024 * 1024 || at + 1 == count)
        {
            m_offset = 0; // the bytes are the lines', not the text's
            Feed(block.data(), block.size(), false);
            block.clear();
        }
    }
}
