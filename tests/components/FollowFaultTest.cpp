// The editor control's live document (brainchild's TextDocument, built into this
// test program so that its file calls go through this program's seam) driven the
// way the control's timer drives it, on real files that the test grows, cuts and
// regrows, rotates and deletes. With the Nth file call failing, for N = 1, 2, ...,
// no line is ever lost or garbled once the file can be read again, the deleted
// file is always let go, and a copy that failed is reported, never taken for one
// that was made.
#include "brainchild/TextDocument.h"
#include "tests/support/FaultLoop.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// TMP and TEMP of this process name another folder while it lives.
class ScopedTemporaryFolder
{
  public:
    explicit ScopedTemporaryFolder(const std::string& folder)
    {
        for (int i = 0; i < 2; ++i)
        {
            char value[MAX_PATH] = {};
            const DWORD length = ::GetEnvironmentVariableA(kNames[i], value, sizeof(value));
            m_had[i] = length > 0 && length < sizeof(value);
            m_old[i] = value;
            ::SetEnvironmentVariableA(kNames[i], folder.c_str());
        }
    }
    ~ScopedTemporaryFolder()
    {
        for (int i = 0; i < 2; ++i)
            ::SetEnvironmentVariableA(kNames[i], m_had[i] ? m_old[i].c_str() : nullptr);
    }
    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

  private:
    static constexpr const char* kNames[2] = {"TMP", "TEMP"};
    bool m_had[2] = {};
    std::string m_old[2];
};

bool AppendBytes(const std::string& path, const std::string& text)
{
    HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok != FALSE && written == text.size();
}

// Cuts the file to nothing and writes text into it through one handle, as a
// logger that starts its file over does: the same file, other bytes.
bool Rewrite(const std::string& path, const std::string& text)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok != FALSE && written == text.size();
}

std::string Lines(const char* word, int first, int count)
{
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += word + std::to_string(i) + "\r\n";
    return text;
}

// The lines of a file's content as the control shows them.
std::vector<std::string> ShownLines(const std::string& content)
{
    std::vector<std::string> lines(1);
    for (char c : content)
    {
        if (c == '\n')
        {
            if (!lines.back().empty() && lines.back().back() == '\r')
                lines.back().pop_back();
            lines.emplace_back();
        }
        else
            lines.back() += c;
    }
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

// What the control's timer does with a document: looks at the file, opens it anew
// when told it was replaced (keeping the old text while the new one cannot be
// opened), and notes how a deleted file's text was kept.
class Follower
{
  public:
    explicit Follower(std::string path) : m_path(std::move(path)) { Reopen(); }

    TextDocument& Document() { return *m_document; }
    TextDocument::Keeping Kept() const { return m_kept; }

    // Looks until the document has settled: indexed to the end, a few quiet looks
    // in a row, and (deleted) the text kept. False at the deadline.
    bool Settle(bool deleted)
    {
        int quiet = 0;
        const double deadline = NowMs() + 30000;
        while (NowMs() < deadline)
        {
            switch (m_document->Poll())
            {
            case TextDocument::FileChange::Replaced:
                Reopen();
                quiet = 0;
                break;
            case TextDocument::FileChange::Grew:
                quiet = 0;
                break;
            case TextDocument::FileChange::Kept:
                m_kept = m_document->HowKept();
                quiet = 0;
                break;
            case TextDocument::FileChange::Gone:
            case TextDocument::FileChange::None:
                ++quiet;
                break;
            }
            const bool indexed =
                !m_document->Indexing() && m_document->IndexedBytes() >= m_document->TextBytes();
            if (quiet >= 3 && indexed && (!deleted || m_kept != TextDocument::Keeping::None))
                return true;
            ::Sleep(1);
        }
        return false;
    }

    // The text's lines; a read that fails for a moment is read again.
    std::vector<std::string> Text()
    {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            lines.clear();
            bool whole = true;
            for (uint64_t line = 0; line < m_document->LineCount(); ++line)
            {
                std::string text(static_cast<size_t>(m_document->LineLength(line)), '\0');
                whole = whole && m_document->ReadLine(line, 0, text.size(), &text[0]) == text.size();
                lines.push_back(text);
            }
            if (whole)
                break;
        }
        return lines;
    }

  private:
    void Reopen()
    {
        std::unique_ptr<TextDocument> document(new TextDocument());
        if (document->Open(m_path.c_str(), 8))
        {
            m_document = std::move(document);
            m_kept = TextDocument::Keeping::None;
        }
        else if (m_document == nullptr)
            m_document.reset(new TextDocument()); // opened at the next look that finds it replaced
    }

    std::string m_path;
    std::unique_ptr<TextDocument> m_document;
    TextDocument::Keeping m_kept = TextDocument::Keeping::None;
};

class FollowFaultTest : public ::testing::Test
{
  protected:
    FollowFaultTest() { ::CreateDirectoryA(m_temporary.c_str(), nullptr); }

    // The bcl*.tmp files in the temporary folder: copies of deleted files.
    int CopiesLeft() const
    {
        WIN32_FIND_DATAA found = {};
        HANDLE search = ::FindFirstFileA((m_temporary + "\\bcl*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        int count = 0;
        do
            ++count;
        while (::FindNextFileA(search, &found));
        ::FindClose(search);
        return count;
    }

    ScopedTempDir m_folder{"bcf"};
    std::string m_temporary = m_folder.File("temporary");
    ScopedTemporaryFolder m_temporaryFolder{m_temporary};
};

// Grown, cut and regrown past its old length, rotated, deleted: after each, once
// the file can be read again, the text is the file's (for the deleted one, its
// last content), and the deleted file is let go.
TEST_F(FollowFaultTest, NoLineLostOrGarbledWhateverFileCallFails)
{
    const std::string path = m_folder.File("live.log");
    const std::string moved = m_folder.File("live.log.deleted");
    const std::string rotated = m_folder.File("live.log.1");
    std::unique_ptr<Follower> follower;
    std::vector<std::string> expected;
    auto expectText = [&](const char* step) { EXPECT_EQ(follower->Text(), expected) << step; };

    for (DWORD error : {static_cast<DWORD>(ERROR_ACCESS_DENIED), static_cast<DWORD>(ERROR_UNEXP_NET_ERR)})
    {
        const long runs = ForEachInjectedFault(
            error, 1,
            [&](long)
            {
                follower.reset();
                ::DeleteFileA(path.c_str());
                ::DeleteFileA(rotated.c_str());
                ::DeleteFileA(moved.c_str());
                ASSERT_TRUE(WriteTextFile(path, Lines("line ", 1, 50)));
                follower.reset(new Follower(path));
                follower->Document().WaitForIndex();
            },
            [&](long n)
            {
                SCOPED_TRACE("call " + std::to_string(n) + " failing with " + std::to_string(error));
                ASSERT_TRUE(AppendBytes(path, Lines("line ", 51, 30)));
                follower->Settle(false);
                expected = ShownLines(ReadTextFile(path));
                expectText("grown");

                ASSERT_TRUE(Rewrite(path, Lines("rewritten line ", 1, 90)));
                follower->Settle(false);
                expected = ShownLines(ReadTextFile(path));
                expectText("cut and regrown");

                ASSERT_TRUE(::MoveFileA(path.c_str(), rotated.c_str()));
                ASSERT_TRUE(WriteTextFile(path, Lines("rotated line ", 1, 20)));
                follower->Settle(false);
                expected = ShownLines(ReadTextFile(path));
                expectText("rotated");

                // Moved away first: Wine keeps the name of a file deleted while open.
                ASSERT_TRUE(::MoveFileA(path.c_str(), moved.c_str()));
                ASSERT_TRUE(::DeleteFileA(moved.c_str()));
                follower->Settle(true);
            },
            [&](long n)
            {
                SCOPED_TRACE("call " + std::to_string(n) + " failing with " + std::to_string(error));
                ASSERT_TRUE(follower->Settle(true)) << "the deleted file's text is kept";
                EXPECT_EQ(follower->Text(), expected) << "deleted";
                EXPECT_TRUE(PumpUntil([&] { return !FileExists(moved); })) << "the deleted file is let go";
                const TextDocument::Keeping kept = follower->Kept();
                EXPECT_TRUE(kept == TextDocument::Keeping::Copied || kept == TextDocument::Keeping::InMemory);
                if (kept == TextDocument::Keeping::InMemory)
                {
                    EXPECT_EQ(FaultInjection::Failed(), 1) << "no copy although nothing failed";
                }
                follower.reset();
                EXPECT_EQ(CopiesLeft(), 0) << "a copy outlived its document";
            });
        EXPECT_GT(runs, 20) << "the operation made too few file calls to tell";
        EXPECT_LT(runs, 2000) << "the operation never ran out of calls to fail";
    }
}

// A deleted file too large to hold in memory, with no room for a copy: the last
// lines are kept from a line's start on, and the document says how many went.
TEST_F(FollowFaultTest, OnlyTheEndIsKeptWhenNeitherCopyNorMemoryHoldsIt)
{
    // A temporary folder that does not exist cannot take a copy.
    ScopedTemporaryFolder nowhere(m_folder.File("no such folder"));
    const std::string path = m_folder.File("large.log");
    const std::string moved = m_folder.File("large.log.deleted");
    ASSERT_TRUE(WriteTextFile(path, Lines("line ", 1, 1000)));
    Follower follower(path);
    follower.Document().WaitForIndex();
    // "line 991\r\n" .. "line 999\r\n" and "line 1000\r\n": 101 bytes; a limit of
    // 105 begins in the middle of "line 990".
    follower.Document().SetMemoryLimit(105);
    ASSERT_TRUE(::MoveFileA(path.c_str(), moved.c_str()));
    ASSERT_TRUE(::DeleteFileA(moved.c_str()));
    ASSERT_TRUE(follower.Settle(true));
    EXPECT_EQ(follower.Kept(), TextDocument::Keeping::EndInMemory);
    EXPECT_EQ(follower.Document().DroppedLines(), 990u);
    EXPECT_EQ(follower.Text(), ShownLines(Lines("line ", 991, 10)));
    EXPECT_TRUE(PumpUntil([&] { return !FileExists(moved); })) << "the deleted file is let go";
}

// Keeping a deleted file's text stops at once when the document closes, and when
// a file under the name again makes it useless; no copy is left behind.
TEST_F(FollowFaultTest, KeepingStopsWhenTheDocumentClosesOrTheNameHasANewFile)
{
    const std::string path = m_folder.File("big.log");
    std::string piece;
    while (piece.size() < 4 * 1024 * 1024)
        piece += Lines("a rather long line of a big log, to be copied when deleted, number ", 1, 1000);
    ASSERT_TRUE(WriteTextFile(path, ""));
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(AppendBytes(path, piece));
    for (bool closeDocument : {true, false})
    {
        SCOPED_TRACE(closeDocument ? "document closed" : "file created anew");
        const std::string moved = path + ".deleted";
        std::unique_ptr<Follower> follower(new Follower(path));
        ASSERT_TRUE(::MoveFileA(path.c_str(), moved.c_str()));
        ASSERT_TRUE(::DeleteFileA(moved.c_str()));
        ASSERT_EQ(follower->Document().Poll(), TextDocument::FileChange::Gone);
        const double start = NowMs();
        if (closeDocument)
            follower.reset();
        else
        {
            ASSERT_TRUE(WriteTextFile(path, Lines("new ", 1, 3)));
            ASSERT_EQ(follower->Document().Poll(), TextDocument::FileChange::Replaced);
            follower.reset(new Follower(path)); // the old document goes, as in the control
            EXPECT_EQ(follower->Text(), ShownLines(Lines("new ", 1, 3)));
        }
        EXPECT_LT(NowMs() - start, 2000.0) << "the copy was not stopped";
        EXPECT_EQ(CopiesLeft(), 0);
        EXPECT_TRUE(PumpUntil([&] { return !FileExists(moved); })) << "the deleted file is let go";
        if (!closeDocument)
            break;
        follower.reset();
        ::MoveFileA(moved.c_str(), path.c_str());
        ASSERT_TRUE(WriteTextFile(path, ""));
        for (int i = 0; i < 32; ++i)
            ASSERT_TRUE(AppendBytes(path, piece));
    }
}
} // namespace
