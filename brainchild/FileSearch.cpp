/*
 * Searches a text in two legs: from the given offset to one end, then the part on the other side
 * of that offset. With a TextMatcher, fixed-size pieces are read with a little context around
 * them; with a TextPattern, pieces are cut into whole lines and each candidate line is matched on
 * its own. Both ways share one buffer, a running progress count and the length of the match, so
 * FoundLength and LinesGivenUp describe the latest Run. A leg that returns false has either found
 * nothing or set the cancelled flag, which is why the flag is tested between the legs.
 */
#include "brainchild/FileSearch.h"
#include <algorithm>
#include <cstring>

namespace
{
// Reads backwards and forwards for line ends in pieces of this size.
const size_t kLineScan = 64 * 1024;
} // namespace

// Just the address of the matcher is kept, so it has to outlive this object. The pointer left null
// by each constructor is what Run uses to choose the kind of search.
FileSearch::FileSearch(TextDocument& document, const TextMatcher& matcher)
    : m_document(document), m_matcher(&matcher)
{
}

FileSearch::FileSearch(TextDocument& document, const TextPattern& pattern)
    : m_document(document), m_pattern(&pattern), m_scratch(pattern.NewScratch())
{
}

FileSearch::Outcome FileSearch::Run(uint64_t from, bool forward, const Progress& progress, uint64_t* found)
{
    m_linesGivenUp = 0;
    if (m_pattern != nullptr)
        return RunPattern(from, forward, progress, found);
    m_foundLength = m_matcher->Length();
    const uint64_t size = m_document.TextBytes();
    // A pattern longer than the text cannot occur in it, so nothing is read.
    if (m_matcher->Empty() || m_matcher->Length() > size)
        return Outcome::NotFound;
    from = std::min(from, size);
    m_done = 0;
    bool cancelled = false;
    // The legs divide the places where a match starts, not where it ends. With from 40, a match of
    // 5 bytes at 38 belongs to [0, 40) although it ends at 43, so a match across the border is
    // seen by one leg and not lost.
    const bool hit = forward ? SearchRange(from, size, true, progress, found, &cancelled)
                             : SearchRange(0, from, false, progress, found, &cancelled);
    if (hit)
        return Outcome::Found;
    // Without this test a cancelled search would go on into the second leg.
    if (cancelled)
        return Outcome::Cancelled;
    // m_done is not reset here, so progress goes on rising through the second leg.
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
    const size_t overlap = m_matcher->Length();
    // A piece, the byte before it and the bytes a match starting at its end may need.
    m_buffer.resize(kPiece + overlap + 1);
    uint64_t low = begin;
    uint64_t high = end;
    while (low < high)
    {
        // Forward, low moves up; backward, high moves down. The test against kPiece keeps the
        // unsigned subtraction from wrapping: going back from 10 MiB to 0, the pieces are [6, 10),
        // [2, 6) and [0, 2) MiB.
        const uint64_t pieceStart = forward ? low : std::max(low, high > kPiece ? high - kPiece : 0);
        const uint64_t pieceEnd = forward ? std::min(high, low + kPiece) : high;
        const uint64_t windowStart = pieceStart > 0 ? pieceStart - 1 : 0;
        // For a pattern of 5 bytes and a piece ending at 1000, the window ends at 1005. A match
        // starting at 999 ends at 1004, which leaves one byte to check for a whole word.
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
        // A short read may end before the piece begins or within it, so the range of starts is cut
        // to the bytes that were read.
        if (got > first)
            hit = forward ? m_matcher->FindFirst(data, got, first, std::min(last, got))
                          : m_matcher->FindLast(data, got, first, std::min(last, got));
        if (hit != TextMatcher::kNone)
        {
            *found = windowStart + hit;
            return true;
        }
        if (got < want)
            return false; // the file shrank: nothing more to read
        // The context bytes are left out, so the pieces of both legs add up to the text's size.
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

FileSearch::Outcome FileSearch::RunPattern(uint64_t from, bool forward, const Progress& progress,
                                           uint64_t* found)
{
    const uint64_t size = m_document.TextBytes();
    from = std::min(from, size);
    m_done = 0;
    bool cancelled = false;
    // Matches start anywhere from 0 to the text's end, where an empty one may start.
    const Range after{from, size + 1};
    const Range before{0, from};
    // Backwards needs no skipEmptyAt, since the range before from leaves out from itself.
    const bool hit = forward ? PatternForward(after, from, progress, found, &cancelled)
                             : PatternBackward(before, progress, found, &cancelled);
    if (hit)
        return Outcome::Found;
    if (cancelled)
        return Outcome::Cancelled;
    // No match can start at size + 1, so the wrapped leg skips no empty match.
    const bool wrapped = forward ? PatternForward(before, size + 1, progress, found, &cancelled)
                                 : PatternBackward(after, progress, found, &cancelled);
    if (wrapped)
        return Outcome::FoundAfterWrap;
    return cancelled ? Outcome::Cancelled : Outcome::NotFound;
}

bool FileSearch::Report(uint64_t done, const Progress& progress, bool* cancelled)
{
    m_done += done;
    if (progress && !progress(m_done, m_document.TextBytes()))
    {
        *cancelled = true;
        return false;
    }
    return true;
}

// In a line of 3 bytes, an empty match at 0 makes the search go on at 1, and a match of 2 bytes
// there makes it go on at 3. That place is still tried, because an empty match may start at the
// line's end. Stepping on by 1 after an empty match is what ends the loop.
void FileSearch::LineMatches(const char* line, size_t length, std::vector<PatternMatch>* matches)
{
    matches->clear();
    PatternMatch match;
    bool limitHit = false;
    size_t from = 0;
    while (from <= length && m_pattern->FindInLine(line, length, from, &match, *m_scratch, &limitHit))
    {
        matches->push_back(match);
        from = match.start + (match.length > 0 ? match.length : 1);
    }
    if (limitHit)
        ++m_linesGivenUp;
}

// Looks for the last line feed before offset. In "ab\ncd" offset 4 gives 3, offset 2 gives 0, and
// offset 3, a line start already, gives 3 itself.
uint64_t FileSearch::LineStartOf(uint64_t offset)
{
    std::vector<char> piece(kLineScan);
    uint64_t end = offset;
    while (end > 0)
    {
        const uint64_t start = end > kLineScan ? end - kLineScan : 0;
        const size_t got = m_document.ReadText(start, static_cast<size_t>(end - start), piece.data());
        for (size_t at = got; at > 0; --at)
        {
            if (piece[at - 1] == '\n')
                return start + at;
        }
        end = start;
    }
    return 0;
}

// A line feed at offset itself counts as the end of its line: in "ab\ncd" offset 2 gives 3. A last
// line without a line feed gives the text's size.
uint64_t FileSearch::NextLineStart(uint64_t offset)
{
    const uint64_t size = m_document.TextBytes();
    std::vector<char> piece(kLineScan);
    for (uint64_t at = offset; at < size;)
    {
        const size_t got = m_document.ReadText(
            at, static_cast<size_t>(std::min<uint64_t>(kLineScan, size - at)), piece.data());
        // Nothing read would leave at unchanged and the loop endless.
        if (got == 0)
            break;
        const void* feed = std::memchr(piece.data(), '\n', got);
        if (feed != nullptr)
            return at + static_cast<uint64_t>(static_cast<const char*>(feed) - piece.data()) + 1;
        at += got;
    }
    return size;
}

size_t FileSearch::ReadLinesForward(uint64_t pos)
{
    const uint64_t size = m_document.TextBytes();
    // Runs at most twice: a piece without a line feed is read again from the same place with the
    // larger limit.
    for (size_t want = kPiece;; want = kMostLine)
    {
        const size_t read = static_cast<size_t>(std::min<uint64_t>(want, size - pos));
        // The buffer grows but does not shrink, and growing may move it, so callers take its data
        // pointer after this call.
        m_buffer.resize(std::max(m_buffer.size(), read));
        const size_t got = m_document.ReadText(pos, read, m_buffer.data());
        if (got < read || pos + got == size)
            return got; // the text's end (or it shrank): its last line needs no line feed
        // The bytes after the last line feed are dropped here and read again as the start of the
        // next piece.
        for (size_t at = got; at > 0; --at)
        {
            if (m_buffer[at - 1] == '\n')
                return at;
        }
        if (want == kMostLine)
            return 0;
    }
}

bool FileSearch::ReadLinesBackward(uint64_t low, uint64_t end, uint64_t* start, size_t* length)
{
    for (size_t want = kPiece;; want = kMostLine)
    {
        const uint64_t from = end - low > want ? end - want : low;
        const size_t read = static_cast<size_t>(end - from);
        m_buffer.resize(std::max(m_buffer.size(), read));
        const size_t got = m_document.ReadText(from, read, m_buffer.data());
        if (got < read)
        {
            *start = end;
            *length = 0; // the text shrank: nothing more to read
            return true;
        }
        // low is a line start, so the piece has no partial line to cut off.
        if (from == low)
        {
            *start = from;
            *length = got;
            return true;
        }
        // The first bytes belong to a line that begins before the piece.
        const void* feed = std::memchr(m_buffer.data(), '\n', got);
        // For a piece "xx\nabc\n" skip is 3 and "abc\n" remains; "xx" is left to the next, earlier
        // piece. For "xxxx\n" skip equals the 5 bytes read, and the larger piece is tried.
        const size_t skip =
            feed == nullptr ? got : static_cast<size_t>(static_cast<const char*>(feed) - m_buffer.data()) + 1;
        // A line feed only at the end is the last line's own: the line began earlier.
        if (skip < got)
        {
            // Source and target overlap, which memcpy does not allow. Callers expect the first
            // whole line at the buffer's start.
            std::memmove(m_buffer.data(), m_buffer.data() + skip, got - skip);
            *start = from + skip;
            *length = got - skip;
            return true;
        }
        if (want == kMostLine)
            return false;
    }
}

bool FileSearch::PatternForward(const Range& range, uint64_t skipEmptyAt, const Progress& progress,
                                uint64_t* found, bool* cancelled)
{
    const uint64_t size = m_document.TextBytes();
    std::vector<PatternMatch> matches;
    // Begins at the line's start even when range.begin lies within it, so that the line's matches
    // follow one another as they would from any other offset; the ones before range.begin are
    // passed over below.
    uint64_t pos = LineStartOf(range.begin);
    while (pos < size && pos < range.end)
    {
        const size_t length = ReadLinesForward(pos);
        if (length == 0)
        {
            // A line too long to match as a whole.
            ++m_linesGivenUp;
            const uint64_t next = NextLineStart(pos);
            if (!Report(next - pos, progress, cancelled))
                return false;
            pos = next;
            continue;
        }
        const char* data = m_buffer.data();
        size_t from = 0;
        while (from < length)
        {
            const size_t start = m_pattern->NextMatchingLine(data, length, from, *m_scratch, &m_linesGivenUp);
            if (start == TextPattern::kNone)
                break;
            const void* feed = std::memchr(data + start, '\n', length - start);
            const size_t lineEnd =
                feed == nullptr ? length : static_cast<size_t>(static_cast<const char*>(feed) - data);
            size_t content = lineEnd;
            // The carriage return of a "\r\n" is not part of the line's content: for "ab\r\n"
            // lineEnd is 3 and content 2. Without a line feed, a last '\r' stays content.
            if (feed != nullptr && content > start && data[content - 1] == '\r')
                --content;
            LineMatches(data + start, content - start, &matches);
            for (const PatternMatch& match : matches)
            {
                const uint64_t at = pos + start + match.start;
                // Starts rise within a line and from line to line, so no later match can be in the
                // range.
                if (at >= range.end)
                    return false;
                if (at < range.begin || (match.length == 0 && at == skipEmptyAt))
                    continue;
                *found = at;
                m_foundLength = match.length;
                return true;
            }
            from = lineEnd + 1;
        }
        if (!Report(length, progress, cancelled))
            return false;
        pos += length;
    }
    return false;
}

// Pieces are taken from the end towards the beginning, but the lines within a piece from first to
// last, each hit replacing the one before. With matches at 10, 50 and 90 and the range [0, 60), 10
// is stored, then 50, and 90 is refused.
bool FileSearch::PatternBackward(const Range& range, const Progress& progress, uint64_t* found,
                                 bool* cancelled)
{
    const uint64_t size = m_document.TextBytes();
    // Also keeps range.end - 1 below from wrapping when the search starts at 0.
    if (range.begin >= range.end)
        return false;
    std::vector<PatternMatch> matches;
    const uint64_t low = LineStartOf(std::min(range.begin, size));
    // The line of the last start the range allows, to its end.
    uint64_t end = range.end > size ? size : NextLineStart(range.end - 1);
    while (end > low)
    {
        uint64_t start = 0;
        size_t length = 0;
        if (!ReadLinesBackward(low, end, &start, &length))
        {
            ++m_linesGivenUp;
            // end is where the next line would start, so LineStartOf(end) could give end again and
            // the loop would not move. In "ab\ncdef\n" with end 8, offset 7 gives 3.
            const uint64_t lineStart = LineStartOf(end - 1);
            if (!Report(end - lineStart, progress, cancelled))
                return false;
            end = lineStart;
            continue;
        }
        if (length == 0)
            return false;
        const char* data = m_buffer.data();
        bool any = false;
        size_t from = 0;
        while (from < length)
        {
            const size_t line = m_pattern->NextMatchingLine(data, length, from, *m_scratch, &m_linesGivenUp);
            if (line == TextPattern::kNone)
                break;
            const void* feed = std::memchr(data + line, '\n', length - line);
            const size_t lineEnd =
                feed == nullptr ? length : static_cast<size_t>(static_cast<const char*>(feed) - data);
            size_t content = lineEnd;
            if (feed != nullptr && content > line && data[content - 1] == '\r')
                --content;
            LineMatches(data + line, content - line, &matches);
            for (const PatternMatch& match : matches)
            {
                const uint64_t at = start + line + match.start;
                // The first and last lines may reach beyond the range, so both bounds are checked.
                if (at >= range.begin && at < range.end)
                {
                    *found = at;
                    m_foundLength = match.length;
                    any = true;
                }
            }
            from = lineEnd + 1;
        }
        // Decided after the whole piece, as a later line may hold a later match. Pieces still
        // unread hold smaller offsets and cannot do better.
        if (any)
            return true;
        if (!Report(end - start, progress, cancelled))
            return false;
        // start is a line start, as ReadLinesBackward needs for its end.
        end = start;
    }
    return false;
}
