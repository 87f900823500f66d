// A log's summary read from the file: the second line wherever the blocks of the read
// fall, nothing for a first line that runs on past its limit, and a log that its
// writer holds open.
#include "monitor/LogSummaryFile.h"
#include "tests/monitor/MonitorFixture.h"

using namespace testing_support;

namespace
{
struct SummaryFileCase
{
    const char* what;
    size_t firstLineLength; // characters before the first line break
    bool stop;
    LogSummary expected;
};

class LogSummaryFileTest : public ::testing::Test
{
  protected:
    ScopedTempDir m_dir{"qs"};
};

TEST_F(LogSummaryFileTest, TheSecondLineWhereverTheFirstEnds)
{
    const std::string second =
        "NetInst : Setup [Significance: 3] --- [Errors: 12] --- [Warnings: -4]\r\nbody\r\n";
    const SummaryFileCase cases[] = {
        {"a short first line", 40, false, {3, 12, -4}},
        {"a first line filling the first block but its line feed", 4094, false, {3, 12, -4}},
        {"the second line starting the second block", 4095, false, {3, 12, -4}},
        {"a first line of several blocks", 10000, false, {3, 12, -4}},
        {"a first line just within the limit", 1024 * 1024 - 200, false, {3, 12, -4}},
        {"a first line past the limit", 1024 * 1024 + 10, false, {}},
        {"a long first line when the list stops", 10000, true, {}},
        {"a short first line when the list stops", 40, true, {3, 12, -4}},
    };
    for (const SummaryFileCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string path = m_dir.File("case.log");
        ASSERT_TRUE(WriteTextFile(path, std::string(c.firstLineLength, 'x') + "\n" + second));
        std::atomic<bool> stop{c.stop};
        LogSummary summary = ReadLogSummaryFile(path.c_str(), stop);
        EXPECT_EQ(summary.significance, c.expected.significance);
        EXPECT_EQ(summary.errors, c.expected.errors);
        EXPECT_EQ(summary.warnings, c.expected.warnings);
    }
}

TEST_F(LogSummaryFileTest, ALogHeldOpenByItsWriterAndAMissingOne)
{
    std::string path = m_dir.File("open.log");
    ASSERT_TRUE(WriteTextFile(path, LogText(2, 5, 7)));
    // The writer lets others read and write, as VidEdevedu does, but not delete.
    HANDLE writer = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    std::atomic<bool> stop{false};
    LogSummary summary = ReadLogSummaryFile(path.c_str(), stop);
    ::CloseHandle(writer);
    EXPECT_EQ(summary.errors, 5);
    EXPECT_EQ(summary.warnings, 7);

    summary = ReadLogSummaryFile(m_dir.File("missing.log").c_str(), stop);
    EXPECT_EQ(summary.significance, 0);
    EXPECT_EQ(summary.errors, 0);
    EXPECT_EQ(summary.warnings, 0);
}
} // namespace
