// One row of a line as it is drawn, on the screen or on paper: the bytes that make
// its columns, the character of each column's cell (a tab's cells are spaces, a
// control byte shows as a glyph) with the byte it shows, and the colouring spans of
// those bytes. Kept from row to row, so that drawing allocates nothing once the
// first rows are laid. Pure code.
#pragma once
#include "brainchild/LineColourer.h"
#include "brainchild/LineSource.h"
#include "brainchild/RangeColouring.h"
#include <cstddef>
#include <cstdint>
#include <vector>

struct RowCells
{
    // Reads up to want bytes of line from offset from (whose first byte begins at
    // startColumn), lays out the columns [firstColumn, firstColumn + columns) and,
    // when colouring is given, colours the bytes read.
    void Lay(LineSource& source, RangeColouring* colouring, uint64_t line, uint64_t from, size_t want,
             uint64_t startColumn, uint64_t firstColumn, size_t columns, unsigned tabSize, char controlGlyph);
    // The style of cell, for a walk over the cells from left to right that keeps *span.
    uint16_t StyleOf(size_t cell, size_t* span) const
    {
        return StyleAtByte(spans, from + byteOfCell[cell], span);
    }

    uint64_t from = 0;       // the line's offset of bytes[0]
    std::vector<char> bytes; // the bytes read, got of them
    size_t got = 0;
    std::vector<char> cells;          // the characters of the cells, count of them
    std::vector<uint32_t> byteOfCell; // the index in bytes of each cell's byte
    size_t count = 0;
    std::vector<ColourSpan> spans; // in line offsets, in order
};
