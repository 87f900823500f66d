// mapimail.exe run as the viewer runs it: a child process given one quoted path.
// Every message box it shows is read and pressed, as a user would, until it ends.
//
// What Wine 8 does with MAPISendMail: mapi32 loads the provider registered under
// HKLM\Software\Clients\Mail (winemapi.dll). winemapi ignores the attachment,
// builds a mailto: URL, starts winebrowser.exe with it and reports success;
// winebrowser then tries the host's mail programs (xdg-email, thunderbird,
// evolution...). Where one is installed, a real mail window would open on the
// developer's desktop. So while mapimail runs here, winebrowser.exe is disabled in
// the test prefix's DllOverrides: starting it then fails inside mapimail, so no
// process is left behind when mapimail ends and the setting can be put back at once.
// WINEDLLOVERRIDES in the child's environment does not work for this: Wine takes
// its WINE* variables from the unix environment, not from the Windows one.
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>
#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
const char kBoxTitle[] = "Send As eMail";

struct SeenBox
{
    std::string title;
    std::string text;
    bool hadIcon = false;
};

BOOL CALLBACK FindFirstButton(HWND child, LPARAM data)
{
    if (lstrcmpiA(ClassName(child).c_str(), "Button") == 0)
    {
        *reinterpret_cast<HWND*>(data) = child;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindIconStatic(HWND child, LPARAM data)
{
    if (lstrcmpiA(ClassName(child).c_str(), "Static") == 0 &&
        (::GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
    {
        *reinterpret_cast<bool*>(data) = true;
        return FALSE;
    }
    return TRUE;
}

// The result of one run of mapimail.exe.
struct MailRun
{
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
    std::vector<SeenBox> boxes;

    std::string BoxTitles() const
    {
        std::string titles;
        for (const SeenBox& box : boxes)
            titles += (titles.empty() ? "\"" : ", \"") + box.title + "\"";
        return "[" + titles + "]";
    }
};

// Wine's switch for one DLL: an empty value disables it.
const char kDisabled[] = "";
const char kAllDllOverrides[] = "Software\\Wine\\DllOverrides";
// The same, for mapimail.exe processes only.
const char kMapiMailDllOverrides[] = "Software\\Wine\\AppDefaults\\mapimail.exe\\DllOverrides";

// Runs mapimail.exe with arguments and presses the first button of each message box
// of that process until it ends (or the time is up, when it is killed).
MailRun RunMapiMail(const std::string& arguments)
{
    MailRun run;
    ScopedUserValue noMailPrograms(kAllDllOverrides, "winebrowser.exe", kDisabled);
    if (!noMailPrograms.IsSet())
        return run;
    ChildProcess child;
    if (!child.Start("mapimail.exe", arguments))
        return run;
    HWND answered = nullptr;
    run.ended = PumpUntil(
        [&]
        {
            HWND box = FindDialog(nullptr, child.Id());
            if (box != nullptr && box != answered)
            {
                SeenBox seen;
                seen.title = WindowText(box);
                seen.text = DialogStaticText(box);
                ::EnumChildWindows(box, FindIconStatic, reinterpret_cast<LPARAM>(&seen.hadIcon));
                HWND button = nullptr;
                ::EnumChildWindows(box, FindFirstButton, reinterpret_cast<LPARAM>(&button));
                if (button != nullptr && !seen.text.empty())
                {
                    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                                   reinterpret_cast<LPARAM>(button));
                    run.boxes.push_back(seen);
                    answered = box;
                }
            }
            return !child.Running();
        },
        30000);
    run.exitCode = child.ExitCode();
    return run;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

TEST(MapiMail, WrongArgumentsGiveUsageExitCode)
{
    const struct
    {
        const char* name;
        const char* arguments;
    } cases[] = {
        {"no argument", ""},
        {"two arguments", "\"C:\\a.log\" \"C:\\b.log\""},
        {"an empty argument", "\"\""},
    };
    for (const auto& c : cases)
    {
        MailRun run = RunMapiMail(c.arguments);
        ASSERT_TRUE(run.ended) << c.name;
        EXPECT_EQ(run.exitCode, 2u) << c.name;
        EXPECT_TRUE(run.boxes.empty()) << c.name << ": " << run.BoxTitles();
    }
}

TEST(MapiMail, MissingFileIsReported)
{
    ScopedTempDir folder("mm");
    const std::string missing = folder.File("gone.log");
    const struct
    {
        const char* name;
        std::string path;
    } cases[] = {
        {"no such file", missing},
        {"a folder is no file", folder.Path()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MailRun run = RunMapiMail("\"" + c.path + "\"");
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 4u);
        ASSERT_EQ(run.boxes.size(), 1u) << run.BoxTitles();
        EXPECT_EQ(run.boxes[0].title, kBoxTitle);
        EXPECT_TRUE(Contains(run.boxes[0].text, c.path)) << run.boxes[0].text;
        EXPECT_TRUE(Contains(run.boxes[0].text, "does not exist")) << run.boxes[0].text;
        EXPECT_TRUE(run.boxes[0].hadIcon);
    }
}

// Each way of having no working mail client under Wine ends in our explanation and
// exit code 3. Wine itself may show a box of its own first; it is pressed too.
TEST(MapiMail, NoMailClientIsExplained)
{
    ScopedTempDir folder("mm");
    const std::string path = folder.File("server 2024.log");
    ASSERT_TRUE(WriteTextFile(path, "a line\r\n"));
    const struct
    {
        const char* name;
        const char* disabledDll; // for mapimail.exe only; nullptr: none
    } cases[] = {
        // LoadLibrary of mapi32.dll fails.
        {"no mapi32.dll", "mapi32"},
        // mapi32 finds no provider; Wine says so in a box, then gives MAPI_E_NOT_SUPPORTED.
        {"no mail provider", "winemapi"},
        // Wine's provider cannot start winebrowser: MAPI_E_FAILURE.
        {"provider reaches no mail program", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScopedUserValue> disabled;
        if (c.disabledDll != nullptr)
        {
            disabled.reset(new ScopedUserValue(kMapiMailDllOverrides, c.disabledDll, kDisabled));
            ASSERT_TRUE(disabled->IsSet());
        }
        MailRun run = RunMapiMail("\"" + path + "\"");
        ASSERT_TRUE(run.ended) << "still running; boxes seen: " << run.BoxTitles();
        EXPECT_EQ(run.exitCode, 3u) << run.BoxTitles();
        ASSERT_FALSE(run.boxes.empty());
        const SeenBox& ours = run.boxes.back();
        EXPECT_EQ(ours.title, kBoxTitle) << run.BoxTitles();
        EXPECT_TRUE(Contains(ours.text, "server 2024.log")) << ours.text;
        EXPECT_FALSE(Contains(ours.text, folder.Path())) << "the file's name, not its path: " << ours.text;
        EXPECT_TRUE(Contains(ours.text, "default mail client")) << ours.text;
        EXPECT_TRUE(Contains(ours.text, "Default apps")) << ours.text;
        EXPECT_TRUE(ours.hadIcon);
        for (size_t i = 0; i + 1 < run.boxes.size(); ++i)
            EXPECT_NE(run.boxes[i].title, kBoxTitle) << "our box shown twice";
    }
}
