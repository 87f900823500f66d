// Documents of files that change while they are shown: the status bar tells
// whether the view follows the end and what happened to the file, and the option
// Follow End of File is kept in the settings.
#include "common/Settings.h"
#include "brainchild/EditorCommands.h"
#include "resources/resource.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/FrameFixture.h"
#include <atomic>

using namespace testing_support;

namespace document_tests
{
namespace
{
bool AppendText(const std::string& path, const std::string& text)
{
    HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok != FALSE;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// A log of about size bytes, written in large pieces; gives its number of lines.
// Each line's number is counted up in place as text: formatting millions of
// numbers takes most of a minute under emulation.
long WriteLargeLog(const std::string& path, size_t size)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    static const char kText[] = "2026-12-15 10:00:00 INFO a line of a large log, number ";
    long lines = 0;
    std::string number = "0";
    std::string piece;
    piece.reserve(4 * 1024 * 1024 + 128);
    for (size_t written = 0; written < size;)
    {
        piece.clear();
        while (piece.size() < 4 * 1024 * 1024)
        {
            size_t digit = number.size();
            while (digit > 0 && number[digit - 1] == '9')
                number[--digit] = '0';
            if (digit == 0)
                number.insert(number.begin(), '1');
            else
                ++number[digit - 1];
            ++lines;
            piece.append(kText, sizeof(kText) - 1).append(number).append("\r\n", 2);
        }
        DWORD done = 0;
        if (!::WriteFile(file, piece.data(), static_cast<DWORD>(piece.size()), &done, nullptr))
            lines = 0;
        written += piece.size();
    }
    ::CloseHandle(file);
    return lines;
}

// The text of a line of the document, as the control copies it.
std::string LineText(BCChildWnd* document, int line)
{
    Brainchild& editor = document->GetEditor();
    editor.GotoLine(line);
    editor.ExecuteCommand(EditorCommand::MarkLine);
    editor.ExecuteCommand(EditorCommand::ClipCopy);
    std::string text;
    if (!::OpenClipboard(nullptr))
        return "(clipboard busy)";
    HANDLE data = ::GetClipboardData(CF_TEXT);
    const char* bytes = data != nullptr ? static_cast<const char*>(::GlobalLock(data)) : nullptr;
    if (bytes != nullptr)
        text = bytes;
    if (data != nullptr)
        ::GlobalUnlock(data);
    ::CloseClipboard();
    return text;
}

// Sends WM_NULL to a window from a thread of its own, one message after the other,
// and notes the ones not answered within limitMs: a window that does not answer
// them is frozen for the user.
class AnswerWatch
{
  public:
    // Returns once the thread has had its first answer: the first message a thread
    // sends to another is slow to set up (much slower under emulation), and that is
    // not the window's doing. Call it on the window's thread.
    AnswerWatch(HWND window, DWORD limitMs) : m_window(window), m_limitMs(limitMs)
    {
        m_thread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
        while (m_thread != nullptr && !m_ready)
        {
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    ~AnswerWatch() { Stop(); }
    void Stop()
    {
        if (m_thread == nullptr)
            return;
        m_stop = true;
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    long Sent() const { return m_sent; }
    long Late() const { return m_late; }
    // The longest wait for an answer, and when it began (ms after the watch started).
    std::string Slowest() const
    {
        return std::to_string(m_slowestMs.load()) + " ms, at " + std::to_string(m_slowestAtMs.load()) + " ms";
    }

  private:
    static DWORD WINAPI ThreadProc(void* self)
    {
        auto* watch = static_cast<AnswerWatch*>(self);
        DWORD_PTR first = 0;
        ::SendMessageTimeoutA(watch->m_window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &first);
        watch->m_ready = true;
        const ULONGLONG started = ::GetTickCount64();
        while (!watch->m_stop)
        {
            DWORD_PTR result = 0;
            const ULONGLONG sent = ::GetTickCount64();
            if (::SendMessageTimeoutA(watch->m_window, WM_NULL, 0, 0, SMTO_NORMAL, watch->m_limitMs,
                                      &result) == 0)
                ++watch->m_late;
            ++watch->m_sent;
            const long waited = static_cast<long>(::GetTickCount64() - sent);
            if (waited > watch->m_slowestMs)
            {
                watch->m_slowestMs = waited;
                watch->m_slowestAtMs = static_cast<long>(sent - started);
            }
            ::Sleep(20);
        }
        return 0;
    }

    HWND m_window;
    DWORD m_limitMs;
    HANDLE m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::atomic<long> m_sent{0};
    std::atomic<long> m_late{0};
    std::atomic<long> m_slowestMs{0};
    std::atomic<long> m_slowestAtMs{0};
};

// TMP and TEMP of this process (where the control asks for its temporary folder)
// name another folder while it lives.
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
} // namespace

// The active document's note: following the end, reloaded after being cut short,
// deleted, back again; switching documents shows each one's own state.
TEST_F(DocumentTest, TheStatusBarTellsWhatTheLiveFileDid)
{
    OpenFrame();
    const std::string path = MakeLog("live.log", 40);
    const std::string other = MakeLog("other.log", 40);
    ASSERT_TRUE(m_frame->OpenDocument(path.c_str()));
    BCChildWnd* live = Active();
    EXPECT_EQ(StatusText(0), "") << "a first load shows the start: not following";

    SendKey(Control(live), VK_END, {false, true, false}); // Ctrl+End
    EXPECT_TRUE(live->IsFollowing());
    EXPECT_TRUE(Contains(StatusText(0), "following the end")) << StatusText(0);
    ASSERT_TRUE(AppendText(path, "2026-12-15 10:01:00 INFO appended\r\n"));
    EXPECT_TRUE(PumpUntil([&] { return StatusText(1) == "Ln 41"; }, 20000)) << StatusText(1);
    for (int i = 2; i <= 6; ++i)
        AppendText(path, "2026-12-15 10:01:0" + std::to_string(i) + (i == 4 ? " ERROR" : " INFO") +
                             " appended while shown " + std::to_string(i) + "\r\n");
    EXPECT_TRUE(PumpUntil([&] { return StatusText(1) == "Ln 46"; }, 20000)) << StatusText(1);
    SaveScreenshot("live-document", m_frame->GetSafeHWND());

    ASSERT_TRUE(m_frame->OpenDocument(other.c_str()));
    EXPECT_EQ(StatusText(0), "") << "the other document does not follow";
    ASSERT_TRUE(WriteTextFile(path, "short\r\n"));
    EXPECT_TRUE(PumpUntil([&] { return live->GetFileNote() == BCChildWnd::FileNote::Reloaded; }, 20000));
    EXPECT_EQ(StatusText(0), "") << "only the active document speaks";

    ::SendMessageA(m_frame->GetMDIClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(live->GetSafeHWND()), 0);
    ASSERT_EQ(Active(), live);
    EXPECT_TRUE(Contains(StatusText(0), "reloaded")) << StatusText(0);
    EXPECT_TRUE(Contains(StatusText(0), "following the end"))
        << "a followed file is followed after the reload";

    // Wine keeps the name of a file deleted while open until its last handle closes
    // (and tells the holder nothing): moved away first, the name goes as on Windows.
    const std::string moved = path + ".deleted";
    ASSERT_TRUE(::MoveFileA(path.c_str(), moved.c_str()));
    ASSERT_TRUE(::DeleteFileA(moved.c_str()));
    EXPECT_TRUE(PumpUntil([&] { return Contains(StatusText(0), "deleted"); }, 20000)) << StatusText(0);
    EXPECT_EQ(live->GetEditor().GetLineCount(), 1) << "the last content stays";
    EXPECT_EQ(WindowText(*live), path);

    ASSERT_TRUE(WriteTextFile(path, "again 1\r\nagain 2\r\nagain 3\r\n"));
    EXPECT_TRUE(PumpUntil([&] { return Contains(StatusText(0), "reloaded"); }, 20000)) << StatusText(0);
    EXPECT_TRUE(PumpUntil([&] { return live->GetEditor().GetLineCount() == 3; }, 20000));
}

// A followed log of a gigabyte deleted while shown: the window goes on
// answering while the text is kept apart, the deleted file is let go, the whole
// text stays, and the writer creates the log anew under its name.
TEST_F(DocumentTest, ADeletedLargeLogIsKeptWhileTheWindowAnswers)
{
    OpenFrame();
    const std::string path = m_folder.File("large.log");
    const long lines = WriteLargeLog(path, 1024u * 1024 * 1024);
    ASSERT_GT(lines, 0);
    ASSERT_TRUE(m_frame->OpenDocument(path.c_str()));
    BCChildWnd* document = Active();
    SendKey(Control(document), VK_END, {false, true, false});
    ASSERT_EQ(document->GetEditor().GetLineCount(), lines);
    const std::string last = LineText(document, static_cast<int>(lines));
    ASSERT_TRUE(Contains(last, ("number " + std::to_string(lines)).c_str())) << last;

    // Wine keeps the name of a file deleted while open until its last handle closes:
    // moved away first, the name goes as on Windows.
    const std::string moved = path + ".deleted";
    {
        // Well under the time the copy takes (seconds), well over a pause of the
        // machine itself under emulation.
        AnswerWatch watch(m_frame->GetSafeHWND(), 500);
        const double start = NowMs();
        ASSERT_TRUE(::MoveFileA(path.c_str(), moved.c_str()));
        ASSERT_TRUE(::DeleteFileA(moved.c_str()));
        EXPECT_TRUE(PumpUntil([&] { return !FileExists(moved); }, 300000)) << "the deleted file is let go";
        watch.Stop();
        EXPECT_EQ(watch.Late(), 0) << "of " << watch.Sent()
                                   << " messages, answered later than 500 ms; slowest " << watch.Slowest()
                                   << ", text kept after " << NowMs() - start << " ms";
        EXPECT_GE(watch.Sent(), 2) << "the text was kept too fast to tell";
    }
    EXPECT_TRUE(Contains(StatusText(0), "File deleted: showing its last content")) << StatusText(0);
    EXPECT_EQ(document->GetEditor().GetLineCount(), lines) << "the whole text stays";
    EXPECT_EQ(LineText(document, static_cast<int>(lines)), last);
    EXPECT_EQ(LineText(document, 1), "2026-12-15 10:00:00 INFO a line of a large log, number 1");

    ChildProcess writer;
    ASSERT_TRUE(writer.Start("log_writer.exe", "create \"" + path + "\" 3 1"));
    ASSERT_TRUE(writer.WaitExit(60000));
    EXPECT_EQ(writer.ExitCode(), 0u) << "the writer creates the log anew";
    EXPECT_TRUE(PumpUntil([&] { return Contains(StatusText(0), "reloaded"); }, 20000)) << StatusText(0);
    EXPECT_TRUE(PumpUntil([&] { return document->GetEditor().GetLineCount() == 3; }, 20000));
}

// When no copy can be made (here a temporary folder that does not exist), the
// deleted log's text is held in memory, the file is let go all the same, and the
// status bar says so.
TEST_F(DocumentTest, ADeletedLogThatCannotBeCopiedIsLetGoAndTheStatusBarSaysSo)
{
    OpenFrame();
    const std::string path = MakeLog("nocopy.log", 40);
    ASSERT_TRUE(m_frame->OpenDocument(path.c_str()));
    BCChildWnd* document = Active();
    ScopedTemporaryFolder temporary(m_folder.File("no such folder"));
    const std::string moved = path + ".deleted";
    ASSERT_TRUE(::MoveFileA(path.c_str(), moved.c_str()));
    ASSERT_TRUE(::DeleteFileA(moved.c_str()));
    EXPECT_TRUE(PumpUntil([&] { return Contains(StatusText(0), "no copy could be made"); }, 20000))
        << StatusText(0);
    EXPECT_TRUE(Contains(StatusText(0), "kept in memory")) << StatusText(0);
    EXPECT_TRUE(PumpUntil([&] { return !FileExists(moved); }, 20000)) << "the deleted file is let go";
    EXPECT_EQ(document->GetEditor().GetLineCount(), 40);
    EXPECT_EQ(LineText(document, 40), "2026-12-15 10:00:40 INFO line 40");
}

// Follow End of File: on by default, switched by its command for every document,
// stored at close and read at the next start.
TEST_F(DocumentTest, FollowEndOfFileIsAnOptionKeptInTheSettings)
{
    OpenFrame();
    HMENU menu = m_frame->GetMainMenu().GetHandle();
    ASSERT_TRUE(GetMenuItemState(menu, IDM_OPTIONS_FOLLOWEND).exists);
    EXPECT_TRUE(GetMenuItemState(menu, IDM_OPTIONS_FOLLOWEND).checked);
    const std::string path = MakeLog("option.log", 20);
    ASSERT_TRUE(m_frame->OpenDocument(path.c_str()));
    BCChildWnd* document = Active();
    SendKey(Control(document), VK_END, {false, true, false});
    EXPECT_TRUE(document->GetEditor().IsFollowingEnd());

    m_frame->SendMessage(WM_COMMAND, IDM_OPTIONS_FOLLOWEND);
    EXPECT_FALSE(GetMenuItemState(menu, IDM_OPTIONS_FOLLOWEND).checked);
    EXPECT_FALSE(document->GetEditor().IsFollowingEnd());
    EXPECT_EQ(StatusText(0), "");
    ASSERT_TRUE(AppendText(path, "2026-12-15 10:01:00 INFO appended\r\n"));
    EXPECT_TRUE(PumpUntil([&] { return document->GetEditor().GetLineCount() == 21; }, 20000));
    PumpFor(200);
    EXPECT_EQ(StatusText(1), "Ln 20") << "the caret stays where it was";
    CloseFrame(m_frame);
    EXPECT_EQ(LoadSettingDword(kFollowEndValue, 7), 0u);

    OpenFrame();
    EXPECT_FALSE(m_frame->GetFollowEndOption());
    EXPECT_FALSE(GetMenuItemState(m_frame->GetMainMenu().GetHandle(), IDM_OPTIONS_FOLLOWEND).checked);
    ASSERT_TRUE(m_frame->OpenDocument(path.c_str()));
    SendKey(Control(Active()), VK_END, {false, true, false});
    EXPECT_FALSE(Active()->GetEditor().IsFollowingEnd()) << "documents opened later follow the option";
    m_frame->SendMessage(WM_COMMAND, IDM_OPTIONS_FOLLOWEND);
    EXPECT_TRUE(Active()->GetEditor().IsFollowingEnd()) << "the caret is on the last line";
    CloseFrame(m_frame);
    EXPECT_EQ(LoadSettingDword(kFollowEndValue, 7), 1u);
}
} // namespace document_tests
