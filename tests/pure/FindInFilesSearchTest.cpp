/*
 * Checks the chunked line search against fixed rows and against a slow reference that holds the
 * whole file in memory. Engine joins a fresh TextMatcher, LineSearcher and CollectingSink for one
 * file, and FeedFile hands over the bytes in reads of a chosen size, so the rows must not depend
 * on where a read ends. The fixed table runs through both searches, which lets the random files
 * rely on the reference. The scan width limit outlives a search, so the random test sets it again
 * at its end.
 */
#include "tests/pure/LineSearchReference.h"
#include "search/ScanWidth.h"
#include <gtest/gtest.h>
#include <random>

namespace
{
// The lower-case forms of code page 1252, as its C runtime locale folds them.
struct Fold1252
{
    unsigned char map[256];
    Fold1252()
    {
        for (int i = 0; i < 256; ++i)
        {
            // In these ranges the two cases lie 32 apart: 0xC4 becomes 0xE4. 0xD7 is the
            // multiplication sign and has no lower case.
            const bool upper = (i >= 'A' && i <= 'Z') || (i >= 0xC0 && i <= 0xDE && i != 0xD7);
            map[i] = static_cast<unsigned char>(upper ? i + 32 : i);
        }
        // These four pairs are not 32 apart (16 for the first three, 96 for the last), so they
        // replace what the loop stored.
        map[0x8A] = 0x9A;
        map[0x8C] = 0x9C;
        map[0x8E] = 0x9E;
        map[0x9F] = 0xFF;
    }
};
const Fold1252 kFold;

std::vector<FoundRow> Engine(const std::string& file, const std::string& pattern, bool matchCase,
                             size_t chunk)
{
    SearchOptions options;
    options.matchCase = matchCase;
    TextMatcher matcher(pattern, options, nullptr, kFold.map);
    CollectingSink sink;
    LineSearcher searcher(matcher, sink);
    FeedFile(searcher, file, chunk);
    return sink.rows;
}

struct LineCase
{
    const char* name;
    std::string file;
    std::string pattern;
    bool matchCase;
    std::vector<FoundRow> rows;
};

TEST(FindInFilesSearch, LinesAsShown)
{
    const std::string longLine = std::string(5000, 'x') + "needle" + std::string(100, 'y');
    // In "aaaa" the text "aa" starts at 0, 1 and 2, so the count is 3. "b\r" is found only in the
    // last line, where no feed follows the CR, and the row shows "ab" because trailing blanks are
    // dropped. The length 7 keeps the bytes after the NUL, and the split literals stop "c" from
    // being read as a hex digit. The last case puts "needle" at bytes 4093 to 4098.
    const LineCase cases[] = {
        {"overlapping", "aaaa\n", "aa", true, {{1, "aaaa", 3}}},
        {"crlf not in line", "ab\r\nab\r", "b\r", true, {{2, "ab", 1}}},
        {"trailing blanks, tab stops", "x\tab \t\r\n", "ab", true, {{1, "x       ab", 1}}},
        {"nul and ctrl-z searched",
         std::string("a\0b\x1a"
                     "c\nz",
                     7),
         "b\x1a"
         "c",
         true,
         {{1,
           "a b\x1a"
           "c",
           1}}},
        {"last line without feed", "one\ntwo", "two", true, {{2, "two", 1}}},
        {"case folded in 1252",
         "\xC4rger\n\xE4rger\nARGER\n",
         "\xE4R",
         false,
         {{1, "\xC4rger", 1}, {2, "\xE4rger", 1}}},
        {"case kept", "Needle\nneedle\n", "needle", true, {{2, "needle", 1}}},
        {"empty file", "", "a", true, {}},
        {"text longer than line", "ab\nabc\n", "abc", true, {{2, "abc", 1}}},
        {"long line keeps real numbers",
         longLine + "\nneedle\n",
         "needle",
         true,
         {{1, std::string(32, 'x') + "needle" + std::string(100, 'y'), 1}, {2, "needle", 1}}},
        {"straddles byte 4095",
         std::string(4093, 'q') + "needle\nend\n",
         "needle",
         true,
         {{1, std::string(32, 'q') + "needle", 1}}},
    };
    for (const LineCase& c : cases)
    {
        // Reads of 1 byte put a boundary between every two bytes; 1 << 20 exceeds each file here,
        // so only the searcher's own buffer can split it.
        for (size_t chunk : {size_t{1}, size_t{3}, size_t{4096}, size_t{1} << 20})
        {
            EXPECT_EQ(Engine(c.file, c.pattern, c.matchCase, chunk), c.rows)
                << c.name << ", reads of " << chunk;
            EXPECT_EQ(ReferenceSearch(c.file, c.pattern, c.matchCase, kFold.map), c.rows) << c.name;
        }
    }
}

TEST(FindInFilesSearch, ShownText)
{
    EXPECT_EQ(LineSearcher::ShownText("\tx\t \r\n", 6, 259), "        x");
    EXPECT_EQ(LineSearcher::ShownText("abcdefghij", 10, 4), "abcd");
    // The tab reaches past the 5 columns, so the cut leaves "ab" and blanks, which are dropped
    // although more text follows.
    EXPECT_EQ(LineSearcher::ShownText("ab  \tcd", 7, 5), "ab");
}

// Random files of lines with the text planted at line starts, line ends, around
// 4 KiB and read boundaries and in lines far longer than any read.
std::string RandomFile(std::mt19937& random, const std::string& pattern)
{
    static const char alphabet[] = {'a', 'b', 'A', 'B', ' ', '\t', '\r', '\n', '\0', 26, '\xC4', '\xE4', 'x'};
    std::string file;
    const int lines = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < lines; ++i)
    {
        const int kind = std::uniform_int_distribution<int>(0, 19)(random);
        size_t length = std::uniform_int_distribution<size_t>(0, 30)(random);
        if (kind == 0)
            length = std::uniform_int_distribution<size_t>(200, 9000)(random);
        else if (kind == 1)
            length = std::uniform_int_distribution<size_t>(60000, 160000)(random);
        std::string line;
        for (size_t j = 0; j < length; ++j)
        {
            if (std::uniform_int_distribution<int>(0, 200)(random) == 0)
                line += pattern;
            else
                line += alphabet[std::uniform_int_distribution<size_t>(0, sizeof(alphabet) - 1)(random)];
        }
        if (kind == 2)
            line = pattern + line;
        if (kind == 3)
            line += pattern;
        if (kind == 4 && file.size() < 4096)
            file.resize(4096 - pattern.size() / 2, 'z');
        file += line;
        const int end = std::uniform_int_distribution<int>(0, 3)(random);
        file += end == 0 ? "\r\n" : "\n";
    }
    // Without its last byte the file ends in a line that has no feed; after "\r\n" a CR stays
    // behind and counts as text.
    if (std::uniform_int_distribution<int>(0, 1)(random) == 0 && !file.empty())
        file.pop_back();
    return file;
}

TEST(FindInFilesSearch, SameAsReferenceOnRandomFiles)
{
    std::mt19937 random(1234);
    const std::string patterns[] = {"a",
                                    "aa",
                                    "aB",
                                    "\xE4"
                                    "b",
                                    "b\r",
                                    "a\0b",
                                    "x\tx",
                                    "ab ",
                                    "AbAbA"};
    for (int round = 0; round < 40; ++round)
    {
        std::string pattern = patterns[static_cast<size_t>(round) % (sizeof(patterns) / sizeof(patterns[0]))];
        // The entry "a\0b" is built from a C string and ends at the NUL as "a", so entry 5 of the
        // 9 is replaced by all three bytes.
        if (round % 9 == 5)
            pattern = std::string("a\0b", 3);
        const std::string file = RandomFile(random, pattern);
        const size_t chunk = std::uniform_int_distribution<size_t>(1, 70000)(random);
        // Every scan the processor may run, in turn.
        const ScanWidth width = static_cast<ScanWidth>(round % 3);
        LimitScanWidth(width);
        for (bool matchCase : {false, true})
        {
            const auto expected = ReferenceSearch(file, pattern, matchCase, kFold.map);
            ASSERT_EQ(Engine(file, pattern, matchCase, chunk), expected)
                << "round " << round << ", case " << matchCase << ", reads of " << chunk << ", scan "
                << static_cast<int>(width);
        }
    }
    // Round 39 leaves the limit at value 0, which would otherwise stay for tests that run later in
    // this process.
    LimitScanWidth(ScanWidth::Avx2);
}

TEST(FindInFilesSearch, CountsLinesOnceAndOccurrencesAll)
{
    SearchOptions options;
    options.matchCase = true;
    TextMatcher matcher("ab", options, nullptr, kFold.map);
    CollectingSink sink;
    LineSearcher searcher(matcher, sink);
    const std::string longLine(100000, 'a');
    // Three lines with 2, 2 and 1 occurrences: the two in the long line are 100001 bytes apart,
    // yet that line counts once. The next file adds one of each to the same totals, giving 4 lines
    // and 6 occurrences.
    FeedFile(searcher, "ab ab\n" + longLine + "b" + longLine + "b\nab", 4096);
    FeedFile(searcher, "xab\n", 7);
    EXPECT_EQ(searcher.LinesWithOccurrences(), 4u);
    EXPECT_EQ(searcher.Occurrences(), 6u);
}
} // namespace
