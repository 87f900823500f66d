/*
 * Streams files through one buffer and reports the lines that hold a text or match a pattern. For
 * each file the caller runs BeginFile, then ReadBuffer and Consume in turn, then EndFile. Process
 * (text) or ProcessPattern works through the complete lines and moves the unfinished last one to
 * the buffer's front, where the next block is appended to it. Hits go to the sink as one row for
 * the whole line or as a window each, both built in m_shown; a false from the sink is passed back
 * up to the caller.
 */
#include "search/LineSearcher.h"
#include "search/ScanWidth.h"
#include <algorithm>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LINESEARCHER_SSE2 1
// The attribute lets a single function use AVX2 in a build whose baseline lacks it, so it may be
// called only after CurrentScanWidth has returned Avx2.
#define LINESEARCHER_AVX2 __attribute__((target("avx2")))
#if defined(__i386__) && !defined(__SSE2__)
#define LINESEARCHER_TARGET __attribute__((target("sse2")))
#endif
#endif
#ifndef LINESEARCHER_TARGET
#define LINESEARCHER_TARGET
#endif

namespace
{
#ifdef LINESEARCHER_SSE2
// The line feeds in data[0, size) up to the last full 32 bytes; *at: where it stopped.
LINESEARCHER_AVX2 uint64_t CountLineFeedsAvx2(const char* data, size_t size, size_t* at)
{
    uint64_t count = 0;
    size_t start = 0;
    const __m256i feed = _mm256_set1_epi8('\n');
    while (start + 32 <= size)
    {
        // Each byte lane counts up to 255 hits before the lanes are summed.
        __m256i lanes = _mm256_setzero_si256();
        size_t rounds = std::min<size_t>((size - start) / 32, 255);
        for (; rounds > 0; --rounds, start += 32)
        {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + start));
            // An equal byte compares as 0xFF, which is -1, so subtracting the result adds one to
            // its lane.
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(bytes, feed));
        }
        const __m256i wide = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        const __m128i sums = _mm_add_epi64(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
        // Each of the two sums covers 16 lanes of at most 255, so it is at most 4080 and 16-bit
        // word 4 holds all of the upper one.
        count += static_cast<uint64_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<uint64_t>(_mm_extract_epi16(sums, 4));
    }
    *at = start;
    return count;
}
#endif

LINESEARCHER_TARGET uint64_t CountLineFeeds(const char* data, size_t size)
{
    uint64_t count = 0;
    size_t at = 0;
#ifdef LINESEARCHER_SSE2
    const ScanWidth width = CurrentScanWidth();
    if (width == ScanWidth::Avx2)
        count = CountLineFeedsAvx2(data, size, &at);
    const __m128i feed = _mm_set1_epi8('\n');
    while (width >= ScanWidth::Sse2 && at + 16 <= size)
    {
        // Each byte lane counts up to 255 hits before the lanes are summed.
        __m128i lanes = _mm_setzero_si128();
        size_t rounds = std::min<size_t>((size - at) / 16, 255);
        for (; rounds > 0; --rounds, at += 16)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, feed));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<uint64_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<uint64_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    // Takes the tail too short for a vector, or the whole range when no vector width is in use.
    for (; at < size; ++at)
        count += data[at] == '\n';
    return count;
}

bool IsTrailingBlank(unsigned char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Returns end when there is no line feed, which callers compare against to recognise a last line
// without one.
size_t FindLineFeed(const char* data, size_t from, size_t end)
{
    const void* found = std::memchr(data + from, '\n', end - from);
    return found == nullptr ? end : static_cast<size_t>(static_cast<const char*>(found) - data);
}
} // namespace

LineSearcher::LineSearcher(const TextMatcher& matcher, OccurrenceSink& sink, const TextPattern* pattern)
    : m_matcher(matcher), m_sink(sink), m_pattern(pattern)
{
    if (m_pattern != nullptr)
    {
        m_scratch = m_pattern->NewScratch();
        m_buffer.resize(kBlockSize * 2);
        m_impossible = false;
        m_lookahead = 0;
        m_carryLimit = kMostPatternLine;
        return;
    }
    // A line feed never lies inside a line.
    m_impossible = matcher.Empty() || matcher.Pattern().find('\n') != std::string::npos;
    const size_t length = matcher.Length();
    // A window reaches at most 259 bytes past the start of its hit, and the text itself must fit
    // too, so the longer of the two decides.
    m_lookahead = std::max(length + 1, kShownColumns + 1);
    // For short texts this is 64 KiB, as 4 * (260 + 32) is only 1168. Process never keeps more
    // than this, so the buffer always has room for a full kBlockSize after the carried bytes.
    m_carryLimit = std::max<size_t>(64 * 1024, 4 * (m_lookahead + kContextBytes));
    m_buffer.resize(m_carryLimit + kBlockSize);
}

void LineSearcher::BeginFile()
{
    m_carry = 0;
    m_searchFrom = 0;
    m_line = 1;
    m_lineStartGone = false;
    m_countedLine = 0;
    m_skippingLine = false;
}

// The new bytes must directly follow the carried ones. The pointer holds only until the next
// Consume, which may resize the buffer.
char* LineSearcher::ReadBuffer(size_t* capacity)
{
    *capacity = m_buffer.size() - m_carry;
    return m_buffer.data() + m_carry;
}

bool LineSearcher::Consume(size_t count)
{
    if (m_pattern != nullptr)
        return ProcessPattern(m_carry + count, false);
    return Process(m_carry + count, false);
}

bool LineSearcher::EndFile()
{
    // Runs the carried bytes once more with final set, so that the last line counts as complete
    // without a line feed.
    const bool goOn = m_pattern != nullptr ? ProcessPattern(m_carry, true) : Process(m_carry, true);
    m_carry = 0;
    return goOn;
}

std::string LineSearcher::ShownText(const char* text, size_t length, size_t maxColumns)
{
    std::string shown;
    AppendShown(text, length, maxColumns, &shown);
    return shown;
}

bool LineSearcher::AppendShown(const char* text, size_t length, size_t maxColumns, std::string* shown)
{
    while (length > 0 && IsTrailingBlank(static_cast<unsigned char>(text[length - 1])))
        --length;
    const size_t start = shown->size();
    bool cut = false;
    size_t at = 0;
    while (at < length && !cut)
    {
        // Plain bytes go over in one piece; only tabs and NULs need a look each.
        size_t run = at;
        while (run < length && text[run] != '\t' && text[run] != '\0')
            ++run;
        // Never underflows: the columns written so far stay at or below maxColumns. A run that
        // fills the room exactly is not a cut, so a line of 259 columns is still whole.
        const size_t room = maxColumns - (shown->size() - start);
        if (run - at > room)
        {
            shown->append(text + at, room);
            cut = true;
            break;
        }
        shown->append(text + at, run - at);
        at = run;
        if (at == length)
            break;
        const size_t column = shown->size() - start;
        // A tab at column 3 goes to 8, one at column 8 to 16. With 259 columns, a tab at 256 would
        // need 264 and cuts the line there.
        const size_t next = text[at] == '\t' ? (column / 8 + 1) * 8 : column + 1;
        if (next > maxColumns)
        {
            cut = true;
            break;
        }
        shown->append(next - column, ' ');
        ++at;
    }
    // A cut inside the line may leave blanks at the end again.
    while (cut && shown->size() > start && shown->back() == ' ')
        shown->pop_back();
    return !cut;
}

bool LineSearcher::ReportWindow(const char* data, size_t lineStart, size_t lineEnd, size_t hit, uint64_t line)
{
    // A hit 1000 bytes into its line gives the window 968 to 1227; one 10 bytes in starts at the
    // line's start. Even 32 tabs before the hit expand to only 256 columns, so the hit still
    // begins inside the 259.
    const size_t start = hit - std::min(hit - lineStart, kContextBytes);
    const size_t end = std::min(lineEnd, start + kShownColumns);
    std::string& shown = m_shown;
    shown.clear();
    AppendShown(data + start, end - start, kShownColumns, &shown);
    // Several windows of one line, even from different blocks, come here with the same number and
    // count the line once.
    if (m_countedLine != line)
    {
        m_countedLine = line;
        ++m_linesWithOccurrences;
    }
    ++m_occurrences;
    return m_sink.OnOccurrences(line, shown.data(), shown.size(), 1);
}

// All hits of one line, from firstHit on; contentEnd excludes the line feed and a
// carriage return before it.
bool LineSearcher::ReportLine(const char* data, size_t lineStart, size_t contentEnd, bool startKnown,
                              size_t firstHit, uint64_t line)
{
    // Whole when the shown form fits, with all its occurrences on one row text.
    std::string& shown = m_shown;
    shown.clear();
    const bool whole =
        startKnown && AppendShown(data + lineStart, contentEnd - lineStart, kShownColumns, &shown);
    if (whole)
    {
        uint64_t count = 0;
        // Going on at hit + 1 instead of after the hit is what finds overlapping occurrences.
        for (size_t hit = firstHit; hit != TextMatcher::kNone;
             hit = m_matcher.FindFirst(data, contentEnd, hit + 1, contentEnd))
            ++count;
        if (m_countedLine != line)
        {
            m_countedLine = line;
            ++m_linesWithOccurrences;
        }
        m_occurrences += count;
        return m_sink.OnOccurrences(line, shown.data(), shown.size(), count);
    }
    for (size_t hit = firstHit; hit != TextMatcher::kNone;
         hit = m_matcher.FindFirst(data, contentEnd, hit + 1, contentEnd))
    {
        if (!ReportWindow(data, lineStart, contentEnd, hit, line))
            return false;
    }
    return true;
}

bool LineSearcher::Process(size_t size, bool final)
{
    const char* data = m_buffer.data();
    size_t complete = size;
    if (!final)
    {
        // Stays 0 when the buffer holds no line feed: nothing is complete then, and the search
        // loop below is skipped.
        complete = 0;
        for (size_t at = size; at > 0; --at)
        {
            if (data[at - 1] == '\n')
            {
                complete = at;
                break;
            }
        }
    }

    uint64_t line = m_line;
    size_t counted = 0;   // line feeds before this offset are in line
    size_t lineStart = 0; // of the line that holds offset counted
    bool startKnown = !m_lineStartGone;
    size_t from = m_searchFrom;
    const size_t length = m_matcher.Length();
    while (!m_impossible && from < complete)
    {
        const size_t hit = m_matcher.FindFirst(data, complete, from, complete);
        if (hit == TextMatcher::kNone)
            break;
        const uint64_t feeds = CountLineFeeds(data + counted, hit - counted);
        if (feeds > 0)
        {
            line += feeds;
            // At least one line feed lies between counted and hit, so the walk back ends at it.
            // With none, the hit is on the line lineStart already describes.
            size_t at = hit;
            while (data[at - 1] != '\n')
                --at;
            lineStart = at;
            startKnown = true;
        }
        counted = hit;
        const size_t lineEnd = FindLineFeed(data, hit, complete);
        size_t contentEnd = lineEnd;
        if (lineEnd < complete && contentEnd > lineStart && data[contentEnd - 1] == '\r')
            --contentEnd;
        // A text that ends in a carriage return can match the one before the line feed, which is
        // not part of the line: "a\r" in "a\r\n" ends at 2 while contentEnd is 1, so it is not
        // reported.
        if (hit + length <= contentEnd && !ReportLine(data, lineStart, contentEnd, startKnown, hit, line))
            return false;
        // Happens only with final set, since otherwise complete lies just after a line feed.
        if (lineEnd == complete)
        {
            from = complete;
            break;
        }
        // ReportLine has dealt with every hit of this line, so the search resumes on the next one.
        from = lineEnd + 1;
        counted = from;
        lineStart = from;
        startKnown = true;
        ++line;
    }
    if (complete > counted)
        line += CountLineFeeds(data + counted, complete - counted);
    if (final)
        return true;
    if (complete > 0)
    {
        // The first byte kept now begins a line, and offsets from an earlier long line no longer
        // apply.
        m_lineStartGone = false;
        from = complete;
    }
    m_line = line;

    // The unfinished last line waits for the next block, unless it has grown too
    // long to keep: then its hits are reported from here as windows and only the
    // tail that a later hit or window needs is kept.
    size_t keepFrom = complete;
    size_t searchFrom = from - complete;
    if (size - complete > m_carryLimit)
    {
        // The carry is over four times m_lookahead + kContextBytes, so neither this nor keepFrom
        // falls below complete. Hits that start before limit have all the bytes their window
        // needs; later ones wait for the next block.
        const size_t limit = size - m_lookahead;
        for (size_t at = std::max(from, complete); !m_impossible && at < limit;)
        {
            const size_t hit = m_matcher.FindFirst(data, size, at, limit);
            if (hit == TextMatcher::kNone)
                break;
            const size_t start = m_lineStartGone ? 0 : complete;
            if (!ReportWindow(data, start, size, hit, line))
                return false;
            at = hit + 1;
        }
        // With a short text and 300000 unfinished bytes, limit is 299740 and keepFrom 299708. The
        // 292 bytes kept put limit at offset 32, which is searchFrom, so no hit is reported twice
        // or missed.
        keepFrom = limit - kContextBytes;
        searchFrom = kContextBytes;
        m_lineStartGone = true;
    }
    m_carry = size - keepFrom;
    std::memmove(m_buffer.data(), data + keepFrom, m_carry);
    m_searchFrom = searchFrom;
    return true;
}

bool LineSearcher::CollectMatches(const char* line, size_t length)
{
    m_hits.clear();
    PatternMatch match;
    size_t from = 0;
    bool limitHit = false;
    // from may equal length, so that an empty match at the end of the line is found as well.
    while (from <= length && m_pattern->FindInLine(line, length, from, &match, *m_scratch, &limitHit))
    {
        m_hits.push_back(match.start);
        // The next match starts where this one ended; after an empty one, a byte on.
        from = match.start + (match.length > 0 ? match.length : 1);
    }
    // Matches found before the limit stay in m_hits and are still reported.
    return !limitHit;
}

// Needs no startKnown, unlike ReportLine: a line is matched against a pattern only when all of it
// is in the buffer.
bool LineSearcher::ReportHits(const char* data, size_t lineStart, size_t contentEnd, uint64_t line)
{
    std::string& shown = m_shown;
    shown.clear();
    if (AppendShown(data + lineStart, contentEnd - lineStart, kShownColumns, &shown))
    {
        if (m_countedLine != line)
        {
            m_countedLine = line;
            ++m_linesWithOccurrences;
        }
        m_occurrences += m_hits.size();
        return m_sink.OnOccurrences(line, shown.data(), shown.size(), m_hits.size());
    }
    for (size_t hit : m_hits)
    {
        if (!ReportWindow(data, lineStart, contentEnd, lineStart + hit, line))
            return false;
    }
    return true;
}

bool LineSearcher::ProcessPattern(size_t size, bool final)
{
    const char* data = m_buffer.data();
    uint64_t line = m_line;
    size_t begin = 0;
    if (m_skippingLine)
    {
        // The rest of a line too long for the pattern, up to its line feed.
        const size_t feed = FindLineFeed(data, 0, size);
        if (feed == size)
        {
            m_carry = 0;
            m_skippingLine = !final;
            return true;
        }
        m_skippingLine = false;
        begin = feed + 1;
        // m_line was left at the skipped line's own number, so its line feed is counted here.
        ++line;
    }
    size_t complete = size;
    if (!final)
    {
        // The bytes kept from before are one unfinished line: only the new ones can
        // hold its end.
        const size_t low = std::max(begin, m_carry);
        complete = begin;
        for (size_t at = size; at > low; --at)
        {
            if (data[at - 1] == '\n')
            {
                complete = at;
                break;
            }
        }
    }

    size_t from = begin;
    size_t counted = begin; // line feeds before this offset are in line
    while (from < complete)
    {
        const size_t start = m_pattern->NextMatchingLine(data, complete, from, *m_scratch, &m_linesGivenUp);
        if (start == TextPattern::kNone)
            break;
        line += CountLineFeeds(data + counted, start - counted);
        const size_t lineEnd = FindLineFeed(data, start, complete);
        size_t contentEnd = lineEnd;
        if (lineEnd < complete && contentEnd > start && data[contentEnd - 1] == '\r')
            --contentEnd;
        if (!CollectMatches(data + start, contentEnd - start))
            ++m_linesGivenUp;
        // m_hits can be empty, for instance when the engine reaches its limit before the first
        // match.
        if (!m_hits.empty() && !ReportHits(data, start, contentEnd, line))
            return false;
        if (lineEnd >= complete)
        {
            counted = complete;
            break;
        }
        from = lineEnd + 1;
        counted = from;
        ++line;
    }
    if (complete > counted)
        line += CountLineFeeds(data + counted, complete - counted);
    if (final)
        return true;
    m_line = line;

    // The unfinished last line waits for the rest of it, unless it is too long to
    // match as a whole.
    m_carry = size - complete;
    // The start of the line is dropped here, so the next calls discard bytes up to its line feed
    // instead of matching a fragment.
    if (m_carry > kMostPatternLine)
    {
        ++m_linesGivenUp;
        m_skippingLine = true;
        m_carry = 0;
        return true;
    }
    // With complete at 0 the carry is already in front. The move has to come before the resize,
    // which can leave data dangling.
    if (complete > 0)
        std::memmove(m_buffer.data(), data + complete, m_carry);
    // Restores room for a full block: a carry of 300 KiB leaves 212 KiB of the first 512, so the
    // buffer grows to 556 KiB. It does not shrink again.
    if (m_buffer.size() - m_carry < kBlockSize)
        m_buffer.resize(m_carry + kBlockSize);
    return true;
}
