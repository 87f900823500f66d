// Fuzzes finding and parsing the summary line of arbitrary file beginnings.
#include "monitor/LogSummary.h"
#include <cstddef>
#include <cstdint>

// Checks that a found line lies within the input and the length limit before parsing it and
// formatting its error count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* line = nullptr;
    size_t length = 0;
    bool complete = false;
    if (FindSummaryLine(bytes, size, true, &line, &length, &complete))
    {
        if (length > kSummaryLineLimit || line < bytes || line + length > bytes + size)
            __builtin_trap();
        LogSummary summary = ParseSummaryLine(line, length);
        char text[12];
        FormatSummaryCount(summary.errors, text, sizeof(text));
    }
    // Runs even when no line was found, so the parser also meets raw input.
    ParseSummaryLine(bytes, size);
    return 0;
}
