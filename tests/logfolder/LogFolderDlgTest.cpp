/*
 * Runs the log folder dialog for real and checks which choice is marked, which errors appear,
 * which folder the owner receives and what history is stored. Each test prepares registry values
 * and folders, creates a DialogDriver with its script, and then opens the dialog, which blocks the
 * test thread until it closes. The scripts write their findings into the test's local variables
 * from the driver's thread. The assertions read those variables only after Finish has joined that
 * thread, so they need no lock.
 */
#include "common/ErrorReport.h"
#include "common/Settings.h"
#include "frame/BCFrameWnd.h"
#include "logfolder/LogFolderDlg.h"
#include "logfolder/NetworkPath.h"
#include "monitor/LogFileListCtrl.h"
#include "monitor/SidebarDlg.h"
#include "resource.h"
#include "tests/logfolder/DialogDriver.h"
#include "tests/logfolder/RemoteComputer.h"
#include "tests/support/FrameFixture.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
const char kLogPath[] = "C:\\Program Files\\NetInst\\NiLogs";
const char kTitle[] = "Change Log Folder";

// The dialog's owner: a plain window that records the folders it is given.
class RecordingHost : public LogFolderHost
{
  public:
    // The starting folder is not recorded in m_set, so an empty m_set means that the dialog never
    // called SetLogFolder.
    explicit RecordingHost(const std::string& folder) : m_folder(folder)
    {
        // STATIC is a system window class, so the host needs no class registration or window
        // procedure of its own.
        m_window = ::CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 400,
                                     nullptr, nullptr, nullptr, nullptr);
    }
    ~RecordingHost() { ::DestroyWindow(m_window); }
    HWND GetHostWindow() const override { return m_window; }
    // The pointer refers to m_folder's buffer and can become invalid at the next SetLogFolder.
    const char* GetLogFolder() const override { return m_folder.c_str(); }
    void SetLogFolder(const char* path) override
    {
        m_folder = path;
        m_set.push_back(path);
    }
    std::vector<std::string> m_set;

  private:
    HWND m_window;
    std::string m_folder;
};

// Reads one string value of the computer history. Every failure, including a value of another type
// or one too long for the buffer, gives "<missing>", which keeps it apart from a stored empty
// string.
std::string ReadHistory(const char* value)
{
    char text[MAX_PATH] = "";
    DWORD size = sizeof(text) - 1;
    std::string path = std::string(ScopedSettingsKey::Path()) + "\\LastComputers";
    if (::RegGetValueA(HKEY_CURRENT_USER, path.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return "<missing>";
    return text;
}

// Each test gets a new fixture. Members are built in this order and destroyed in reverse, so the
// settings key is set up before the remote computer and the local folder and outlasts both.
class LogFolderDlgTest : public ::testing::Test
{
  protected:
    ScopedSettingsKey m_settings;
    RemoteComputer m_remote;
    ScopedTempDir m_local{"qf"};
};

TEST_F(LogFolderDlgTest, OneChoiceStaysCheckedAndCancelChangesNothing)
{
    // Two stored names and a current one. The list is expected to show them in value order after
    // "localhost", which is not stored here.
    ScopedUserValue first(std::string(ScopedSettingsKey::Path()) + "\\LastComputers", "Value0", "PC7");
    ScopedUserValue second(std::string(ScopedSettingsKey::Path()) + "\\LastComputers", "Value1", "PC3");
    ScopedUserValue current(std::string(ScopedSettingsKey::Path()) + "\\LastComputers", "Current", "PC7");
    RecordingHost host(m_local.Path());
    struct Seen
    {
        std::vector<std::string> items;
        std::string computer, path;
        std::vector<std::pair<bool, bool>> checks; // computer, path after each step
    } seen;
    DialogDriver driver(kTitle,
                        [&](HWND dialog)
                        {
                            auto note = [&]
                            {
                                // Both buttons are read at every step, so a state with both or
                                // neither checked would also fail the comparison.
                                seen.checks.emplace_back(
                                    DialogDriver::IsChecked(dialog, IDC_LOGFOLDER_BYCOMPUTER),
                                    DialogDriver::IsChecked(dialog, IDC_LOGFOLDER_BYPATH));
                            };
                            seen.items = DialogDriver::Items(dialog, IDC_LOGFOLDER_COMPUTER);
                            seen.computer = DialogDriver::Text(dialog, IDC_LOGFOLDER_COMPUTER);
                            seen.path = DialogDriver::Text(dialog, IDC_LOGFOLDER_PATH);
                            note();
                            // Typing into a field is expected to select the button that belongs to
                            // it, without a click: first the path, then the computer.
                            DialogDriver::Type(dialog, IDC_LOGFOLDER_PATH, "C:\\");
                            note();
                            DialogDriver::Type(dialog, IDC_LOGFOLDER_COMPUTER, "PC9");
                            note();
                            DialogDriver::Click(dialog, IDC_LOGFOLDER_BYPATH);
                            note();
                            DialogDriver::Click(dialog, IDC_LOGFOLDER_BYCOMPUTER);
                            note();
                            // Picking from the list does not switch the choice.
                            ::SendMessageA(::GetDlgItem(dialog, IDC_LOGFOLDER_PATH), CB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>("C:\\windows"));
                            ::SendMessageA(::GetDlgItem(dialog, IDC_LOGFOLDER_PATH), CB_SETCURSEL, 0, 0);
                            note();
                            DialogDriver::Click(dialog, IDCANCEL);
                        });
    ChangeLogFolder(host);
    // If this fails, the test returns here and the driver's destructor does the cleanup.
    ASSERT_TRUE(driver.Finish());
    EXPECT_EQ(seen.items, (std::vector<std::string>{"localhost", "PC7", "PC3"}));
    EXPECT_EQ(seen.computer, "PC7");
    EXPECT_EQ(seen.path, m_local.Path());
    // One pair for each note() call: the initial state, typing a path, typing a computer, clicking
    // each button, and the list selection. The last pair equals the fifth because the selection
    // must leave the computer choice checked.
    const std::vector<std::pair<bool, bool>> expected = {{true, false}, {false, true}, {true, false},
                                                         {false, true}, {true, false}, {true, false}};
    EXPECT_EQ(seen.checks, expected);
    EXPECT_TRUE(host.m_set.empty());
    EXPECT_EQ(ReadHistory("Current"), "PC7") << "Cancel saves nothing";
}

TEST_F(LogFolderDlgTest, FailuresAreReportedOnceAndTheDialogStaysOpenUntilAChoiceResolves)
{
    // The share's root is the parent of kLogPath, so the remote computer's C:\Program
    // Files\NetInst\NiLogs is reached as NiLogs inside the Logs share.
    m_remote.AddShare("Logs", "C:\\Program Files\\NetInst");
    std::string remoteFolder = m_remote.CreateFolder("Logs\\NiLogs");
    RecordingHost host(m_local.Path());
    std::vector<std::string> messages;
    std::vector<bool> stayedOpen;
    DialogDriver driver(kTitle,
                        [&](HWND dialog)
                        {
                            // Adds one entry to both vectors for each press of OK, so equal
                            // indexes describe the same attempt.
                            auto ok = [&](DWORD waitMs)
                            {
                                messages.push_back(DialogDriver::PressOkAndAnswer(dialog, waitMs));
                                stayedOpen.push_back(::IsWindow(dialog) != FALSE);
                            };
                            DialogDriver::Type(dialog, IDC_LOGFOLDER_COMPUTER, m_remote.Name());
                            ok(20000); // no VidEdevedu key yet
                            DialogDriver::Type(dialog, IDC_LOGFOLDER_COMPUTER, "NOSUCHPC");
                            ok(20000);
                            DialogDriver::Type(dialog, IDC_LOGFOLDER_COMPUTER, "LOCALHOST");
                            ok(20000); // no key on this computer either
                            // Typing here switches the choice to the path, so this OK tests a
                            // folder that does not exist instead of a computer name.
                            DialogDriver::Type(dialog, IDC_LOGFOLDER_PATH, m_local.File("missing"));
                            ok(20000);
                            // From here on the name that failed in the first attempt can be
                            // resolved. It must be set before the last OK.
                            m_remote.SetLogFilePath(kLogPath);
                            // The name is typed with leading and trailing backslashes. It must
                            // resolve to the same folder as the plain name, while the history
                            // keeps it exactly as typed.
                            DialogDriver::Type(dialog, IDC_LOGFOLDER_COMPUTER,
                                               "\\\\" + m_remote.Name() + "\\");
                            ok(20000);
                        });
    ChangeLogFolder(host);
    ASSERT_TRUE(driver.Finish());
    // The system's wording depends on the Windows language, so the expected text is fetched at run
    // time.
    char notFound[MAX_PATH];
    FormatSystemErrorText(ERROR_FILE_NOT_FOUND, notFound, sizeof(notFound));
    const std::vector<std::string> expected = {
        "Cannot open VidEdevedu section in registry!",
        "Please start the remote registry service on the destination computer.",
        "Cannot open VidEdevedu section in registry!", notFound, ""};
    EXPECT_EQ(messages, expected);
    // Only the fifth attempt closes the dialog, which is also why its message is empty.
    EXPECT_EQ(stayedOpen, (std::vector<bool>{true, true, true, true, false}));
    // A single entry shows that the four failed attempts passed nothing to the host.
    EXPECT_EQ(host.m_set, std::vector<std::string>{remoteFolder});
    // Saved at every OK, failing names included: the name typed last heads the list.
    EXPECT_EQ(ReadHistory("Current"), "\\\\" + m_remote.Name() + "\\");
    EXPECT_EQ(ReadHistory("Value0"), "\\\\" + m_remote.Name() + "\\");
}

TEST_F(LogFolderDlgTest, TheComputersFolderGoesToTheSidebarWhichFollowsItsChanges)
{
    m_remote.SetLogFilePath(kLogPath);
    m_remote.AddShare("Logs", "C:\\Program Files\\NetInst");
    std::string remoteFolder = m_remote.CreateFolder("Logs\\NiLogs");
    // The test writes its files through this path, while remoteFolder is the form that the frame
    // and sidebar must report.
    std::string disk = m_remote.ShareRoot("Logs") + "\\NiLogs";
    ASSERT_TRUE(WriteTextFile(disk + "\\Setup.log", "first line\n1 0 0\n"));

    const std::string history = std::string(ScopedSettingsKey::Path()) + "\\LastComputers";
    ScopedUserValue first(history, "Value0", "PC-FINANCE");
    ScopedUserValue second(history, "Value1", "PC-LAB07");
    ScopedUserValue current(history, "Current", "PC-FINANCE");
    auto frame = OpenFrame<BCFrameWnd>(1000, 700);
    ASSERT_TRUE(frame->IsBound());
    HWND frameWindow = *frame;
    // The list belongs to the frame's sidebar, so this reference must not be used after
    // CloseFrame.
    CLogFileListCtrl& list = frame->GetSidebar()->GetList();
    DialogDriver driver(kTitle,
                        [&](HWND dialog)
                        {
                            DialogDriver::Type(dialog, IDC_LOGFOLDER_COMPUTER, m_remote.Name());
                            // With no buffer the call returns the size needed, or 0 when the
                            // variable is not set, so ordinary runs skip the picture.
                            if (::GetEnvironmentVariableA("QUILLET_SCREENSHOTS", nullptr, 0) != 0)
                            {
                                HWND box = ::GetDlgItem(dialog, IDC_LOGFOLDER_COMPUTER);
                                ::SetForegroundWindow(dialog);
                                ::SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
                                // The picture is taken only once the list reports itself open, or
                                // after five seconds.
                                PumpUntil([&] { return ::SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0) != 0; },
                                          5000);
                                ::RedrawWindow(frameWindow, nullptr, nullptr,
                                               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                                ::Sleep(500); // only for the picture: the list's first paint
                                SaveScreenshot("change-log-folder", frameWindow);
                                ::SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
                            }
                            // The answer is not kept: if OK fails, the folder comparisons below
                            // fail too.
                            DialogDriver::PressOkAndAnswer(dialog, 20000);
                        });
    // The sidebar's "Open Folder..." button sends the same command.
    frame->SendMessage(WM_COMMAND, IDM_LOGFOLDER_OPEN);
    ASSERT_TRUE(driver.Finish());
    EXPECT_STREQ(frame->GetLogFolder(), remoteFolder.c_str());
    EXPECT_STREQ(frame->GetSidebar()->GetLogFolder(), remoteFolder.c_str());
    // The list may fill some time after the folder is set, so the test keeps pumping messages
    // until the one file shows up or 30 seconds pass.
    EXPECT_TRUE(
        PumpUntil([&] { return list.GetItemCount() == 1 && list.GetItemText(0, 0) == "Setup.log"; }, 30000));
    // Written while the folder is already on display, so the count can reach two only if the
    // sidebar notices the change without the folder being chosen again.
    ASSERT_TRUE(WriteTextFile(disk + "\\Later.log", "first line\n1 2 3\n"));
    EXPECT_TRUE(PumpUntil([&] { return list.GetItemCount() == 2; }, 30000)) << "the new log appears";
    CloseFrame(frame);
}
} // namespace
