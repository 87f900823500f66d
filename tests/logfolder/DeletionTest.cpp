// Deleting the log files of a folder: which files go by age, where a failure stops
// the deletion, and the six commands as the user gives them through the main window.
#include "common/ErrorReport.h"
#include "frame/BCFrameWnd.h"
#include "logfolder/LogFileDeletion.h"
#include "monitor/SidebarDlg.h"
#include "resource.h"
#include "tests/logfolder/ScratchDrive.h"
#include "tests/monitor/MonitorFixture.h"
#include "tests/support/FaultLoop.h"
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using namespace testing_support;

namespace
{
const LONGLONG kTicksPerSecond = 10000000;

LONGLONG NowTicks()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    return static_cast<LONGLONG>(ticks.QuadPart);
}

LONGLONG WholeSecondTicks()
{
    return NowTicks() / kTicksPerSecond * kTicksPerSecond;
}

FILETIME ToFileTime(LONGLONG ticks)
{
    ULARGE_INTEGER value;
    value.QuadPart = static_cast<ULONGLONG>(ticks);
    FILETIME time;
    time.dwLowDateTime = value.LowPart;
    time.dwHighDateTime = value.HighPart;
    return time;
}

// Gives the file (or folder) at path the last-write time ticks.
bool SetWriteTime(const std::string& path, LONGLONG ticks)
{
    HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME time = ToFileTime(ticks);
    bool ok = ::SetFileTime(file, nullptr, nullptr, &time) != FALSE;
    ::CloseHandle(file);
    return ok;
}

bool WriteLogAged(const std::string& path, LONGLONG writeTicks)
{
    return WriteTextFile(path, LogText(1, 0, 0)) && SetWriteTime(path, writeTicks);
}

// The names "*.log*" finds in folder, in the system's order.
std::vector<std::string> SearchOrder(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "\\*.log*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

const DWORD kMinute = 60;
const DWORD kDay = 86400;
const DWORD kMonth = 30 * kDay;

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Files named in UTF-16, as another program may create them: names the system code
// page cannot hold as they are.
bool WriteWideNamedLog(const std::wstring& path, LONGLONG writeTicks)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME time = ToFileTime(writeTicks);
    bool ok = ::SetFileTime(file, nullptr, nullptr, &time) != FALSE;
    ::CloseHandle(file);
    return ok;
}

bool WideFileExists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A user at the screen for a scope: answers each message box of this process with
// the button given for its title, one after the other, and notes what each said.
class User
{
  public:
    explicit User(std::vector<std::pair<std::string, int>> answers)
        : m_answers(std::move(answers)), m_thread([this] { Run(); })
    {
    }
    ~User()
    {
        m_stop = true;
        m_thread.join();
    }
    // "title: text" of each box answered so far.
    std::vector<std::string> Boxes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_boxes;
    }
    void Forget()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_boxes.clear();
    }

  private:
    void Run()
    {
        while (!m_stop)
        {
            bool answered = false;
            for (const auto& answer : m_answers)
            {
                HWND box = FindDialog(answer.first.c_str());
                HWND button = box != nullptr ? ::GetDlgItem(box, answer.second) : nullptr;
                if (button == nullptr)
                    continue;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_boxes.push_back(answer.first + ": " + DialogStaticText(box));
                }
                ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer.second, BN_CLICKED),
                               reinterpret_cast<LPARAM>(button));
                for (double deadline = NowMs() + 5000; ::IsWindow(box) && NowMs() < deadline;)
                    ::Sleep(2);
                answered = true;
            }
            if (!answered)
                ::Sleep(2);
        }
    }

    std::vector<std::pair<std::string, int>> m_answers;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_boxes;
    std::thread m_thread;
};
} // namespace

// Ages relative to the threshold, all away from its second except the exact one,
// which is tried until the clock stays in one second for the whole check.
TEST(LogFileDeletion, FilesOlderThanTheAgeGoAndTheRestStays)
{
    const struct
    {
        const char* name;
        DWORD age;
        LONGLONG secondsAgo; // before the current whole second; negative: in the future
        bool deleted;
    } cases[] = {
        {"all, a day old", 0, kDay, true},
        {"all, one second old", 0, 1, true},
        {"all, written this second", 0, 0, false},
        {"all, dated in the future", 0, -3600, false},
        {"minute, two minutes old", kMinute, 2 * kMinute, true},
        {"minute, one second short", kMinute, kMinute - 1, false},
        {"minute, exactly its age", kMinute, kMinute, false},
        {"minute, one second past", kMinute, kMinute + 1, true},
        {"month, 29 days old", kMonth, 29 * kDay, false},
        {"month, 31 days old", kMonth, 31 * kDay, true},
        {"month, exactly its age", kMonth, kMonth, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedTempDir dir("qd");
        const std::string path = dir.File("server.log");
        DWORD result = 0;
        bool gone = false;
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            LONGLONG second = WholeSecondTicks();
            ASSERT_TRUE(WriteLogAged(path, second - c.secondsAgo * kTicksPerSecond));
            FILETIME written = ToFileTime(second - c.secondsAgo * kTicksPerSecond);
            bool older = IsOlderThan(written, c.age);
            result = DeleteOldLogFiles(dir.Path().c_str(), c.age);
            gone = !FileExists(path);
            if (WholeSecondTicks() == second)
            {
                EXPECT_EQ(older, c.deleted);
                break;
            }
        }
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(gone, c.deleted);
    }
}

TEST(LogFileDeletion, OnlyNamesLikeLogsAreTouchedAndFoldersOfSuchNamesAreSkipped)
{
    ScopedTempDir dir("qd");
    LONGLONG old = WholeSecondTicks() - kDay * kTicksPerSecond;
    const char* logs[] = {"a.log", "b.log.1", "c.LOG", "d.logfile"};
    const char* others[] = {"e.txt", "log.txt", "f.lo"};
    for (const char* name : logs)
        ASSERT_TRUE(WriteLogAged(dir.File(name), old));
    for (const char* name : others)
        ASSERT_TRUE(WriteLogAged(dir.File(name), old));
    // Folders named like logs, in front of and behind the files in any order.
    for (const char* name : {"archive.log", "zz.log.d"})
    {
        ASSERT_TRUE(::CreateDirectoryA(dir.File(name).c_str(), nullptr));
        ASSERT_TRUE(SetWriteTime(dir.File(name), old));
    }

    EXPECT_EQ(DeleteOldLogFiles(dir.Path().c_str(), 0), 0u);
    for (const char* name : logs)
        EXPECT_FALSE(FileExists(dir.File(name))) << name;
    for (const char* name : others)
        EXPECT_TRUE(FileExists(dir.File(name))) << name;
    EXPECT_TRUE(FileExists(dir.File("archive.log")));
    EXPECT_TRUE(FileExists(dir.File("zz.log.d")));
}

TEST(LogFileDeletion, AFolderWithoutLogsOrNoFolderGivesTheSystemsCode)
{
    ScopedTempDir dir("qd");
    ASSERT_TRUE(WriteTextFile(dir.File("notes.txt"), "x"));
    EXPECT_EQ(DeleteOldLogFiles(dir.Path().c_str(), 0), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DeleteOldLogFiles(dir.File("missing").c_str(), 0), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(LogFileDeletion, AnEmptyOrRelativeFolderIsRefusedAndNothingIsDeleted)
{
    ScratchDrive drive;
    ASSERT_TRUE(drive.IsMapped());
    ::CreateDirectoryA(drive.File("sub").c_str(), nullptr);
    const LONGLONG old = WholeSecondTicks() - kDay * kTicksPerSecond;
    const std::string planted[] = {drive.File("root.log"), drive.File("sub\\inner.log")};
    for (const std::string& path : planted)
        ASSERT_TRUE(WriteLogAged(path, old));
    ScopedCurrentFolder current(drive.Root());
    ASSERT_TRUE(current.IsSet());
    // Each of these is completed by the system from the current folder or drive.
    const std::string drivePrefix = drive.Root().substr(0, 2); // "Q:"
    for (const std::string& folder : {std::string(), std::string("sub"), std::string("."), std::string("\\"),
                                      std::string("\\sub"), drivePrefix, drivePrefix + "sub"})
    {
        EXPECT_EQ(DeleteOldLogFiles(folder.c_str(), 0), static_cast<DWORD>(ERROR_BAD_PATHNAME)) << folder;
        for (const std::string& path : planted)
            EXPECT_TRUE(FileExists(path)) << folder << ": " << path;
    }
}

// Names the code page turns into a path (a fullwidth reverse solidus or solidus
// becomes a backslash or '/', a fullwidth colon ':'), or into a name that the system cuts
// (a trailing fullwidth full stop becomes '.', which the system drops): each would
// delete another file than the one judged, inside the folder or above it.
TEST(LogFileDeletion, NamesThatWouldReachAnotherFileAreSkipped)
{
    ScratchDrive drive;
    ASSERT_TRUE(drive.IsMapped());
    const std::string folder = drive.File("logs");
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    const LONGLONG old = WholeSecondTicks() - kDay * kTicksPerSecond;
    const LONGLONG fresh = WholeSecondTicks() + 3600 * kTicksPerSecond;
    // What must stay: files above the folder, a file beside the logs, a fresh log.
    const std::string stays[] = {drive.File("victim.docx"), drive.File("root.log"), folder + "\\victim.docx",
                                 folder + "\\fresh.log"};
    for (const std::string& path : stays)
        ASSERT_TRUE(WriteLogAged(path, path == folder + "\\fresh.log" ? fresh : old));
    const std::wstring hostile[] = {
        L"x.log\uFF3C..\uFF3Cvictim.docx",         // the folder's victim.docx
        L"y.log\uFF3C..\uFF3C..\uFF3Cvictim.docx", // the one above the folder
        L"z.log\uFF0F..\uFF0F..\uFF0Froot.log",    // with solidi
        L"fresh.log\uFF0E",                        // fresh.log
        L"s.log\uFF1Avictim",                      // a stream of s.log
        L"w.log\uFF3C..",                          // the folder itself
    };
    for (const std::wstring& name : hostile)
        ASSERT_TRUE(WriteWideNamedLog(Wide(folder) + L"\\" + name, old));
    ASSERT_TRUE(WriteLogAged(folder + "\\plain.log", old));

    EXPECT_EQ(DeleteOldLogFiles(folder.c_str(), 0), 0u);
    EXPECT_FALSE(FileExists(folder + "\\plain.log")) << "an ordinary old log still goes";
    for (const std::string& path : stays)
        EXPECT_TRUE(FileExists(path)) << path;
    for (size_t i = 0; i < sizeof(hostile) / sizeof(hostile[0]); ++i)
        EXPECT_TRUE(WideFileExists(Wide(folder) + L"\\" + hostile[i])) << "skipped, not deleted: name " << i;
}

// The rule on each name as the listing gives it. A listing matches the pattern
// against the short 8.3 alias too, so a name without ".log" of its own can come
// back (Windows makes "A~1.LOG" of "a.l o g"); Wine lists no such aliases.
TEST(LogFileDeletion, OnlyALogsOwnNameThatNamesOneEntryIsDeleted)
{
    const std::pair<const char*, bool> cases[] = {
        {"server.log", true},       {"Deploy.LOG.1", true},  {"a.logfile", true},
        {"a.l o g", false},         {"A~1.LOG", true},       {"x.log\\..\\victim.docx", false},
        {"x.log/../victim", false}, {"s.log:stream", false}, {"e.log.", false},
        {"e.log ", false},          {"app..log", false},     {"", false},
        {"readme.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLogFileNameToDelete(c.first), c.second) << c.first;
}

// A file that cannot go stops the deletion: those found before it are gone, it and
// those after it stay.
TEST(LogFileDeletion, TheFirstFileThatCannotGoStopsTheDeletionThere)
{
    const struct
    {
        const char* name;
        DWORD expected;
        bool readOnly; // else held open without delete sharing
    } cases[] = {
        {"read-only", ERROR_ACCESS_DENIED, true},
        {"held open", ERROR_SHARING_VIOLATION, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedTempDir dir("qd");
        LONGLONG old = WholeSecondTicks() - kDay * kTicksPerSecond;
        for (const char* name : {"a.log", "b.log", "c.log", "d.log", "e.log"})
            ASSERT_TRUE(WriteLogAged(dir.File(name), old));
        std::vector<std::string> order = SearchOrder(dir.Path());
        ASSERT_EQ(order.size(), 5u);
        const std::string blocked = dir.File(order[2]);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.readOnly)
            ASSERT_TRUE(::SetFileAttributesA(blocked.c_str(), FILE_ATTRIBUTE_READONLY));
        else
            held = ::CreateFileA(blocked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                 nullptr);

        EXPECT_EQ(DeleteOldLogFiles(dir.Path().c_str(), 0), c.expected);
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(FileExists(dir.File(order[i])), i >= 2) << order[i];

        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        ::SetFileAttributesA(blocked.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

class DeleteCommandTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_settings.Create();
        m_frame = std::make_unique<BCFrameWnd>();
        ASSERT_TRUE(m_frame->Create());
        ::SetWindowPos(*m_frame, nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
        m_frame->ShowWindow(SW_SHOWNORMAL);
        PumpPending();
        m_frame->SetLogFolder(m_dir.Path().c_str());
        ASSERT_NE(m_frame->GetSidebar(), nullptr);
    }

    void TearDown() override
    {
        if (m_frame != nullptr)
            m_frame->SendMessage(WM_CLOSE);
        m_frame.reset();
        PumpPending();
    }

    // Chooses the command and answers its question with button; the question seen.
    std::string Choose(UINT command, int button)
    {
        DialogAnswerer user("Delete Log Files", button);
        m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
        EXPECT_TRUE(user.Wait());
        EXPECT_TRUE(user.HadIcon());
        EXPECT_EQ(user.Buttons(), (std::vector<std::string>{"Yes", "No"}));
        return user.Text();
    }

    bool SidebarShowsFolder(const std::string& filter)
    {
        return PumpUntil(
            [&] {
                return ByName(ListRows(m_frame->GetSidebar()->GetList())) ==
                       ByName(ExpectedRows(m_dir.Path(), filter));
            },
            20000);
    }

    ScopedSettingsKey m_settings;
    ScopedTempDir m_dir{"qd"};
    std::unique_ptr<BCFrameWnd> m_frame;
};

TEST_F(DeleteCommandTest, EachCommandAsksItsQuestionAndDeletesByItsAge)
{
    const struct
    {
        UINT command;
        DWORD age;
        const char* question;
    } cases[] = {
        {IDM_DELETE_ALL, 0, "Do you really want to delete all log files?"},
        {IDM_DELETE_MINUTE, 60, "Do you really want to delete all log files that are older than one minute?"},
        {IDM_DELETE_HOUR, 3600, "Do you really want to delete all log files that are older than one hour?"},
        {IDM_DELETE_DAY, 86400, "Do you really want to delete all log files that are older than one day?"},
        {IDM_DELETE_WEEK, 604800, "Do you really want to delete all log files that are older than one week?"},
        {IDM_DELETE_MONTH, 2592000,
         "Do you really want to delete all log files that are older than one month?"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.question);
        LONGLONG second = WholeSecondTicks();
        const std::string older = m_dir.File("older.log");
        const std::string younger = m_dir.File("younger.log");
        ASSERT_TRUE(WriteLogAged(older, second - (c.age + 10) * kTicksPerSecond));
        ASSERT_TRUE(WriteLogAged(younger, second - (static_cast<LONGLONG>(c.age) - 10) * kTicksPerSecond));
        EXPECT_EQ(Choose(c.command, IDYES), c.question);
        EXPECT_FALSE(FileExists(older));
        EXPECT_TRUE(FileExists(younger));
        ::DeleteFileA(younger.c_str());
    }
}

TEST_F(DeleteCommandTest, NoDeletesNothingAndShowsNothing)
{
    ASSERT_TRUE(WriteLogAged(m_dir.File("a.log"), WholeSecondTicks() - kDay * kTicksPerSecond));
    Choose(IDM_DELETE_ALL, IDNO);
    EXPECT_TRUE(FileExists(m_dir.File("a.log")));
    PumpPending();
    EXPECT_EQ(FindDialog("Error"), nullptr);
}

// The sidebar's filter hides files from the list, not from the deletion; the list
// follows the folder by itself.
TEST_F(DeleteCommandTest, FilesHiddenByTheFilterGoTooAndTheSidebarFollows)
{
    LONGLONG old = WholeSecondTicks() - kDay * kTicksPerSecond;
    for (const char* name : {"alpha.log", "alpha.log.1", "beta.log", "gamma.log"})
        ASSERT_TRUE(WriteLogAged(m_dir.File(name), old));
    ASSERT_TRUE(WriteLogAged(m_dir.File("fresh alpha.log"), WholeSecondTicks() + 3600 * kTicksPerSecond));
    m_frame->GetSidebar()->SetFilter("alpha");
    ASSERT_TRUE(SidebarShowsFolder("alpha"));

    Choose(IDM_DELETE_ALL, IDYES);
    EXPECT_EQ(SearchOrder(m_dir.Path()), std::vector<std::string>{"fresh alpha.log"});
    EXPECT_TRUE(SidebarShowsFolder("alpha")) << Describe(ListRows(m_frame->GetSidebar()->GetList()));
    EXPECT_EQ(ListRows(m_frame->GetSidebar()->GetList()).size(), 1u);
}

TEST_F(DeleteCommandTest, AFailureIsShownWithTheSystemsText)
{
    const struct
    {
        const char* name;
        bool readOnly; // else a folder without log files
        DWORD code;
    } cases[] = {
        {"read-only file", true, ERROR_ACCESS_DENIED},
        {"no log files", false, ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File("locked.log");
        if (c.readOnly)
        {
            ASSERT_TRUE(WriteLogAged(path, WholeSecondTicks() - kDay * kTicksPerSecond));
            ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        DialogAnswerer error("Error", IDOK);
        Choose(IDM_DELETE_ALL, IDYES);
        ASSERT_TRUE(error.Wait());
        EXPECT_EQ(error.Text(), SystemText(c.code));
        EXPECT_EQ(FileExists(path), c.readOnly);
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(path.c_str());
    }
}

// The system would complete such a folder from the current folder or drive: the
// command says so instead of asking, and the drive's root keeps its logs.
TEST_F(DeleteCommandTest, AFolderThatIsEmptyOrNotAFullPathIsRefusedWithAMessage)
{
    ScratchDrive drive;
    ASSERT_TRUE(drive.IsMapped());
    ::CreateDirectoryA(drive.File("sub").c_str(), nullptr);
    const LONGLONG old = WholeSecondTicks() - kDay * kTicksPerSecond;
    const std::string planted[] = {drive.File("root.log"), drive.File("sub\\inner.log")};
    for (const std::string& path : planted)
        ASSERT_TRUE(WriteLogAged(path, old));
    ScopedCurrentFolder current(drive.Root());
    ASSERT_TRUE(current.IsSet());
    const std::pair<const char*, const char*> cases[] = {
        {"", "No log folder is set, so no log files were deleted."},
        {"sub",
         "The log folder \"sub\" is not a full path (such as C:\\Logs or \\\\PC1\\Logs), so no log files "
         "were deleted."},
    };
    for (const auto& c : cases)
    {
        m_frame->SetLogFolder(c.first);
        User user({{"Delete Log Files", IDYES}, {"Error", IDOK}});
        m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_DELETE_ALL, 0), 0);
        EXPECT_EQ(user.Boxes(), std::vector<std::string>{std::string("Error: ") + c.second});
        for (const std::string& path : planted)
            EXPECT_TRUE(FileExists(path)) << c.first << ": " << path;
    }
}

// Each file call of the deletion fails in turn (one call refused; a share gone from
// that call on): whatever was deleted up to there, nothing outside the folder and
// nothing that should stay is touched, and the user is told with the system's text.
TEST_F(DeleteCommandTest, AFailingFileCallIsToldAndTouchesNothingElse)
{
    ScratchDrive drive;
    ASSERT_TRUE(drive.IsMapped());
    const std::string folder = drive.File("logs");
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    m_frame->SetLogFolder(folder.c_str());
    const char* const oldLogs[] = {"a.log", "b.log.1", "c.log", "d.LOG"};
    const std::string outside[] = {drive.File("root.log"), drive.File("victim.docx")};
    const std::string fresh = folder + "\\fresh.log";
    const std::string notes = folder + "\\notes.txt";
    const std::wstring hostile = Wide(folder) + L"\\x.log\uFF3C..\uFF3C..\uFF3Croot.log";
    const char* const question = "Do you really want to delete all log files?";
    const struct
    {
        const char* what;
        DWORD error;
        long count;
    } faults[] = {
        {"one call refused", ERROR_ACCESS_DENIED, 1},
        {"the share gone from that call on", ERROR_NETNAME_DELETED, 0},
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.what);
        User user({{"Delete Log Files", IDYES}, {"Error", IDOK}});
        long runs = ForEachInjectedFault(
            fault.error, fault.count,
            [&](long)
            {
                const LONGLONG old = WholeSecondTicks() - kDay * kTicksPerSecond;
                for (const std::string& path : outside)
                    ASSERT_TRUE(WriteLogAged(path, old));
                for (const char* name : oldLogs)
                    ASSERT_TRUE(WriteLogAged(folder + "\\" + name, old));
                ASSERT_TRUE(WriteLogAged(fresh, WholeSecondTicks() + 3600 * kTicksPerSecond));
                ASSERT_TRUE(WriteLogAged(notes, old));
                ASSERT_TRUE(WriteWideNamedLog(hostile, old));
                user.Forget();
            },
            [&](long) { m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_DELETE_ALL, 0), 0); },
            [&](long n)
            {
                SCOPED_TRACE("call " + std::to_string(n) + " failing");
                for (const std::string& path : outside)
                    EXPECT_TRUE(FileExists(path)) << path;
                EXPECT_TRUE(FileExists(fresh));
                EXPECT_TRUE(FileExists(notes));
                EXPECT_TRUE(WideFileExists(hostile));
                std::vector<std::string> told = {std::string("Delete Log Files: ") + question};
                if (FaultInjection::Failed() > 0)
                    told.push_back("Error: " + SystemText(fault.error));
                EXPECT_EQ(user.Boxes(), told);
                if (FaultInjection::Failed() == 0)
                {
                    for (const char* name : oldLogs)
                        EXPECT_FALSE(FileExists(folder + "\\" + name)) << name;
                }
            });
        EXPECT_GT(runs, 2 * static_cast<long>(sizeof(oldLogs) / sizeof(oldLogs[0])))
            << "every listing and deletion call failed once";
    }
}
