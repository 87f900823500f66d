// The search of a folder on two threads: whatever the two threads meet (a large
// file beside many small ones, rows kept aside or waiting for their turn, a stop
// at any moment), the rows are those of one thread reading the files in the order
// the file system lists them, and a stopped search keeps a prefix of them.
#include "findinfiles/FolderSearch.h"
#include "cls/ClsBoyerMoore.h"
#include "cls/ClsFindFile.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <atomic>
#include <random>

using namespace testing_support;

namespace
{
struct Found
{
    std::vector<std::string> rows; // "file|line|text", one per occurrence
    uint64_t lines = 0;
    uint64_t files = 0;
};

// One thread, file by file in listing order, through the line searcher alone.
class ReferenceSearch : private OccurrenceSink
{
  public:
    Found Run(const TextMatcher& matcher, const std::string& folder)
    {
        LineSearcher lines(matcher, *this);
        ClsFindFile find;
        if (!find.FindFile((folder + "\\*.log*").c_str()))
            return m_found;
        do
        {
            if (find.IsDots() || find.IsDirectory())
                continue;
            m_name = find.GetFileName();
            const std::string content = ReadTextFile(folder + "\\" + m_name);
            ++m_found.files;
            lines.BeginFile();
            size_t at = 0;
            while (at < content.size())
            {
                size_t capacity = 0;
                char* room = lines.ReadBuffer(&capacity);
                const size_t count = std::min(capacity, content.size() - at);
                std::copy(content.data() + at, content.data() + at + count, room);
                lines.Consume(count);
                at += count;
            }
            lines.EndFile();
        } while (find.FindNextFile());
        m_found.lines = lines.LinesWithOccurrences();
        return m_found;
    }

  private:
    bool OnOccurrences(uint64_t line, const char* text, size_t length, uint64_t count) override
    {
        for (uint64_t i = 0; i < count; ++i)
            m_found.rows.push_back(m_name + "|" + std::to_string(line) + "|" + std::string(text, length));
        return true;
    }

    Found m_found;
    std::string m_name;
};

class Owner : public FolderSearchOwner
{
  public:
    explicit Owner(FindResults& results, ClsCriticalSection& lock, uint64_t stopAtRows = UINT64_MAX)
        : m_results(results), m_lock(lock), m_stopAtRows(stopAtRows)
    {
    }
    bool ShouldStop() override { return m_stopped; }
    void OnFileStarted(const char*) override { ++filesStarted; }
    void OnRowsAdded() override
    {
        ClsLock lock(m_lock);
        if (m_results.RowCount() >= m_stopAtRows)
            m_stopped = true;
    }

    std::atomic<int> filesStarted{0};

  private:
    FindResults& m_results;
    ClsCriticalSection& m_lock;
    uint64_t m_stopAtRows;
    std::atomic<bool> m_stopped{false};
};

std::vector<std::string> RowsOf(const FindResults& results)
{
    std::vector<std::string> rows;
    FindResults::Row row;
    for (uint64_t i = 0; results.GetRow(i, &row); ++i)
        rows.push_back(std::string(row.file) + "|" + std::to_string(row.line) + "|" +
                       std::string(row.text, row.length));
    return rows;
}

// A large file first (it holds one thread while the other runs through the small
// ones), then small files with and without hits, an empty one and a folder that
// matches the pattern.
void WriteFolder(const ScopedTempDir& folder)
{
    std::mt19937 random(7);
    std::string large;
    for (int line = 0; large.size() < 6 * 1024 * 1024; ++line)
        large += (random() % 500 == 0 ? "ERROR needle at line " : "INFO nothing here ") +
                 std::to_string(line) + "\r\n";
    ASSERT_TRUE(WriteTextFile(folder.File("a-large.log"), large));
    for (int file = 0; file < 60; ++file)
    {
        std::string text;
        for (int line = 0; line < 50; ++line)
            text += (file % 3 != 0 && random() % 4 == 0 ? "needle needle in " : "hay in ") +
                    std::to_string(file) + "\n";
        char name[32];
        std::snprintf(name, sizeof(name), "b%02d.log", file);
        ASSERT_TRUE(WriteTextFile(folder.File(name), text));
    }
    ASSERT_TRUE(WriteTextFile(folder.File("c-empty.log"), ""));
    ASSERT_TRUE(::CreateDirectoryA(folder.File("d-folder.log").c_str(), nullptr));
    ASSERT_TRUE(WriteTextFile(folder.File("e-last.log.1"), "the last needle\n"));
}
} // namespace

TEST(FolderSearchTest, RowsComeInListingOrderWhateverTheThreadsMeet)
{
    ScopedTempDir folder("fs");
    WriteFolder(folder);
    ClsBoyerMoore matcher;
    matcher.SetText("needle");
    matcher.SetCase(true);
    const Found expected = ReferenceSearch().Run(matcher.Matcher(), folder.Path());
    ASSERT_GT(expected.rows.size(), 1000u);
    ASSERT_EQ(expected.files, 63u);

    // No room aside (every thread waits for its turn at its first row), a little, and plenty.
    for (size_t asideLimit : {size_t(0), size_t(4096), FolderSearch::kAsideLimit})
    {
        for (int run = 0; run < 5; ++run)
        {
            SCOPED_TRACE("aside limit " + std::to_string(asideLimit) + ", run " + std::to_string(run));
            FindResults results;
            ClsCriticalSection lock;
            Owner owner(results, lock);
            FolderSearch search(matcher.Matcher(), lock, results, owner, asideLimit);
            search.Run((folder.Path() + "\\*.log*").c_str());
            EXPECT_EQ(RowsOf(results), expected.rows);
            EXPECT_EQ(search.LinesWithOccurrences(), expected.lines);
            EXPECT_EQ(search.FilesSearched(), expected.files);
            EXPECT_EQ(owner.filesStarted, 63);
            EXPECT_FALSE(search.LimitReached());
        }
    }
}

TEST(FolderSearchTest, AStoppedSearchKeepsAPrefixOfTheRows)
{
    ScopedTempDir folder("fs");
    WriteFolder(folder);
    ClsBoyerMoore matcher;
    matcher.SetText("NEEDLE");
    matcher.SetCase(false);
    const Found expected = ReferenceSearch().Run(matcher.Matcher(), folder.Path());
    for (uint64_t stopAt : {uint64_t(1), uint64_t(40), uint64_t(700), uint64_t(expected.rows.size() - 1)})
    {
        SCOPED_TRACE("stopped at " + std::to_string(stopAt) + " rows");
        FindResults results;
        ClsCriticalSection lock;
        Owner owner(results, lock, stopAt);
        FolderSearch search(matcher.Matcher(), lock, results, owner);
        search.Run((folder.Path() + "\\*.log*").c_str());
        const std::vector<std::string> rows = RowsOf(results);
        ASSERT_GE(rows.size(), stopAt);
        // Near the end, finished files may be handed over all at once before the stop.
        if (stopAt < 100)
        {
            EXPECT_LT(rows.size(), expected.rows.size() / 2);
        }
        EXPECT_TRUE(std::equal(rows.begin(), rows.end(), expected.rows.begin()));
    }
}

TEST(FolderSearchTest, NothingListedNothingSearched)
{
    ScopedTempDir folder("fs");
    ClsBoyerMoore matcher;
    matcher.SetText("x");
    FindResults results;
    ClsCriticalSection lock;
    Owner owner(results, lock);
    for (const std::string& pattern : {folder.File("*.log*"), folder.File("missing\\*.log*")})
    {
        FolderSearch search(matcher.Matcher(), lock, results, owner);
        search.Run(pattern.c_str());
        EXPECT_EQ(search.FilesSearched(), 0u);
        EXPECT_EQ(results.RowCount(), 0u);
    }
}
