// A search whose thread is blocked in a read, as on a share that has died: Stop,
// Escape, the close box, the end of the dialog and the end of the main window all
// answer at once, the summary counts the rows the list holds, the dialog searches
// again, and the blocked thread ends by itself later without touching what is gone.
//
// A named pipe that answers with a few lines and then nothing stands in for the dead
// share (Wine serves no share that stalls). Wine cannot list the pipes, so the search
// reaches it as a typed single .log file that is opened by its name.
#include "tests/findinfiles/FindInFilesFixture.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/FrameFixture.h"
#include "common/FaultInjection.h"
#include <atomic>
#include <thread>

using namespace testing_support;
using namespace findinfiles_tests;

namespace
{
// Stop and close must answer well within this, whatever the blocked thread does.
const double kAnswerMs = 2000;
// The pipe gives up on its own after this, so that a program that waits for its
// reader forever fails the test instead of hanging it.
const DWORD kWatchdogMs = 20000;

// The server end of a pipe that writes firstLines to its reader and then nothing,
// until Release.
class StallingPipe
{
  public:
    explicit StallingPipe(const std::string& firstLines)
    {
        static int count = 0;
        m_path = "\\\\.\\pipe\\quillet-stall-" + std::to_string(::GetCurrentProcessId()) + "-" +
                 std::to_string(++count) + ".log";
        m_pipe = ::CreateNamedPipeA(m_path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536,
                                    65536, 0, nullptr);
        m_release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_finish = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_server = std::thread(
            [this, firstLines]
            {
                if (!::ConnectNamedPipe(m_pipe, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED)
                    return;
                Write(firstLines);
                m_connected = true;
                // Released: the share answers again with the rest of the file, and the
                // reader may close its end when it likes.
                if (::WaitForSingleObject(m_release, kWatchdogMs) == WAIT_OBJECT_0)
                {
                    Write(m_moreLines);
                    ::WaitForSingleObject(m_finish, INFINITE);
                }
                ::DisconnectNamedPipe(m_pipe);
            });
    }
    ~StallingPipe()
    {
        ::SetEvent(m_release);
        ::SetEvent(m_finish);
        if (!m_connected)
        {
            // Nobody came: a reader of its own ends the wait for one.
            HANDLE reader =
                ::CreateFileA(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (reader != INVALID_HANDLE_VALUE)
                ::CloseHandle(reader);
        }
        m_server.join();
        ::CloseHandle(m_pipe);
        ::CloseHandle(m_release);
        ::CloseHandle(m_finish);
    }
    StallingPipe(const StallingPipe&) = delete;
    StallingPipe& operator=(const StallingPipe&) = delete;

    bool Valid() const { return m_pipe != INVALID_HANDLE_VALUE; }
    const std::string& Path() const { return m_path; }
    // The reader's calls return again: moreLines, then the end of the data.
    void Release(const std::string& moreLines)
    {
        m_moreLines = moreLines;
        ::SetEvent(m_release);
    }
    // The reader has closed its end: the thread that read has let the pipe go.
    bool ReaderClosed() const
    {
        DWORD available = 0;
        return m_connected && !::PeekNamedPipe(m_pipe, nullptr, 0, nullptr, &available, nullptr) &&
               ::GetLastError() == ERROR_BROKEN_PIPE;
    }
    bool WaitReaderClosed(DWORD timeoutMs) const
    {
        return PumpUntil([this] { return ReaderClosed(); }, timeoutMs);
    }

  private:
    void Write(const std::string& text)
    {
        DWORD written = 0;
        if (!text.empty())
            ::WriteFile(m_pipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

    std::string m_path;
    HANDLE m_pipe = INVALID_HANDLE_VALUE;
    HANDLE m_release = nullptr;
    HANDLE m_finish = nullptr;
    std::string m_moreLines;
    std::atomic<bool> m_connected{false};
    std::thread m_server;
};

// Wine cancels a blocked pipe read; a real redirector may not cancel every call
// (opening a file on a share that has died, say), and Wine has no call that stays
// blocked through a cancel. For that case the seam makes the cancel fail as the
// system does when it finds nothing it can cancel, and the thread stays blocked.
class CancelRefused
{
  public:
    explicit CancelRefused(bool refused)
    {
        if (refused)
            FaultInjection::FailCall(1, ERROR_NOT_FOUND, 0);
    }
    ~CancelRefused() { FaultInjection::Disarm(); }
};

enum class Action
{
    StopButton,
    Escape,
    CloseBox,
    DestroyDialog
};

const char* Name(Action action)
{
    switch (action)
    {
    case Action::StopButton:
        return "Stop";
    case Action::Escape:
        return "Escape";
    case Action::CloseBox:
        return "close box";
    case Action::DestroyDialog:
        return "the dialog destroyed";
    }
    return "";
}

class BlockedSearchTest : public FindInFilesTest
{
  protected:
    // Starts a search of the pipe and waits until its first lines are listed, while
    // the search waits for more.
    bool StartBlockedSearch(const StallingPipe& pipe)
    {
        Type(IDC_FIND_TEXT, "needle");
        LookIn(pipe.Path());
        Click(IDC_FIND_START);
        return PumpEachUntil([this] { return RowCount() == 2 && !Text(IDC_FIND_CURRENTFILE).empty(); },
                             30000) &&
               m_dialog->IsSearching() && !Text(IDC_FIND_CURRENTFILE).empty();
    }
};

TEST_F(BlockedSearchTest, StopAndCloseAnswerAtOnceAndTheThreadEndsByItself)
{
    WriteTextFile(m_folder.File("real.log"), "a needle\nhay\nneedle again\n");
    for (bool refused : {false, true})
    {
        for (Action action : {Action::StopButton, Action::Escape, Action::CloseBox, Action::DestroyDialog})
        {
            SCOPED_TRACE(std::string(Name(action)) + (refused ? ", the cancel refused" : ""));
            if (!m_dialog)
            {
                m_dialog = std::make_unique<FastFindDlg>(m_host);
                m_dialog->Show();
            }
            StallingPipe pipe("needle one\nneedle two\n");
            ASSERT_TRUE(pipe.Valid());
            ASSERT_TRUE(StartBlockedSearch(pipe));

            double took = 0;
            {
                CancelRefused cancel(refused);
                const double before = NowMs();
                switch (action)
                {
                case Action::StopButton:
                    Click(IDC_FIND_START);
                    break;
                case Action::Escape:
                    PressKey(::GetFocus(), VK_ESCAPE);
                    break;
                case Action::CloseBox:
                    ::SendMessageA(*m_dialog, WM_CLOSE, 0, 0);
                    break;
                case Action::DestroyDialog:
                    m_dialog.reset();
                    break;
                }
                took = NowMs() - before;
            }
            EXPECT_LT(took, kAnswerMs) << "never waits for the blocked thread";

            const std::string name = pipe.Path().substr(pipe.Path().rfind('\\') + 1);
            if (m_dialog)
            {
                EXPECT_TRUE(PumpUntil([this] { return !m_dialog->IsSearching(); }, 5000));
                EXPECT_EQ(m_dialog->IsWindowVisible(), action != Action::CloseBox);
                m_dialog->Show();
                EXPECT_EQ(Rows(), (std::vector<std::string>{name + "|1|needle one", name + "|2|needle two"}));
                EXPECT_EQ(Text(IDC_FIND_COUNT), "2 on 2 lines (Searched: 1 files).")
                    << "counts the rows listed";
                EXPECT_EQ(Text(IDC_FIND_START), "Start");
            }

            if (!refused)
            {
                EXPECT_TRUE(pipe.WaitReaderClosed(5000)) << "the thread is cancelled out of its read";
            }
            else
            {
                EXPECT_FALSE(pipe.ReaderClosed()) << "the thread is still blocked";
                // The dialog searches again while the old thread waits.
                if (m_dialog)
                {
                    EXPECT_EQ(Search("needle", m_folder.Path()), "2 on 2 lines (Searched: 1 files).");
                }
            }
            const std::vector<std::string> shown = m_dialog ? Rows() : std::vector<std::string>();
            const std::string summary = m_dialog ? Text(IDC_FIND_COUNT) : std::string();
            pipe.Release("needle three\n");
            EXPECT_TRUE(pipe.WaitReaderClosed(10000)) << "the search's thread ends by itself";
            if (m_dialog)
            {
                // What the released thread read after the stop is never shown.
                PumpPending();
                EXPECT_EQ(Rows(), shown);
                EXPECT_EQ(Text(IDC_FIND_COUNT), summary);
            }
        }
    }
}
} // namespace

// The main window goes while a search is blocked: it goes at once, and the thread
// that is still blocked ends later without touching the windows or the dialog.
namespace document_tests
{
TEST_F(DocumentTest, TheMainWindowClosesWhileASearchIsBlocked)
{
    OpenFrame();
    StallingPipe pipe("needle one\n");
    ASSERT_TRUE(pipe.Valid());
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_EDIT_FINDINFILES, 0), 0);
    HWND dialog = FindDialog("Find in Files");
    ASSERT_NE(dialog, nullptr);
    ::SetWindowTextA(::GetDlgItem(dialog, IDC_FIND_LOOKIN), pipe.Path().c_str());
    ::SetWindowTextA(::GetDlgItem(dialog, IDC_FIND_TEXT), "needle");
    HWND start = ::GetDlgItem(dialog, IDC_FIND_START);
    ::SendMessageA(start, BM_CLICK, 0, 0);
    HWND list = ::GetDlgItem(dialog, IDC_FIND_RESULTS);
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 1; }, 30000));
    ASSERT_EQ(WindowText(start), "Stop");

    double took = 0;
    {
        CancelRefused cancel(true);
        const double before = NowMs();
        CloseFrame(m_frame);
        took = NowMs() - before;
    }
    EXPECT_LT(took, kAnswerMs);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_FALSE(pipe.ReaderClosed()) << "the thread is still blocked";
    pipe.Release("needle two\nneedle three\n");
    EXPECT_TRUE(pipe.WaitReaderClosed(10000)) << "the search's thread ends by itself";
}
} // namespace document_tests
