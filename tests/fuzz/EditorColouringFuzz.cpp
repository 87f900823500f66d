// Fuzzes the colouring of a line by the shipped log definition: the spans stay
// inside the line, in order and without overlap, and colouring the line in
// pieces (of a size the first byte chooses) gives the same spans as at once.
#include "brainchild/LineColourer.h"
#include "tests/pure/EditorTestSupport.h"
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
const LineColourer& Colourer()
{
    static const SyntaxDefinition definition = editor_test::LogDefinition();
    static const LineColourer colourer(definition);
    return colourer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const LineColourer& colourer = Colourer();
    if (!colourer.Enabled())
        __builtin_trap(); // the shipped definition did not read
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const std::vector<ColourSpan> whole = colourer.ColourLine(text, length);
    uint64_t last = 0;
    for (const ColourSpan& span : whole)
    {
        if (span.start < last || span.end <= span.start || span.end > length ||
            span.style >= colourer.StyleCount())
            __builtin_trap();
        last = span.end;
    }

    // In pieces, as the view colours a long line; the piece must reach the lookahead.
    const size_t piece = colourer.Lookahead() + data[0] % 61;
    std::vector<ColourSpan> pieces;
    ColourState state;
    size_t at = 0;
    while (at < length)
    {
        const size_t take = piece < length - at ? piece : length - at;
        const bool ends = at + take == length;
        const size_t consumed = colourer.Colour(text + at, take, at, ends, state, pieces);
        if (consumed == 0 && !ends)
            __builtin_trap(); // no progress
        at += consumed;
        if (ends)
            break;
    }
    if (length == 0)
        colourer.Colour(text, 0, 0, true, state, pieces);
    // Spans of an open block are cut at piece ends; join neighbours of one style.
    std::vector<ColourSpan> joined;
    for (const ColourSpan& span : pieces)
    {
        if (!joined.empty() && joined.back().end == span.start && joined.back().style == span.style)
            joined.back().end = span.end;
        else
            joined.push_back(span);
    }
    if (joined != whole)
        __builtin_trap();
    return 0;
}
