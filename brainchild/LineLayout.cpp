/*
 * Steps through the bytes of a line with Advance to translate between bytes and display columns.
 * The same walk measures text, finds the byte under a column and fills a window of cells. No state
 * is kept between calls, so text may begin in mid-line as long as startColumn is the column of its
 * first byte. The tab size must not be zero, because Advance divides by it.
 */
#include "brainchild/LineLayout.h"
#include <cstring>
#include <vector>

namespace LineLayout
{
uint64_t ColumnAfter(const char* text, size_t length, uint64_t startColumn, unsigned tabSize)
{
    uint64_t column = startColumn;
    const char* tab = static_cast<const char*>(std::memchr(text, '\t', length));
    if (tab == nullptr)
        return column + length; // the common case: no tabs, one column a byte
    for (size_t i = 0; i < length; ++i)
        column = Advance(column, static_cast<unsigned char>(text[i]), tabSize);
    return column;
}

size_t ByteAtColumn(const char* text, size_t length, uint64_t startColumn, uint64_t column, unsigned tabSize,
                    uint64_t* byteColumn)
{
    uint64_t at = startColumn;
    for (size_t i = 0; i < length; ++i)
    {
        const uint64_t next = Advance(at, static_cast<unsigned char>(text[i]), tabSize);
        // The first byte that ends beyond column holds it: with tab size 8, a tab at column 3
        // covers 3 to 7, so column 5 gives the tab's index and a *byteColumn of 3.
        if (column < next)
        {
            *byteColumn = at;
            return i;
        }
        at = next;
    }
    *byteColumn = at;
    return length;
}

size_t LayoutCells(const char* text, size_t length, uint64_t startColumn, uint64_t firstColumn,
                   size_t columnCount, unsigned tabSize, char controlGlyph, char* cells, uint32_t* byteOfCell)
{
    const uint64_t endColumn = firstColumn + columnCount;
    uint64_t column = startColumn;
    size_t filled = 0;
    for (size_t i = 0; i < length && column < endColumn; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        const uint64_t next = Advance(column, byte, tabSize);
        const char shown = byte == '\t'                 ? ' '
                           : (byte < 32 || byte == 127) ? controlGlyph
                                                        : static_cast<char>(byte);
        // A tab may straddle either edge of the window: of one over columns 0 to 7, a window from
        // 5 on takes at most three cells.
        for (uint64_t c = column; c < next && c < endColumn; ++c)
        {
            if (c < firstColumn)
                continue;
            cells[filled] = shown;
            if (byteOfCell != nullptr)
                byteOfCell[filled] = static_cast<uint32_t>(i);
            ++filled;
        }
        column = next;
    }
    return filled;
}

std::string VisibleColumns(const char* text, size_t length, uint64_t firstColumn, size_t columnCount,
                           char controlGlyph, unsigned tabSize)
{
    // The extra element keeps the buffer from being empty when columnCount is 0.
    std::vector<char> cells(columnCount + 1);
    size_t filled =
        LayoutCells(text, length, 0, firstColumn, columnCount, tabSize, controlGlyph, cells.data(), nullptr);
    return std::string(cells.data(), filled);
}
} // namespace LineLayout
