#include "search/TextMatcher.h"
#include "search/ScanWidth.h"
#include <algorithm>
#include <climits>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TEXTMATCHER_SSE2 1
#define TEXTMATCHER_AVX2 __attribute__((target("avx2")))
#if defined(__i386__) && !defined(__SSE2__)
// The 32-bit build targets plain i686; the scan may use SSE2, which every
// processor this program runs on has.
#define TEXTMATCHER_TARGET __attribute__((target("sse2")))
#endif
#endif
#ifndef TEXTMATCHER_TARGET
#define TEXTMATCHER_TARGET
#endif
#ifndef TEXTMATCHER_AVX2
#define TEXTMATCHER_AVX2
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
    for (char& c : m_pattern)
        c = static_cast<char>(m_fold[static_cast<unsigned char>(c)]);
    if (m_pattern.empty())
        return;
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
    // The two rarest places whose byte has at most two forms, in the pattern's order.
    size_t rarest[2] = {SIZE_MAX, SIZE_MAX};
    unsigned weight[2] = {UINT_MAX, UINT_MAX};
    unsigned char scratch[2];
    for (size_t i = 0; i < m_pattern.size(); ++i)
    {
        const unsigned char folded = static_cast<unsigned char>(m_pattern[i]);
        if (!variants(folded, scratch))
            continue;
        const unsigned w = FoldedWeight(folded);
        if (w < weight[0])
        {
            rarest[1] = rarest[0];
            weight[1] = weight[0];
            rarest[0] = i;
            weight[0] = w;
        }
        else if (w < weight[1])
        {
            rarest[1] = i;
            weight[1] = w;
        }
    }
    if (rarest[0] == SIZE_MAX)
    {
        m_vectorScan = false;
        return;
    }
    if (rarest[1] == SIZE_MAX)
        rarest[1] = rarest[0];
    m_headOffset = std::min(rarest[0], rarest[1]);
    m_tailOffset = std::max(rarest[0], rarest[1]);
    variants(static_cast<unsigned char>(m_pattern[m_headOffset]), m_headVariants);
    variants(static_cast<unsigned char>(m_pattern[m_tailOffset]), m_tailVariants);
}

unsigned TextMatcher::FoldedWeight(unsigned char folded) const
{
    unsigned weight = 0;
    for (int i = 0; i < 256; ++i)
        if (m_fold[i] == folded)
            weight += ByteWeight(static_cast<unsigned char>(i));
    return weight;
}

// How often a byte turns up in log text, roughly, in parts per ten thousand: blanks
// and digits (times, numbers) most, then lower-case letters in the order of English
// text, punctuation, capitals; control bytes and bytes above 127 seldom.
unsigned TextMatcher::ByteWeight(unsigned char byte)
{
    // a to z.
    static const unsigned short kLower[26] = {560, 100, 250, 280, 820, 160, 140, 330, 520, 10,  50, 280, 200,
                                              500, 520, 150, 8,   450, 450, 600, 200, 70,  120, 20, 120, 8};
    if (byte >= 'a' && byte <= 'z')
        return kLower[byte - 'a'];
    if (byte >= 'A' && byte <= 'Z')
        return kLower[byte - 'A'] / 6 + 2;
    if (byte >= '0' && byte <= '9')
        return 400;
    switch (byte)
    {
    case ' ':
        return 1500;
    case '.':
    case ':':
    case '-':
        return 200;
    case ',':
    case '/':
    case '_':
    case '\r':
    case '\n':
        return 100;
    case '[':
    case ']':
    case '(':
    case ')':
    case '=':
    case '\'':
    case '"':
    case '\t':
        return 50;
    default:
        return byte < 0x80 && byte >= ' ' ? 20 : 2;
    }
}

bool TextMatcher::IsBoundary(unsigned char byte) const
{
    return m_boundary[byte];
}

bool TextMatcher::Matches(const char* data, size_t size, size_t at) const
{
    const size_t length = m_pattern.size();
    if (length == 0 || at > size || size - at < length)
        return false;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(data) + at;
    for (size_t i = 0; i < length; ++i)
        if (m_fold[text[i]] != static_cast<unsigned char>(m_pattern[i]))
            return false;
    if (!m_options.wholeWord)
        return true;
    const bool before = at == 0 || IsBoundary(static_cast<unsigned char>(data[at - 1]));
    const bool after = at + length == size || IsBoundary(static_cast<unsigned char>(data[at + length]));
    return before && after;
}

// The vector scans: from *at on, 32 or 16 starts at a time, the first start where
// the first and last bytes fit and the whole pattern matches. They stop where fewer
// than a full vector of starts is left and leave the next start in *at.
TEXTMATCHER_AVX2 size_t TextMatcher::ScanAvx2(const char* data, size_t size, size_t* at, size_t end) const
{
#ifdef TEXTMATCHER_SSE2
    const size_t headOffset = m_headOffset;
    const size_t tailOffset = m_tailOffset;
    const __m256i firstLower = _mm256_set1_epi8(static_cast<char>(m_headVariants[0]));
    const __m256i firstUpper = _mm256_set1_epi8(static_cast<char>(m_headVariants[1]));
    const __m256i lastLower = _mm256_set1_epi8(static_cast<char>(m_tailVariants[0]));
    const __m256i lastUpper = _mm256_set1_epi8(static_cast<char>(m_tailVariants[1]));
    size_t start = *at;
    for (; start + 32 <= end; start += 32)
    {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + start + headOffset));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + start + tailOffset));
        const __m256i headHit =
            _mm256_or_si256(_mm256_cmpeq_epi8(head, firstLower), _mm256_cmpeq_epi8(head, firstUpper));
        const __m256i tailHit =
            _mm256_or_si256(_mm256_cmpeq_epi8(tail, lastLower), _mm256_cmpeq_epi8(tail, lastUpper));
        unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(headHit, tailHit)));
        while (mask != 0)
        {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (Matches(data, size, start + bit))
                return start + bit;
            mask &= mask - 1;
        }
    }
    *at = start;
#else
    (void)data;
    (void)size;
    (void)at;
    (void)end;
#endif
    return kNone;
}

TEXTMATCHER_TARGET size_t TextMatcher::ScanSse2(const char* data, size_t size, size_t* at, size_t end) const
{
#ifdef TEXTMATCHER_SSE2
    const size_t headOffset = m_headOffset;
    const size_t tailOffset = m_tailOffset;
    // Both cases of a letter; the same byte twice otherwise.
    const __m128i firstLower = _mm_set1_epi8(static_cast<char>(m_headVariants[0]));
    const __m128i firstUpper = _mm_set1_epi8(static_cast<char>(m_headVariants[1]));
    const __m128i lastLower = _mm_set1_epi8(static_cast<char>(m_tailVariants[0]));
    const __m128i lastUpper = _mm_set1_epi8(static_cast<char>(m_tailVariants[1]));
    size_t start = *at;
    for (; start + 16 <= end; start += 16)
    {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + headOffset));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + tailOffset));
        const __m128i headHit =
            _mm_or_si128(_mm_cmpeq_epi8(head, firstLower), _mm_cmpeq_epi8(head, firstUpper));
        const __m128i tailHit =
            _mm_or_si128(_mm_cmpeq_epi8(tail, lastLower), _mm_cmpeq_epi8(tail, lastUpper));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(headHit, tailHit)));
        while (mask != 0)
        {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (Matches(data, size, start + bit))
                return start + bit;
            mask &= mask - 1;
        }
    }
    *at = start;
#else
    (void)data;
    (void)size;
    (void)at;
    (void)end;
#endif
    return kNone;
}

// The first start in [begin, end) where the whole pattern matches; kNone when
// there is none.
size_t TextMatcher::ScanCandidates(const char* data, size_t size, size_t begin, size_t end) const
{
    const size_t length = m_pattern.size();
    if (length == 0 || size < length)
        return kNone;
    // A start beyond size - length leaves no room for the pattern.
    if (end > size - length + 1)
        end = size - length + 1;
    size_t at = begin;
    if (m_vectorScan && at < end)
    {
        const ScanWidth width = CurrentScanWidth();
        size_t found = kNone;
        if (width == ScanWidth::Avx2)
            found = ScanAvx2(data, size, &at, end);
        if (found == kNone && width >= ScanWidth::Sse2)
            found = ScanSse2(data, size, &at, end);
        if (found != kNone)
            return found;
    }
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
        at = hit + 1;
    }
    return found;
}
