#include "tests/startup/StartupFixture.h"
#include "common/Settings.h"
#include "resource.h"

using namespace testing_support;

namespace
{
const WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

TEST_F(QuilletProcessTest, AStartShowsTheFrameAndPlacesItsFiles)
{
    ChildProcess quillet;
    ASSERT_TRUE(Start(quillet, ""));
    HWND frame = WaitForFrame(quillet);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(WindowText(frame), "Quillet");
    EXPECT_FALSE(::IsZoomed(frame));
    EXPECT_TRUE(FileExists(BrainchildFolder() + "\\brainchild.dll"));
    EXPECT_TRUE(FileExists(BrainchildFolder() + "\\Defaults\\reved Log File.bcp"));
    EXPECT_TRUE(PrivateFolders().empty()) << "nothing stood in the way of the normal copy";
    EXPECT_EQ(Close(quillet, frame), 0u);
}

// A first session as a user has it: the program starts, a second start hands its line
// over, the Open dialog comes up and is cancelled, and File > Exit ends the program.
TEST_F(QuilletProcessTest, AStartTakesAHandOffShowsTheOpenDialogAndExitsFromItsMenu)
{
    std::string handed = m_temp.File("handed.log");
    ASSERT_TRUE(WriteTextFile(handed, "first\n0 0 0\n"));
    ChildProcess quillet;
    ASSERT_TRUE(Start(quillet, ""));
    HWND frame = WaitForFrame(quillet);
    ASSERT_NE(frame, nullptr) << "no frame; exit code " << quillet.ExitCode();

    ChildProcess second;
    ASSERT_TRUE(Start(second, handed));
    ASSERT_TRUE(second.WaitExit(30000));
    EXPECT_EQ(second.ExitCode(), 0u);
    // The running instance opened the handed file as a document (titled by its path).
    EXPECT_TRUE(PumpUntil([&] { return !FindDescendants(frame, handed).empty(); }, 20000));

    ::PostMessageA(frame, WM_COMMAND, IDM_FILE_OPEN, 0);
    HWND open = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (open = FindDialog("Open", quillet.Id())) != nullptr; }, 20000));
    if (open != nullptr)
    {
        ::PostMessageA(open, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(open); }, 20000));
    }

    ::PostMessageA(frame, WM_COMMAND, IDM_FILE_EXIT, 0);
    ASSERT_TRUE(quillet.WaitExit(20000));
    EXPECT_EQ(quillet.ExitCode(), 0u);
}

TEST_F(QuilletProcessTest, FrameMaximizedOpensTheFrameMaximized)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, ScopedSettingsKey::Path(), 0, KEY_WRITE, &key),
              ERROR_SUCCESS);
    const DWORD one = 1;
    ::RegSetValueExA(key, "FrameMaximized", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
    ::RegCloseKey(key);

    ChildProcess quillet;
    ASSERT_TRUE(Start(quillet, ""));
    HWND frame = WaitForFrame(quillet);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return ::IsZoomed(frame) != FALSE; }, 5000));
    EXPECT_EQ(Close(quillet, frame), 0u);
    EXPECT_EQ(LoadSettingDword(kFrameMaximizedValue, 7), 1u) << "written again at close";
}

struct BrokenResource
{
    const char* what;
    const char* type;
    WORD id;
    WORD language;
    std::string replacement; // empty: the resource is removed
    DWORD exitCode;
};

TEST_F(QuilletProcessTest, EachStartupFailureEndsWithItsExitCodeAndNoWindow)
{
    const BrokenResource cases[] = {
        {"syntax definition missing", "RT_FILE", IDF_SYNTAX, kEnglish, "", 1},
        {"editor library missing", "RT_FILE", IDF_BRAINCHILD, kEnglish, "", 1},
        {"editor library that does not load", "RT_FILE", IDF_BRAINCHILD, kEnglish, "MZ this is no library",
         DWORD(-1)},
        {"main menu missing", MAKEINTRESOURCEA(4) /* RT_MENU */, IDR_MAINMENU, kEnglish, "", DWORD(-1)},
        {"accelerators missing", MAKEINTRESOURCEA(9) /* RT_ACCELERATOR */, IDR_ACCELERATORS, kEnglish, "",
         DWORD(-1)},
    };
    for (const BrokenResource& c : cases)
    {
        ScopedTempDir folder("qx");
        std::string program = CopyWithResource(folder.Path(), c.type, c.id, c.language, c.replacement);
        ASSERT_FALSE(program.empty()) << c.what;
        ChildProcess quillet;
        ASSERT_TRUE(Start(quillet, "", program)) << c.what;
        bool stayedInvisible = true;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                for (HWND window : TopLevelWindows(quillet.Id(), "#32770"))
                    stayedInvisible = stayedInvisible && !::IsWindowVisible(window);
                return !quillet.Running();
            },
            20000))
            << c.what;
        EXPECT_EQ(quillet.ExitCode(), c.exitCode) << c.what;
        EXPECT_TRUE(stayedInvisible) << c.what << ": no message box on a failed start";
    }
}
} // namespace

namespace
{
// The document area (the MDI client) of a frame of another process.
HWND DocumentArea(HWND frame)
{
    return ::FindWindowExA(frame, nullptr, "MDIClient", nullptr);
}

// Which scroll bars of its own the document area shows: "V", "H", "VH" or "".
std::string AreaScrollBars(HWND area)
{
    const LONG style = ::GetWindowLongA(area, GWL_STYLE);
    std::string bars;
    if ((style & WS_VSCROLL) != 0)
        bars += "V";
    if ((style & WS_HSCROLL) != 0)
        bars += "H";
    return bars;
}
} // namespace

// A first start with a log on its line collapses the sidebar and shows the log
// maximized: the document's own scroll bars are the only ones, also after the sidebar
// is shown and collapsed again.
TEST_F(QuilletProcessTest, ALogOnTheFirstStartsLineShowsOnePairOfScrollBars)
{
    std::string log = m_temp.File("dpkg.log");
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "2026-12-16 09:00:00 status installed libexample" + std::to_string(i) +
                ":amd64 1.2.3-4 and a long tail of text that goes far past the right edge of the window\n";
    ASSERT_TRUE(WriteTextFile(log, text));
    ChildProcess quillet;
    ASSERT_TRUE(Start(quillet, "\"" + log + "\""));
    HWND frame = WaitForFrame(quillet);
    ASSERT_NE(frame, nullptr);
    HWND area = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] { return (area = DocumentArea(frame)) != nullptr && !FindDescendants(frame, log).empty(); },
        20000));
    // Whatever the start posted to itself is done once it waits for input.
    ::WaitForInputIdle(quillet.Handle(), 10000);
    SaveScreenshot("first-start-with-a-log", frame);
    EXPECT_EQ(AreaScrollBars(area), "") << "after the start";
    for (int i = 0; i < 2; ++i)
    {
        ::SendMessageA(frame, WM_COMMAND, IDM_VIEW_SIDEBAR, 0);
        ::WaitForInputIdle(quillet.Handle(), 10000);
        EXPECT_EQ(AreaScrollBars(area), "") << "after switching the sidebar " << (i + 1) << " times";
    }
    EXPECT_EQ(Close(quillet, frame), 0u);
}
