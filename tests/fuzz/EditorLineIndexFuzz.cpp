// Fuzzes the line scanner and index: the file (after a first byte that chooses
// the piece size) is scanned in pieces; every line start must match a plain
// reading, and lookups by line and by offset must agree.
#include "brainchild/LineIndex.h"
#include "brainchild/LineScanner.h"
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 97;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    std::vector<uint64_t> expected = {0};
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '\n')
            expected.push_back(i + 1);

    LineIndex index;
    LineScanner scanner(index, 8);
    for (size_t at = 0; at < length; at += piece)
        scanner.Scan(text + at, piece < length - at ? piece : length - at);
    if (scanner.ScannedBytes() != length || index.StartCount() != expected.size())
        __builtin_trap();
    std::vector<uint64_t> starts(expected.size());
    index.LineStarts(0, starts.size(), starts.data());
    if (starts != expected)
        __builtin_trap();
    for (size_t line = 0; line < expected.size(); ++line)
    {
        if (index.LineStart(line) != expected[line])
            __builtin_trap();
        if (index.LineAtOffset(expected[line]) != line)
            __builtin_trap();
    }
    // No line is wider than its bytes allow (a tab takes at most 8 columns).
    if (scanner.WidestColumns() > 8 * static_cast<uint64_t>(length))
        __builtin_trap();
    // Every byte of a long line takes one column at least, a tab at most eight.
    for (const LongLine& line : scanner.LongLines())
        for (const ColumnCheckpoint& mark : line.marks)
            if (mark.column < mark.offset || mark.column > 8 * mark.offset)
                __builtin_trap();
    return 0;
}
