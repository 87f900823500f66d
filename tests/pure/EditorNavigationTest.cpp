// Caret arithmetic and scroll bar mapping: columns with tabs, the places the caret
// commands go to, matching brackets, and 32-bit scroll positions over 64-bit
// line numbers.
#include "brainchild/LineColourer.h"
#include "brainchild/ScrollMapping.h"
#include "brainchild/TextNavigation.h"
#include "tests/pure/EditorTestSupport.h"
#include <gtest/gtest.h>
#include <string>

using editor_test::MemoryLines;

namespace
{
// The delimiter table of the log definition.
struct LogDelimiters
{
    // Members are initialised before this body runs, so the colourer already holds the log
    // definition when the loop asks it about each byte.
    LogDelimiters() : colourer(editor_test::LogDefinition())
    {
        // The table is indexed by byte value, so all 256 entries are set. bool table[256] has no
        // initialiser, and an entry left out would hold an indeterminate value.
        for (int i = 0; i < 256; ++i)
            table[i] = colourer.IsDelimiter(static_cast<unsigned char>(i));
    }
    LineColourer colourer;
    bool table[256];
};

TextPosition At(uint64_t line, uint64_t offset)
{
    return TextPosition{line, offset};
}

// Gives a position as "(line,offset)", so that a failed row of a table can be told from the others
// in the message.
std::string Show(const TextPosition& position)
{
    return "(" + std::to_string(position.line) + "," + std::to_string(position.offset) + ")";
}
} // namespace

TEST(EditorNavigation, ColumnsAndOffsetsWithTabs)
{
    LogDelimiters delimiters;
    MemoryLines text("a\tb\tc\r\n\t\tx\nplain");
    TextNavigator navigator(text, delimiters.table, 8);
    // Both tables below share this type but read it in opposite directions: the first looks up the
    // column from the offset, the second looks up the offset from the column.
    struct Case
    {
        uint64_t line;
        uint64_t offset;
        uint64_t column;
    };
    const Case columns[] = {{0, 0, 0},  {0, 1, 1}, {0, 2, 8},  {0, 3, 9},  {0, 4, 16},
                            {0, 5, 17}, {1, 1, 8}, {1, 2, 16}, {1, 3, 17}, {2, 5, 5}};
    for (const Case& c : columns)
        EXPECT_EQ(navigator.ColumnOf(c.line, c.offset), c.column) << Show(At(c.line, c.offset));
    EXPECT_EQ(navigator.Width(0), 17u) << "the CR before LF is not part of the line";

    // The tab at offset 1 covers columns 1 to 8. Column 4 is 3 from its left edge and 4 from its
    // right, so the answer is offset 1; column 5 is 4 and 3 away, so it is offset 2.
    const Case nearest[] = {
        {0, 1, 1},  {0, 1, 4},   {0, 2, 5},  {0, 2, 8}, // inside the tab: the closer edge
        {0, 5, 17}, {0, 5, 100},                        // beyond the end: the end
        {1, 0, 3},  {1, 1, 5},   {1, 3, 40},
    };
    for (const Case& c : nearest)
        EXPECT_EQ(navigator.OffsetNearColumn(c.line, c.column), c.offset) << "column " << c.column;
}

TEST(EditorNavigation, CheckpointsShortenTheWalk)
{
    LogDelimiters delimiters;
    std::string line(200000, 'x');
    // 150000 is a multiple of 8, so the tab takes a full 8 columns. No tab comes earlier, which is
    // why both checkpoints below have a column equal to their offset.
    line[150000] = '\t';
    // The column of byte 150000 counted from the start: 150000, the tab ends at 150008.
    MemoryLines text(line, {{65536, 65536}, {131072, 131072}});
    TextNavigator navigator(text, delimiters.table, 8);
    EXPECT_EQ(navigator.ColumnOf(0, 150001), 150008u);
    // From the checkpoint at 131072 the walk is about 18,900 bytes. From the one at 65536 it would
    // be over 84,000, so the limit also fails if the wrong checkpoint is picked.
    EXPECT_LT(text.bytesRead, 20000u) << "the walk did not start at the checkpoint";
    uint64_t byteColumn = 0;
    // Unlike OffsetNearColumn, this lookup does not round to the closer edge: column 150005 lies
    // inside the tab, so the result is the tab itself, and byteColumn is the column where it
    // begins.
    EXPECT_EQ(navigator.OffsetAtColumn(0, 150005, &byteColumn), 150000u);
    EXPECT_EQ(byteColumn, 150000u);
    EXPECT_EQ(navigator.OffsetAtColumn(0, 150009, &byteColumn), 150002u);
}

TEST(EditorNavigation, CaretMoves)
{
    LogDelimiters delimiters;
    MemoryLines text("first line\r\n  Error: disk (C:) full\n\nlast");
    TextNavigator n(text, delimiters.table, 8);
    struct Step
    {
        const char* what;
        TextPosition from;
        // A lambda without captures converts to a plain function pointer, so one table can hold
        // moves that take different arguments, such as Vertical with its line count and column.
        TextPosition (*move)(TextNavigator&, TextPosition);
        TextPosition to;
    };
    const Step steps[] = {
        {"right", At(0, 0), [](TextNavigator& m, TextPosition p) { return m.Right(p); }, At(0, 1)},
        {"right at a line end", At(0, 10), [](TextNavigator& m, TextPosition p) { return m.Right(p); },
         At(1, 0)},
        {"right at the text end", At(3, 4), [](TextNavigator& m, TextPosition p) { return m.Right(p); },
         At(3, 4)},
        {"left at a line start", At(1, 0), [](TextNavigator& m, TextPosition p) { return m.Left(p); },
         At(0, 10)},
        {"left at the text start", At(0, 0), [](TextNavigator& m, TextPosition p) { return m.Left(p); },
         At(0, 0)},
        {"line end", At(1, 3), [](TextNavigator& m, TextPosition p) { return m.LineEnd(p); }, At(1, 23)},
        {"text end", At(0, 0), [](TextNavigator& m, TextPosition) { return m.TextEnd(); }, At(3, 4)},
        {"next word from a word", At(0, 0), [](TextNavigator& m, TextPosition p) { return m.NextWord(p); },
         At(0, 6)},
        {"next word from spaces", At(1, 0), [](TextNavigator& m, TextPosition p) { return m.NextWord(p); },
         At(1, 2)},
        {"next word stops at a delimiter", At(1, 2),
         [](TextNavigator& m, TextPosition p) { return m.NextWord(p); }, At(1, 7)},
        {"next word over delimiters", At(1, 7),
         [](TextNavigator& m, TextPosition p) { return m.NextWord(p); }, At(1, 9)},
        {"next word at a line end", At(0, 10), [](TextNavigator& m, TextPosition p) { return m.NextWord(p); },
         At(1, 0)},
        {"previous word", At(1, 13), [](TextNavigator& m, TextPosition p) { return m.PreviousWord(p); },
         At(1, 9)},
        {"previous word over spaces", At(1, 9),
         [](TextNavigator& m, TextPosition p) { return m.PreviousWord(p); }, At(1, 7)},
        {"previous word at a line start", At(2, 0),
         [](TextNavigator& m, TextPosition p) { return m.PreviousWord(p); }, At(1, 23)},
        {"tab back", At(1, 12), [](TextNavigator& m, TextPosition p) { return m.TabBack(p); }, At(1, 8)},
        {"tab back at a stop", At(1, 8), [](TextNavigator& m, TextPosition p) { return m.TabBack(p); },
         At(1, 0)},
        {"down keeps the column", At(0, 8),
         [](TextNavigator& m, TextPosition p) { return m.Vertical(p, 1, 8); }, At(1, 8)},
        {"down to a short line", At(1, 8),
         [](TextNavigator& m, TextPosition p) { return m.Vertical(p, 2, 8); }, At(3, 4)},
        {"up beyond the start", At(1, 8),
         [](TextNavigator& m, TextPosition p) { return m.Vertical(p, -5, 8); }, At(0, 8)},
        {"down beyond the end", At(1, 8),
         [](TextNavigator& m, TextPosition p) { return m.Vertical(p, INT64_MAX, 2); }, At(3, 2)},
        {"up by the most", At(3, 1),
         [](TextNavigator& m, TextPosition p) { return m.Vertical(p, INT64_MIN, 0); }, At(0, 0)},
    };
    for (const Step& step : steps)
    {
        TextPosition to = step.move(n, step.from);
        EXPECT_EQ(to, step.to) << step.what << ": " << Show(to) << " instead of " << Show(step.to);
    }
}

TEST(EditorNavigation, WordsAndBrackets)
{
    LogDelimiters delimiters;
    MemoryLines text("call(f(a), [b]) x\nEnd) (open\n<tag>");
    TextNavigator n(text, delimiters.table, 8);
    struct WordCase
    {
        TextPosition at;
        uint64_t start;
        uint64_t end;
    };
    // A delimiter is a unit of its own: offset 15 gives just the space, without the ) at 14.
    // Offset 17 is the end of the line, where no byte follows, so the word before it is taken.
    const WordCase words[] = {
        {At(0, 1), 0, 4}, {At(0, 4), 4, 5}, {At(0, 0), 0, 4}, {At(0, 17), 16, 17}, {At(0, 15), 15, 16}};
    for (const WordCase& c : words)
    {
        TextPosition start, end;
        n.WordAt(c.at, &start, &end);
        EXPECT_EQ(start, At(c.at.line, c.start)) << Show(c.at);
        EXPECT_EQ(end, At(c.at.line, c.end)) << Show(c.at);
    }

    struct BracketCase
    {
        TextPosition at;
        bool found;
        TextPosition match;
    };
    // The ( at 4 must skip the inner pair at 6 and 8 to reach 14, so nesting has to be counted. At
    // (1,4) the caret is on a space and the bracket tried is the ) before it.
    const BracketCase brackets[] = {
        {At(0, 4), true, At(0, 14)},  // ( of call( to its )
        {At(0, 15), true, At(0, 4)},  // just after the ): back to the (
        {At(0, 6), true, At(0, 8)},   // f( to its )
        {At(0, 11), true, At(0, 13)}, // [ to ]
        {At(0, 2), false, At(0, 0)},  // no bracket here
        {At(1, 4), false, At(0, 0)},  // ) of "End)" has no partner before it
        {At(1, 5), false, At(0, 0)},  // ( of "(open" none after it
        {At(2, 0), true, At(2, 4)},   // < to >
    };
    for (const BracketCase& c : brackets)
    {
        TextPosition match, bracket;
        EXPECT_EQ(n.MatchingBracket(c.at, &match, &bracket), c.found) << Show(c.at);
        // Rows without a partner carry At(0, 0) only as filler, so the match is compared only when
        // one is expected.
        if (c.found)
        {
            EXPECT_EQ(match, c.match) << Show(c.at) << " found " << Show(match);
        }
    }
}

TEST(EditorNavigation, ScrollPositionsCoverAnyLineCount)
{
    // Small counts: positions are the lines.
    ScrollMapping small(1000, 30);
    // With 1000 lines and 30 to a page, the highest position is maximum - page + 1 = 999 - 30 + 1
    // = 970, which is also the first line of the last page.
    EXPECT_FALSE(small.Scaled());
    ScrollBarSetting setting = small.Setting(500);
    EXPECT_EQ(setting.maximum, 999);
    EXPECT_EQ(setting.page, 30u);
    EXPECT_EQ(setting.position, 500);
    EXPECT_EQ(small.Setting(5000).position, 970) << "clamped to the last page";
    EXPECT_EQ(small.FirstAt(970), 970u);
    EXPECT_EQ(small.FirstAt(-5), 0u);

    // At 2^31 lines the last line number still fits a signed 32-bit position, yet scaling is
    // already expected. At the top of the range a line number times a position no longer fits 64
    // bits, so the mapping cannot simply multiply and then divide.
    for (uint64_t total : {uint64_t(1) << 31, uint64_t(5) << 32, uint64_t(1) << 62, UINT64_MAX / 2})
    {
        SCOPED_TRACE("lines " + std::to_string(total));
        ScrollMapping huge(total, 40);
        EXPECT_TRUE(huge.Scaled());
        const uint64_t last = total - 40;
        ScrollBarSetting top = huge.Setting(0);
        ScrollBarSetting bottom = huge.Setting(last);
        EXPECT_EQ(top.position, 0);
        // 40 lines out of 2^31 or more scale down to less than one position, so the page has to be
        // held at 1 or above.
        EXPECT_GE(top.page, 1u);
        // The page is unsigned. Widening to 64 bits first keeps the subtraction signed instead of
        // letting it wrap.
        EXPECT_EQ(static_cast<int64_t>(bottom.position),
                  static_cast<int64_t>(bottom.maximum) - bottom.page + 1)
            << "the last line puts the thumb at the end";
        // One position stands for many lines here, at least 2^31 of them for 2^62 lines. The end
        // must still map back exactly, or the last lines could not be reached with the thumb.
        EXPECT_EQ(huge.FirstAt(bottom.position), last);
        EXPECT_EQ(huge.FirstAt(0), 0u);
        // A middle position maps to about the middle and back to the same position.
        const int32_t middle = bottom.position / 2;
        const uint64_t line = huge.FirstAt(middle);
        EXPECT_NEAR(static_cast<double>(line) / static_cast<double>(last), 0.5, 0.001);
        // Both directions round, so the position may come back one off.
        EXPECT_NEAR(huge.Setting(line).position, middle, 1);
        // Positions only grow with the line.
        EXPECT_LE(huge.Setting(line).position, huge.Setting(line + last / 1000).position);
    }
}
