// Find in Files with a regular expression, against a plain reference: each line cut
// at its line feed (without the carriage return before it), matched as a whole by the
// engine, its matches taken one after the other; rows shown as for a text.
#include "tests/pure/LineSearchReference.h"
#include "search/TextPattern.h"
#include <gtest/gtest.h>
#include <pcre2.h>
#include <random>

namespace
{
// Finds the rows of a file twice and compares them. RegexReference cuts the file into lines and
// calls PCRE2 on each directly, while Engine feeds the same bytes to a LineSearcher in reads of a
// chosen size and collects what it reports. The rows must not depend on the read size. The last
// test has no reference: it states its rows and the count of lines given up on outright.
std::vector<FoundRow> RegexReference(const std::string& file, const std::string& pattern, bool matchCase)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_NEVER_UTF keeps the pattern from switching UTF on, so the text is matched as bytes and
    // offsets count bytes.
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      PCRE2_NEVER_UTF | (matchCase ? 0 : PCRE2_CASELESS), &error, &offset, nullptr);
    // Room for one pair of offsets, the whole match. A pattern with groups then makes pcre2_match
    // return 0, which is still a match, so only negative results end the search.
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    std::vector<FoundRow> rows;
    uint64_t line = 0;
    for (size_t start = 0; code != nullptr && start < file.size();)
    {
        ++line;
        size_t end = file.find('\n', start);
        const bool fed = end != std::string::npos;
        if (!fed)
            end = file.size();
        // The last line keeps its CR if no line feed follows: "abc\r" at the end of a file is four
        // bytes of content.
        const size_t content = fed && end > start && file[end - 1] == '\r' ? end - 1 : end;
        const std::string text = file.substr(start, content - start);
        std::vector<size_t> hits;
        // The end itself is a valid start, as an empty match can lie there. The whole line is
        // passed with an offset, not cut, so lookbehind and ^ still see what comes before.
        for (size_t from = 0; from <= text.size();)
        {
            if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.c_str()), text.size(), from, 0, data,
                            nullptr) < 0)
                break;
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
            hits.push_back(ovector[0]);
            // An empty match moves on by one byte, or the loop would find it forever. "a*" in "ab"
            // hits at 0, 1 and 2.
            from = ovector[1] > ovector[0] ? ovector[1] : ovector[0] + 1;
        }
        if (!hits.empty())
        {
            const std::string whole = LineSearcher::ShownText(text.data(), text.size(), SIZE_MAX);
            // A line that fits is one row with its number of hits; a longer one gives a row per
            // hit, each with the text around it.
            if (whole.size() <= LineSearcher::kShownColumns)
            {
                rows.push_back({line, whole, hits.size()});
            }
            else
            {
                for (size_t hit : hits)
                {
                    // The min stops at the line start when the hit has less than kContextBytes
                    // before it.
                    const size_t from = hit - std::min(hit, LineSearcher::kContextBytes);
                    const size_t to = std::min(text.size(), from + LineSearcher::kShownColumns);
                    rows.push_back(
                        {line,
                         LineSearcher::ShownText(text.data() + from, to - from, LineSearcher::kShownColumns),
                         1});
                }
            }
        }
        // After a last line without a line feed this is one past the file size, which ends the
        // loop.
        start = end + 1;
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return rows;
}

std::vector<FoundRow> Engine(const std::string& file, const TextPattern& pattern, size_t chunk,
                             uint64_t* givenUp = nullptr)
{
    // Needed only for the constructor; the search goes by the pattern passed as third argument.
    TextMatcher unused("", SearchOptions(), nullptr);
    CollectingSink sink;
    LineSearcher searcher(unused, sink, &pattern);
    FeedFile(searcher, file, chunk);
    if (givenUp != nullptr)
        *givenUp = searcher.LinesGivenUp();
    return sink.rows;
}

TEST(FindInFilesRegex, RowsAsTheReferenceFindsThem)
{
    // Longer than reads of 4096 bytes, with one match in the middle and one at the very end.
    const std::string longLine =
        std::string(70000, 'x') + " code 12345 " + std::string(300000, 'y') + " code 7";
    const struct
    {
        const char* name;
        std::string file;
        const char* pattern;
        bool matchCase;
    } cases[] = {
        {"several per line", "code 1 code 22\r\nno\r\ncode 333", "code \\d+", true},
        {"case", "ERROR x\nerror y\n", "error", false},
        {"anchors in CR LF lines", "abc\r\n\r\nabc\r", "c$|^$", true},
        {"empty matches", "ab\n\nb\n", "a*", true},
        {"lines far longer than a read", longLine + "\ncode 9\n" + longLine, "code \\d+", true},
        {"lookbehind at a line start", "a\nb\nab\n", "(?<!a)b", true},
        {"nothing", "abc\n", "z+", true},
    };
    for (const auto& c : cases)
    {
        PatternError error;
        auto pattern = TextPattern::Compile(
            c.pattern, TextPattern::kRegex | (c.matchCase ? TextPattern::kMatchCase : 0), &error);
        ASSERT_NE(pattern, nullptr) << c.name << ": " << error.text;
        const auto expected = RegexReference(c.file, c.pattern, c.matchCase);
        // Reads of one byte part each CR from its LF; the largest size takes any of these files
        // whole.
        for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}, size_t{1} << 20})
        {
            // Starts at 1, so the 0 expected below must come from the searcher.
            uint64_t givenUp = 1;
            EXPECT_EQ(Engine(c.file, *pattern, chunk, &givenUp), expected)
                << c.name << ", reads of " << chunk;
            EXPECT_EQ(givenUp, 0u) << c.name;
        }
    }
}

TEST(FindInFilesRegex, SameAsReferenceOnRandomFiles)
{
    std::mt19937 random(4321);
    const char* const patterns[] = {"a+b", "^a", "b$", "\\bab\\b", "(?i)AB|x", "a.b", "[^ab]{2}", "ab\\s*a"};
    // Few characters, so the patterns match often and CRs also turn up without an LF.
    static const char alphabet[] = {'a', 'b', 'A', ' ', '\t', '\r', '\n', 'x'};
    for (int round = 0; round < 60; ++round)
    {
        std::string file;
        // Every fifth round may reach 300000 bytes, more than the largest read.
        const size_t length =
            std::uniform_int_distribution<size_t>(0, round % 5 == 0 ? size_t{300000} : size_t{3000})(random);
        for (size_t i = 0; i < length; ++i)
            file += alphabet[std::uniform_int_distribution<size_t>(0, sizeof(alphabet) - 1)(random)];
        const char* text = patterns[static_cast<size_t>(round) % (sizeof(patterns) / sizeof(patterns[0]))];
        auto pattern = TextPattern::Compile(text, TextPattern::kRegex | TextPattern::kMatchCase, nullptr);
        ASSERT_NE(pattern, nullptr);
        const size_t chunk = std::uniform_int_distribution<size_t>(1, 70000)(random);
        ASSERT_EQ(Engine(file, *pattern, chunk), RegexReference(file, text, true))
            << "round " << round << ", " << text << ", reads of " << chunk;
    }
}

// A line too long to match as a whole, and lines the engine gives up on, count as
// not matching and are counted; the lines after them keep their numbers.
TEST(FindInFilesRegex, LinesGivenUpOn)
{
    // The nested repeat can split a run of letters in a great many ways, and the "!" at the end of
    // the runaway line rules out all of them, so the engine hits its limit.
    auto pattern = TextPattern::Compile("^(\\w+\\s?)*$|code", TextPattern::kRegex, nullptr);
    ASSERT_NE(pattern, nullptr);
    const std::string runaway = std::string(3000, 'a') + " b c d!";
    // Given up once it has grown past the most a line may have without ending.
    const std::string overlong(LineSearcher::kMostPatternLine + 2 * (1 << 20), '-');
    const std::string file = runaway + "\n" + overlong + " code\ncode\n" + runaway + "\r\nlast code";
    uint64_t givenUp = 0;
    EXPECT_EQ(Engine(file, *pattern, 1 << 20, &givenUp),
              (std::vector<FoundRow>{{3, "code", 1}, {5, "last code", 1}}));
    EXPECT_EQ(givenUp, 3u);
}
} // namespace
