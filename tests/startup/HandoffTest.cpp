#include "tests/startup/StartupFixture.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "cls/ClsRegKey.h"
#include "frame/BCFrameWnd.h"
#include <algorithm>
#include <set>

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
    key.SetString(kLastCmdLineValue, "other start", true);
    EXPECT_EQ(m_frame.SendMessage(WM_COMMANDLINE_HANDOFF, 0, 5), 1);
    EXPECT_EQ(LastReceived(), "other start");

    // The expected length: one read, no waiting.
    start = NowMs();
    EXPECT_EQ(m_frame.SendMessage(WM_COMMANDLINE_HANDOFF, 0, 11), 1);
    EXPECT_LT(NowMs() - start, 90.0);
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
    ASSERT_TRUE(Start(quillet, "C:\\Logs\\a.log"));
    HWND frame = WaitForFrame(quillet);
    ASSERT_NE(frame, nullptr) << "no frame; exit code " << quillet.ExitCode();
    EXPECT_EQ(WindowText(frame), "Quillet");
    EXPECT_EQ(Close(quillet, frame), 0u);
    foreign.Destroy();
}

TEST_F(QuilletProcessTest, SimultaneousStartsGiveOneInstanceThatReceivesEveryLine)
{
    const int kStarts = 8;
    std::string log = m_temp.File("received.txt");
    std::vector<ChildProcess> starts(kStarts);
    std::set<std::string> expected;
    for (int i = 0; i < kStarts; ++i)
    {
        std::string line = "C:\\Logs\\start" + std::to_string(i) + ".log";
        expected.insert(line);
        ASSERT_TRUE(
            Start(starts[static_cast<size_t>(i)], line, "quillet.exe", {"QUILLET_COMMANDLINE_LOG=" + log}));
    }
    auto received = [&]
    {
        std::set<std::string> lines;
        std::string text = ReadTextFile(log);
        size_t begin = 0;
        for (size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
            lines.insert(text.substr(begin, end - begin));
        return lines;
    };
    auto running = [&] {
        return std::count_if(starts.begin(), starts.end(), [](const ChildProcess& p) { return p.Running(); });
    };
    EXPECT_TRUE(PumpUntil([&] { return received().size() == kStarts && running() == 1; }, 60000))
        << "received " << received().size() << " lines, " << running() << " processes running";
    EXPECT_EQ(received(), expected);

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
