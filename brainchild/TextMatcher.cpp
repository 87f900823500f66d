/*
 * Searches a byte buffer for a fixed pattern, optionally ignoring case and optionally accepting
 * whole words only. The constructor does the preparation: it builds the fold and boundary tables,
 * folds the pattern, and picks the byte values the vector filter looks for. ScanCandidates then
 * rejects most starts by the pattern's first and last byte, and Matches decides on those that
 * remain. FindFirst and FindLast both rest on that scan and give offsets from data, or kNone. The
 * searches are const and change no member.
 */
#include "brainchild/TextMatcher.h"
#include <cstring>
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <emmintrin.h>
#define TEXTMATCHER_SSE2 1
#if defined(__i386__) && !defined(__SSE2__)
// The 32-bit build targets plain i686; the scan may use SSE2, which every
// processor this program runs on has.
#define TEXTMATCHER_TARGET __attribute__((target("sse2")))
#endif
#endif
#ifndef TEXTMATCHER_TARGET
#define TEXTMATCHER_TARGET
#endif

TextMatcher::TextMatcher(const std::string& pattern, const SearchOptions& options, const bool* delimiters,
                         const unsigned char* fold)
    : m_pattern(pattern), m_options(options)
{
    for (int i = 0; i < 256; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(i);
        m_boundary[i] = byte <= ' ' || byte == 0x7F || (delimiters != nullptr && delimiters[i]);
        if (options.matchCase)
            m_fold[i] = byte;
        else if (fold != nullptr)
            m_fold[i] = fold[i];
        else
            m_fold[i] = (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + 32) : byte;
    }
    // Folding the pattern once lets Matches fold only the text. This has to follow the loop that
    // fills m_fold and precede the choice of variants below.
    for (char& c : m_pattern)
        c = static_cast<char>(m_fold[static_cast<unsigned char>(c)]);
    if (m_pattern.empty())
        return;
    // Collects the byte values that fold to one pattern byte. With the built-in folding 'a' gives
    // 0x41 and 0x61, while '7' gives only itself and is stored twice. A fold table that maps three
    // or more bytes to one value gives false, since two compares would miss some of them.
    auto variants = [this](unsigned char folded, unsigned char* out)
    {
        int count = 0;
        for (int i = 0; i < 256; ++i)
        {
            if (m_fold[i] != folded)
                continue;
            if (count < 2)
                out[count] = static_cast<unsigned char>(i);
            ++count;
        }
        if (count == 1)
            out[1] = out[0];
        return count >= 1 && count <= 2;
    };
    const bool firstFits = variants(static_cast<unsigned char>(m_pattern.front()), m_firstVariants);
    const bool lastFits = variants(static_cast<unsigned char>(m_pattern.back()), m_lastVariants);
    m_vectorScan = firstFits && lastFits;
}

bool TextMatcher::IsBoundary(unsigned char byte) const
{
    return m_boundary[byte];
}

bool TextMatcher::Matches(const char* data, size_t size, size_t at) const
{
    const size_t length = m_pattern.size();
    // The order matters: at > size is ruled out before size - at is computed, which would
    // otherwise wrap.
    if (length == 0 || at > size || size - at < length)
        return false;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(data) + at;
    for (size_t i = 0; i < length; ++i)
        if (m_fold[text[i]] != static_cast<unsigned char>(m_pattern[i]))
            return false;
    if (!m_options.wholeWord)
        return true;
    // The neighbours are looked up in the whole buffer, not in the range of starts being searched;
    // the buffer's own edges count as boundaries.
    const bool before = at == 0 || IsBoundary(static_cast<unsigned char>(data[at - 1]));
    const bool after = at + length == size || IsBoundary(static_cast<unsigned char>(data[at + length]));
    return before && after;
}

// The first start in [begin, end) where the first and last bytes fit and the whole
// pattern matches; kNone when there is none.
TEXTMATCHER_TARGET size_t TextMatcher::ScanCandidates(const char* data, size_t size, size_t begin,
                                                      size_t end) const
{
    const size_t length = m_pattern.size();
    if (length == 0 || size < length)
        return kNone;
    // A start beyond size - length leaves no room for the pattern.
    if (end > size - length + 1)
        end = size - length + 1;
    size_t at = begin;
#ifdef TEXTMATCHER_SSE2
    // Both cases of a letter; the same byte twice otherwise.
    const __m128i firstLower = _mm_set1_epi8(static_cast<char>(m_firstVariants[0]));
    const __m128i firstUpper = _mm_set1_epi8(static_cast<char>(m_firstVariants[1]));
    const __m128i lastLower = _mm_set1_epi8(static_cast<char>(m_lastVariants[0]));
    const __m128i lastUpper = _mm_set1_epi8(static_cast<char>(m_lastVariants[1]));
    // The clamp on end keeps both loads inside the buffer. With size 100 and length 5, end is at
    // most 96, so the last block starts at 80 and its tail load covers bytes 84 to 99.
    while (m_vectorScan && at + 16 <= end)
    {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + length - 1));
        const __m128i headHit =
            _mm_or_si128(_mm_cmpeq_epi8(head, firstLower), _mm_cmpeq_epi8(head, firstUpper));
        const __m128i tailHit =
            _mm_or_si128(_mm_cmpeq_epi8(tail, lastLower), _mm_cmpeq_epi8(tail, lastUpper));
        // Bit n is set when both ends fit at start at + n. Taking the lowest bit first keeps the
        // result the earliest match.
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(headHit, tailHit)));
        while (mask != 0)
        {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (Matches(data, size, at + bit))
                return at + bit;
            mask &= mask - 1;
        }
        at += 16;
    }
#endif
    // Takes the fewer than 16 starts left over, or the whole range when the vector scan is off.
    for (; at < end; ++at)
        if (Matches(data, size, at))
            return at;
    return kNone;
}

size_t TextMatcher::FindFirst(const char* data, size_t size, size_t begin, size_t end) const
{
    if (begin >= end)
        return kNone;
    return ScanCandidates(data, size, begin, end);
}

size_t TextMatcher::FindLast(const char* data, size_t size, size_t begin, size_t end) const
{
    // Forwards through the range, keeping the last: as fast as the forward scan,
    // and a backward search reads the file backwards in pieces anyway.
    size_t found = kNone;
    for (size_t at = begin; at < end;)
    {
        const size_t hit = ScanCandidates(data, size, at, end);
        if (hit == kNone)
            break;
        found = hit;
        // Going on one byte after the hit, not after its end, finds overlapping matches: "aa" in
        // "aaaa" hits at 0, 1 and 2, and 2 is returned.
        at = hit + 1;
    }
    return found;
}
