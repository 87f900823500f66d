#include "brainchild/LineLayout.h"

namespace LineLayout
{
size_t Columns(const char* text, size_t length)
{
    size_t column = 0;
    for (size_t i = 0; i < length; ++i)
        column = text[i] == '\t' ? (column / kTabSize + 1) * kTabSize : column + 1;
    return column;
}

std::string VisibleColumns(const char* text, size_t length, size_t firstColumn, size_t columnCount,
                           char controlGlyph)
{
    std::string visible;
    const size_t endColumn = firstColumn + columnCount;
    size_t column = 0;
    for (size_t i = 0; i < length && column < endColumn; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\t')
        {
            size_t next = (column / kTabSize + 1) * kTabSize;
            for (; column < next && column < endColumn; ++column)
                if (column >= firstColumn)
                    visible += ' ';
            column = next;
            continue;
        }
        if (column >= firstColumn)
            visible += byte < 32 ? controlGlyph : static_cast<char>(byte);
        ++column;
    }
    return visible;
}
} // namespace LineLayout
