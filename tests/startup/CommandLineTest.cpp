/*
 * Runs command lines through the main frame and compares what they leave behind: message boxes,
 * watched folder, filter text, open documents and sidebar width. A table of rows holds lines and
 * expectations with placeholders such as {dir}, which are expanded once the fixture has built its
 * folders. Each row runs twice, once parsed directly by a frame in this process and once sent by a
 * real second start, and both runs must give the same results. A separate test starts the program
 * alone with a computer name and looks for that computer's log folder in its window.
 */
#include "common/ErrorReport.h"
#include "document/BCChildWnd.h"
#include "frame/BCFrameWnd.h"
#include "monitor/SidebarDlg.h"
#include "cls/ClsSplitter.h"
#include "tests/logfolder/RemoteComputer.h"
#include "tests/startup/StartupFixture.h"
#include <map>

using namespace testing_support;

namespace
{
// Replaces every placeholder, key by key in map order. The search restarts at the beginning after
// each replacement, so a value must not contain its own key or the loop would not end.
// "{dir}\a.log" with {dir} = C:\T\logs becomes "C:\T\logs\a.log".
std::string Expand(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& value : values)
        for (size_t at; (at = text.find(value.first)) != std::string::npos;)
            text.replace(at, value.first.size(), value.second);
    return text;
}

std::string CurrentFolder()
{
    char folder[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof(folder), folder);
    return folder;
}

// One command line and the complete state expected after it; the strings may hold placeholders.
struct Row
{
    const char* what;
    const char* line;
    bool vidEdevedu;    // the remote computer has its VidEdevedu value
    const char* folder; // empty: unchanged
    const char* filter;
    std::vector<const char*> documents;
    std::vector<const char*> messages;
    // True where the splitter must end at or below the sidebar's collapsed width, false where it
    // must stay wider.
    bool collapsed;
};

// The unreachable computer's message shows one code twice: 000f4242 in hexadecimal, and its low
// word 4242, which is 16962 in decimal. That row also shows that a failed option does not stop the
// ones after it.
const Row kRows[] = {
    {"a .log file, any case", "{dir}\\setup.LOG", false, "", "", {"{dir}\\Setup.log"}, {}, true},
    {"quoted path with a blank",
     "\"{dir}\\My Logs\\a.log\"",
     false,
     "",
     "",
     {"{dir}\\My Logs\\a.log"},
     {},
     true},
    {"-folder as the last token", "-folder", false, "", "", {}, {}, false},
    {"an unknown option is skipped", "-x {dir}", false, "{dir}", "", {}, {}, false},
    {"unreachable computer, then a folder",
     "-computer NOSUCHPC -folder {dir}",
     true,
     "{dir}",
     "",
     {},
     {"Unknown error code 000f4242 (16962)"},
     false},
    {"a computer without VidEdevedu",
     "-computer {pc}",
     false,
     "",
     "",
     {},
     {"Cannot open VidEdevedu section in registry!"},
     false},
    {"a computer's log folder", "/COMPUTER \\\\{pc}\\", true, "\\\\{pc}\\Logs\\NiLogs", "", {}, {}, false},
    {"a rotated log opens as a document",
     "{dir}\\Setup.log.1",
     false,
     "",
     "",
     {"{dir}\\Setup.log.1"},
     {},
     true},
    {"a missing rotated log is a missing file",
     "{dir}\\gone.log.1",
     false,
     "",
     "",
     {},
     {"\"{dir}\\gone.log.1\"\n\ndoes not exist."},
     true},
    {"a log path longer than any path",
     "{dir}\\{long}\\a.log",
     false,
     "",
     "",
     {},
     {"\"{dir}\\{long}\\a.log\"\n\ncould not be opened.\nReason:\n\n{toolong}"},
     true},
    {"a folder named like a log is a folder", "{dir}\\old.logs", false, "{dir}\\old.logs", "", {}, {}, false},
    {"a file URL given as a folder",
     "-folder file:///{dirurl}/My%20Logs",
     false,
     "{dir}\\My Logs",
     "",
     {},
     {},
     false},
    {"a file URL names its path",
     "file:///{dirurl}/My%20Logs/a.log",
     false,
     "",
     "",
     {"{dir}\\My Logs\\a.log"},
     {},
     true},
    {"the later folder wins, the filter stays",
     "-filter abc /folder {dir} -FOLDER \"{dir}\\My Logs\"",
     false,
     "{dir}\\My Logs",
     "abc",
     {},
     {},
     false},
    {"a bare .log link lies next to the active document",
     "{dir}\\a.log -hyperlink \"other.log\"",
     false,
     "",
     "",
     {"{dir}\\a.log", "{dir}\\other.log"},
     {},
     true},
    {"a relative folder means the starting folder", "rel", false, "{start}\\rel", "", {}, {}, false},
    {"a missing folder", "{dir}\\missing", false, "", "", {}, {"{notfound}"}, false},
};

class CommandLineTest : public QuilletProcessTest
{
  protected:
    void SetUp() override
    {
        QuilletProcessTest::SetUp();
        // The editor control of the documents, as the program's start loads it.
        static HMODULE editor = ::LoadLibraryA((ProgramFolder() + "brainchild.dll").c_str());
        ASSERT_NE(editor, nullptr);
        m_dir = m_temp.Path() + "\\logs";
        ::CreateDirectoryA(m_dir.c_str(), nullptr);
        ::CreateDirectoryA((m_dir + "\\My Logs").c_str(), nullptr);
        ::CreateDirectoryA((m_dir + "\\old.logs").c_str(), nullptr);
        // The first row asks for setup.LOG but expects Setup.log, the spelling on disk.
        for (const char* name : {"Setup.log", "a.log", "other.log", "My Logs\\a.log", "Setup.log.1"})
            ASSERT_TRUE(WriteTextFile(m_dir + "\\" + name, "first\n0 0 0\n"));
        m_start = m_temp.Path() + "\\start";
        ::CreateDirectoryA(m_start.c_str(), nullptr);
        ::CreateDirectoryA((m_start + "\\rel").c_str(), nullptr);
        // Both this folder and the start folder contain "rel". A relative path resolved against
        // the wrong one therefore finds an existing folder and shows up as a wrong path.
        m_instanceFolder = m_temp.Path() + "\\instance";
        ::CreateDirectoryA(m_instanceFolder.c_str(), nullptr);
        ::CreateDirectoryA((m_instanceFolder + "\\rel").c_str(), nullptr);
        // Check changes the current folder, which belongs to the whole process, so it is
        // remembered here for TearDown to restore.
        m_savedFolder = CurrentFolder();
        m_remote.AddShare("Logs", "C:\\Program Files\\NetInst");
        m_remote.CreateFolder("Logs\\NiLogs");
    }
    void TearDown() override { ::SetCurrentDirectoryA(m_savedFolder.c_str()); }

    std::map<std::string, std::string> Values() const
    {
        // The error texts come from the system, so the expected messages do not depend on its
        // language.
        char notFound[MAX_PATH];
        FormatSystemErrorText(ERROR_FILE_NOT_FOUND, notFound, sizeof(notFound));
        char tooLong[MAX_PATH] = "";
        GetSystemErrorText(ERROR_FILENAME_EXCED_RANGE, tooLong, sizeof(tooLong));
        std::string dirUrl = m_dir;
        for (char& c : dirUrl)
            if (c == '\\')
                c = '/';
        // The braces are part of the keys, so {dir} does not match inside {dirurl}. The 300
        // characters of {long} alone exceed MAX_PATH (260).
        return {{"{dir}", m_dir},      {"{dirurl}", dirUrl},     {"{pc}", m_remote.Name()},
                {"{start}", m_start},  {"{notfound}", notFound}, {"{long}", std::string(300, 'd')},
                {"{toolong}", tooLong}};
    }

    // Runs one row against a new frame, either parsed by the frame itself (as at the
    // end of its creation) or handed over by a second start of quillet.exe.
    void Check(const Row& row, bool handOver)
    {
        SCOPED_TRACE(std::string(row.what) + (handOver ? " (handed over)" : " (at start)"));
        auto values = Values();
        m_remote.SetLogFilePath(row.vidEdevedu ? "C:\\Program Files\\NetInst\\NiLogs" : nullptr);
        // The rows share one remote computer, so a row without the value removes the whole key
        // that an earlier row may have left.
        if (!row.vidEdevedu)
            ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\DidOdavori");
        std::string line = Expand(row.line, values);
        BCFrameWnd frame;
        ASSERT_TRUE(frame.Create());
        frame.ShowWindow(SW_SHOWNORMAL);
        // A known folder to begin with: rows with an empty folder expect exactly this one
        // afterwards.
        frame.SetLogFolder(m_temp.Path().c_str());
        std::vector<std::string> texts;
        {
            // Must exist before the line is acted on, since a message box would otherwise wait for
            // a user. Its texts are copied out before it goes at the end of the block.
            BoxAnswerer boxes(nullptr);
            if (handOver)
            {
                // The second start runs in the folder the user started it from; the
                // instance runs in another one.
                ::SetCurrentDirectoryA(m_start.c_str());
                ChildProcess start;
                ASSERT_TRUE(Start(start, line));
                ::SetCurrentDirectoryA(m_instanceFolder.c_str());
                // The frame belongs to this thread, so it can take the handed-over line only while
                // messages are pumped here.
                EXPECT_TRUE(PumpUntil([&] { return !start.Running(); }, 60000));
                EXPECT_EQ(start.ExitCode(), 0u);
            }
            else
            {
                ::SetCurrentDirectoryA(m_start.c_str());
                frame.ParseCommandLine(line.c_str());
            }
            // Lets work still queued by the line finish while boxes are still being answered.
            PumpPending();
            texts = boxes.Texts();
        }
        std::vector<std::string> expectedTexts;
        for (const char* text : row.messages)
            expectedTexts.push_back(Expand(text, values));
        // The whole lists are compared, so an unexpected extra message fails the row as well as a
        // missing one.
        EXPECT_EQ(texts, expectedTexts);
        std::string folder = row.folder[0] != '\0' ? Expand(row.folder, values) : m_temp.Path();
        EXPECT_EQ(frame.GetLogFolder(), folder);
        EXPECT_EQ(WindowText(frame.GetSidebar()->GetFilterEdit()), row.filter);
        std::vector<std::string> documents;
        for (BCChildWnd* document : frame.GetDocuments())
            documents.push_back(document->GetFilePath());
        std::vector<std::string> expectedDocuments;
        for (const char* document : row.documents)
            expectedDocuments.push_back(Expand(document, values));
        EXPECT_EQ(documents, expectedDocuments);
        EXPECT_EQ(frame.GetSplitter()->GetPosition() <= CSidebarDlg::kCollapsedWidth, row.collapsed);
        frame.SendMessage(WM_CLOSE);
        frame.Destroy();
        // Clears what closing left in the queue before the next run creates its own frame.
        PumpPending();
    }

    std::string m_dir;
    std::string m_start;
    std::string m_instanceFolder;
    std::string m_savedFolder;
    RemoteComputer m_remote;
};

TEST_F(CommandLineTest, EachOptionActsInOrderAtStartAndAfterAHandOff)
{
    for (const Row& row : kRows)
    {
        // The row's name and the way it ran are added to each failure by the trace in Check.
        Check(row, false);
        Check(row, true);
    }
}

TEST_F(QuilletProcessTest, AStartWithAComputerWatchesThatComputersLogFolder)
{
    RemoteComputer remote;
    remote.SetLogFilePath("C:\\Program Files\\NetInst\\NiLogs");
    remote.AddShare("Logs", "C:\\Program Files\\NetInst");
    // The returned path is the text the sidebar must show, so the comparison needs no spelling of
    // its own.
    std::string folder = remote.CreateFolder("Logs\\NiLogs");
    ChildProcess quillet;
    ASSERT_TRUE(Start(quillet, "-computer " + remote.Name()));
    HWND frame = WaitForFrame(quillet);
    ASSERT_NE(frame, nullptr);
    // The sidebar's folder link shows the folder it watches.
    EXPECT_TRUE(PumpUntil([&] { return !FindDescendants(frame, folder).empty(); }, 20000)) << folder;
    EXPECT_EQ(Close(quillet, frame), 0u);
}
} // namespace
