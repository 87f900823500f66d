/*
 * Checks what the program does with a link by feeding a table of links to a real frame window
 * inside the test's own process. SetUp points the shell's associations at LinkRecorder.exe, so a
 * program the shell starts leaves a line in the record file instead of doing real work. For each
 * row the test then compares three results: the recorded line, the texts of the message boxes, and
 * the documents the frame holds. The record variable, the current folder and the associations must
 * be in place before the first link is parsed, because the frame, the shell and the recorder
 * depend on them.
 */
#include "common/ErrorReport.h"
#include "brainchild/LinkDetector.h"
#include "document/BCChildWnd.h"
#include "frame/BCFrameWnd.h"
#include "tests/logfolder/RemoteComputer.h"
#include "tests/startup/StartupFixture.h"
#include <shlwapi.h>
#include <tlhelp32.h>
#include <cstring>
#include <map>

using namespace testing_support;

namespace
{
// True while a LinkRecorder.exe runs. The shell has started the program it chose by
// the time it returns, so once none runs, everything that was started has written
// its line.
bool RecorderRunning()
{
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // Callers poll until this function gives false, so a failed snapshot counts as "still running"
    // and is simply tried again. Giving false here would end the wait before the recorder's line
    // is known to be written.
    if (snapshot == INVALID_HANDLE_VALUE)
        return true;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    bool running = false;
    for (BOOL more = ::Process32First(snapshot, &entry); more && !running;
         more = ::Process32Next(snapshot, &entry))
        running = _stricmp(entry.szExeFile, "LinkRecorder.exe") == 0;
    ::CloseHandle(snapshot);
    return running;
}

// The shell's associations point at LinkRecorder.exe, which notes what the shell was
// asked to open and how; a type that would run notes "RAN".
class LinkTargetTest : public QuilletProcessTest
{
  protected:
    void SetUp() override
    {
        // The base class comes first, since it creates the settings key.
        QuilletProcessTest::SetUp();
        // The editor control of the documents, as the program's start loads it.
        static HMODULE editor = ::LoadLibraryA((ProgramFolder() + "brainchild.dll").c_str());
        // The handle is a static local, so the library is loaded once per test process and stays
        // loaded for later tests. A failed ASSERT leaves SetUp early, and GoogleTest then skips
        // the test body but still calls TearDown.
        ASSERT_NE(editor, nullptr);
        m_dir = m_temp.Path() + "\\links";
        ::CreateDirectoryA(m_dir.c_str(), nullptr);
        // The content "x" is a filler: the rows depend on the names and on the files being there.
        // missing.txt is left out of this list on purpose, as its row expects the "file not found"
        // text.
        for (const char* name :
             {"run.cmd", "run.bat", "show.vbs", "tool.exe", "lib.dll", "setup.msi", "code.js", "short.lnk",
              "task.ps1", "notes.txt", "noext", "tool.appx", "add.xll", "a.log", "app.log.1"})
            ASSERT_TRUE(WriteTextFile(m_dir + "\\" + name, "x"));
        m_share = m_remote.CreateFolder("Tools");
        for (const char* name : {"tool.exe", "code.js"})
            ASSERT_TRUE(WriteTextFile(m_remote.ShareRoot("Tools") + "\\" + name, "x"));
        // Relative links are resolved against the current folder, as the shell does.
        char current[MAX_PATH] = "";
        ::GetCurrentDirectoryA(sizeof(current), current);
        // Kept so that TearDown can undo the change of the current folder, which applies to the
        // whole process.
        m_savedFolder = current;
        ::SetCurrentDirectoryA(m_dir.c_str());
        // Programs the shell starts from this process inherit its environment, which is how the
        // recorder learns where to write.
        m_record = m_temp.File("record.txt");
        ::SetEnvironmentVariableA("QUILLET_LINK_RECORD", m_record.c_str());
        // The quotes keep a program path with spaces together. With the word and "%1" added below,
        // the command for show.vbs runs as "...LinkRecorder.exe" edit "...\show.vbs", and the
        // recorder notes: edit ...\show.vbs.
        std::string recorder = "\"" + ProgramFolder() + "LinkRecorder.exe\" ";
        // The word after each key tells which association the shell used. No row expects "RAN", so
        // a link that starts a program through its open command fails the comparison of the
        // record. Script classes such as batfile have a separate edit command, which is the one a
        // link may use.
        const std::pair<const char*, const char*> associations[] = {
            {"Folder\\shell\\open\\command", "folder"},   {"Directory\\shell\\open\\command", "folder"},
            {"cmdfile\\shell\\edit\\command", "edit"},    {"batfile\\shell\\edit\\command", "edit"},
            {"VBSFile\\shell\\edit\\command", "edit"},    {"txtfile\\shell\\open\\command", "open"},
            {"http\\shell\\open\\command", "web"},        {"mailto\\shell\\open\\command", "web"},
            {"exefile\\shell\\open\\command", "RAN"},     {"JSFile\\shell\\open\\command", "RAN"},
            {"Msi.Package\\shell\\open\\command", "RAN"}, {"batfile\\shell\\open\\command", "RAN"},
            {"AppxFile\\shell\\open\\command", "RAN"},    {"XllFile\\shell\\open\\command", "RAN"},
        };
        // An empty value name means the default value of a key, where the shell looks for the
        // command. The objects are kept in m_values, so they live until the fixture is destroyed,
        // after TearDown.
        for (const auto& association : associations)
            m_values.push_back(std::make_unique<ScopedRegistryValue>(
                HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\") + association.first, "",
                (recorder + association.second + " \"%1\"").c_str()));
        // Ties the extensions to the classes above. Types such as .dll, .lnk and .ps1 get no entry
        // here, although their rows still expect the folder to be shown.
        const std::pair<const char*, const char*> types[] = {
            {".cmd", "cmdfile"},     {".bat", "batfile"},   {".vbs", "VBSFile"},
            {".txt", "txtfile"},     {".exe", "exefile"},   {".js", "JSFile"},
            {".msi", "Msi.Package"}, {".appx", "AppxFile"}, {".xll", "XllFile"}};
        for (const auto& type : types)
            m_values.push_back(std::make_unique<ScopedRegistryValue>(
                HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\") + type.first, "", type.second));
        // Created last, so the frame starts with the folder, the variable and the associations
        // already set.
        ASSERT_TRUE(m_frame.Create());
    }
    // Windows does not remove a folder that is the current one of a process, so going back to the
    // saved folder also releases m_dir.
    void TearDown() override
    {
        m_frame.SendMessage(WM_CLOSE);
        m_frame.Destroy();
        ::SetEnvironmentVariableA("QUILLET_LINK_RECORD", nullptr);
        ::SetCurrentDirectoryA(m_savedFolder.c_str());
    }

    std::string m_savedFolder;
    std::string m_dir;
    // The share's path as the links name it; the files themselves are written through ShareRoot.
    std::string m_share;
    std::string m_record;
    RemoteComputer m_remote;
    // Members are destroyed in reverse order of declaration: first the frame, then these values,
    // then the remote computer.
    std::vector<std::unique_ptr<ScopedRegistryValue>> m_values;
    BCFrameWnd m_frame;
};

TEST_F(LinkTargetTest, ScriptsOpenInTheirEditorProgramsShowTheirFolderAndNoLinkEverRunsAProgram)
{
    // One link with its expected results. Names in braces are placeholders that expand replaces
    // once the real paths are known.
    struct Row
    {
        const char* link;     // sent as the editor control sends it, or a bare token
        const char* recorded; // empty: nothing is opened
        const char* message;  // the error shown, empty for none
        const char* document; // the document opened, empty for none
        // Rows that leave this out are sent through LinkDetector::CommandLineParameters.
        bool bare = false;    // a token of its own rather than the value of -hyperlink
    };
    // Some rows name the same file in another way. Windows drops a trailing dot, so "tool.exe." is
    // tool.exe and must show the folder too. The {long} part has 300 characters, more than
    // MAX_PATH (260) allows, hence the "too long" text.
    const Row rows[] = {
        {"{dir}\\show.vbs", "edit {dir}\\show.vbs", "", ""},
        {"{dir}\\tool.exe", "folder {dir}", "", ""},
        {"{dir}\\lib.DLL", "folder {dir}", "", ""},
        {"{dir}\\setup.msi", "folder {dir}", "", ""},
        {"{dir}\\code.js", "folder {dir}", "", ""},
        {"{dir}\\short.lnk", "folder {dir}", "", ""},
        {"{dir}\\task.ps1", "folder {dir}", "", ""},
        {"{dir}\\add.xll", "folder {dir}", "", ""},
        {"{dir}\\tool.exe.", "folder {dir}", "", ""},
        {"{dir}\\noext", "folder {dir}", "", ""},
        {"{fileurl}/tool.exe", "folder {dir}", "", ""},
        {"{share}\\tool.exe", "folder {share}", "", ""},
        {"{share}\\", "folder {share}", "", ""},
        {"{dir}\\notes.txt", "open {dir}\\notes.txt", "", ""},
        {"http://example.com/a?b=c", "web http://example.com/a?b=c", "", ""},
        {"mailto:admin@example.com", "web mailto:admin@example.com", "", ""},
        {"www.example.com/a?b", "web http://www.example.com/a?b", "", ""},
        {"{dir}\\missing.txt", "", "{notfound}", ""},
        // The type is that of the long name, which the shell opens.
        {"{short}", "folder {dir}", "", ""},
        // Names whose last part has no type, or no type that runs, but that would
        // start a program all the same.
        {"{dir}\\tool.exe\\details", "", "{pathnotfound}", ""},
        {"{share}\\tool.exe\\details", "", "{pathnotfound}", ""},
        {"file://{pc}/Tools/code.js/y", "", "{pathnotfound}", ""},
        {"{dir}\\run.bat\\y", "", "{pathnotfound}", ""},
        {"{dir}\\tool.exe::$DATA", "", "{invalidname}", ""},
        {"{dir}\\notes.txt:x.exe", "", "{invalidname}", ""},
        {"www.x\\..\\tool.exe", "", "{invalidname}", ""},
        {"{tempvariable}\\tool.exe\\details", "", "{invalidname}", ""},
        {"search-ms:query=notes.txt", "", "{invalidname}", ""},
        {"{dir}\\{long}\\x.log", "", "{toolong}", ""},
        // Logs open as documents, and a URL is never a path.
        {"{fileurl}/a.log", "", "", "{dir}\\a.log"},
        {"{dir}\\app.log.1", "", "", "{dir}\\app.log.1"},
        {"http://example.com/b.log", "web http://example.com/b.log", "", ""},
        {"http://example.com/c.log", "web http://example.com/c.log", "", "", true},
    };
    std::string fileUrl = "file:///" + m_dir;
    for (char& c : fileUrl)
        if (c == '\\')
            c = '/';
    char shortName[MAX_PATH] = "";
    // The file must exist for this call to succeed, so it relies on SetUp having written
    // tool.appx.
    ASSERT_NE(::GetShortPathNameA((m_dir + "\\tool.appx").c_str(), shortName, sizeof(shortName)), 0u);
    // A short name keeps at most three characters of the extension, so .appx is cut. Where the
    // volume makes no short names, the long name comes back and the test stops here, as the
    // {short} row would prove nothing.
    ASSERT_STRNE(::PathFindExtensionA(shortName), ".appx");
    char temp[MAX_PATH] = "";
    ::GetEnvironmentVariableA("TEMP", temp, sizeof(temp));
    // The next step cuts the value of TEMP off the front of m_dir, which makes sense only if m_dir
    // starts with it. With TEMP as C:\t and m_dir as C:\t\q\links, the result is %TEMP%\q\links.
    ASSERT_EQ(_strnicmp(m_dir.c_str(), temp, std::strlen(temp)), 0) << temp;
    std::string tempVariable = "%TEMP%" + m_dir.substr(std::strlen(temp));
    const std::map<std::string, std::string> values = {{"{dir}", m_dir},
                                                       {"{share}", m_share},
                                                       {"{pc}", m_remote.Name()},
                                                       {"{fileurl}", fileUrl},
                                                       {"{short}", shortName},
                                                       {"{tempvariable}", tempVariable},
                                                       {"{notfound}", SystemText(ERROR_FILE_NOT_FOUND)},
                                                       {"{pathnotfound}", SystemText(ERROR_PATH_NOT_FOUND)},
                                                       {"{invalidname}", SystemText(ERROR_INVALID_NAME)},
                                                       {"{toolong}", SystemText(ERROR_FILENAME_EXCED_RANGE)},
                                                       {"{long}", std::string(300, 'd')}};
    auto expand = [&](std::string text)
    {
        // The inner loop repeats until the placeholder no longer occurs, so a value must never
        // contain its own placeholder or the loop would not end.
        for (const auto& value : values)
            for (size_t at; (at = text.find(value.first)) != std::string::npos;)
                text.replace(at, value.first.size(), value.second);
        return text;
    };
    // Opened documents stay open from row to row, so the test checks the growth of the count, not
    // the count itself.
    size_t documents = 0;
    for (const Row& row : rows)
    {
        std::string link = expand(row.link);
        SCOPED_TRACE(link);
        ::DeleteFileA(m_record.c_str());
        std::vector<std::string> messages;
        {
            // A message box would hold up ParseCommandLine on this thread, so the answerer has to
            // be running before the call. Given nullptr, it takes a box with any title.
            BoxAnswerer boxes(nullptr);
            m_frame.ParseCommandLine(
                (row.bare ? "\"" + link + "\"" : LinkDetector::CommandLineParameters(link)).c_str());
            if (row.recorded[0] != '\0')
            {
                // The line break is the last thing the recorder writes, so finding it means the
                // line is complete.
                EXPECT_TRUE(
                    PumpUntil([&] { return ReadTextFile(m_record).find('\n') != std::string::npos; }, 30000));
            }
            // Rows that expect nothing wait here too; otherwise a program started by mistake could
            // write its line after the check.
            EXPECT_TRUE(PumpUntil([] { return !RecorderRunning(); }, 30000));
            messages = boxes.Texts();
        }
        std::string recorded = ReadTextFile(m_record);
        // The whole file is compared, so a second program started for the same link fails as well.
        EXPECT_EQ(recorded, row.recorded[0] != '\0' ? expand(row.recorded) + "\n" : "");
        // Wine's shell answers 30 for a folder opened through its "Folder" association
        // although it started the program, so only the rows that expect a message are
        // checked for one.
        if (row.message[0] != '\0')
        {
            EXPECT_EQ(messages, std::vector<std::string>{expand(row.message)});
        }
        else if (std::string(row.recorded).rfind("folder", 0) != 0)
        {
            // Reached when the expected record does not begin with "folder", which includes the
            // rows that record nothing, such as those opening a log.
            EXPECT_EQ(messages, std::vector<std::string>{});
        }
        // An ASSERT, because the active document and the later counts mean nothing once this count
        // is wrong.
        ASSERT_EQ(m_frame.GetDocuments().size(), documents + (row.document[0] != '\0' ? 1 : 0));
        if (row.document[0] != '\0')
        {
            EXPECT_EQ(std::string(m_frame.GetActiveDocument()->GetFilePath()), expand(row.document));
        }
        documents = m_frame.GetDocuments().size();
    }
}
} // namespace
