// The colouring of log lines by the shipped definition, as a table: each line is
// written as segments with the look each segment must get, and the colours of the
// looks are those the log view promises. The same lines coloured in pieces, and
// through the view's range colouring of long lines, give the same result.
#include "brainchild/LineColourer.h"
#include "brainchild/RangeColouring.h"
#include "brainchild/RowCells.h"
#include "tests/pure/EditorTestSupport.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using editor_test::Colour;

namespace
{
// The expected appearance of a byte. Each colour comes with a flag: when the flag is set, the
// control's own colour is meant and SameLook ignores the Rgb beside it, so the table may leave
// that value as Rgb().
struct Look
{
    bool defaultText;
    Rgb text;
    bool defaultBackground;
    Rgb background;
};

// Builds a look that sets only the letter colour and leaves the background at its default, which
// is what blocks and numbers need; the two keyword looks set both colours and are written out in
// full.
Look Text(int red, int green, int blue)
{
    return Look{false, Colour(red, green, blue), true, Rgb()};
}

// The letters of the table, with the looks the log view gives them.
const std::map<char, Look>& Looks()
{
    // No two entries may have the same look. ActualLooks searches this map backwards, from a style
    // to its letter, and with equal looks the later key would win and the comparison would fail on
    // the other letter.
    static const std::map<char, Look> looks = {
        {'.', Look{true, Rgb(), true, Rgb()}},                                  // plain
        {'n', Text(255, 0, 0)},                                                 // number
        {'S', Text(139, 0, 0)},                                                 // 'string'
        {'C', Text(0, 147, 0)},                                                 // ----- comment
        {'B', Text(123, 123, 192)},                                             // [BETA_BUILD]
        {'T', Text(192, 192, 192)},                                             // timestamp
        {'D', Text(160, 160, 160)},                                             // DEBUG Reved.
        {'I', Text(130, 130, 255)},                                             // INFO  Reved.
        {'W', Text(255, 176, 138)},                                             // WARN  Reved.
        {'E', Text(255, 128, 128)},                                             // ERROR Reved.
        {'F', Text(255, 94, 94)},                                               // FATAL Reved.
        {'r', Look{false, Colour(255, 255, 255), false, Colour(139, 0, 0)}},    // Error
        {'w', Look{false, Colour(255, 255, 255), false, Colour(255, 104, 32)}}, // Warning
    };
    return looks;
}

// A run of bytes that share one look. The neighbouring segments of a case must together cover the
// whole line, plain stretches and delimiters included.
struct Segment
{
    // A std::string rather than a C string, because one case holds a NUL byte that must count as
    // part of the line.
    std::string text;
    char look;
};

struct Case
{
    const char* what;
    std::vector<Segment> segments;
};

// LineOf and ExpectedLooks walk the same segments, so their results have equal length and position
// i of one describes byte i of the other. The segments {"3", 'n'} and {" Errors, ", '.'} give the
// ten bytes "3 Errors, " and the looks "n.........".
std::string LineOf(const Case& c)
{
    std::string line;
    for (const Segment& segment : c.segments)
        line += segment.text;
    return line;
}

std::string ExpectedLooks(const Case& c)
{
    std::string looks;
    for (const Segment& segment : c.segments)
        looks += std::string(segment.text.size(), segment.look);
    return looks;
}

// The default flags are compared first, and an Rgb value counts only where the colour is not a
// default. Two styles that both use the default text therefore match whatever their unused Rgb
// holds.
bool SameLook(const ColourStyle& style, const Look& look)
{
    if (style.text.isDefault != look.defaultText || style.background.isDefault != look.defaultBackground)
        return false;
    return (look.defaultText || style.text.rgb == look.text) &&
           (look.defaultBackground || style.background.rgb == look.background);
}

// The letter of the table whose look a byte got.
std::string ActualLooks(const LineColourer& colourer, const std::vector<ColourSpan>& spans, size_t length)
{
    // Bytes that no span covers keep the plain style, since the colourer need not report plain
    // text. The loop below also stops at the line's length, so a span end beyond it cannot write
    // outside the vector.
    std::vector<uint16_t> styles(length, LineColourer::kPlainStyle);
    for (const ColourSpan& span : spans)
        for (uint64_t i = span.start; i < span.end && i < length; ++i)
            styles[static_cast<size_t>(i)] = span.style;
    std::string looks;
    for (uint16_t style : styles)
    {
        // '?' is not a letter of the table, so a style that matches none of the looks shows up as
        // a mismatch at its exact byte.
        char letter = '?';
        for (const auto& entry : Looks())
            if (SameLook(colourer.Style(style), entry.second))
                letter = entry.first;
        looks += letter;
    }
    return looks;
}

// Several results follow from the definition's delimiters, which include ']' and ':' but not '-'.
// "2010-01-01" is one word and no number, while the 10, 00 and 00 between the colons are numbers.
// "Error" right after a block ending in ']' is a whole word; after a block ending in '-' it is
// not. In "it's 'x'" the first quote opens a string that closes at the second, so x is plain and
// the last quote opens another string up to the line end.
const Case kCases[] = {
    {"INFO line with timestamp",
     {{"2008-11-03 10:00:01,123 [12]", 'T'},
      {" ", '.'},
      {"INFO  Reved.NetInst.Setup -", 'I'},
      {" started", '.'}}},
    {"every year from 2006 to 2009 starts a timestamp", {{"2006-01-01 00:00:00,000 [1]", 'T'}, {" x", '.'}}},
    {"2007", {{"2007-01-01 [1]", 'T'}}},
    {"2009", {{"2009-12-31 23:59:59,999 [T1]", 'T'}, {" ", '.'}, {"DEBUG Reved.A -", 'D'}}},
    {"a later year is no timestamp; its numbers are numbers",
     {{"2010-01-01 ", '.'},
      {"10", 'n'},
      {":", '.'},
      {"00", 'n'},
      {":", '.'},
      {"00", 'n'},
      {",", '.'},
      {"000", 'n'},
      {" [", '.'},
      {"1", 'n'},
      {"] ", '.'},
      {"ERROR Reved.X -", 'E'},
      {" failed", '.'}}},
    {"an earlier year neither", {{"2005-06-07 text", '.'}}},
    {"2008- in the middle of a line starts nothing", {{"at 2008-11-03 [x]", '.'}}},
    {"2008- after a space at the start neither", {{" 2008-11-03 [x]", '.'}}},
    {"a timestamp without ] runs to the line end", {{"2008-01-01 no bracket", 'T'}}},
    {"INFO with one space starts no block", {{"2008-11-03 [1]", 'T'}, {" INFO Reved.X - y", '.'}}},
    {"WARN with one space neither", {{"WARN Reved.X - y", '.'}}},
    {"WARN with two spaces", {{"WARN  Reved.X -", 'W'}, {" careful", '.'}}},
    {"FATAL", {{"FATAL Reved.Core -", 'F'}, {" crash", '.'}}},
    {"level blocks ignore case", {{"error reved.x -", 'E'}, {" y", '.'}}},
    {"a level block wins over the keyword it starts with",
     {{"ERROR Reved.App -", 'E'}, {" ", '.'}, {"ERROR", 'r'}, {" happened", '.'}}},
    {"Errors and Warnings are no keywords", {{"3", 'n'}, {" Errors, ", '.'}, {"2", 'n'}, {" Warnings", '.'}}},
    {"error and WARNING are, case being ignored",
     {{"error", 'r'}, {": ", '.'}, {"WARNING", 'w'}, {"!", '.'}}},
    {"keywords between delimiters",
     {{"(", '.'}, {"Error", 'r'}, {")[", '.'}, {"Warning", 'w'}, {"]{", '.'}, {"Error", 'r'}, {"}", '.'}}},
    {"a hyphen is no delimiter", {{"Error-Code Warning_1 xError", '.'}}},
    {"a tab ends a word", {{"Error", 'r'}, {"\t", '.'}, {"42", 'n'}}},
    {"a NUL byte ends a word", {{"Error", 'r'}, {std::string(1, '\0'), '.'}, {"Warning", 'w'}}},
    {"numbers are whole words of digits or hexadecimal",
     {{"0x1F", 'n'}, {" 12ab 0x ", '.'}, {"007", 'n'}, {" x7 ", '.'}, {"0", 'n'}}},
    {"numbers in a block take the block's colour", {{"FATAL Reved.Core 42 -", 'F'}, {" ", '.'}, {"42", 'n'}}},
    {"comment to the line end", {{"text ", '.'}, {"----- comment 42 'x' Error", 'C'}}},
    {"four hyphens are no comment", {{"a ---- b", '.'}}},
    {"beta-build marker to the line end", {{"[BETA_BUILD] build 7 Error", 'B'}}},
    {"text in single quotes", {{"name ", '.'}, {"'setup.exe'", 'S'}, {" ", '.'}, {"7", 'n'}}},
    {"an open quote runs to the line end", {{"say ", '.'}, {"'hello Error", 'S'}}},
    {"a quote inside a word cuts the word", {{"it", '.'}, {"'s '", 'S'}, {"x", '.'}, {"'", 'S'}}},
    {"blocks are tried in order: the string first", {{"'-----'", 'S'}, {" ", '.'}, {"1", 'n'}}},
    {"a block starting at a delimiter ends the word before it", {{"Error", 'r'}, {"[BETA_BUILD]", 'B'}}},
    {"after a block ending in ] a word is whole", {{"2008-01-01 [1]", 'T'}, {"Error", 'r'}}},
    {"after a block ending in - it is not", {{"INFO  Reved.A -", 'I'}, {"Error", '.'}}},
    {"empty line", {}},
};
} // namespace

class EditorColouring : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_definition = editor_test::LogDefinition();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use
        // m_colourer while it is still null.
        ASSERT_EQ(m_definition.name, "reved Log File");
        m_colourer.reset(new LineColourer(m_definition));
    }

    // Declared before the colourer because members are destroyed in reverse order: the definition
    // outlives the object built from it.
    SyntaxDefinition m_definition;
    std::unique_ptr<LineColourer> m_colourer;
};

TEST_F(EditorColouring, LinesOfTheLogDefinition)
{
    for (const Case& c : kCases)
    {
        const std::string line = LineOf(c);
        const std::vector<ColourSpan> spans = m_colourer->ColourLine(line.data(), line.size());
        // Comparing one letter per byte makes a failure readable: the first differing position in
        // the two strings is the offset of the wrongly coloured byte.
        EXPECT_EQ(ActualLooks(*m_colourer, spans, line.size()), ExpectedLooks(c))
            << c.what << "\n  line:     " << line;
    }
}

// Whatever the cut points, colouring in pieces gives the spans of one pass.
TEST_F(EditorColouring, PiecesGiveTheSameSpansAsOnePass)
{
    for (const Case& c : kCases)
    {
        const std::string line = LineOf(c);
        const std::vector<ColourSpan> whole = m_colourer->ColourLine(line.data(), line.size());
        // Sizes below the lookahead are raised to it further down, so the small values repeat the
        // same cut; only sizes above the lookahead move the cut points.
        for (size_t pieceSize = 1; pieceSize <= 16; ++pieceSize)
        {
            std::vector<ColourSpan> spans;
            // The state carries an open block or a half-read word from one piece to the next. It
            // must start fresh for each piece size, or the end of the previous pass would leak
            // into this one.
            ColourState state;
            size_t at = 0;
            // Each call gets at least the lookahead, as the view gives it.
            while (at < line.size())
            {
                const size_t want = std::max(pieceSize, m_colourer->Lookahead());
                const size_t length = std::min(want, line.size() - at);
                const bool ends = at + length == line.size();
                // Colour returns how many bytes it has finished with, which may be fewer than it
                // was given; the next piece starts there and sees the rest again. Passing `at` as
                // the offset makes the spans relative to the line, not to the piece.
                at += m_colourer->Colour(line.data() + at, length, at, ends, state, spans);
                if (ends)
                    break;
            }
            // The loop above never runs for an empty line, so the closing call with the end flag
            // set is made here to cover that input too.
            if (line.empty())
                m_colourer->Colour(line.data(), 0, 0, true, state, spans);
            // The span lists themselves are compared, not just the looks: a block cut by a piece
            // boundary must still come out as one span with the same start and end.
            EXPECT_EQ(spans, whole) << c.what << " in pieces of " << pieceSize;
        }
    }
}

TEST_F(EditorColouring, PlainTextHasNoColours)
{
    LineColourer plain(PlainTextDefinition());
    EXPECT_FALSE(plain.Enabled());
    // The line holds a timestamp, a level block, a keyword and a number of the log definition, so
    // an empty result shows that none of those rules apply to plain text.
    const std::string line = "2008-01-01 [1] ERROR Reved.X - Error 42";
    EXPECT_TRUE(plain.ColourLine(line.data(), line.size()).empty());
}

// A line far longer than the view's piece size: any part coloured through the range
// colouring is the same as that part of the whole line's colouring.
TEST_F(EditorColouring, PartsOfAHugeLineMatchTheWholeLine)
{
    std::string line = "2008-01-01 10:00:00,000 [1] ERROR Reved.Big -";
    // The repeated text leaves "[BETA_BUILD" without its closing bracket on purpose: the complete
    // marker would start a block running to the line end, and everything after it would have a
    // single colour.
    while (line.size() < 3 * RangeColouring::kSpacing + 5000)
        line += " Error 12345 'quoted text' Warnings 0x1F xx [BETA_BUILD";
    line += " ----- green to the end";
    editor_test::MemoryLines source(line);
    const std::vector<ColourSpan> whole = m_colourer->ColourLine(line.data(), line.size());
    // Both this vector and `actual` use 0 for bytes without a span, so uncovered bytes compare as
    // equal.
    std::vector<uint16_t> expected(line.size(), 0);
    for (const ColourSpan& span : whole)
        for (uint64_t i = span.start; i < span.end; ++i)
            expected[static_cast<size_t>(i)] = span.style;

    RangeColouring range(source, *m_colourer);
    // One RangeColouring serves all the parts, so the later ones start from checkpoints left by
    // the earlier ones. The second part straddles the first spacing boundary, the one before the
    // last takes in the closing comment, and the last is a single byte wide.
    const uint64_t parts[][2] = {
        {0, 100},
        {RangeColouring::kSpacing - 10, RangeColouring::kSpacing + 200},
        {2 * RangeColouring::kSpacing + 7, 2 * RangeColouring::kSpacing + 333},
        {100, 300}, // back to the left after the checkpoints were built
        {line.size() - 150, line.size()},
        {RangeColouring::kSpacing * 3 + 1, RangeColouring::kSpacing * 3 + 2},
    };
    for (const auto& part : parts)
    {
        std::vector<ColourSpan> spans;
        range.Colour(0, part[0], part[1], spans);
        std::vector<uint16_t> actual(static_cast<size_t>(part[1] - part[0]), 0);
        for (const ColourSpan& span : spans)
        {
            // These two must be fatal: the loop below indexes `actual` by i - part[0], which would
            // wrap around or run past the end for a span outside the part.
            ASSERT_GE(span.start, part[0]);
            ASSERT_LE(span.end, part[1]);
            for (uint64_t i = span.start; i < span.end; ++i)
                actual[static_cast<size_t>(i - part[0])] = span.style;
        }
        std::vector<uint16_t> wanted(expected.begin() + static_cast<ptrdiff_t>(part[0]),
                                     expected.begin() + static_cast<ptrdiff_t>(part[1]));
        EXPECT_EQ(actual, wanted) << "part " << part[0] << ".." << part[1];
    }
}

// The view never reads more than the catch-up limit for one part of a huge line.
TEST_F(EditorColouring, AJumpToTheEndOfAHugeLineReadsBoundedly)
{
    const size_t size = static_cast<size_t>(RangeColouring::kCatchUpLimit) * 3;
    std::string line(size, 'x');
    editor_test::MemoryLines source(line);
    RangeColouring range(source, *m_colourer);
    std::vector<ColourSpan> spans;
    range.Colour(0, size - 100, size, spans);
    // Colouring from the start of the line would read about three times the limit, so staying
    // within one limit plus two spacings shows that the colouring gave up the exact start and
    // began nearer the part.
    EXPECT_LE(source.bytesRead, RangeColouring::kCatchUpLimit + 2 * RangeColouring::kSpacing);
}

// A screen of long lines keeps the checkpoints of each: painting it again reads
// about one spacing per line, not the lines again from their starts.
TEST_F(EditorColouring, LongLinesOnOneScreenKeepTheirCheckpoints)
{
    const size_t size = static_cast<size_t>(RangeColouring::kSpacing) * 8;
    std::string text;
    const int lines = 40;
    for (int i = 0; i < lines; ++i)
        text += std::string(size, 'x') + "\n";
    editor_test::MemoryLines source(text);
    RangeColouring range(source, *m_colourer);
    std::vector<ColourSpan> spans;
    // The first paint may read as much as it needs to build the checkpoints; only what the second
    // one reads is measured.
    for (int paint = 0; paint < 2; ++paint)
    {
        const size_t before = source.bytesRead;
        for (int line = 0; line < lines; ++line)
            range.Colour(static_cast<uint64_t>(line), size - 100, size, spans);
        if (paint == 1)
        {
            // Without kept checkpoints each line would cost about eight spacings again, 320 for
            // the 40 lines. The budget allows one spacing and two lookaheads per line, so
            // forgetting the checkpoints of some lines soon exceeds it.
            EXPECT_LE(source.bytesRead - before,
                      lines * (RangeColouring::kSpacing + 2 * m_colourer->Lookahead()));
        }
    }
}

// A row laid out from the middle of a line, across a tab: each cell shows the byte
// it names, in the style that byte has in the whole line's colouring.
TEST_F(EditorColouring, RowCellsCarryTheStyleOfTheirBytes)
{
    const std::string line = "2008-01-01 10:00:00,000 [1] ERROR Reved.A -\tError 42 'x' Warnings 7 and more";
    editor_test::MemoryLines source(line);
    RangeColouring range(source, *m_colourer);
    const std::vector<ColourSpan> whole = m_colourer->ColourLine(line.data(), line.size());
    const size_t columns = 30;
    const size_t from = 40;                // "A -\tError..."
    const uint64_t firstColumn = from + 2; // the row shows from the " -" on
    RowCells row;
    // `from` is passed both as byte offset and as column: the bytes before it take one cell each,
    // so the two agree up to the tab.
    row.Lay(source, &range, 0, from, line.size() - from, from, firstColumn, columns, 8, '?');
    ASSERT_EQ(row.got, line.size() - from);
    ASSERT_EQ(row.count, columns);
    // Byte 42 is '-' in column 42. The tab at column 43 runs to the next multiple of 8, column 48,
    // and so fills five cells, and the 'E' of Error follows: seven cells in all.
    EXPECT_EQ(std::string(row.cells.data(), 7), "-     E") << "the tab fills its cells with spaces";
    // Two separate cursors, because the row and the whole line have their own span lists. They
    // live outside the loop, which visits cells from left to right and so bytes in rising order.
    size_t span = 0;
    size_t wholeSpan = 0;
    for (size_t cell = 0; cell < row.count; ++cell)
    {
        const size_t byte = from + row.byteOfCell[cell];
        ASSERT_LT(byte, line.size());
        // A tab's cells show spaces while the byte they name is '\t', so the characters are not
        // compared there; the style still is.
        if (line[byte] != '\t')
        {
            EXPECT_EQ(row.cells[cell], line[byte]) << "cell " << cell;
        }
        EXPECT_EQ(row.StyleOf(cell, &span), StyleAtByte(whole, byte, &wholeSpan)) << "cell " << cell;
    }
}
