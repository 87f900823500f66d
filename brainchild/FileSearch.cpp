#include "brainchild/FileSearch.h"
#include <algorithm>

FileSearch::FileSearch(TextDocument& document, const TextMatcher& matcher)
    : m_document(document), m_matcher(matcher)
{
}

FileSearch::Outcome FileSearch::Run(uint64_t from, bool forward, const Progress& progress, uint64_t* found)
{
    const uint64_t size = m_document.TextBytes();
    if (m_matcher.Empty() || m_matcher.Length() > size)
        return Outcome::NotFound;
    from = std::min(from, size);
    m_done = 0;
    bool cancelled = false;
    const bool hit = forward ? SearchRange(from, size, true, progress, found, &cancelled)
                             : SearchRange(0, from, false, progress, found, &cancelled);
    if (hit)
        return Outcome::Found;
    if (cancelled)
        return Outcome::Cancelled;
    const bool wrapped = forward ? SearchRange(0, from, true, progress, found, &cancelled)
                                 : SearchRange(from, size, false, progress, found, &cancelled);
    if (wrapped)
        return Outcome::FoundAfterWrap;
    return cancelled ? Outcome::Cancelled : Outcome::NotFound;
}

bool FileSearch::SearchRange(uint64_t begin, uint64_t end, bool forward, const Progress& progress,
                             uint64_t* found, bool* cancelled)
{
    const uint64_t size = m_document.TextBytes();
    const size_t overlap = m_matcher.Length();
    // A piece, the byte before it and the bytes a match starting at its end may need.
    m_buffer.resize(kPiece + overlap + 1);
    uint64_t low = begin;
    uint64_t high = end;
    while (low < high)
    {
        const uint64_t pieceStart = forward ? low : std::max(low, high > kPiece ? high - kPiece : 0);
        const uint64_t pieceEnd = forward ? std::min(high, low + kPiece) : high;
        const uint64_t windowStart = pieceStart > 0 ? pieceStart - 1 : 0;
        const uint64_t windowEnd = std::min(size, pieceEnd + overlap);
        const size_t want = static_cast<size_t>(windowEnd - windowStart);
        const size_t got = m_document.ReadText(windowStart, want, m_buffer.data());
        // The byte before the piece is context for a whole word only; the window
        // reaches far enough past the piece that a match starting in it ends
        // before the window's last byte, unless the text ends there.
        const size_t first = static_cast<size_t>(pieceStart - windowStart);
        const size_t last = static_cast<size_t>(pieceEnd - windowStart);
        const char* data = m_buffer.data();
        size_t hit = TextMatcher::kNone;
        if (got > first)
            hit = forward ? m_matcher.FindFirst(data, got, first, std::min(last, got))
                          : m_matcher.FindLast(data, got, first, std::min(last, got));
        if (hit != TextMatcher::kNone)
        {
            *found = windowStart + hit;
            return true;
        }
        if (got < want)
            return false; // the file shrank: nothing more to read
        m_done += pieceEnd - pieceStart;
        if (forward)
            low = pieceEnd;
        else
            high = pieceStart;
        if (progress && !progress(m_done, size))
        {
            *cancelled = true;
            return false;
        }
    }
    return false;
}
