// Fuzzes the link detector: every link lies inside the text, in order, not
// overlapping, no longer than the limit, and never holds a byte that could break
// out of its quoted parameter (a quote, a control byte or a space); handed to the
// program as -hyperlink, the program's splitter gives back the link unchanged.
#include "frame/SplitCommandLine.h"
#include "brainchild/LinkDetector.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    size_t end = 0;
    for (const LinkSpan& link : LinkDetector::FindAll(text, size))
    {
        if (link.start < end || link.length == 0 || link.length > LinkDetector::kMaxLength ||
            link.start + link.length > size)
            std::abort();
        for (size_t i = link.start; i < link.start + link.length; ++i)
        {
            const unsigned char byte = data[i];
            if (byte <= ' ' || byte == '"' || byte == 0x7F)
                std::abort();
        }
        LinkSpan again = {0, 0};
        if (!LinkDetector::FindAt(text, size, link.start, &again) || again.start != link.start)
            std::abort();
        const std::string found(text + link.start, link.length);
        std::string line = LinkDetector::CommandLineParameters(found);
        std::vector<char*> tokens;
        SplitCommandLine(&line[0], tokens);
        if (tokens.size() != 2 || ClassifyCommandLineToken(tokens[0]) != CommandLineToken::Hyperlink ||
            found != RemoveSurroundingQuotes(tokens[1]))
            std::abort();
        end = link.start + link.length;
    }
    return 0;
}
