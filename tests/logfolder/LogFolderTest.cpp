/*
 * Checks how a computer's configured log folder is turned into a UNC path, how a share's registry
 * data is read, and how a refused network logon is repeated. A typical remote test writes a log
 * path and shares into this machine's registry through RemoteComputer, creates the folder that
 * should be found, and then asks a new locator for the computer by name. The folder must exist
 * before the lookup, which fails without it. The logon test replaces the system's connect call
 * with a scripted one while a second thread closes the error boxes.
 */
#include "logfolder/LogFolderLocator.h"
#include "tests/logfolder/RemoteComputer.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <deque>
#include <thread>

using namespace testing_support;

namespace
{
const char kLogPath[] = "C:\\Program Files\\NetInst\\NiLogs";

// Runs one lookup and gives the folder the locator holds afterwards, with the lookup's code in
// *result. The folder is read even after a failure, so a failing case can also check that a new
// locator still holds the empty text.
std::string Resolve(CLogFolderLocator& locator, const std::string& computer, DWORD* result)
{
    *result = locator.ResolveRemoteComputer(computer.c_str());
    char folder[MAX_PATH] = "";
    locator.GetFolder(folder, sizeof(folder));
    return folder;
}

// The credentials dialog cannot appear under Wine (WNetAddConnection3A answers 1222),
// so only that call is replaced: it answers from a script and records each call.
struct ScriptedLogon
{
    // Static because Connect has to match a plain function pointer and gets no pointer to the
    // object; the script and the records therefore belong to one live ScriptedLogon at a time.
    static std::deque<DWORD> answers;
    static std::vector<std::string> remoteNames;
    static std::vector<DWORD> flags;
    static DWORD WINAPI Connect(HWND, LPNETRESOURCEA resource, LPCSTR, LPCSTR, DWORD connectFlags)
    {
        remoteNames.push_back(resource->lpRemoteName);
        flags.push_back(connectFlags);
        // A script that has run out answers like a cancelled dialog, which ends the caller's
        // retries instead of letting a wrong extra attempt loop on. The extra call still shows up
        // in the recorded counts.
        DWORD answer = answers.empty() ? ERROR_CANCELLED : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    ScriptedLogon(std::initializer_list<DWORD> script)
    {
        answers = script;
        remoteNames.clear();
        flags.clear();
        m_before = CNetworkPath::SetConnectFunction(Connect);
    }
    ~ScriptedLogon() { CNetworkPath::SetConnectFunction(m_before); }
    CNetworkPath::ConnectFunction m_before;
};
std::deque<DWORD> ScriptedLogon::answers;
std::vector<std::string> ScriptedLogon::remoteNames;
std::vector<DWORD> ScriptedLogon::flags;

TEST(SharePathTest, ThePathStringGivesItsWholeValue)
{
    struct Case
    {
        std::vector<std::string> strings;
        const char* expected; // null: no path
    };
    // The value is found at the third or fourth position alike and runs to the end of its string,
    // so digits, blanks, brackets, hyphens and underscores stay in it. An empty value counts as no
    // path, and so does a lower-case "path=".
    const Case cases[] = {
        {{"CSCFlags=0", "MaxUses=1", "Path=C:\\Program Files\\NetInst", "Type=0"},
         "C:\\Program Files\\NetInst"},
        {{"CATimeout=0", "CSCFlags=0", "MaxUses=4294967295", "Path=C:\\Logs", "Permissions=0"}, "C:\\Logs"},
        {{"a", "b", "Path=D:\\Logs2\\x"}, "D:\\Logs2\\x"},
        {{"a", "b", "Path=C:\\Logs_old"}, "C:\\Logs_old"},
        {{"a", "b", "Path=C:\\Program Files (x86)\\NetInst"}, "C:\\Program Files (x86)\\NetInst"},
        {{"a", "b", "Path=E:\\Logs-2024"}, "E:\\Logs-2024"},
        {{"a", "b", "Path="}, nullptr},
        {{"a", "b"}, nullptr},
        {{"a", "b", "path=C:\\Logs"}, nullptr},
    };
    for (const Case& c : cases)
    {
        std::string data;
        // Builds the registry's multi-string form: a zero after each string and one more to close
        // the list. {"a", "b"} becomes a, 0, b, 0, 0, which is 5 bytes, the closing zero included.
        for (const std::string& s : c.strings)
            data += s + '\0';
        data += '\0';
        char path[MAX_PATH] = "unchanged";
        bool found = ReadSharePath(data.data(), data.size(), path, sizeof(path));
        EXPECT_EQ(found, c.expected != nullptr) << c.strings.back();
        if (c.expected != nullptr)
        {
            EXPECT_STREQ(path, c.expected);
        }
    }
}

// The registry keys behind a RemoteComputer are those of the machine, not of the object. A second
// instance inside a test erases what m_remote has written, once when it is built and again when it
// goes, so values that m_remote should hold must be written after such a loop.
class RemoteLogFolderTest : public ::testing::Test
{
  protected:
    RemoteComputer m_remote;
};

TEST_F(RemoteLogFolderTest, AComputersLogFolderBecomesAUncPathThroughItsSharesOrItsDrive)
{
    struct Case
    {
        const char* typed; // %s: the computer's name
        const char* shareName;
        const char* sharePath;
        const char* expected; // below \\NAME
    };
    // C:\Program Files\NetInst\NiLogs lies below the share path C:\Program Files\NetInst, which
    // leaves \NiLogs to follow the share name. In the third case the share is the folder itself
    // and nothing follows. In the last, D:\Data does not hold it, so the drive becomes C$ and the
    // rest of the path is kept.
    const Case cases[] = {
        {"%s", "Logs", "C:\\Program Files\\NetInst", "Logs\\NiLogs"},
        {"\\\\%s\\", "Logs", "C:\\Program Files\\NetInst", "Logs\\NiLogs"},
        {" %s ", "Whole", "C:\\Program Files\\NetInst\\NiLogs", "Whole"},
        {"%s", "Other", "D:\\Data", "C$\\Program Files\\NetInst\\NiLogs"},
    };
    m_remote.SetLogFilePath(kLogPath);
    for (const Case& c : cases)
    {
        RemoteComputer remote;
        remote.SetLogFilePath(kLogPath);
        remote.AddShare(c.shareName, c.sharePath);
        // Has to come before the lookup, which also checks that the folder it worked out exists.
        std::string expected = remote.CreateFolder(c.expected);
        char typed[MAX_PATH];
        std::snprintf(typed, sizeof(typed), c.typed, remote.Name().c_str());
        CLogFolderLocator locator(nullptr);
        DWORD result = 0;
        EXPECT_EQ(Resolve(locator, typed, &result), expected) << typed << " " << c.sharePath;
        EXPECT_EQ(result, 0u) << typed;
    }
}

// The share must hold the log folder: its path begins the folder, without regard to
// case, up to a backslash or the end; of several such shares the deepest wins,
// whatever their order. No such share: the drive's administrative share.
TEST_F(RemoteLogFolderTest, AShareHoldsTheLogFolderFromItsStartToAFolderBoundary)
{
    struct Case
    {
        const char* what;
        const char* logPath;
        std::vector<std::pair<std::string, std::string>> shares; // name, path
        const char* expected;                                    // below \\NAME
    };
    const Case cases[] = {
        {"a digit in the share's path", "D:\\Logs\\App", {{"Logs2", "D:\\Logs2"}}, "D$\\Logs\\App"},
        {"no folder boundary", "C:\\Logs\\Svc", {{"Log", "C:\\Log"}}, "C$\\Logs\\Svc"},
        {"other case",
         "c:\\program files\\netinst\\nilogs",
         {{"Logs", "C:\\Program Files\\NetInst"}},
         "Logs\\nilogs"},
        {"brackets",
         "C:\\Program Files (x86)\\NetInst\\NiLogs",
         {{"Inst", "C:\\Program Files (x86)\\NetInst"}},
         "Inst\\NiLogs"},
        {"a hyphen", "E:\\Logs-2024\\NiLogs", {{"Year", "E:\\Logs-2024"}}, "Year\\NiLogs"},
        {"the deepest listed last",
         "C:\\Data\\Logs\\NiLogs",
         {{"Data", "C:\\Data"}, {"Deep", "C:\\Data\\Logs"}},
         "Deep\\NiLogs"},
        {"the deepest listed first",
         "C:\\Data\\Logs\\NiLogs",
         {{"Alpha", "C:\\Data\\Logs"}, {"Beta", "C:\\Data"}},
         "Alpha\\NiLogs"},
        {"a whole drive", "D:\\Logs\\App", {{"DDrive", "D:\\"}}, "DDrive\\Logs\\App"},
    };
    for (const Case& c : cases)
    {
        RemoteComputer remote;
        remote.SetLogFilePath(c.logPath);
        for (const auto& share : c.shares)
            remote.AddShare(share.first, share.second);
        std::string expected = remote.CreateFolder(c.expected);
        CLogFolderLocator locator(nullptr);
        DWORD result = 0;
        EXPECT_EQ(Resolve(locator, remote.Name(), &result), expected) << c.what;
        EXPECT_EQ(result, 0u) << c.what;
    }
}

// A share whose data is long (a long remark) is read whole, and the shares after it
// are looked at too.
TEST_F(RemoteLogFolderTest, ASharesDataOfAnyLengthIsRead)
{
    m_remote.SetLogFilePath(kLogPath);
    // The remark alone takes 3000 characters, and Big precedes Logs both by name and by creation.
    // A reader that gave up at the long data would miss Logs and fall back to C$, whose folder is
    // not created here.
    m_remote.AddShare("Big", {"CSCFlags=0", "MaxUses=4294967295", "Path=D:\\Elsewhere", "Permissions=0",
                              "Remark=" + std::string(3000, 'r'), "Type=0"});
    m_remote.AddShare("Logs", "C:\\Program Files\\NetInst");
    std::string expected = m_remote.CreateFolder("Logs\\NiLogs");
    CLogFolderLocator locator(nullptr);
    DWORD result = 0;
    EXPECT_EQ(Resolve(locator, m_remote.Name(), &result), expected);
    EXPECT_EQ(result, 0u);
}

// Variables of this process for a scope; the values before are set again at the end.
class ScopedEnvironment
{
  public:
    // Stores the present value of each variable before overwriting it. List a name only once: the
    // values are set back in list order, so a repeated name would end with the first new value
    // instead of the original.
    explicit ScopedEnvironment(std::vector<std::pair<std::string, std::string>> values)
    {
        for (const auto& value : values)
        {
            char before[MAX_PATH];
            DWORD length = ::GetEnvironmentVariableA(value.first.c_str(), before, sizeof(before));
            m_before.push_back({value.first, length > 0 && length < sizeof(before), before});
            ::SetEnvironmentVariableA(value.first.c_str(), value.second.c_str());
        }
    }
    ~ScopedEnvironment()
    {
        for (const Saved& saved : m_before)
            ::SetEnvironmentVariableA(saved.name.c_str(), saved.had ? saved.value.c_str() : nullptr);
    }

  private:
    struct Saved
    {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> m_before;
};

// An expandable value names the other computer's folders: its own system variables
// (its registry's Session Manager environment, its SystemRoot and Program Files),
// never this process's, whatever this process says.
TEST_F(RemoteLogFolderTest, AnExpandableFolderIsExpandedWithTheComputersOwnEnvironment)
{
    // The value is written in this program's registry view; that view's programs
    // folder is what its %ProgramFiles% means.
    char programFiles[MAX_PATH] = "";
    ASSERT_EQ(::SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles),
              S_OK);
    // These values are decoys. Expanding with them would turn %SystemDrive% into Q:, a drive that
    // no share covers, and %QuilletLocalOnly%\NiLogs into C:\Local\NiLogs, which the last case's
    // share does cover; that case therefore has to fail with ERROR_ENVVAR_NOT_FOUND.
    ScopedEnvironment local({{"SystemDrive", "Q:"},
                             {"ProgramFiles", "Q:\\Local Programs"},
                             {"QuilletLogRoot", "Q:\\Local"},
                             {"QuilletLocalOnly", "C:\\Local"}});
    ScopedRegistryValue remoteVariable(HKEY_LOCAL_MACHINE,
                                       "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                       "QuilletLogRoot", "D:\\VidLogs");
    ASSERT_TRUE(remoteVariable.IsSet());
    const struct
    {
        const char* value;
        std::string sharePath;
        const char* expected; // below \\NAME; null: none
        DWORD result;
    } cases[] = {
        {"%SystemDrive%\\Program Files\\NetInst\\NiLogs", "C:\\Program Files\\NetInst", "Logs\\NiLogs", 0},
        {"%QuilletLogRoot%\\NiLogs", "D:\\VidLogs", "Logs\\NiLogs", 0},
        {"%ProgramFiles%\\NetInst\\NiLogs", std::string(programFiles) + "\\NetInst", "Logs\\NiLogs", 0},
        {"%QuilletLocalOnly%\\NiLogs", "C:\\Local", nullptr, ERROR_ENVVAR_NOT_FOUND},
    };
    for (const auto& c : cases)
    {
        RemoteComputer remote;
        remote.SetLogFilePath(c.value, false, REG_EXPAND_SZ);
        remote.AddShare("Logs", c.sharePath);
        std::string expected = c.expected != nullptr ? remote.CreateFolder(c.expected) : "";
        CLogFolderLocator locator(nullptr);
        DWORD result = 0;
        EXPECT_EQ(Resolve(locator, remote.Name(), &result), expected) << c.value;
        EXPECT_EQ(result, c.result) << c.value;
    }

    // This computer's own value means what this process's variables say.
    ScopedTempDir folder("qx");
    ASSERT_TRUE(::CreateDirectoryA(folder.File("NiLogs").c_str(), nullptr));
    // Covers the Q:\Local set above for the rest of the test. The objects go in reverse order, so
    // Q:\Local comes back first and the value from before the test after it.
    ScopedEnvironment here({{"QuilletLogRoot", folder.Path()}});
    m_remote.SetLogFilePath("%QuilletLogRoot%\\NiLogs", false, REG_EXPAND_SZ);
    CLogFolderLocator locator(nullptr);
    EXPECT_EQ(locator.ResolveLocalComputer(), 0u);
    char resolved[MAX_PATH] = "";
    locator.GetFolder(resolved, sizeof(resolved));
    EXPECT_EQ(std::string(resolved), folder.File("NiLogs"));
}

TEST_F(RemoteLogFolderTest, TheWow6432NodeKeyIsFoundWhenTheOthersAreMissing)
{
    m_remote.SetLogFilePath(kLogPath, true);
    m_remote.AddShare("Logs", "C:\\Program Files\\NetInst");
    std::string expected = m_remote.CreateFolder("Logs\\NiLogs");
    CLogFolderLocator locator(nullptr);
    DWORD result = 0;
    EXPECT_EQ(Resolve(locator, m_remote.Name(), &result), expected);
    EXPECT_EQ(result, 0u);
}

TEST_F(RemoteLogFolderTest, FailuresGiveTheirCodesAndLeaveTheFolderUnchanged)
{
    struct Case
    {
        const char* what;
        bool key;
        const char* value;
        bool share;
        const char* computer; // null: this machine's name
        DWORD expected;
    };
    // The first two cases differ in the key alone: without it ERROR_NO_VIDEDEVEDU_SECTION comes
    // back, with the key but no value ERROR_FILE_NOT_FOUND. A missing Shares key gives that same
    // second code.
    const Case cases[] = {
        {"no VidEdevedu key", false, nullptr, true, nullptr, ERROR_NO_VIDEDEVEDU_SECTION},
        {"no ResolvedLogFilePath", true, nullptr, true, nullptr, ERROR_FILE_NOT_FOUND},
        {"computer not reachable", true, kLogPath, true, "NOSUCHPC", ERROR_REMOTE_REGISTRY_UNAVAILABLE},
        {"no Shares key", true, kLogPath, false, nullptr, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases)
    {
        RemoteComputer remote;
        if (c.key)
            remote.SetLogFilePath(c.value);
        if (c.share)
            remote.AddShare("Logs", "C:\\Program Files\\NetInst");
        CLogFolderLocator locator(nullptr);
        DWORD result = 0;
        EXPECT_EQ(Resolve(locator, c.computer != nullptr ? c.computer : remote.Name(), &result), "")
            << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
    }

    // The UNC folder that the shares give does not exist: the folder probe's code.
    m_remote.SetLogFilePath(kLogPath);
    m_remote.AddShare("Missing", "C:\\Program Files\\NetInst");
    CLogFolderLocator locator(nullptr);
    DWORD result = 0;
    EXPECT_EQ(Resolve(locator, m_remote.Name(), &result), "");
    EXPECT_TRUE(result == ERROR_PATH_NOT_FOUND || result == ERROR_FILE_NOT_FOUND ||
                result == ERROR_BAD_NETPATH)
        << result;
}

TEST_F(RemoteLogFolderTest, AUncPathThatWouldNotFitIsAnErrorNotACutPath)
{
    m_remote.AddShare("Logs", "C:\\Logs");
    std::string local = "C:\\Logs\\" + std::string(250, 'a');
    CLogFolderLocator locator(nullptr);
    char unc[MAX_PATH] = "x";
    EXPECT_EQ(locator.MapLocalPathToUnc(m_remote.Name().c_str(), local.c_str(), unc, sizeof(unc)),
              static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_STREQ(unc, "");
    // Without a matching share the drive's share is used, also when it does not fit.
    std::string other = "E:\\" + std::string(255, 'b');
    EXPECT_EQ(locator.MapLocalPathToUnc(m_remote.Name().c_str(), other.c_str(), unc, sizeof(unc)),
              static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST(NetworkPathTest, ThePathsComputerIsTheTextBeforeTheFirstInnerBackslash)
{
    // Two leading backslashes are skipped before the search, so the name ends at the next
    // backslash or at the end of the text. An empty text gives an empty name.
    const std::pair<const char*, const char*> cases[] = {{"\\\\PC1\\IPC$", "PC1"},
                                                         {"\\\\PC1\\", "PC1"},
                                                         {"PC1", "PC1"},
                                                         {"\\\\PC1\\Logs\\NiLogs\\", "PC1"},
                                                         {"", ""}};
    for (const auto& c : cases)
    {
        char computer[MAX_PATH] = "x";
        CNetworkPath::GetComputerName(c.first, computer, sizeof(computer));
        EXPECT_STREQ(computer, c.second) << c.first;
    }
}
} // namespace

namespace
{
TEST(LogonTest, ARefusedLogonIsShownAndAskedAgainUntilItSucceedsOrIsCancelled)
{
    struct Case
    {
        std::initializer_list<DWORD> answers;
        DWORD result;
        size_t messages;
    };
    // A wrong password and a denied access bring a message and a new attempt. Cancelling and a bad
    // network path end the loop at once, without a message and with their own code:
    // {ERROR_INVALID_PASSWORD, ERROR_CANCELLED} makes two calls, one message and the result
    // ERROR_CANCELLED.
    const Case cases[] = {
        {{ERROR_INVALID_PASSWORD, ERROR_ACCESS_DENIED, NO_ERROR}, NO_ERROR, 2},
        {{ERROR_INVALID_PASSWORD, ERROR_CANCELLED}, ERROR_CANCELLED, 1},
        {{ERROR_CANCELLED}, ERROR_CANCELLED, 0},
        {{ERROR_BAD_NETPATH}, ERROR_BAD_NETPATH, 0},
    };
    for (const Case& c : cases)
    {
        ScriptedLogon logon(c.answers);
        std::vector<std::string> texts;
        {
            // Each refused logon shows the system's text before the dialog comes again.
            std::thread answerer(
                [&]
                {
                    // Where no message is expected the thread ends at once. Otherwise 30 seconds
                    // bound the wait for boxes that do not come.
                    double deadline = NowMs() + (c.messages > 0 ? 30000 : 0);
                    while (texts.size() < c.messages && NowMs() < deadline)
                    {
                        HWND box = FindDialog("Error");
                        if (box == nullptr)
                        {
                            ::Sleep(10);
                            continue;
                        }
                        texts.push_back(DialogStaticText(box));
                        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                        // Waits until the box is gone; otherwise the next round could find the
                        // same one and count it twice.
                        while (::IsWindow(box) && NowMs() < deadline)
                            ::Sleep(10);
                    }
                });
            CNetworkPath path(nullptr, "\\\\PC1\\Logs");
            // An error box holds up this call until it is answered, which is why another thread
            // has to press OK.
            EXPECT_EQ(path.ConnectInteractive(), c.result);
            answerer.join();
        }
        EXPECT_EQ(texts.size(), c.messages);
        EXPECT_EQ(ScriptedLogon::remoteNames.size(), c.answers.size());
        for (size_t i = 0; i < ScriptedLogon::remoteNames.size(); ++i)
        {
            EXPECT_EQ(ScriptedLogon::remoteNames[i], "\\\\PC1\\Logs");
            EXPECT_EQ(ScriptedLogon::flags[i], static_cast<DWORD>(CONNECT_INTERACTIVE | CONNECT_PROMPT));
        }
    }
}
} // namespace
