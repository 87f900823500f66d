// Fuzzes splitting a command line into tokens.
#include "frame/SplitCommandLine.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Splits a writable copy of the input, traps on a token that starts outside the string and
// unquotes the others.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> line(data, data + size);
    line.push_back('\0');
    // A zero byte inside the input ends the string early, so a token beyond it traps.
    const char* end = line.data() + std::strlen(line.data());
    std::vector<char*> tokens;
    SplitCommandLine(line.data(), tokens);
    for (char* token : tokens)
    {
        if (token < line.data() || token > end)
            __builtin_trap();
        RemoveSurroundingQuotes(token);
    }
    return 0;
}
