/*
 * Turns caret commands into positions by reading lines through a LineSource in pieces of bounded
 * size. Column work starts from a checkpoint and runs through ReadPieces, with LineLayout
 * supplying the width of tabs and characters. Word movement classes bytes with ClassOf and walks
 * runs of one class with SkipForward and SkipBackward. The navigator holds no caret: positions
 * come in and go out by value, and callers are expected to pass lines that exist, using Clamp
 * where that is uncertain. The source needs at least one line, because the last line is computed
 * as the count minus one.
 */
#include "brainchild/TextNavigation.h"
#include "brainchild/LineLayout.h"
#include <algorithm>

namespace
{
const size_t kPiece = 4096;
} // namespace

TextNavigator::TextNavigator(LineSource& source, const bool* delimiters, unsigned tabSize)
    : m_source(source), m_tabSize(tabSize == 0 ? LineLayout::kDefaultTabSize : tabSize)
{
    // The flags are copied, so the caller's table need not outlive the constructor. A null table
    // means no delimiters.
    for (int i = 0; i < 256; ++i)
        m_delimiters[i] = delimiters != nullptr && delimiters[i];
}

TextNavigator::CharClass TextNavigator::ClassOf(unsigned char byte) const
{
    // Tested before the table, so a space, tab or control byte stays Space even when it is flagged
    // as a delimiter.
    if (byte <= ' ' || byte == 127)
        return Space;
    return m_delimiters[byte] ? Delimiter : Word;
}

unsigned char TextNavigator::ByteAt(uint64_t line, uint64_t offset)
{
    // Starts at zero so that a read which delivers nothing yields a defined byte, which ClassOf
    // takes for Space.
    char byte = 0;
    m_source.ReadLine(line, offset, 1, &byte);
    return static_cast<unsigned char>(byte);
}

template <typename Visit>
uint64_t TextNavigator::ReadPieces(uint64_t line, uint64_t from, uint64_t to, Visit visit)
{
    char piece[kPiece];
    uint64_t at = from;
    while (at < to)
    {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kPiece, to - at));
        // A read may give less than was asked for, so the walk advances by got. A piece that visit
        // refuses is not added, and the result is then the start of that piece.
        const size_t got = m_source.ReadLine(line, at, want, piece);
        if (got == 0 || !visit(piece, got, at))
            break;
        at += got;
    }
    return at;
}

uint64_t TextNavigator::ColumnOf(uint64_t line, uint64_t offset)
{
    const ColumnCheckpoint mark = m_source.CheckpointByOffset(line, offset);
    uint64_t column = mark.column;
    const uint64_t reached = ReadPieces(line, mark.offset, offset,
                                        [&](const char* piece, size_t size, uint64_t)
                                        {
                                            // The running column goes into each piece, because a
                                            // tab's width depends on the column where it begins.
                                            column = LineLayout::ColumnAfter(piece, size, column, m_tabSize);
                                            return true;
                                        });
    // Bytes the file no longer has count one column each.
    return column + (offset > reached ? offset - reached : 0);
}

uint64_t TextNavigator::OffsetAtColumn(uint64_t line, uint64_t column, uint64_t* byteColumn)
{
    const uint64_t length = m_source.LineLength(line);
    const ColumnCheckpoint mark = m_source.CheckpointByColumn(line, column);
    uint64_t atColumn = mark.column;
    // UINT64_MAX marks that no byte covering the column has been seen; offset 0 is a valid find
    // and could not serve.
    uint64_t found = UINT64_MAX;
    const uint64_t reached = ReadPieces(line, mark.offset, length,
                                        [&](const char* piece, size_t size, uint64_t at)
                                        {
                                            uint64_t next = 0;
                                            const size_t index = LineLayout::ByteAtColumn(
                                                piece, size, atColumn, column, m_tabSize, &next);
                                            // Carries the column over to the next piece, and after
                                            // the last one becomes the value for *byteColumn.
                                            atColumn = next;
                                            if (index < size)
                                                found = at + index;
                                            return index >= size;
                                        });
    *byteColumn = atColumn;
    return found != UINT64_MAX ? found : std::min(reached, length);
}

uint64_t TextNavigator::OffsetNearColumn(uint64_t line, uint64_t column)
{
    uint64_t byteColumn = 0;
    const uint64_t offset = OffsetAtColumn(line, column, &byteColumn);
    // Past the end there is no byte to measure, and on a byte's first column there is nothing to
    // round.
    if (offset >= m_source.LineLength(line) || column == byteColumn)
        return offset;
    // Inside a tab's (or character's) cells: the nearer edge.
    const uint64_t nextColumn = LineLayout::Advance(byteColumn, ByteAt(line, offset), m_tabSize);
    // For a tab covering columns 4 to 7, column 6 is two away from both edges and the tie goes to
    // the tab's own offset; column 7 is nearer to 8 and gives the offset after the tab.
    return column - byteColumn <= nextColumn - column ? offset : offset + 1;
}

TextPosition TextNavigator::Clamp(TextPosition position)
{
    const uint64_t count = m_source.LineCount();
    if (position.line >= count)
        position.line = count - 1;
    // The line is settled first, because the offset is limited by the length of the line finally
    // chosen.
    position.offset = std::min(position.offset, m_source.LineLength(position.line));
    return position;
}

TextPosition TextNavigator::Left(TextPosition position)
{
    if (position.offset > 0)
        return TextPosition{position.line, position.offset - 1};
    // A line break counts as one step, so the caret goes from the start of a line to the end of
    // the one above. At the very start of the text it stays put.
    if (position.line > 0)
        return LineEnd(TextPosition{position.line - 1, 0});
    return position;
}

TextPosition TextNavigator::Right(TextPosition position)
{
    if (position.offset < m_source.LineLength(position.line))
        return TextPosition{position.line, position.offset + 1};
    if (position.line + 1 < m_source.LineCount())
        return TextPosition{position.line + 1, 0};
    return position;
}

TextPosition TextNavigator::LineEnd(TextPosition position)
{
    return TextPosition{position.line, m_source.LineLength(position.line)};
}

TextPosition TextNavigator::TextEnd()
{
    const uint64_t last = m_source.LineCount() - 1;
    return TextPosition{last, m_source.LineLength(last)};
}

TextPosition TextNavigator::Vertical(TextPosition position, int64_t lines, uint64_t column)
{
    uint64_t line = position.line;
    const uint64_t last = m_source.LineCount() - 1;
    if (lines < 0)
    {
        // Negating lines directly would overflow for the smallest int64_t. For -3 this gives 2 + 1
        // = 3.
        const uint64_t up = static_cast<uint64_t>(-(lines + 1)) + 1;
        line = line > up ? line - up : 0;
    }
    else
        line = last - line > static_cast<uint64_t>(lines) ? line + static_cast<uint64_t>(lines) : last;
    // The column is the caller's, not derived from position, so passing through short lines does
    // not lose it.
    return TextPosition{line, OffsetNearColumn(line, column)};
}

uint64_t TextNavigator::SkipForward(uint64_t line, uint64_t offset, uint64_t length, CharClass kind)
{
    // Needs offset <= length, or the subtraction wraps.
    const uint64_t limit = length - offset > kWalkLimit ? offset + kWalkLimit : length;
    char piece[kPiece];
    while (offset < limit)
    {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kPiece, limit - offset));
        const size_t got = m_source.ReadLine(line, offset, want, piece);
        // Giving the limit on a failed read still moves the caret on, where returning offset could
        // leave it stuck.
        if (got == 0)
            return limit;
        for (size_t i = 0; i < got; ++i)
            if (ClassOf(static_cast<unsigned char>(piece[i])) != kind)
                return offset + i;
        offset += got;
    }
    return offset;
}

uint64_t TextNavigator::SkipBackward(uint64_t line, uint64_t offset, CharClass kind)
{
    const uint64_t limit = offset > kWalkLimit ? offset - kWalkLimit : 0;
    char piece[kPiece];
    while (offset > limit)
    {
        // Pieces are taken from the end towards the limit: from 10000 with limit 0 they start at
        // 5904, 1808 and 0.
        const uint64_t from = offset - limit > kPiece ? offset - kPiece : limit;
        const size_t got = m_source.ReadLine(line, from, static_cast<size_t>(offset - from), piece);
        // A short read lacks the bytes nearest to offset, so the run can't be followed through
        // this piece.
        if (got < offset - from)
            return limit;
        for (size_t i = got; i > 0; --i)
            if (ClassOf(static_cast<unsigned char>(piece[i - 1])) != kind)
                return from + i;
        offset = from;
    }
    return offset;
}

TextPosition TextNavigator::NextWord(TextPosition position)
{
    const uint64_t length = m_source.LineLength(position.line);
    if (position.offset >= length)
        return Right(position);
    uint64_t offset = position.offset;
    const CharClass kind = ClassOf(ByteAt(position.line, offset));
    // In "foo  bar" from offset 1, the word ends at 3 and the spaces at 5, the result. A caret
    // already in spaces needs only the second walk.
    if (kind != Space)
        offset = SkipForward(position.line, offset, length, kind);
    if (offset < length)
        offset = SkipForward(position.line, offset, length, Space);
    return TextPosition{position.line, offset};
}

TextPosition TextNavigator::PreviousWord(TextPosition position)
{
    if (position.offset == 0)
        return Left(position);
    // The mirror of NextWord: from 5 in "foo  bar" the spaces lead back to 3, then the class of
    // byte 2 leads back to 0.
    uint64_t offset = SkipBackward(position.line, position.offset, Space);
    if (offset > 0)
        offset = SkipBackward(position.line, offset, ClassOf(ByteAt(position.line, offset - 1)));
    return TextPosition{position.line, offset};
}

TextPosition TextNavigator::TabBack(TextPosition position)
{
    const uint64_t column = ColumnOf(position.line, position.offset);
    if (column == 0)
        return position;
    // The minus one makes a caret on a stop go to the one before. With tab size 4, columns 5 to 8
    // all give 4, and column 9 gives 8.
    const uint64_t stop = (column - 1) / m_tabSize * m_tabSize;
    return TextPosition{position.line, OffsetNearColumn(position.line, stop)};
}

void TextNavigator::WordAt(TextPosition position, TextPosition* start, TextPosition* end)
{
    const uint64_t length = m_source.LineLength(position.line);
    *start = *end = TextPosition{position.line, std::min(position.offset, length)};
    if (length == 0)
        return;
    // A caret at the line's end has no byte under it, so the last byte is looked at. In "foo bar"
    // a caret at 3 is on the space after a word, and the step back below selects 0 to 3.
    uint64_t offset = std::min(position.offset, length - 1);
    // At the end of a word the caret stands after it: take that word.
    if (position.offset > 0 &&
        (position.offset >= length || (ClassOf(ByteAt(position.line, offset)) == Space &&
                                       ClassOf(ByteAt(position.line, offset - 1)) == Word)))
        offset = position.offset - 1;
    const CharClass kind = ClassOf(ByteAt(position.line, offset));
    // Adjacent delimiters are not joined: in "((" just one of them is taken.
    if (kind == Delimiter)
    {
        *start = TextPosition{position.line, offset};
        *end = TextPosition{position.line, offset + 1};
        return;
    }
    *start = TextPosition{position.line, SkipBackward(position.line, offset, kind)};
    *end = TextPosition{position.line, SkipForward(position.line, offset, length, kind)};
}

bool TextNavigator::MatchingBracket(TextPosition position, TextPosition* match, TextPosition* bracket)
{
    // Both strings share an index, so entry k of one pairs with entry k of the other.
    static const char kOpen[] = "([{<";
    static const char kClose[] = ")]}>";
    const uint64_t length = m_source.LineLength(position.line);
    // The bracket after the caret, else the one before it.
    uint64_t offset = position.offset;
    int kindIndex = -1;
    bool opening = false;
    for (int attempt = 0; attempt < 2 && kindIndex < 0; ++attempt)
    {
        if (attempt == 1)
        {
            if (position.offset == 0)
                break;
            offset = position.offset - 1;
        }
        // A caret at the line's end has no byte after it; continue moves on to the byte before.
        if (offset >= length)
            continue;
        const char c = static_cast<char>(ByteAt(position.line, offset));
        for (int k = 0; k < 4; ++k)
        {
            if (c == kOpen[k] || c == kClose[k])
            {
                kindIndex = k;
                opening = c == kOpen[k];
            }
        }
    }
    if (kindIndex < 0)
        return false;
    *bracket = TextPosition{position.line, offset};
    const char same = opening ? kOpen[kindIndex] : kClose[kindIndex];
    const char other = opening ? kClose[kindIndex] : kOpen[kindIndex];
    // Both walks begin on the bracket itself, which raises depth to 1. In "(a(b)c)" from 0, depth
    // runs 1, 2, 1, 0 and the match is at 6. Brackets of other kinds are ignored.
    int depth = 0;
    uint64_t walked = 0;
    uint64_t line = position.line;
    char piece[kPiece];
    if (opening)
    {
        uint64_t at = offset;
        for (;;)
        {
            const uint64_t lineLength = m_source.LineLength(line);
            while (at < lineLength)
            {
                const size_t got = m_source.ReadLine(
                    line, at, static_cast<size_t>(std::min<uint64_t>(kPiece, lineLength - at)), piece);
                if (got == 0)
                    break;
                for (size_t i = 0; i < got; ++i)
                {
                    if (piece[i] == same)
                        ++depth;
                    else if (piece[i] == other && --depth == 0)
                    {
                        *match = TextPosition{line, at + i};
                        return true;
                    }
                }
                at += got;
                walked += got;
                // Tested after a whole piece, so a match in the piece that crosses the limit still
                // counts.
                if (walked > kWalkLimit)
                    return false;
            }
            if (++line >= m_source.LineCount())
                return false;
            at = 0;
            // Each line break costs one too, so a long series of empty lines also uses up the
            // limit.
            if (++walked > kWalkLimit)
                return false;
        }
    }
    // Here at is an exclusive end, so adding one includes the starting bracket.
    uint64_t at = offset + 1;
    for (;;)
    {
        while (at > 0)
        {
            const uint64_t from = at > kPiece ? at - kPiece : 0;
            const size_t got = m_source.ReadLine(line, from, static_cast<size_t>(at - from), piece);
            if (got < at - from)
                return false;
            for (size_t i = got; i > 0; --i)
            {
                if (piece[i - 1] == same)
                    ++depth;
                else if (piece[i - 1] == other && --depth == 0)
                {
                    *match = TextPosition{line, from + i - 1};
                    return true;
                }
            }
            walked += got;
            if (walked > kWalkLimit)
                return false;
            at = from;
        }
        // The first line is tested before the decrement, which would wrap at zero.
        if (line == 0 || ++walked > kWalkLimit)
            return false;
        --line;
        at = m_source.LineLength(line);
    }
}
