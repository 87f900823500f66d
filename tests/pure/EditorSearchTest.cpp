// The search's matcher: case and whole-word variants, both directions, windows
// whose edges are the text's ends, and agreement with a plain search on text long
// enough for the 16- and 32-byte scans.
#include "search/ScanWidth.h"
#include "search/TextMatcher.h"
#include <gtest/gtest.h>
#include <cctype>
#include <random>
#include <string>

namespace
{
bool g_delimiters[256];

const bool* Delimiters()
{
    for (const char* d = "()|{}[];\"<> ?!:.,\\/+="; *d != '\0'; ++d)
        g_delimiters[static_cast<unsigned char>(*d)] = true;
    return g_delimiters;
}

size_t First(const std::string& text, const std::string& pattern, bool matchCase, bool wholeWord,
             size_t begin = 0)
{
    SearchOptions options;
    options.matchCase = matchCase;
    options.wholeWord = wholeWord;
    TextMatcher matcher(pattern, options, Delimiters());
    return matcher.FindFirst(text.data(), text.size(), begin, text.size());
}
} // namespace

TEST(EditorSearch, CaseAndWholeWordTable)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool matchCase;
        bool wholeWord;
        size_t expected;
    };
    const size_t none = TextMatcher::kNone;
    const Case cases[] = {
        {"an Error here", "error", false, false, 3},
        {"an Error here", "error", true, false, none},
        {"an Error here", "Error", true, false, 3},
        {"Errors and Error", "error", false, true, 11}, // "Errors" is another word
        {"Errors", "error", false, true, none},
        {"[Error]", "error", false, true, 1},           // brackets are word boundaries
        {"x_Error", "error", false, true, none},        // '_' is part of a word
        {"Error", "error", false, true, 0},             // both ends of the text are boundaries
        {"line\r\nError\r\n", "error", false, true, 6}, // line breaks are boundaries
        {"abc", "abcd", false, false, none},            // longer than the text
        {"", "a", false, false, none},
        {"aaa", "", false, false, none},                    // an empty pattern finds nothing
        {"\xC4rger \xE4rger", "\xE4rger", false, false, 6}, // only ASCII letters fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(First(c.text, c.pattern, c.matchCase, c.wholeWord), c.expected)
            << "'" << c.pattern << "' in '" << c.text << "' case " << c.matchCase << " word " << c.wholeWord;
}

TEST(EditorSearch, AgreesWithAPlainSearchAcrossTheVectorScan)
{
    // Matches at every position around the 16- and 32-byte steps, the last one at the very end.
    std::string text(300, '.');
    for (size_t at : {0u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 100u, 293u})
        text.replace(at, 7, at % 2 ? "NeEdLe!" : "needle!");
    text.replace(text.size() - 6, 6, "NEEDLE");
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Each scan the processor may run, down to the plain byte loop.
    for (ScanWidth width : {ScanWidth::Avx2, ScanWidth::Sse2, ScanWidth::Bytes})
    {
        LimitScanWidth(width);
        for (size_t begin = 0; begin < text.size(); ++begin)
        {
            const size_t plain = lower.find("needle", begin);
            EXPECT_EQ(First(text, "needle", false, false, begin),
                      plain == std::string::npos ? TextMatcher::kNone : plain)
                << begin << ", scan " << static_cast<int>(width);
        }
    }
    LimitScanWidth(ScanWidth::Avx2);
}

// The scan looks for the pattern's two rarest bytes, wherever they stand in it (the
// first, the last, one in the middle, the same byte twice): every match is found,
// in both cases, by each scan.
TEST(EditorSearch, RandomPatternsAgreeWithAPlainSearchInEachScan)
{
    std::mt19937 random(1216);
    const std::string alphabet = "eEfFzZq \n0.";
    for (int round = 0; round < 400; ++round)
    {
        std::string text(static_cast<size_t>(random() % 300), ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        std::string pattern(static_cast<size_t>(1 + random() % 8), ' ');
        for (char& c : pattern)
            c = alphabet[random() % alphabet.size()];
        const bool matchCase = random() % 2 == 0;
        auto lowered = [&](std::string s)
        {
            if (!matchCase)
                for (char& c : s)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        const std::string lowerText = lowered(text);
        const std::string lowerPattern = lowered(pattern);
        for (ScanWidth width : {ScanWidth::Avx2, ScanWidth::Sse2, ScanWidth::Bytes})
        {
            LimitScanWidth(width);
            for (size_t begin = 0; begin < text.size(); begin += 1 + random() % 40)
            {
                const size_t plain = lowerText.find(lowerPattern, begin);
                ASSERT_EQ(First(text, pattern, matchCase, false, begin),
                          plain == std::string::npos ? TextMatcher::kNone : plain)
                    << "\"" << pattern << "\" in \"" << text << "\" from " << begin << ", scan "
                    << static_cast<int>(width);
            }
        }
    }
    LimitScanWidth(ScanWidth::Avx2);
}

TEST(EditorSearch, LastMatchAndRangesOfStarts)
{
    const std::string text = "abc abc abc";
    SearchOptions options;
    TextMatcher matcher("abc", options, Delimiters());
    EXPECT_EQ(matcher.FindLast(text.data(), text.size(), 0, text.size()), 8u);
    EXPECT_EQ(matcher.FindLast(text.data(), text.size(), 0, 8), 4u); // starts before 8 only
    EXPECT_EQ(matcher.FindLast(text.data(), text.size(), 1, 4), TextMatcher::kNone);
    EXPECT_EQ(matcher.FindFirst(text.data(), text.size(), 5, 9), 8u);         // a match may run past end
    EXPECT_EQ(matcher.FindFirst(text.data(), 10, 5, 10), TextMatcher::kNone); // but not past the window
}
