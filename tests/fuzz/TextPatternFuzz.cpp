// Search patterns against the engine run on every line: the first byte chooses a
// regular expression or a plain text and the case mode, the next bytes up to a byte
// 0xFF are the pattern, the rest is a block of lines. The prefiltered search must
// find exactly the lines and first matches the engine finds, apart from lines on
// which either gave up; a bad pattern must say where it stopped, within the pattern.
#include "search/TextPattern.h"
#include <pcre2.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct Reference
{
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    // The interpreter at its own default limit spends seconds on a line that
    // backtracks without end; what it gives up on is not compared anyway.
    pcre2_match_context* context = nullptr;
    ~Reference()
    {
        pcre2_code_free(code);
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
    }
    // 1 match, 0 none, -1 gave up.
    int Find(const std::string& line, size_t* start) const
    {
        const int result =
            pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(line.c_str()), line.size(), 0, 0, data, context);
        if (result == PCRE2_ERROR_NOMATCH)
            return 0;
        if (result < 0)
            return -1;
        *start = pcre2_get_ovector_pointer(data)[0];
        return 1;
    }
};

// The plain text's first occurrence by brute force, letters folded as ASCII.
bool PlainFind(const std::string& line, const std::string& text, bool matchCase, size_t* start)
{
    auto fold = [matchCase](unsigned char c)
    { return !matchCase && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    for (size_t at = 0; at + text.size() <= line.size(); ++at)
    {
        size_t i = 0;
        while (i < text.size() &&
               fold(static_cast<unsigned char>(line[at + i])) == fold(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == text.size())
        {
            *start = at;
            return true;
        }
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    const bool regex = (data[0] & 1) != 0;
    const bool matchCase = (data[0] & 2) != 0;
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + 1, 0xFF, size - 1));
    if (end == nullptr || end - data > 128)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), static_cast<size_t>(end - data - 1));
    const std::string block(reinterpret_cast<const char*>(end + 1),
                            static_cast<size_t>(data + size - end - 1));

    PatternError error;
    const unsigned flags = (regex ? TextPattern::kRegex : 0) | (matchCase ? TextPattern::kMatchCase : 0);
    auto pattern = TextPattern::Compile(text, flags, &error);
    Reference reference;
    if (regex)
    {
        int code = 0;
        PCRE2_SIZE offset = 0;
        reference.code =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                          PCRE2_NEVER_UTF | (matchCase ? 0 : PCRE2_CASELESS), &code, &offset, nullptr);
        reference.data = pcre2_match_data_create(1, nullptr);
        reference.context = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(reference.context, 1000000);
    }
    // An empty pattern is refused, whatever the engine would make of it.
    const bool compiles = !text.empty() && (!regex || reference.code != nullptr);
    if ((pattern != nullptr) != compiles)
        std::abort();
    if (!pattern)
    {
        if (error.text.empty() || error.offset > text.size())
            std::abort();
        return 0;
    }

    auto scratch = pattern->NewScratch();
    size_t from = 0;
    size_t start = 0;
    while (start < block.size())
    {
        size_t lineEnd = block.find('\n', start);
        const bool fed = lineEnd != std::string::npos;
        if (!fed)
            lineEnd = block.size();
        const size_t content = fed && lineEnd > start && block[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
        const std::string line = block.substr(start, content - start);

        size_t expectedStart = 0;
        const int expected = regex ? reference.Find(line, &expectedStart)
                                   : (PlainFind(line, text, matchCase, &expectedStart) ? 1 : 0);
        PatternMatch match;
        bool limitHit = false;
        const bool found = pattern->FindInLine(line.data(), line.size(), 0, &match, *scratch, &limitHit);
        const bool known = expected >= 0 && !limitHit;
        if (known && (found != (expected == 1) || (found && match.start != expectedStart)))
            std::abort();
        if (found && match.start + match.length > line.size())
            std::abort();

        // The fast search over the block reports this line exactly when it matches.
        if (from <= start)
        {
            from = pattern->NextMatchingLine(block.data(), block.size(), start, *scratch);
            if (from != TextPattern::kNone && (from < start || (from > start && block[from - 1] != '\n')))
                std::abort();
        }
        if (known && (from == start) != (expected == 1))
            std::abort();
        if (from == TextPattern::kNone)
            from = block.size();
        start = lineEnd + 1;
    }
    return 0;
}
