// Caret arithmetic over a LineSource: columns of byte offsets and back, and the
// places the caret commands move to (characters, words, line ends, the text's
// ends, lines up and down at a remembered column, tab stops, matching brackets).
// Pure code. Lines may be huge: every walk reads in pieces from the nearest
// column checkpoint, and walks that could cross megabytes (words, brackets) stop
// after kWalkLimit bytes.
#pragma once
#include "brainchild/LineSource.h"
#include <cstdint>

class TextNavigator
{
  public:
    static constexpr uint64_t kWalkLimit = 1u << 20;

    // delimiters: a table of 256 flags, true for the bytes that end a word besides
    // spaces, tabs and control bytes.
    TextNavigator(LineSource& source, const bool* delimiters, unsigned tabSize);

    // The column at which the byte at offset begins (offset may be the line length).
    uint64_t ColumnOf(uint64_t line, uint64_t offset);
    // The offset of the byte boundary nearest to column (rounding to the closer side
    // of a tab or character), not beyond the line's end.
    uint64_t OffsetNearColumn(uint64_t line, uint64_t column);
    // The offset of the byte that covers column, or the line length beyond it;
    // *byteColumn receives the first column of that byte.
    uint64_t OffsetAtColumn(uint64_t line, uint64_t column, uint64_t* byteColumn);
    // The width of the line in columns.
    uint64_t Width(uint64_t line) { return ColumnOf(line, m_source.LineLength(line)); }

    TextPosition Clamp(TextPosition position);
    TextPosition Left(TextPosition position);
    TextPosition Right(TextPosition position);
    TextPosition LineStart(TextPosition position) { return TextPosition{position.line, 0}; }
    TextPosition LineEnd(TextPosition position);
    TextPosition TextStart() { return TextPosition{0, 0}; }
    TextPosition TextEnd();
    // lines rows down (negative: up), at the column closest to column.
    TextPosition Vertical(TextPosition position, int64_t lines, uint64_t column);
    TextPosition NextWord(TextPosition position);
    TextPosition PreviousWord(TextPosition position);
    // The previous tab stop's column (the line start at most).
    TextPosition TabBack(TextPosition position);
    // The word (or run of spaces, or single delimiter) at the position: [*start, *end).
    void WordAt(TextPosition position, TextPosition* start, TextPosition* end);
    // The bracket matching the one at the position (or just before it): true with
    // its place. Brackets are ( ) [ ] { } < >.
    bool MatchingBracket(TextPosition position, TextPosition* match, TextPosition* bracket);

  private:
    enum CharClass
    {
        Space,
        Delimiter,
        Word
    };
    CharClass ClassOf(unsigned char byte) const;
    // The byte at offset of the line (offset below the line's length).
    unsigned char ByteAt(uint64_t line, uint64_t offset);
    // Reads the line's bytes [from, to) piece by piece into visit(piece, size, offset),
    // until visit gives false or the line ends early; gives the offset of the first
    // byte not visited.
    template <typename Visit> uint64_t ReadPieces(uint64_t line, uint64_t from, uint64_t to, Visit visit);
    // Walks from offset over bytes of class kind, forwards or backwards, at most
    // kWalkLimit bytes; gives the offset where the class ends.
    uint64_t SkipForward(uint64_t line, uint64_t offset, uint64_t length, CharClass kind);
    uint64_t SkipBackward(uint64_t line, uint64_t offset, CharClass kind);

    LineSource& m_source;
    bool m_delimiters[256];
    unsigned m_tabSize;
};
