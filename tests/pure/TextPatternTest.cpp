// Search patterns: plain texts and regular expressions in lines, the literal that
// lets the fast scan skip lines, bad patterns, and the limits that stop a pattern
// that would run for ever. The prefiltered search is compared with the engine run
// on every line over random lines and patterns.
#include "search/RequiredLiteral.h"
#include "search/TextPattern.h"
#include <gtest/gtest.h>
#include <pcre2.h>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Found
{
    bool found;
    size_t start;
    size_t length;
    bool operator==(const Found& other) const
    {
        return found == other.found && (!found || (start == other.start && length == other.length));
    }
};

std::ostream& operator<<(std::ostream& out, const Found& found)
{
    if (!found.found)
        return out << "none";
    return out << found.start << "+" << found.length;
}

Found FindIn(const TextPattern& pattern, const std::string& line, size_t from = 0, bool* limitHit = nullptr,
             PatternScratch* scratch = nullptr)
{
    std::unique_ptr<PatternScratch> own;
    if (scratch == nullptr)
    {
        own = pattern.NewScratch();
        scratch = own.get();
    }
    PatternMatch match;
    if (!pattern.FindInLine(line.data(), line.size(), from, &match, *scratch, limitHit))
        return {false, 0, 0};
    return {true, match.start, match.length};
}

// The starts of the lines that NextMatchingLine reports, in order.
std::vector<size_t> MatchingLines(const TextPattern& pattern, const std::string& text,
                                  uint64_t* limitHits = nullptr)
{
    auto scratch = pattern.NewScratch();
    std::vector<size_t> starts;
    size_t from = 0;
    while (from < text.size())
    {
        const size_t start = pattern.NextMatchingLine(text.data(), text.size(), from, *scratch, limitHits);
        if (start == TextPattern::kNone)
            break;
        starts.push_back(start);
        const size_t feed = text.find('\n', start);
        if (feed == std::string::npos)
            break;
        from = feed + 1;
    }
    return starts;
}

// The starts of the lines that MarkMatchingLines marks, with the lines cut at their
// line feeds as the filter cuts them; the same lines must stay when it clears bits.
std::vector<size_t> MarkedLines(const TextPattern& pattern, const std::string& text)
{
    std::vector<size_t> starts = {0};
    for (size_t at = 0; at < text.size(); ++at)
        if (text[at] == '\n')
            starts.push_back(at + 1);
    if (starts.back() != text.size())
        starts.push_back(text.size());
    const size_t lineCount = starts.size() - 1;
    std::vector<uint64_t> set((lineCount + 63) / 64, 0);
    std::vector<uint64_t> cleared(set.size(), ~uint64_t(0));
    auto scratch = pattern.NewScratch();
    pattern.MarkMatchingLines(text.data(), text.size(), starts.data(), lineCount, set.data(), false,
                              *scratch);
    pattern.MarkMatchingLines(text.data(), text.size(), starts.data(), lineCount, cleared.data(), true,
                              *scratch);
    std::vector<size_t> marked;
    for (size_t line = 0; line < lineCount; ++line)
    {
        const bool isSet = (set[line / 64] >> (line % 64)) & 1;
        const bool isCleared = !((cleared[line / 64] >> (line % 64)) & 1);
        EXPECT_EQ(isSet, isCleared) << "line " << line;
        if (isSet)
            marked.push_back(starts[line]);
    }
    return marked;
}

std::unique_ptr<TextPattern> MustCompile(const std::string& text, unsigned flags)
{
    PatternError error;
    auto pattern = TextPattern::Compile(text, flags, &error);
    EXPECT_NE(pattern, nullptr) << text << ": " << error.text << " at " << error.offset;
    return pattern;
}

const unsigned kRegex = TextPattern::kRegex;
const unsigned kCase = TextPattern::kMatchCase;

TEST(TextPatternTest, MatchesInLines)
{
    struct Case
    {
        const char* pattern;
        unsigned flags;
        std::string line;
        size_t from;
        Found expected;
    };
    const Case cases[] = {
        {"error", 0, "an ERROR here", 0, {true, 3, 5}},
        {"error", kCase, "an ERROR here", 0, {false, 0, 0}},
        {"aa", kCase, "aaaa", 1, {true, 1, 2}},   // plain texts overlap
        {"b\r", kCase, "ab\rc", 0, {true, 1, 2}}, // a lone carriage return is text
        {"E\\w+R", kRegex, "an error here", 0, {true, 3, 5}},
        {"E\\w+R", kRegex | kCase, "an error here", 0, {false, 0, 0}},
        {"(?i)E\\w+R", kRegex | kCase, "an error here", 0, {true, 3, 5}},
        {"^\\d{4}-", kRegex, "2008-11-03 x", 0, {true, 0, 5}},
        {"^\\d{4}-", kRegex, "x 2008-11-03", 0, {false, 0, 0}},
        {"\\d+$", kRegex, "count 12 and 345", 0, {true, 13, 3}},
        {"\\d+", kRegex, "count 12 and 345", 9, {true, 13, 3}},
        {"(?<=a)b", kRegex, "ab", 1, {true, 1, 1}}, // what lies before from still counts as context
        {"x*", kRegex, "abc", 0, {true, 0, 0}},     // an empty match
        {"a.c", kRegex, "a\rc", 0, {true, 0, 3}},   // any byte but a line feed
        {"\\Qa.c\\E", kRegex, "abc a.c", 0, {true, 4, 3}},
        {"[[:digit:]]{3}", kRegex, "ab 12 345", 0, {true, 6, 3}},
        {"fail|ok", kRegex, "it is ok", 0, {true, 6, 2}},
        {"caf\xE9", kRegex | kCase, "le caf\xE9 noir", 0, {true, 3, 4}}, // bytes of the code page as they are
    };
    for (const Case& c : cases)
    {
        auto pattern = MustCompile(c.pattern, c.flags);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(FindIn(*pattern, c.line, c.from), c.expected) << c.pattern << " in '" << c.line << "'";
    }
}

TEST(TextPatternTest, LinesEndAtLineFeedsWithoutTheirCarriageReturn)
{
    const std::string text = "one\r\ntwo x\r\nend\r\nlast\r";
    struct Case
    {
        const char* pattern;
        unsigned flags;
        std::vector<size_t> starts;
    };
    const Case cases[] = {
        {"\\r$", kRegex, {17}},        // only the last line, which has no line feed, keeps its CR
        {"end$", kRegex, {12}},        // the CR before the line feed is not in the line
        {"o\\s+t", kRegex, {}},        // no match runs over a line end
        {"one\r\ntwo", kCase, {}},     // nor does a plain text
        {"x\r", kCase, {}},            // the CR of a CR LF is not in the line
        {"^", kRegex, {0, 5, 12, 17}}, // every line, the last one too
        {"T", 0, {5, 17}},
    };
    for (const Case& c : cases)
    {
        auto pattern = MustCompile(c.pattern, c.flags);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(MatchingLines(*pattern, text), c.starts) << c.pattern;
    }
}

TEST(TextPatternTest, TheLiteralEveryMatchMustContain)
{
    struct Case
    {
        const char* pattern;
        bool caseless;
        const char* literal;
        bool literalCaseless;
    };
    const Case cases[] = {
        {"connection refused", false, "connection refused", false},
        {"ERROR.*timeout", false, "timeout", false},
        {"Setup - (retry|again)", true, "Setup - ", true},
        {"retry|again", false, "", false}, // top-level alternation
        {"(?:a|b)cdef", false, "cdef", false},
        {"abcx?", false, "abc", false}, // an optional byte leaves the run
        {"abcx*", false, "abc", false},
        {"abx+y", false, "abx", false}, // a repeated one ends it
        {"ab{0,3}cd", false, "cd", false},
        {"ab{2}", false, "ab", false},
        {"ab{,3}", false, "a", false},       // read as optional in doubt
        {"(abcdef)?xy", false, "xy", false}, // an optional group gives nothing
        {"(abcdef)+x", false, "abcdef", false},
        {"x(?=abcdef)", false, "x", false}, // a lookahead consumes nothing
        {"x(?!abcdef)", false, "x", false},
        {"(?<=abcdef)x", false, "x", false},
        {"a\\.log", false, "a.log", false},
        {"\\d+ errors", false, " errors", false},
        {"\\x41BCD", false, "BCD", false},   // a code is no literal; the digits after it are
        {"\\QA+B\\E*c", false, "A+", false}, // the quantifier takes the last byte of \Q..\E
        {"a\\E*bcd", false, "bcd", false},   // \E alone is nothing: the star takes the a
        {"abc(?i)def", false, "abc", true},  // an inline (?i) anywhere: compare without case
        {"(?i:abc)def", false, "abc", true},
        {"(?x)abc def", false, "", false},          // extended mode: spaces are not literal
        {"(*LIMIT_MATCH=10)abc", false, "", false}, // verbs
        {"(a)?(?(1)ab|cd)efg", false, "", false},   // conditionals
        {"ab(?#note)cd", false, "", false},         // comments
        {"[abc]def[g]", false, "def", false},
        {"[]abc]xyz", false, "xyz", false},
        {"[[:alpha:]]xyz", false, "xyz", false},
        {"(?<name>abcd)ef", false, "abcd", false},
        {"ab{cde", false, "cde", false}, // a brace that is no quantifier
        {"\\bword\\b", false, "word", false},
        // Where a class ends, as the engine reads it.
        {"[\\E^]]abc", false, "abc", false},        // \E before the ^, then ] as the first member
        {"[\\c]]abc", false, "abc", false},         // \c takes the ] after it
        {"[[:a]xyz|q:]]abc", false, "", false},     // no named class: the | is at the top
        {"[[:alpha:]\\]]xyz", false, "xyz", false}, // a named class, then an escaped ]
        {"(?<*a)|(b>cd)", false, "", false},        // a non-atomic lookbehind, no group name
        {"(?<*abc)xy", false, "xy", false},
    };
    for (const Case& c : cases)
    {
        const RequiredLiteral literal = FindRequiredLiteral(c.pattern, c.caseless);
        EXPECT_EQ(literal.text, c.literal) << c.pattern;
        if (!literal.text.empty())
        {
            EXPECT_EQ(literal.caseless, c.literalCaseless) << c.pattern;
        }
        // Each of them compiles, and the pattern reports the same literal.
        PatternError error;
        auto pattern = TextPattern::Compile(c.pattern, kRegex | (c.caseless ? 0 : kCase), &error);
        ASSERT_NE(pattern, nullptr) << c.pattern << ": " << error.text;
        EXPECT_EQ(pattern->RequiredLiteral(), c.literal) << c.pattern;
    }
}

TEST(TextPatternTest, BadPatternsTellWhatAndWhere)
{
    struct Case
    {
        const char* pattern;
        unsigned flags;
        const char* text;
        size_t offset;
    };
    const Case cases[] = {
        {"abc(def", kRegex, "missing closing parenthesis", 7},
        {"a)b", kRegex, "unmatched closing parenthesis", 1},
        {"*abc", kRegex, "quantifier does not follow a repeatable item", 0},
        {"[a-", kRegex, "missing terminating ] for character class", 3},
        {"x{3,2}", kRegex, "numbers out of order in {} quantifier", 5},
        {"(*UTF)abc", kRegex, "using UTF is disabled by the application", 6},
        {"", kRegex, "the pattern is empty", 0},
        {"", 0, "the pattern is empty", 0},
    };
    for (const Case& c : cases)
    {
        PatternError error;
        EXPECT_EQ(TextPattern::Compile(c.pattern, c.flags, &error), nullptr) << c.pattern;
        EXPECT_EQ(error.text, c.text) << c.pattern;
        EXPECT_EQ(error.offset, c.offset) << c.pattern;
    }
    // A plain text is never a bad pattern.
    PatternError error;
    EXPECT_NE(TextPattern::Compile("abc(def", 0, &error), nullptr);
    EXPECT_TRUE(error.text.empty());
}

// A pattern that backtracks without end gives up within milliseconds and counts as
// not matching; the search goes on with the next line. Sane patterns on long lines
// never reach the limit.
TEST(TextPatternTest, TheLimitEndsARunawayPatternQuickly)
{
    auto runaway = MustCompile("^(\\w+\\s?)*$", kRegex);
    ASSERT_NE(runaway, nullptr);
    const std::string bad = std::string(5000, 'a') + " b c d!";
    const std::string text = "ok line\n" + bad + "\n" + bad + "\naaa\n";
    const auto started = std::chrono::steady_clock::now();
    bool limitHit = false;
    EXPECT_EQ(FindIn(*runaway, bad, 0, &limitHit), (Found{false, 0, 0}));
    EXPECT_TRUE(limitHit);
    uint64_t limitHits = 0;
    EXPECT_EQ(MatchingLines(*runaway, text, &limitHits), (std::vector<size_t>{0, text.size() - 4}));
    EXPECT_EQ(limitHits, 2u);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 2.0) << "three lines given up on";

    std::string longLine;
    while (longLine.size() < 64 * 1024)
        longLine += "2008-11-03 10:00:00,123 [7] ERROR Reved.Net - a timeout, or an error; ";
    longLine += "the last timeout";
    const char* sane[] = {".*error.*timeout", "(\\w+\\s?)+timeout$", "\\b\\d{5,}\\b|last",
                          "(?i)(error|fatal).*last"};
    for (const char* text : sane)
    {
        auto pattern = MustCompile(text, kRegex);
        ASSERT_NE(pattern, nullptr);
        limitHit = true;
        EXPECT_TRUE(FindIn(*pattern, longLine, 0, &limitHit).found) << text;
        EXPECT_FALSE(limitHit) << text;
    }
}

// The prefilter only skips lines that cannot match: random patterns over random
// lines find the same lines and matches as the engine run on every line.
class ReferenceEngine
{
  public:
    ReferenceEngine(const std::string& pattern, bool matchCase)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                               PCRE2_NEVER_UTF | (matchCase ? 0 : PCRE2_CASELESS), &error, &offset, nullptr);
        if (m_code != nullptr)
            pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
        m_data = pcre2_match_data_create(1, nullptr);
    }
    ~ReferenceEngine()
    {
        pcre2_code_free(m_code);
        pcre2_match_data_free(m_data);
    }
    bool Valid() const { return m_code != nullptr; }
    Found Find(const std::string& line, size_t from) const
    {
        const int result = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(line.c_str()), line.size(), from,
                                       0, m_data, nullptr);
        if (result < 0)
            return {false, 0, 0};
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_data);
        return {true, ovector[0], ovector[1] > ovector[0] ? ovector[1] - ovector[0] : 0};
    }

  private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_data = nullptr;
};

std::string RandomPattern(std::mt19937& random)
{
    static const char* const pieces[] = {
        "a",      "b",      "c",       "ab",     "bc",     "abc",   "A",     "B",      "x",
        " ",      ".",      "\\d",     "\\w",    "\\s",    "[ab]",  "[^a]",  "\\.",    "\\Qa.b\\E",
        "(ab|c)", "(?:ab)", "(a)",     "(?i)",   "(?i:b)", "(?=a)", "(?!b)", "(?<=a)", "^",
        "$",      "\\b",    "1",       "\\r",    "\\x61",  "a{2}",  "|",     "\\E",    "{",
        "(bc)",   "]",      "[\\E^]]", "[\\c]]", "[[:a]",  "b:]]",  "(?<*a)"};
    static const char* const quantifiers[] = {"",  "",      "",      "",    "?",  "*",
                                              "+", "{0,2}", "{1,3}", "{2}", "??", "*+"};
    std::string pattern;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i)
    {
        const std::string piece = pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        pattern += piece;
        if (piece != "|" && piece != "^" && piece != "$" && piece != "(?i)")
            pattern += quantifiers[random() % (sizeof(quantifiers) / sizeof(quantifiers[0]))];
    }
    return pattern;
}

std::string RandomText(std::mt19937& random)
{
    static const char bytes[] = "aabbcAB x.1\r\n\n";
    std::string text;
    const size_t length = random() % 200;
    for (size_t i = 0; i < length; ++i)
        text += bytes[random() % (sizeof(bytes) - 1)];
    return text;
}

TEST(TextPatternTest, PrefilterAgreesWithTheEngineOnEveryLine)
{
    std::mt19937 random(20240611);
    int compared = 0;
    int withLiteral = 0;
    for (int round = 0; round < 3000; ++round)
    {
        const std::string text = RandomPattern(random);
        const bool matchCase = random() % 2 == 0;
        ReferenceEngine reference(text, matchCase);
        PatternError error;
        auto pattern = TextPattern::Compile(text, kRegex | (matchCase ? kCase : 0), &error);
        ASSERT_EQ(pattern != nullptr, reference.Valid()) << text << ": " << error.text;
        if (!pattern)
            continue;
        withLiteral += pattern->RequiredLiteral().empty() ? 0 : 1;
        auto scratch = pattern->NewScratch();
        for (int sample = 0; sample < 5; ++sample)
        {
            const std::string block = RandomText(random);
            std::vector<size_t> expected;
            size_t start = 0;
            while (start < block.size())
            {
                size_t end = block.find('\n', start);
                const bool fed = end != std::string::npos;
                if (!fed)
                    end = block.size();
                const size_t content = fed && end > start && block[end - 1] == '\r' ? end - 1 : end;
                const std::string line = block.substr(start, content - start);
                if (reference.Find(line, 0).found)
                    expected.push_back(start);
                for (size_t from = 0; from <= line.size(); ++from)
                    ASSERT_EQ(FindIn(*pattern, line, from, nullptr, scratch.get()),
                              reference.Find(line, from))
                        << "'" << text << "' in '" << line << "' from " << from;
                start = end + 1;
            }
            ASSERT_EQ(MatchingLines(*pattern, block), expected) << "'" << text << "' over '" << block << "'";
            ASSERT_EQ(MarkedLines(*pattern, block), expected) << "'" << text << "' over '" << block << "'";
            ++compared;
        }
    }
    EXPECT_GT(withLiteral, 1000) << "the random patterns try the prefilter often";
    EXPECT_GT(compared, 2000 * 5) << "most random patterns compile";
}
TEST(TextPatternTest, PlainTextsMarkTheSameLinesAsTheyAreFoundOneByOne)
{
    // Hits that run into a line end, several hits in a line, CR LF, a last line
    // without a line break, letter case.
    std::mt19937 random(20261216);
    const char* const texts[] = {"ab", "b\r", "a", "A", "x.1", "b ", "aab", "\r\n"};
    for (const char* text : texts)
    {
        for (unsigned flags : {0u, kCase})
        {
            auto pattern = MustCompile(text, flags);
            ASSERT_NE(pattern, nullptr);
            for (int sample = 0; sample < 300; ++sample)
            {
                const std::string block = RandomText(random);
                ASSERT_EQ(MarkedLines(*pattern, block), MatchingLines(*pattern, block))
                    << "'" << text << "' over '" << block << "'";
            }
        }
    }
}
} // namespace
