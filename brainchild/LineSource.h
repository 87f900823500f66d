// The lines of a document as the view and the caret reach them: by line number,
// each line's bytes without its line end, and the column checkpoints of long
// lines. The control's TextDocument reads them from the file; tests use text in
// memory. Pure interface.
#pragma once
#include "brainchild/LineScanner.h"
#include <cstddef>
#include <cstdint>

// A place in the text: a line (0-based) and a byte offset in it, from 0 to the
// line's length (the place after its last byte).
struct TextPosition
{
    uint64_t line = 0;
    uint64_t offset = 0;

    bool operator==(const TextPosition& other) const { return line == other.line && offset == other.offset; }
    bool operator!=(const TextPosition& other) const { return !(*this == other); }
    bool operator<(const TextPosition& other) const
    {
        return line < other.line || (line == other.line && offset < other.offset);
    }
};

// The earlier and the later of two places: a selection's start and end, whichever
// way the user made it.
inline void Order(TextPosition a, TextPosition b, TextPosition* start, TextPosition* end)
{
    *start = b < a ? b : a;
    *end = b < a ? a : b;
}

class LineSource
{
  public:
    virtual ~LineSource() = default;
    // At least 1: an empty text has one empty line.
    virtual uint64_t LineCount() = 0;
    // The bytes of the line as shown: without the LF and a CR just before it.
    virtual uint64_t LineLength(uint64_t line) = 0;
    // Copies up to size bytes of the line from offset on; the number copied, fewer
    // at the line's end (or when the file shrank under the view).
    virtual size_t ReadLine(uint64_t line, uint64_t offset, size_t size, char* out) = 0;
    // The last checkpoint of the line at or before offset, or column; {0, 0} when
    // the line has none.
    virtual ColumnCheckpoint CheckpointByOffset(uint64_t line, uint64_t offset) = 0;
    virtual ColumnCheckpoint CheckpointByColumn(uint64_t line, uint64_t column) = 0;
};
