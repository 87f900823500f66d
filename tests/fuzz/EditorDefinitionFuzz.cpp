// Fuzzes the syntax definition parser with arbitrary files: it must refuse or
// accept without crashing, and what it accepts must be usable by the colourer.
#include "brainchild/DefinitionParser.h"
#include "brainchild/LineColourer.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SyntaxDefinition definition;
    DefinitionError error;
    if (!ParseDefinition(reinterpret_cast<const char*>(data), size, &definition, &error))
    {
        // A refusal always says why.
        if (error.reason.empty())
            __builtin_trap();
        error.Describe();
        return 0;
    }
    if (definition.blocks.size() > kMaxBlocks || definition.keywords.size() > kMaxKeywords)
        __builtin_trap();
    LineColourer colourer(definition);
    // The accepted definition colours its own text without trouble.
    colourer.ColourLine(reinterpret_cast<const char*>(data), size);
    definition.AppliesTo("x.log");
    return 0;
}
