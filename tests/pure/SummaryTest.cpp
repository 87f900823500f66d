// The summary line: one table, run by the native build and by the Windows build, so
// both read every line the same way.
#include "monitor/LogSummary.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
struct SummaryCase
{
    const char* line;
    int32_t significance;
    int32_t errors;
    int32_t warnings;
};

const SummaryCase kSummaryCases[] = {
    {"NetInst : Setup [Significance: 3] --- [Errors: 2] --- [Warnings: 5]", 3, 2, 5},
    {"  NetInst : Setup [Significance:3]---[Errors:2]---[Warnings:5]", 3, 2, 5},
    {"NetInst : Setup[Significance: 3] --- [Errors: 2] --- [Warnings: 5]", 0, 0, 0},
    // A word runs to white space: without blanks the colon belongs to the first word.
    {"NetInst:Setup[Significance:3]---[Errors:2]---[Warnings:5]", 0, 0, 0},
    {"NetInst : Setup [Significance: 3] --- [Errors: 2] --- [Warnings: 5] and more", 3, 2, 5},
    {"NetInst\t:\tSetup\t[Significance:\t1]\t---\t[Errors:\t0]\t---\t[Warnings:\t7]", 1, 0, 7},
    // Stops at the first character that does not fit, keeping what was read.
    {"NetInst : Setup [Significance: 3] --- [Errors: 4]", 3, 4, 0},
    {"NetInst : Setup [Significance: 3] --- [Errors: 4] --- [Warnings: x]", 3, 4, 0},
    {"NetInst : Setup [Significance: 3] --- [Errors: 4 --- [Warnings: 5]", 3, 4, 0},
    {"NetInst : Setup [Significance: 3] -- [Errors: 4]", 3, 0, 0},
    {"NetInst : Setup [Significance : 3] --- [Errors: 4] --- [Warnings: 5]", 0, 0, 0},
    {"NetInst : Setup [significance: 3] --- [Errors: 4] --- [Warnings: 5]", 0, 0, 0},
    {"NetInst Setup [Significance: 3] --- [Errors: 4] --- [Warnings: 5]", 0, 0, 0},
    // A first word of more than 20 characters is cut, and the colon does not follow.
    {"ABCDEFGHIJKLMNOPQRSTU : Setup [Significance: 3] --- [Errors: 4] --- [Warnings: 5]", 0, 0, 0},
    {"ABCDEFGHIJKLMNOPQRST : Setup [Significance: 3] --- [Errors: 4] --- [Warnings: 5]", 3, 4, 5},
    // Integers as %i reads them.
    {"a : b [Significance: -1] --- [Errors: 010] --- [Warnings: 0x10]", -1, 8, 16},
    {"a : b [Significance: +7] --- [Errors: 0X1f] --- [Warnings: 09]", 7, 31, 0},
    {"a : b [Significance: 0] --- [Errors: 00] --- [Warnings: 0xg]", 0, 0, 0},
    // Beyond 32 bits: clamped to the 32-bit range.
    {"a : b [Significance: 2147483647] --- [Errors: 2147483648] --- [Warnings: -99999999999]", 2147483647,
     2147483647, INT32_MIN},
    {"a : b [Significance: 0xFFFFFFFFFF] --- [Errors: -2147483648] --- [Warnings: 1]", 2147483647, INT32_MIN,
     1},
    {"", 0, 0, 0},
    {"   ", 0, 0, 0},
    {"[Significance: 3]", 0, 0, 0},
};

TEST(LogSummary, ParsesTheSummaryFormLikeScanf)
{
    for (const SummaryCase& c : kSummaryCases)
    {
        LogSummary s = ParseSummaryLine(c.line, std::strlen(c.line));
        EXPECT_EQ(s.significance, c.significance) << c.line;
        EXPECT_EQ(s.errors, c.errors) << c.line;
        EXPECT_EQ(s.warnings, c.warnings) << c.line;
    }
}

TEST(LogSummary, ExaminesOnlyTheFirst199Characters)
{
    // The warnings' "34" placed so that its "3" is the 199th character.
    std::string prefix = "a : b [Significance: 1] --- [Errors: 2] --- [Warnings: ";
    std::string cut = "a : b [Significance: 1] --- [Errors: 2] ---" + std::string(198 - prefix.size(), ' ') +
                      " [Warnings: 34]";
    ASSERT_EQ(cut.find("34"), 198u);
    LogSummary s = ParseSummaryLine(cut.c_str(), cut.size());
    EXPECT_EQ(s.errors, 2);
    EXPECT_EQ(s.warnings, 3) << "only the digit within the limit is read";
    std::string whole = cut;
    whole.erase(whole.find("---") + 3, 1); // one blank less: both digits within the limit
    EXPECT_EQ(ParseSummaryLine(whole.c_str(), whole.size()).warnings, 34);
}

TEST(LogSummary, CountsShowEmptyForZeroAndSignedOtherwise)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, ""}, {1, "1"}, {-1, "-1"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases)
    {
        char text[12] = "x";
        FormatSummaryCount(c.first, text, sizeof(text));
        EXPECT_STREQ(text, c.second);
    }
}

struct FileCase
{
    std::string bytes;
    bool endOfFile;
    bool found;
    std::string line;
    bool complete;
};

TEST(LogSummary, FindsTheSecondLineAsATextModeReadSeesIt)
{
    const FileCase cases[] = {
        {"", true, false, "", true},
        {"only one line", true, false, "", true},
        {"only one line\n", true, false, "", true},
        {"head\nsummary", true, true, "summary", true},
        {"head\r\nsummary\r\nbody", true, true, "summary", true},
        {"head\nsum\rmary\n", true, true, "sum\rmary", true},
        {"head\x1Asecond\nsummary", false, false, "", true}, // Ctrl+Z ends the file
        {"head\nsum\x1Amary", false, true, "sum", true},
        {"a first line that goes on", false, false, "", false},
        {"head\nsumm", false, true, "summ", false},
        {"head\n" + std::string(250, 'x'), false, true, std::string(199, 'x'), true},
    };
    for (const FileCase& c : cases)
    {
        const char* line = nullptr;
        size_t length = 0;
        bool complete = false;
        bool found = FindSummaryLine(c.bytes.data(), c.bytes.size(), c.endOfFile, &line, &length, &complete);
        EXPECT_EQ(found, c.found) << c.bytes;
        EXPECT_EQ(complete, c.complete) << c.bytes;
        if (found)
        {
            EXPECT_EQ(std::string(line, length), c.line) << c.bytes;
        }
    }
}
} // namespace
