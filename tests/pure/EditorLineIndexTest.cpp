// The line index and the scanner that fills it: line starts, widths and the
// checkpoints of long lines, compared with a plain byte-by-byte reading of the
// same text, for files cut into pieces at every place.
#include "brainchild/LineIndex.h"
#include "brainchild/LineLayout.h"
#include "brainchild/LineScanner.h"
#include "search/ScanWidth.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Line starts as the control counts them: after every LF, but an LF that ends the
// text begins no further line.
std::vector<uint64_t> NaiveStarts(const std::string& text)
{
    std::vector<uint64_t> starts = {0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && i + 1 < text.size())
            starts.push_back(i + 1);
    return starts;
}

uint64_t NaiveWidest(const std::string& text, unsigned tab)
{
    uint64_t widest = 0;
    size_t start = 0;
    for (;;)
    {
        size_t end = text.find('\n', start);
        size_t stop = end == std::string::npos ? text.size() : end;
        if (end != std::string::npos && stop > start && text[stop - 1] == '\r')
            --stop;
        widest = std::max(widest, LineLayout::Columns(text.data() + start, stop - start, tab));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return widest;
}

// The index as the control ends it: a start at the very end is no line.
std::vector<uint64_t> IndexedStarts(const std::string& text, size_t piece, uint64_t* widest = nullptr,
                                    std::vector<LongLine>* longLines = nullptr)
{
    LineIndex index;
    LineScanner scanner(index, 8);
    for (size_t at = 0; at < text.size(); at += piece)
        scanner.Scan(text.data() + at, std::min(piece, text.size() - at));
    uint64_t count = index.StartCount();
    if (count > 1 && index.LastStart() == text.size())
        --count;
    std::vector<uint64_t> starts(static_cast<size_t>(count));
    index.LineStarts(0, starts.size(), starts.data());
    if (widest != nullptr)
        *widest = scanner.WidestColumns();
    if (longLines != nullptr)
        *longLines = scanner.LongLines();
    return starts;
}
} // namespace

TEST(EditorLineIndex, FilesOfEveryKind)
{
    struct Case
    {
        const char* what;
        std::string text;
        size_t lines;
        uint64_t widest;
    };
    const Case cases[] = {
        {"empty", "", 1, 0},
        {"LF", "ab\ncd\n", 2, 2},
        {"CRLF", "ab\r\ncd\r\n", 2, 2},
        {"CRLF, no final line break", "ab\r\ncdef", 2, 4},
        {"lone CR is no line end and takes a column", "ab\rcd\n", 1, 5},
        {"CR before the LF takes none", "abc\r\n", 1, 3},
        {"two CRs before LF: the first shows", "ab\r\r\n", 1, 3},
        {"NUL bytes are text", std::string("a\0b\n\0\0\0\n", 8), 2, 3},
        {"Ctrl+Z is text",
         "a\x1A"
         "b\nc",
         2, 3},
        {"only line breaks", "\n\n\n", 3, 0},
        {"tabs to stops of 8", "\tx\nab\tc\n", 2, 9},
        {"tab at a stop goes to the next", "12345678\tx\n", 1, 17},
        {"CR after a tab", "\t\r\n", 1, 8},
    };
    for (const Case& c : cases)
    {
        // Each case also as the last line of a text of whole 64-byte blocks, so
        // that it meets the block loop and not only the bytes after it.
        const std::string padded = std::string(127, 'p') + "\n" + c.text + std::string(64, 'q');
        for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(64), size_t(1000)})
        {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            uint64_t widest = 0;
            std::vector<uint64_t> starts = IndexedStarts(c.text, piece, &widest);
            EXPECT_EQ(starts, NaiveStarts(c.text));
            EXPECT_EQ(starts.size(), c.lines);
            EXPECT_EQ(widest, c.widest);
            EXPECT_EQ(widest, NaiveWidest(c.text, 8));
            EXPECT_EQ(IndexedStarts(padded, piece, &widest), NaiveStarts(padded));
            EXPECT_EQ(widest, NaiveWidest(padded, 8));
        }
    }
}

// Lines of every length around the variable-length steps and the vector loop's
// 64-byte stride, many blocks of lines, pieces that cut anywhere.
TEST(EditorLineIndex, ManyLinesOfManyLengthsMatchAPlainReading)
{
    std::string text;
    uint32_t seed = 12345;
    for (int line = 0; line < 5000; ++line)
    {
        seed = seed * 1103515245u + 12345u;
        size_t length = (seed >> 16) % 300;
        if (line % 97 == 0)
            length = 16384 + (seed >> 20) % 100; // a distance of three bytes
        for (size_t i = 0; i < length; ++i)
            text += (i % 17 == 5) ? '\t' : static_cast<char>('a' + (i + static_cast<size_t>(line)) % 26);
        text += line % 3 == 0 ? "\r\n" : "\n";
    }
    // Every width of the block loop, the bytes-at-a-time one included.
    for (ScanWidth width : {ScanWidth::Avx2, ScanWidth::Sse2, ScanWidth::Bytes})
    {
        LimitScanWidth(width);
        for (size_t piece : {size_t(63), size_t(64), size_t(4096), size_t(65537), text.size()})
        {
            SCOPED_TRACE("pieces of " + std::to_string(piece) + ", scan width " +
                         std::to_string(static_cast<int>(width)));
            uint64_t widest = 0;
            EXPECT_EQ(IndexedStarts(text, piece, &widest), NaiveStarts(text));
            EXPECT_EQ(widest, NaiveWidest(text, 8));
        }
    }
    LimitScanWidth(ScanWidth::Avx2);
}

TEST(EditorLineIndex, LookupsByLineAndByOffset)
{
    LineIndex index;
    std::vector<uint64_t> starts = {0};
    for (uint64_t line = 1; line < 1000; ++line)
    {
        // Distances from 1 byte to beyond 4 GiB.
        const uint64_t distance = line % 10 == 0 ? (uint64_t(1) << (line % 37)) : 1 + line % 200;
        starts.push_back(starts.back() + distance);
        index.AppendLineStart(starts.back());
    }
    ASSERT_EQ(index.StartCount(), starts.size());
    for (size_t line = 0; line < starts.size(); ++line)
        ASSERT_EQ(index.LineStart(line), starts[line]) << line;
    std::vector<uint64_t> run(300);
    index.LineStarts(120, run.size(), run.data());
    EXPECT_TRUE(std::equal(run.begin(), run.end(), starts.begin() + 120));
    for (size_t line = 0; line < starts.size(); ++line)
    {
        EXPECT_EQ(index.LineAtOffset(starts[line]), line);
        if (line + 1 < starts.size() && starts[line + 1] - starts[line] > 1)
        {
            EXPECT_EQ(index.LineAtOffset(starts[line + 1] - 1), line);
        }
    }
    EXPECT_EQ(index.LineAtOffset(starts.back() + 1000000), starts.size() - 1);
}

// A typical log line of about 90 bytes costs little more than one byte.
TEST(EditorLineIndex, TypicalLogLinesCostAboutOneByte)
{
    std::string line = "2008-11-03 10:00:01,123 [12] INFO  Reved.NetInst.Setup - step done in 42 ms\r\n";
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += line;
    LineIndex index;
    LineScanner scanner(index, 8);
    scanner.Scan(text.data(), text.size());
    const double perLine = static_cast<double>(index.MemoryBytes()) / static_cast<double>(index.StartCount());
    EXPECT_LT(perLine, 2.0);
    // One byte a line and a block's 16 bytes per 128 lines, pages of 64 KiB rounding up.
    EXPECT_GT(perLine, 1.0);
}

TEST(EditorLineIndex, LongLinesGetColumnCheckpoints)
{
    const uint64_t spacing = LineScanner::kCheckpointSpacing;
    // Line 0 short; line 1 over three spacings with tabs scattered in it; line 2
    // just short of one spacing; line 3 long and without end.
    std::string text = "short\n";
    const size_t longStart = text.size();
    std::string longLine;
    for (size_t i = 0; longLine.size() < 3 * spacing + 100; ++i)
        longLine += (i % 1000 == 999) ? '\t' : 'x';
    text += longLine + "\n" + std::string(spacing - 1, 'y') + "\n";
    const size_t lastStart = text.size();
    text += std::string(spacing + 10, '\t');

    for (size_t piece : {size_t(7), size_t(4096), size_t(100000), text.size()})
    {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        std::vector<LongLine> longLines;
        std::vector<uint64_t> starts = IndexedStarts(text, piece, nullptr, &longLines);
        ASSERT_EQ(starts.size(), 4u);
        EXPECT_EQ(starts[1], longStart);
        ASSERT_EQ(longLines.size(), 2u);
        EXPECT_EQ(longLines[0].line, 1u);
        ASSERT_EQ(longLines[0].marks.size(), 3u);
        for (size_t k = 0; k < 3; ++k)
        {
            const ColumnCheckpoint& mark = longLines[0].marks[k];
            EXPECT_EQ(mark.offset, (k + 1) * spacing);
            EXPECT_EQ(mark.column, LineLayout::Columns(longLine.data(), static_cast<size_t>(mark.offset)));
        }
        EXPECT_EQ(longLines[1].line, 3u);
        ASSERT_EQ(longLines[1].marks.size(), 1u);
        EXPECT_EQ(longLines[1].marks[0].offset, spacing);
        EXPECT_EQ(longLines[1].marks[0].column, spacing * 8);
        (void)lastStart;
    }
}
