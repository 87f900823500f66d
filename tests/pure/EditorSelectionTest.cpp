// Bookmarks and the text of a selection: where the bookmark commands go, and what
// a copy takes from the text, bounded for selections of gigabytes.
#include "brainchild/Bookmarks.h"
#include "brainchild/SelectionText.h"
#include "tests/pure/EditorTestSupport.h"
#include <gtest/gtest.h>

using editor_test::MemoryLines;

// Checks Bookmarks and SelectedText through tables of cases. The bookmark test works on one set of
// marks that each step changes, so its steps depend on their order, while the copy test starts
// each case from a fresh output string.
TEST(EditorSelection, BookmarksWrapAroundTheText)
{
    Bookmarks marks;
    uint64_t line = 99;
    EXPECT_FALSE(marks.Next(0, &line));
    EXPECT_FALSE(marks.First(&line));
    // Set out of order, so moving between marks can't rely on the order of setting. Left over are
    // 10, 30 and 40.
    for (uint64_t at : {40u, 10u, 20u, 20u, 30u}) // 20 twice: set and taken away again
        marks.Toggle(at);
    EXPECT_TRUE(marks.Has(10) && marks.Has(30) && marks.Has(40));
    EXPECT_FALSE(marks.Has(20));
    struct Case
    {
        uint64_t from;
        uint64_t next;
        uint64_t previous;
    };
    // The line started from doesn't count: from 10 the next mark is 30, and the previous one wraps
    // to 40.
    const Case cases[] = {{0, 10, 40}, {10, 30, 40}, {15, 30, 10}, {40, 10, 30}, {99, 10, 40}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(marks.Next(c.from, &line));
        EXPECT_EQ(line, c.next) << "next from " << c.from;
        ASSERT_TRUE(marks.Previous(c.from, &line));
        EXPECT_EQ(line, c.previous) << "previous from " << c.from;
    }
    marks.Truncate(31); // the text now has 31 lines
    ASSERT_TRUE(marks.Last(&line));
    EXPECT_EQ(line, 30u);
    marks.Clear();
    EXPECT_TRUE(marks.Empty());
}

TEST(EditorSelection, SelectedTextJoinsLinesWithCrLf)
{
    MemoryLines text("first line\nsecond\r\nthird");
    struct Case
    {
        const char* what;
        TextPosition start;
        TextPosition end;
        size_t limit;
        bool copied;
        std::string expected;
    };
    // "first line" is 10 bytes and its CR LF makes 12.
    const Case cases[] = {
        {"within a line", {0, 6}, {0, 10}, 100, true, "line"},
        {"across lines, the CR of the file not doubled", {0, 6}, {2, 2}, 100, true, "line\r\nsecond\r\nth"},
        {"reversed ends", {2, 2}, {0, 6}, 100, true, "line\r\nsecond\r\nth"},
        {"a whole line with its break", {1, 0}, {2, 0}, 100, true, "second\r\n"},
        {"ends beyond the text are clamped", {2, 3}, {9, 99}, 100, true, "rd"},
        {"exactly the limit", {0, 0}, {1, 0}, 12, true, "first line\r\n"},
        {"one byte over the limit", {0, 0}, {1, 0}, 11, false, ""},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand, so a refused copy must empty it.
        std::string copy = "stale";
        EXPECT_EQ(SelectedText(text, c.start, c.end, c.limit, &copy), c.copied) << c.what;
        EXPECT_EQ(copy, c.expected) << c.what;
    }
}
