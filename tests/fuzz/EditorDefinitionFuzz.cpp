// Fuzzes the syntax definition parser: it must refuse or accept without crashing,
// a refusal must give a reason, and what it accepts must be usable by the
// colourer. Half of the inputs are the shipped log definition with the fuzzer's
// bytes spliced in, so that the deep parts of a nearly valid file get exercised.
#include "brainchild/DefinitionParser.h"
#include "brainchild/LineColourer.h"
#include "tests/pure/EditorTestSupport.h"
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void Check(const std::string& text)
{
    SyntaxDefinition definition;
    DefinitionError error;
    if (!ParseDefinition(text.data(), text.size(), &definition, &error))
    {
        if (error.reason.empty())
            __builtin_trap();
        error.Describe();
        return;
    }
    if (definition.blocks.size() > kMaxBlocks || definition.keywords.size() > kMaxKeywords)
        __builtin_trap();
    LineColourer colourer(definition);
    colourer.ColourLine(text.data(), text.size() < 4096 ? text.size() : 4096);
    definition.AppliesTo("x.log");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
    if (data[0] % 2 != 0)
    {
        Check(bytes);
        return 0;
    }
    static const std::string shipped = editor_test::LogDefinitionText();
    if (shipped.empty())
        __builtin_trap(); // the shipped definition was not found
    // Replace (data[0] / 2) bytes at a place chosen by data[1..2] with the rest.
    const size_t at = (static_cast<size_t>(data[1]) << 8 | data[2]) % shipped.size();
    const size_t cut = static_cast<size_t>(data[0] / 2) % 16;
    std::string text = shipped;
    text.replace(at, cut < text.size() - at ? cut : text.size() - at, bytes);
    Check(text);
    return 0;
}
