#include "brainchild/FilterBuilder.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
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

// Appends to starts the place after each line feed of data[0, size), 16 bytes at a
// time: a call per line (memchr) costs more than the scan itself on short log lines.
FILTERBUILDER_TARGET void AppendLineStarts(const char* data, size_t size, std::vector<size_t>* starts)
{
    size_t at = 0;
#if FILTERBUILDER_SSE2
    const __m128i lf = _mm_set1_epi8('\n');
    for (; at + 16 <= size; at += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        for (; mask != 0; mask &= mask - 1)
            starts->push_back(at + static_cast<size_t>(__builtin_ctz(mask)) + 1);
    }
#endif
    for (; at < size; ++at)
        if (data[at] == '\n')
            starts->push_back(at + 1);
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
            m_starts.assign({0, kLongestLine});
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
        m_starts.assign({0, length});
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
        part.starts.clear();
        part.starts.push_back(0);
        AppendLineStarts(part.data, part.size, &part.starts);
        const size_t lineCount = part.starts.size() - 1;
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
        m_starts.clear();
        m_starts.push_back(0);
        AppendLineStarts(data, size, &m_starts);
        JudgeAndAppend(data, m_starts.size() - 1);
        return;
    }
    const size_t split = static_cast<size_t>(middle - data) + 1;
    m_later.rules = &m_rules;
    m_later.data = data + split;
    m_later.size = size - split;
    m_later.limitHits = 0;
    m_later.failed = false;
    const bool helped = m_helper->Begin(&FilterBuilder::JudgePart, &m_later);
    bool failed = false;
    try
    {
        m_starts.clear();
        m_starts.push_back(0);
        AppendLineStarts(data, split, &m_starts);
        const size_t lineCount = m_starts.size() - 1;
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
    Append(m_pass, m_starts.size() - 1);
    Append(m_later.pass, m_later.starts.size() - 1);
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
