// Fuzzes the line scanner and index: the file (after a first byte that chooses
// the piece size and the scan width) is scanned in pieces; every line start must
// match a plain reading, lookups by line and by offset must agree, and the widths
// and checkpoints must be those of a scan one byte at a time.
#include "brainchild/LineIndex.h"
#include "brainchild/LineScanner.h"
#include "search/ScanWidth.h"
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 63;
    static const ScanWidth kWidths[] = {ScanWidth::Avx2, ScanWidth::Sse2, ScanWidth::Bytes};
    LimitScanWidth(kWidths[data[0] % 3]);
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    std::vector<uint64_t> expected = {0};
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '\n')
            expected.push_back(i + 1);

    // The whole text at once (its blocks go through the block loop), and in pieces
    // shorter than a block (none does).
    LineIndex index;
    LineScanner scanner(index, 8);
    scanner.Scan(text, length);
    LineIndex byteIndex;
    LineScanner byBytes(byteIndex, 8);
    for (size_t at = 0; at < length; at += piece)
        byBytes.Scan(text + at, piece < length - at ? piece : length - at);
    if (scanner.WidestColumns() != byBytes.WidestColumns() || byteIndex.StartCount() != index.StartCount() ||
        scanner.LongLines().size() != byBytes.LongLines().size())
        __builtin_trap();
    for (size_t k = 0; k < scanner.LongLines().size(); ++k)
    {
        const LongLine& a = scanner.LongLines()[k];
        const LongLine& b = byBytes.LongLines()[k];
        if (a.line != b.line || a.marks.size() != b.marks.size())
            __builtin_trap();
        for (size_t m = 0; m < a.marks.size(); ++m)
            if (a.marks[m].offset != b.marks[m].offset || a.marks[m].column != b.marks[m].column)
                __builtin_trap();
    }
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
