// How the bytes of a line become display columns: a tab advances to the next
// multiple of the tab size, every other byte takes one column, and control bytes
// show as a visible glyph instead of acting. Pure code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace LineLayout
{
const unsigned kDefaultTabSize = 8;

inline uint64_t Advance(uint64_t column, unsigned char byte, unsigned tabSize)
{
    return byte == '\t' ? (column / tabSize + 1) * tabSize : column + 1;
}

// The column after text, which starts at startColumn.
uint64_t ColumnAfter(const char* text, size_t length, uint64_t startColumn, unsigned tabSize);

// The number of columns the line takes.
inline uint64_t Columns(const char* text, size_t length, unsigned tabSize = kDefaultTabSize)
{
    return ColumnAfter(text, length, 0, tabSize);
}

// Where a column falls in text (which starts at startColumn): the index of the
// byte whose cells hold the column, or length when the text ends before it.
// *byteColumn receives that byte's first column (or the column after the text).
size_t ByteAtColumn(const char* text, size_t length, uint64_t startColumn, uint64_t column, unsigned tabSize,
                    uint64_t* byteColumn);

// The cells of the columns [firstColumn, firstColumn + columnCount) of text, which
// starts at startColumn: each cell gets the character to draw (a tab's cells are
// spaces, a control byte shows as controlGlyph) and, in byteOfCell when given, the
// index of the byte it shows. Returns the number of cells filled, fewer when the
// text ends earlier.
size_t LayoutCells(const char* text, size_t length, uint64_t startColumn, uint64_t firstColumn,
                   size_t columnCount, unsigned tabSize, char controlGlyph, char* cells,
                   uint32_t* byteOfCell);

// The text of the columns [firstColumn, firstColumn + columnCount) of a line.
std::string VisibleColumns(const char* text, size_t length, uint64_t firstColumn, size_t columnCount,
                           char controlGlyph, unsigned tabSize = kDefaultTabSize);
} // namespace LineLayout
