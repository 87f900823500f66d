#include "tests/startup/StartupFixture.h"
#include "frame/CommandLineHandoff.h"
#include "app/HandoffLock.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "app/Startup.h"
#include "cls/ClsRegKey.h"
#include "frame/BCFrameWnd.h"
#include "tests/support/FaultLoop.h"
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

// Option tokens that the parser ignores, length characters in all.
std::string IgnoredTokens(size_t length)
{
    std::string line;
    while (line.size() + 3 <= length)
        line += "-x ";
    line.insert(line.size() - 1, length - line.size(), 'x'); // the last option grows
    return line;
}

bool SettingsKeyExists()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, ScopedSettingsKey::Path(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

TEST_F(HandoffTest, EveryLineArrivesWholeAlsoOnAFreshProfile)
{
    struct Case
    {
        const char* name;
        bool settingsKey;
        std::string line;
    };
    const Case cases[] = {
        {"fresh profile", false, "-filter fresh-profile"},
        {"30,000 characters", true, IgnoredTokens(30000)},
        {"longer than 10,000 characters on a fresh profile", false, IgnoredTokens(10050)},
    };
    for (const Case& c : cases)
    {
        if (!c.settingsKey)
            DeleteUserKey(ScopedSettingsKey::Path());
        const size_t before = m_frame.GetReceivedCommandLines().size();
        EXPECT_EQ(HandOver(c.line), 0u) << c.name;
        ASSERT_EQ(m_frame.GetReceivedCommandLines().size(), before + 1) << c.name;
        EXPECT_TRUE(LastReceived() == c.line)
            << c.name << ": " << LastReceived().size() << " of " << c.line.size() << " characters arrived";
        EXPECT_TRUE(SettingsKeyExists()) << c.name;
    }
}

// The instance acts only on the line it was announced: one that another start overwrote
// is left to that start's own message, one that cannot be read is left to its start.
TEST_F(HandoffTest, TheInstanceActsOnlyOnTheLineItWasAnnounced)
{
    const std::string longLine = IgnoredTokens(30000);
    struct Case
    {
        const char* name;
        const char* stored; // null: no value
        LPARAM length;
        WPARAM sender;
        LRESULT answer;
        bool acted;
    };
    const Case cases[] = {
        {"as announced", "-filter abc", 11, 0, 1, true},
        {"30,000 characters", longLine.c_str(), 30000, 0, 1, true},
        {"empty and missing", nullptr, 0, 0, 1, true},
        {"overwritten by a shorter line", "-filter abc", 12, 0, 0, false},
        {"overwritten by a longer line", "-filter abc", 5, 0, 0, false},
        {"missing", nullptr, 11, 0, 0, false},
        {"longer than any command line", "-filter abc", kMaxHandedOverLength + 1, 0, 0, false},
        {"negative length", "-filter abc", -1, 0, 0, false},
        // A start that offered its line through a claim and took it back.
        {"taken back by its start", "-filter abc", 11, ::GetCurrentProcessId(), 0, false},
    };
    for (const Case& c : cases)
    {
        {
            ClsRegKey key;
            ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE), ERROR_SUCCESS);
            if (c.stored != nullptr)
                key.SetString(kLastCmdLineValue, c.stored, true);
            else
                key.DeleteValue(kLastCmdLineValue);
        }
        const size_t before = m_frame.GetReceivedCommandLines().size();
        const double start = NowMs();
        EXPECT_EQ(m_frame.SendMessage(WM_COMMANDLINE_HANDOFF, c.sender, c.length), c.answer) << c.name;
        const double elapsed = NowMs() - start;
        ASSERT_EQ(m_frame.GetReceivedCommandLines().size(), before + (c.acted ? 1 : 0)) << c.name;
        if (c.acted)
        {
            EXPECT_TRUE(LastReceived() == (c.stored != nullptr ? c.stored : "")) << c.name;
        }
        // A line of another length is read again, 100 ms apart, in case a start at
        // nearly the same moment overwrote it; the announced one is read once.
        if (c.stored != nullptr && c.length == 5)
        {
            EXPECT_GE(elapsed, 190.0) << c.name;
        }
        if (c.length == 11 && c.acted)
        {
            EXPECT_LT(elapsed, 90.0) << c.name;
        }
    }
}

// Every registry call of storing and reading back the line, and the message itself,
// fails in turn: the line then reaches the instance once, or stays with the start,
// which tells the user or opens a window of its own for it (never both, never neither).
TEST_F(HandoffTest, UnderEveryInjectedFaultTheLineReachesTheInstanceOrStaysWithTheStart)
{
    const std::string line = "-filter injected";
    for (long count : {1L, 0L})
    {
        SCOPED_TRACE(count == 1 ? "one call fails" : "every call fails from the nth on");
        std::set<HandoffResult> seen;
        HandoffOutcome outcome{};
        size_t before = 0;
        auto received = [&] { return m_frame.GetReceivedCommandLines().size() - before; };
        ForEachInjectedFault(
            ERROR_ACCESS_DENIED, count,
            [&](long)
            {
                DeleteUserKey(ScopedSettingsKey::Path());
                before = m_frame.GetReceivedCommandLines().size();
            },
            [&](long) { outcome = HandCommandLineOver(line); },
            [&](long n)
            {
                seen.insert(outcome.result);
                if (outcome.result == HandoffResult::TakenOver)
                {
                    ASSERT_EQ(received(), 1u) << "run " << n;
                    EXPECT_EQ(LastReceived(), line) << "run " << n;
                    return;
                }
                EXPECT_EQ(received(), 0u) << "run " << n << ": the instance acted on a line its start keeps";
                EXPECT_TRUE(outcome.result == HandoffResult::NotStored ||
                            outcome.result == HandoffResult::NoAnswer ||
                            outcome.result == HandoffResult::Refused)
                    << "run " << n << ": result " << static_cast<int>(outcome.result);
                if (outcome.result != HandoffResult::NoAnswer)
                    return;
                // The message may still reach the instance after the start stopped
                // waiting; by then the start acts on the line itself. Even with the
                // line back in the registry, the instance must leave it alone.
                const LPARAM length = static_cast<LPARAM>(line.size());
                const WPARAM sender = ::GetCurrentProcessId();
                EXPECT_EQ(m_frame.SendMessage(WM_COMMANDLINE_HANDOFF, sender, length), 0) << "run " << n;
                ASSERT_EQ(StoreCommandLine(line), ERROR_SUCCESS);
                EXPECT_EQ(m_frame.SendMessage(WM_COMMANDLINE_HANDOFF, sender, length), 0) << "run " << n;
                EXPECT_EQ(received(), 0u) << "run " << n << ": a late message was acted on";
            });
        EXPECT_EQ(outcome.result, HandoffResult::TakenOver) << "the run without a failure";
        EXPECT_TRUE(seen.count(HandoffResult::NotStored) && seen.count(HandoffResult::NoAnswer) &&
                    seen.count(HandoffResult::Refused))
            << "every way of failing was met";
    }
}

// Makes the settings key refuse new values and subkeys to everyone (as a locked-down
// machine may), or takes that back.
bool DenyWritingSettings(bool deny)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, ScopedSettingsKey::Path(), 0, WRITE_DAC, &key) != ERROR_SUCCESS)
        return false;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    LONG result = ERROR_INVALID_FUNCTION;
    alignas(DWORD) BYTE aclBuffer[256];
    PACL acl = reinterpret_cast<PACL>(aclBuffer);
    SECURITY_DESCRIPTOR security;
    if (::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone) &&
        ::InitializeAcl(acl, sizeof(aclBuffer), ACL_REVISION) &&
        (!deny || ::AddAccessDeniedAce(acl, ACL_REVISION, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, everyone)) &&
        ::AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS, everyone) &&
        ::InitializeSecurityDescriptor(&security, SECURITY_DESCRIPTOR_REVISION) &&
        ::SetSecurityDescriptorDacl(&security, TRUE, acl, FALSE))
        result = ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &security);
    if (everyone != nullptr)
        ::FreeSid(everyone);
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

TEST_F(HandoffTest, AStartThatCannotStoreItsLineSaysSoAndOpensItInItsOwnWindowOnRequest)
{
    const std::string file = m_temp.File("not-stored.log");
    ASSERT_TRUE(WriteTextFile(file, "first\n0 0 0\n"));
    ASSERT_TRUE(DenyWritingSettings(true));
    const size_t before = m_frame.GetReceivedCommandLines().size();
    ChildProcess start;
    ASSERT_TRUE(Start(start, file));
    const std::string box = AnswerStartBox(start, IDYES);
    HWND frame = WaitForFrame(start);
    const bool showsItsLine =
        frame != nullptr && PumpUntil([&] { return !FindDescendants(frame, file).empty(); });
    DenyWritingSettings(false);

    EXPECT_NE(box.find("the command line could not be handed over to it"), std::string::npos) << box;
    EXPECT_NE(box.find(file), std::string::npos) << box;
    EXPECT_TRUE(showsItsLine) << "the start's own window did not open its file";
    EXPECT_EQ(m_frame.GetReceivedCommandLines().size(), before);
    if (frame != nullptr)
    {
        EXPECT_EQ(Close(start, frame), 0u);
    }
}

bool HandoffLockIsFree()
{
    HANDLE lock = ::OpenMutexA(SYNCHRONIZE, FALSE, CHandoffLock::kMutexName);
    if (lock == nullptr)
        return true;
    DWORD wait = ::WaitForSingleObject(lock, 0);
    bool free = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    if (free)
        ::ReleaseMutex(lock);
    ::CloseHandle(lock);
    return free;
}

// The instance's UI thread stops taking messages (it waits, without pumping, for the
// user to be done with two later starts). Each start gives up waiting in bounded time
// and asks the user; the second is not held up behind the first one's question. The
// first is told no, the second opens its own window with its line; the instance, once
// it runs again, acts on neither line.
TEST_F(HandoffTest, AStartThatGetsNoAnswerAsksTheUserAndTheInstanceLeavesItsLineAlone)
{
    const std::string first = m_temp.File("first.log");
    const std::string second = m_temp.File("second-start.log");
    ASSERT_TRUE(WriteTextFile(first, "first\n0 0 0\n"));
    ASSERT_TRUE(WriteTextFile(second, "second\n0 0 0\n"));
    const size_t before = m_frame.GetReceivedCommandLines().size();

    ChildProcess firstStart;
    ChildProcess secondStart;
    ASSERT_TRUE(Start(firstStart, first));
    HANDLE resume = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::string firstBox;
    std::string secondBox;
    bool lockFreeDuringQuestion = false;
    bool firstEnded = false;
    bool secondShowsItsLine = false;
    HWND secondFrame = nullptr;
    std::thread user(
        [&]
        {
            firstBox = AnswerStartBox(firstStart, 0);
            lockFreeDuringQuestion = !firstBox.empty() && HandoffLockIsFree();
            if (!firstBox.empty() && Start(secondStart, second))
            {
                secondBox = AnswerStartBox(secondStart, IDYES);
                secondFrame = secondStart.WaitForWindow("ClsWindowClass", 30000);
                secondShowsItsLine =
                    secondFrame != nullptr &&
                    PumpUntil([&] { return !FindDescendants(secondFrame, second).empty(); }, 30000);
            }
            AnswerStartBox(firstStart, IDNO, 5000);
            firstEnded = firstStart.WaitExit(30000);
            ::SetEvent(resume);
        });
    const bool resumed = ::WaitForSingleObject(resume, 300000) == WAIT_OBJECT_0;
    user.join();
    ::CloseHandle(resume);
    ASSERT_TRUE(resumed);

    // Windows still delivers a message whose sender stopped waiting; Wine drops it, so
    // the late messages are sent here as Windows would deliver them (the start's process
    // id in wParam). Each start took its line back from the registry, so an instance of
    // an older version finds nothing; even with the line put back, this one leaves it.
    PumpPending();
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(::RegQueryValueExA(key, kLastCmdLineValue, nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    ::RegCloseKey(key);
    for (const auto& start : {std::make_pair(&firstStart, first), std::make_pair(&secondStart, second)})
    {
        const LPARAM length = static_cast<LPARAM>(start.second.size());
        ASSERT_EQ(StoreCommandLine(start.second), ERROR_SUCCESS);
        EXPECT_EQ(m_frame.SendMessage(WM_COMMANDLINE_HANDOFF, start.first->Id(), length), 0) << start.second;
    }
    EXPECT_EQ(m_frame.GetReceivedCommandLines().size(), before) << "the instance acted on a line given up";
    EXPECT_TRUE(FindDescendants(m_frame, first).empty());
    EXPECT_TRUE(FindDescendants(m_frame, second).empty());

    EXPECT_NE(firstBox.find("Quillet is already running but does not answer."), std::string::npos)
        << firstBox;
    EXPECT_NE(firstBox.find(first), std::string::npos) << firstBox;
    EXPECT_TRUE(lockFreeDuringQuestion) << "later starts would wait behind the question";
    EXPECT_NE(secondBox.find(second), std::string::npos) << secondBox;
    ASSERT_TRUE(firstEnded);
    EXPECT_EQ(firstStart.ExitCode(), static_cast<DWORD>(kExitNotHandedOver));
    EXPECT_TRUE(secondShowsItsLine) << "the second start's own window did not open its file";
    if (secondFrame != nullptr)
    {
        EXPECT_EQ(Close(secondStart, secondFrame), 0u);
    }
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
