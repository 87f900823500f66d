/*
 * Reads a row's bytes once, then derives the cells and the colouring spans from that same buffer.
 */
#include "brainchild/RowCells.h"
#include "brainchild/LineLayout.h"

void RowCells::Lay(LineSource& source, RangeColouring* colouring, uint64_t line, uint64_t offset, size_t want,
                   uint64_t startColumn, uint64_t firstColumn, size_t columns, unsigned tabSize,
                   char controlGlyph)
{
    from = offset;
    bytes.resize(want + 1);
    got = want > 0 ? source.ReadLine(line, from, want, bytes.data()) : 0;
    // The vectors have one element to spare, so data() points to storage even for zero columns.
    // Only the first count cells belong to this row.
    cells.resize(columns + 1);
    byteOfCell.resize(columns + 1);
    count = LineLayout::LayoutCells(bytes.data(), got, startColumn, firstColumn, columns, tabSize,
                                    controlGlyph, cells.data(), byteOfCell.data());
    spans.clear();
    // Colours up to got, not want, as the read may come back short.
    if (colouring != nullptr && got > 0)
        colouring->Colour(line, from, from + got, spans);
}
