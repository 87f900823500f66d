// What a search cannot read. Every file call of the folder search (listing, opening,
// reading, on either of its two threads) is made to fail in turn: the rows of the
// files that could be read are all listed in the order of the listing, a file that
// failed keeps the rows of the lines read before, the summary counts the rows listed,
// the search ends, and a summary with rows missing says what could not be read. A
// place to look in that makes too long a path is refused with a message.
#include "tests/findinfiles/FindInFilesFixture.h"
#include "tests/support/FaultLoop.h"
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace testing_support;
using namespace findinfiles_tests;

namespace
{
// Answers every message box of this process (any dialog but Find in Files) while it
// lives, as a user presses OK, and notes its title, text and owner.
class BoxAnswerer
{
  public:
    struct Box
    {
        std::string title;
        std::string text;
        HWND owner;
    };
    BoxAnswerer()
        : m_thread(
              [this]
              {
                  while (!m_stop)
                  {
                      for (HWND box : TopLevelWindows(0, "#32770"))
                      {
                          // Read without a message: the dialog's thread may be busy elsewhere.
                          wchar_t title[64] = {};
                          ::InternalGetWindowText(box, title, 64);
                          HWND ok = ::GetDlgItem(box, IDOK);
                          if (std::wstring(title) == L"Find in Files" || !::IsWindowVisible(box) ||
                              ok == nullptr)
                              continue;
                          // A box is modal: its thread answers while it is up.
                          {
                              std::lock_guard<std::mutex> lock(m_mutex);
                              m_boxes.push_back(
                                  {WindowText(box), DialogStaticText(box), ::GetWindow(box, GW_OWNER)});
                          }
                          ::SendMessageA(ok, BM_CLICK, 0, 0);
                      }
                      ::Sleep(20);
                  }
              })
    {
    }
    ~BoxAnswerer()
    {
        m_stop = true;
        m_thread.join();
    }
    std::vector<Box> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(m_boxes);
    }

  private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Box> m_boxes;
    std::thread m_thread;
};

// A path of the given length below C:, in folders of 39 characters.
std::string LongPath(size_t length, const std::string& end = "")
{
    std::string path = "C:";
    for (size_t i = 0; path.size() + end.size() < length; ++i)
        path += i % 40 == 0 ? '\\' : 'q';
    return path + end;
}

TEST_F(FindInFilesTest, APlaceThatMakesTooLongAPathIsRefused)
{
    WriteTextFile(m_folder.File("a.log"), "needle\nneedle\n");
    const std::string kept = Search("needle", m_folder.Path());
    ASSERT_EQ(kept, "2 on 2 lines (Searched: 1 files).");
    const std::string nothing = "0 on 0 lines (Searched: 0 files).";
    struct Case
    {
        std::string lookIn;
        std::string logFolder;
        std::string document;
        bool refused;
    } cases[] = {
        // A folder gets "\*.log*": 253 + 7 characters are one too many.
        {LongPath(253), "", "", true},
        {LongPath(252), "", "", false},
        {LongPath(262, ".log"), "", "", true},
        {LongPath(259, ".log"), "", "", false},
        {"Log Folder", LongPath(253), "", true},
        {"Log Folder", LongPath(252), "", false},
        {"Current File", "", LongPath(300, ".log"), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lookIn + " / " + c.logFolder + " / " + c.document);
        m_host.logFolder = c.logFolder;
        m_host.document = c.document;
        BoxAnswerer boxes;
        Type(IDC_FIND_TEXT, "needle");
        LookIn(c.lookIn);
        Click(IDC_FIND_START);
        if (!c.refused)
        {
            ASSERT_TRUE(PumpUntil([this] { return !m_dialog->IsSearching(); }, 60000));
            EXPECT_EQ(Text(IDC_FIND_COUNT), nothing) << "nothing there, nothing to say";
            EXPECT_TRUE(boxes.Take().empty());
            EXPECT_EQ(Search("needle", m_folder.Path()), kept);
            continue;
        }
        const std::vector<BoxAnswerer::Box> seen = boxes.Take();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "Quillet");
        EXPECT_EQ(seen[0].text,
                  "The folder or file to look in is too long: a path may have at most 259 characters.");
        EXPECT_EQ(seen[0].owner, static_cast<HWND>(*m_dialog));
        EXPECT_FALSE(m_dialog->IsSearching()) << "no search, and no cut pattern searched";
        EXPECT_EQ(Text(IDC_FIND_START), "Start");
        EXPECT_EQ(Text(IDC_FIND_COUNT), kept) << "the last search's rows and summary stay";
        EXPECT_EQ(RowCount(), 2);
    }
}

// Rows as "file|line|text", split by file in the order of the listing.
struct FileRows
{
    std::string file;
    std::vector<std::string> rows;
};
std::vector<FileRows> ByFile(const std::vector<std::string>& rows)
{
    std::vector<FileRows> files;
    for (const std::string& row : rows)
    {
        const std::string file = row.substr(0, row.find('|'));
        if (files.empty() || files.back().file != file)
            files.push_back({file, {}});
        files.back().rows.push_back(row);
    }
    return files;
}

uint64_t NumberAt(const std::string& text, const std::string& before)
{
    const size_t at = before.empty() ? 0 : text.find(before);
    return at == std::string::npos ? UINT64_MAX : std::stoull(text.substr(at + before.size()));
}

TEST_F(FindInFilesTest, NothingThatCouldBeReadIsLostWhateverFileCallFails)
{
    WriteTextFile(m_folder.File("a.log"), "needle a1\nhay\nneedle a2\n");
    // Larger than a block read: a read that fails leaves the rows of the blocks before.
    std::string large;
    for (int line = 1; line <= 12000; ++line)
        large += (line % 500 == 0 ? "needle at " : "only hay at ") + std::to_string(line) +
                 " ...................................................\n";
    WriteTextFile(m_folder.File("b.log"), large);
    WriteTextFile(m_folder.File("c.log"), "hay only\n");
    WriteTextFile(m_folder.File("d.log"), "needle d needle\n");
    WriteTextFile(m_folder.File("e.log.1"), "the last needle\n");
    ::CreateDirectoryA(m_folder.File("sub.log").c_str(), nullptr);
    WriteTextFile(m_folder.File("sub.log\\f.log"), "needle in a folder below\n");

    ASSERT_EQ(Search("needle", m_folder.Path()), "29 on 28 lines (Searched: 5 files).");
    const std::vector<FileRows> reference = ByFile(Rows());
    ASSERT_EQ(reference.size(), 4u);

    for (long count : {1L, 0L})
    {
        SCOPED_TRACE(count == 1 ? "one call fails" : "every call fails from the Nth on");
        bool ended = false;
        bool partial = false;
        // The two threads' calls interleave differently from run to run: the single
        // failures are gone through again until one fell in the middle of the large file.
        for (int round = 0; round < 5 && (round == 0 || (count == 1 && !partial)); ++round)
        {
            const long runs = ForEachInjectedFault(
                ERROR_ACCESS_DENIED, count,
                [&](long)
                {
                    Type(IDC_FIND_TEXT, "needle");
                    LookIn(m_folder.Path());
                },
                [&](long)
                {
                    Click(IDC_FIND_START);
                    ended = PumpUntil([this] { return !m_dialog->IsSearching(); }, 60000);
                },
                [&](long n)
                {
                    SCOPED_TRACE("call " + std::to_string(n) + " fails");
                    ASSERT_TRUE(ended) << "the search ends";
                    const std::vector<std::string> rows = Rows();
                    const std::string summary = Text(IDC_FIND_COUNT);
                    SCOPED_TRACE(summary);
                    std::set<std::string> lines;
                    for (const std::string& row : rows)
                        lines.insert(row.substr(0, row.rfind('|')));
                    EXPECT_EQ(NumberAt(summary, ""), rows.size()) << "counts the rows listed";
                    EXPECT_EQ(NumberAt(summary, " on "), lines.size());

                    const bool told = summary.find(" Could not ") != std::string::npos;
                    EXPECT_TRUE(!told || FaultInjection::Failed() > 0)
                        << "a failure only where a call failed";
                    const bool listingTold =
                        summary.find(" Could not list the folder: ") != std::string::npos;
                    const std::vector<FileRows> found = ByFile(rows);
                    size_t at = 0;
                    bool cut = false; // the listing broke off before this file
                    for (const FileRows& expected : reference)
                    {
                        const bool there = at < found.size() && found[at].file == expected.file;
                        const std::vector<std::string> kept =
                            there ? found[at].rows : std::vector<std::string>();
                        at += there ? 1 : 0;
                        ASSERT_LE(kept.size(), expected.rows.size()) << expected.file;
                        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), expected.rows.begin()))
                            << expected.file << ": the rows read before the failure, in order";
                        if (kept.size() == expected.rows.size())
                        {
                            EXPECT_FALSE(cut) << expected.file << " found after the listing broke off";
                            continue;
                        }
                        partial = partial || !kept.empty();
                        const bool named = summary.find(" " + expected.file) != std::string::npos ||
                                           summary.find(" more.") != std::string::npos;
                        if (!named)
                        {
                            EXPECT_TRUE(kept.empty() && listingTold)
                                << expected.file << ": rows missing and the user not told";
                            cut = true;
                        }
                    }
                    EXPECT_EQ(at, found.size()) << "no row out of the listing's order";
                });
            EXPECT_GT(runs, 20);
        }
        if (count == 1)
        {
            EXPECT_TRUE(partial) << "a read failed in the middle of the large file";
        }
    }
    EXPECT_EQ(Search("needle", m_folder.Path()), "29 on 28 lines (Searched: 5 files).");
}
} // namespace
