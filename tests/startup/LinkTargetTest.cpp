#include "app/ErrorReport.h"
#include "frame/BCFrameWnd.h"
#include "tests/logfolder/RemoteComputer.h"
#include "tests/startup/StartupFixture.h"
#include <map>

using namespace testing_support;

namespace
{
// The shell's associations point at LinkRecorder.exe, which notes what the shell was
// asked to open and how.
class LinkTargetTest : public QuilletProcessTest
{
  protected:
    void SetUp() override
    {
        QuilletProcessTest::SetUp();
        m_dir = m_temp.Path() + "\\links";
        ::CreateDirectoryA(m_dir.c_str(), nullptr);
        for (const char* name : {"run.cmd", "run.bat", "show.vbs", "tool.exe", "lib.dll", "setup.msi",
                                 "code.js", "short.lnk", "task.ps1", "notes.txt", "noext"})
            ASSERT_TRUE(WriteTextFile(m_dir + "\\" + name, "x"));
        m_share = m_remote.CreateFolder("Tools");
        ASSERT_TRUE(WriteTextFile(m_remote.ShareRoot("Tools") + "\\tool.exe", "x"));
        m_record = m_temp.File("record.txt");
        ::SetEnvironmentVariableA("QUILLET_LINK_RECORD", m_record.c_str());
        std::string recorder = "\"" + ProgramFolder() + "LinkRecorder.exe\" ";
        const std::pair<const char*, const char*> associations[] = {
            {"Folder\\shell\\open\\command", "folder"},   {"Directory\\shell\\open\\command", "folder"},
            {"cmdfile\\shell\\edit\\command", "edit"},    {"batfile\\shell\\edit\\command", "edit"},
            {"VBSFile\\shell\\edit\\command", "edit"},    {"txtfile\\shell\\open\\command", "open"},
            {"http\\shell\\open\\command", "web"},        {"mailto\\shell\\open\\command", "web"},
            {"exefile\\shell\\open\\command", "RAN"},     {"JSFile\\shell\\open\\command", "RAN"},
            {"Msi.Package\\shell\\open\\command", "RAN"},
        };
        for (const auto& association : associations)
            m_values.push_back(std::make_unique<ScopedRegistryValue>(
                HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\") + association.first, "",
                (recorder + association.second + " \"%1\"").c_str()));
        const std::pair<const char*, const char*> types[] = {
            {".cmd", "cmdfile"}, {".bat", "batfile"}, {".vbs", "VBSFile"},    {".txt", "txtfile"},
            {".exe", "exefile"}, {".js", "JSFile"},   {".msi", "Msi.Package"}};
        for (const auto& type : types)
            m_values.push_back(std::make_unique<ScopedRegistryValue>(
                HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\") + type.first, "", type.second));
        ASSERT_TRUE(m_frame.Create());
    }
    void TearDown() override
    {
        m_frame.SendMessage(WM_CLOSE);
        m_frame.Destroy();
        ::SetEnvironmentVariableA("QUILLET_LINK_RECORD", nullptr);
    }

    std::string m_dir;
    std::string m_share;
    std::string m_record;
    RemoteComputer m_remote;
    std::vector<std::unique_ptr<ScopedRegistryValue>> m_values;
    BCFrameWnd m_frame;
};

TEST_F(LinkTargetTest, ScriptsOpenInTheirEditorProgramsShowTheirFolderWebLinksOpen)
{
    struct Row
    {
        const char* link;
        const char* recorded; // empty: nothing is opened
        const char* message;  // the error shown, empty for none
    };
    const Row rows[] = {
        {"{dir}\\show.vbs", "edit {dir}\\show.vbs", ""},
        {"{dir}\\tool.exe", "folder {dir}", ""},
        {"{dir}\\lib.DLL", "folder {dir}", ""},
        {"{dir}\\setup.msi", "folder {dir}", ""},
        {"{dir}\\code.js", "folder {dir}", ""},
        {"{dir}\\short.lnk", "folder {dir}", ""},
        {"{dir}\\task.ps1", "folder {dir}", ""},
        {"{dir}\\tool.exe.", "folder {dir}", ""},
        {"{dir}\\noext", "folder {dir}", ""},
        {"{fileurl}/tool.exe", "folder {dir}", ""},
        {"{share}\\tool.exe", "folder {share}", ""},
        {"{dir}\\notes.txt", "open {dir}\\notes.txt", ""},
        {"http://example.com/a?b=c", "web http://example.com/a?b=c", ""},
        {"mailto:admin@example.com", "web mailto:admin@example.com", ""},
        {"{dir}\\missing.txt", "", "{notfound}"},
    };
    std::string fileUrl = "file:///" + m_dir;
    for (char& c : fileUrl)
        if (c == '\\')
            c = '/';
    char notFound[MAX_PATH];
    FormatSystemErrorText(ERROR_FILE_NOT_FOUND, notFound, sizeof(notFound));
    const std::map<std::string, std::string> values = {
        {"{dir}", m_dir}, {"{share}", m_share}, {"{fileurl}", fileUrl}, {"{notfound}", notFound}};
    auto expand = [&](std::string text)
    {
        for (const auto& value : values)
            for (size_t at; (at = text.find(value.first)) != std::string::npos;)
                text.replace(at, value.first.size(), value.second);
        return text;
    };
    for (const Row& row : rows)
    {
        std::string link = expand(row.link);
        SCOPED_TRACE(link);
        ::DeleteFileA(m_record.c_str());
        std::vector<std::string> messages;
        {
            BoxAnswerer boxes("Error");
            m_frame.ParseCommandLine(("-hyperlink \"" + link + "\"").c_str());
            if (row.recorded[0] != '\0')
            {
                EXPECT_TRUE(
                    PumpUntil([&] { return ReadTextFile(m_record).find('\n') != std::string::npos; }, 30000));
            }
            messages = boxes.Texts();
        }
        std::string recorded = ReadTextFile(m_record);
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
            EXPECT_EQ(messages, std::vector<std::string>{});
        }
    }
}
} // namespace
