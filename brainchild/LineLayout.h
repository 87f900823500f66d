// How the bytes of one line become display columns: tabs advance to the next
// multiple of 8, and control bytes show as a visible glyph instead of acting.
#pragma once
#include <cstddef>
#include <string>

namespace LineLayout
{
const size_t kTabSize = 8;

// The number of columns the line takes.
size_t Columns(const char* text, size_t length);

// The text of the columns [firstColumn, firstColumn + columnCount) of the line,
// ready to draw with a fixed-pitch font: tabs as spaces, each control byte as
// controlGlyph. Shorter when the line ends earlier.
std::string VisibleColumns(const char* text, size_t length, size_t firstColumn, size_t columnCount,
                           char controlGlyph);
} // namespace LineLayout
