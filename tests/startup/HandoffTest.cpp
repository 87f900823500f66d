#include "tests/startup/StartupFixture.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "cls/ClsRegKey.h"
#include "frame/BCFrameWnd.h"
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

using namespace testing_support;

namespace
{
// This test program as the running instance: its own frame, created in-process,
// receives the command lines of real starts of quillet.exe.
class HandoffTest : public QuilletProcessTest
{
  protected:
    void SetUp() override
    {
        QuilletProcessTest::SetUp();
        ASSERT_TRUE(m_frame.Create());
        m_frame.ShowWindow(SW_SHOWNORMAL);
    }
    void TearDown() override { m_frame.Destroy(); }

    // Starts quillet.exe with arguments and waits for it to end, noting whether it
    // ever showed a window of its own.
    DWORD HandOver(const std::string& arguments, bool* showedWindow = nullptr)
    {
        ChildProcess start;
        if (!Start(start, arguments))
            return STILL_ACTIVE;
        bool shown = false;
        PumpUntil(
            [&]
            {
                for (HWND window : TopLevelWindows(start.Id()))
                    shown = shown || ::IsWindowVisible(window);
                return !start.Running();
            },
            20000);
        if (showedWindow != nullptr)
            *showedWindow = shown;
        return start.ExitCode();
    }

    const std::string& LastReceived() const { return m_frame.GetReceivedCommandLines().back(); }

    BCFrameWnd m_frame;
    // The lines name files and folders that do not exist: their messages are answered.
    BoxAnswerer m_boxes{nullptr};
};

TEST_F(HandoffTest, ASecondStartHandsItsLineOverAndEndsWithoutAWindow)
{
    const std::string lines[] = {"C:\\Logs\\Setup.log", "\"C:\\My Logs\\a.log\" -filter abc", ""};
    for (const std::string& line : lines)
    {
        size_t before = m_frame.GetReceivedCommandLines().size();
        bool showedWindow = true;
        EXPECT_EQ(HandOver(line, &showedWindow), 0u) << line;
        EXPECT_FALSE(showedWindow) << line;
        ASSERT_EQ(m_frame.GetReceivedCommandLines().size(), before + 1) << line;
        EXPECT_EQ(LastReceived(), line);
    }
}

TEST_F(HandoffTest, WithoutASettingsKeyTheInstanceReceivesAnEmptyLine)
{
    DeleteUserKey(ScopedSettingsKey::Path());
    EXPECT_EQ(HandOver("C:\\Logs\\lost.log"), 0u);
    EXPECT_EQ(LastReceived(), "");
}

TEST_F(HandoffTest, AnOverlongLineIsReadThreeTimesThenTakenAsEmpty)
{
    // Across processes: a line longer than the receive buffer arrives empty.
    std::string overlong(10050, 'x');
    EXPECT_EQ(HandOver(overlong), 0u);
    EXPECT_EQ(LastReceived(), "");

    // The receiving side alone, timed: three reads 100 ms apart.
    ClsRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE), ERROR_SUCCESS);
    key.SetString(kLastCmdLineValue, overlong.c_str(), true);
    double start = NowMs();
    EXPECT_EQ(m_frame.SendMessage(WM_COMMANDLINE_HANDOFF, 0, static_cast<LPARAM>(overlong.size())), 1);
    double elapsed = NowMs() - start;
    EXPECT_EQ(LastReceived(), "");
    EXPECT_GE(elapsed, 280.0);
    EXPECT_LE(elapsed, 1000.0);

    // A line that fits but was overwritten by another start: the last text read is used.
    key.SetString(kLastCmdLineValue, "-filter abc", true);
    EXPECT_EQ(m_frame.SendMessage(WM_COMMANDLINE_HANDOFF, 0, 5), 1);
    EXPECT_EQ(LastReceived(), "-filter abc");

    // The expected length: one read, no waiting.
    start = NowMs();
    EXPECT_EQ(m_frame.SendMessage(WM_COMMANDLINE_HANDOFF, 0, 11), 1);
    EXPECT_LT(NowMs() - start, 90.0);
}

// The instance may answer a line with a message (here: the file does not exist); the
// start that handed it over must not wait for the user to close it.
TEST_F(QuilletProcessTest, AStartEndsWhileTheInstanceStillShowsAMessageAboutItsLine)
{
    BCFrameWnd frame;
    ASSERT_TRUE(frame.Create());
    frame.ShowWindow(SW_SHOWNORMAL);
    const size_t before = frame.GetReceivedCommandLines().size();
    ChildProcess start;
    ASSERT_TRUE(Start(start, "C:\\Logs\\not-there-handed-over.log"));
    // This thread runs the instance's message box; another one waits for the start to
    // end and only then answers the box as a user would.
    std::atomic<bool> ended{false};
    std::atomic<bool> done{false};
    std::vector<std::string> messages;
    std::thread watcher(
        [&]
        {
            ended = ::WaitForSingleObject(start.Handle(), 30000) == WAIT_OBJECT_0;
            BoxAnswerer boxes(nullptr);
            while (!done)
                ::Sleep(20);
            messages = boxes.Texts();
        });
    PumpUntil([&] { return ended && frame.GetReceivedCommandLines().size() > before; }, 60000);
    PumpFor(500); // the message, if any, has come and gone
    done = true;
    watcher.join();
    EXPECT_TRUE(ended) << "the start waited for the instance's message";
    EXPECT_EQ(start.ExitCode(), 0u);
    EXPECT_EQ(messages.size(), 1u) << "the instance answers the missing file with a message";
    frame.Destroy();
}

TEST_F(QuilletProcessTest, AStartWhoseFoundWindowAnswersZeroBecomesAnInstance)
{
    // Another program's window of the same class that does not know the message.
    class Foreign : public ClsWindow
    {
    };
    Foreign foreign;
    ASSERT_TRUE(foreign.Create(0, "ClsWindowClass", "Someone else", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               200, 100, nullptr, nullptr));
    ChildProcess quillet;
    // A line that acts without a message: the frame is shown only after its parse.
    ASSERT_TRUE(Start(quillet, "-filter abc"));
    HWND frame = WaitForFrame(quillet);
    ASSERT_NE(frame, nullptr) << "no frame; exit code " << quillet.ExitCode();
    EXPECT_EQ(WindowText(frame), "Quillet");
    EXPECT_EQ(Close(quillet, frame), 0u);
    foreign.Destroy();
}

TEST_F(QuilletProcessTest, SimultaneousStartsGiveOneInstanceThatReceivesEveryLine)
{
    const int kStarts = 8;
    std::vector<ChildProcess> starts(kStarts);
    std::vector<std::string> files;
    for (int i = 0; i < kStarts; ++i)
    {
        files.push_back(m_temp.File("start" + std::to_string(i) + ".log"));
        ASSERT_TRUE(WriteTextFile(files.back(), "first\n0 0 0\n"));
        ASSERT_TRUE(Start(starts[static_cast<size_t>(i)], files.back()));
    }
    auto running = [&] {
        return std::count_if(starts.begin(), starts.end(), [](const ChildProcess& p) { return p.Running(); });
    };
    // Every line arrived when the instance shows every file as a document.
    auto received = [&]
    {
        for (const ChildProcess& start : starts)
        {
            HWND frame = start.Running() ? start.VisibleWindow("ClsWindowClass") : nullptr;
            if (frame == nullptr)
                continue;
            return std::count_if(files.begin(), files.end(),
                                 [&](const std::string& file)
                                 { return !FindDescendants(frame, file).empty(); });
        }
        return std::ptrdiff_t{0};
    };
    EXPECT_TRUE(PumpUntil([&] { return received() == kStarts && running() == 1; }, 60000))
        << "received " << received() << " lines, " << running() << " processes running";

    for (ChildProcess& start : starts)
    {
        if (!start.Running())
        {
            EXPECT_EQ(start.ExitCode(), 0u) << "a start that handed over";
            continue;
        }
        HWND frame = WaitForFrame(start, 5000);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Close(start, frame), 0u);
    }
}
} // namespace
