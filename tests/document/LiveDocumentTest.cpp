// Documents of files that change while they are shown: the status bar tells
// whether the view follows the end and what happened to the file, and the option
// Follow End of File is kept in the settings.
#include "app/Settings.h"
#include "resources/resource.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/FrameFixture.h"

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
