// Send As eMail end to end through the system's Simple MAPI: the viewer writes and
// starts the mail tool, Wine's mapi32 hands the message to the mail client
// registered as default in the test prefix (test_mail_client.dll), which writes
// down what it received. The tool runs as a separate, hidden process; every message
// box of another process is read and pressed, as a user would.
#include "frame/BCFrameWnd.h"
#include "frame/SendMail.h"
#include "resource.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <tlhelp32.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
const char kMailKey[] = "Software\\Clients\\Mail";
const char kTestClient[] = "Quillet Test Mail";

std::string TempFolder()
{
    char temp[MAX_PATH];
    DWORD length = ::GetTempPathA(sizeof(temp), temp);
    std::string folder(temp, length);
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

std::vector<DWORD> ToolProcesses()
{
    std::vector<DWORD> ids;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szExeFile, "mapimail.exe") == 0)
            ids.push_back(entry.th32ProcessID);
    ::CloseHandle(snapshot);
    return ids;
}

struct SeenBox
{
    std::string title;
    std::string text;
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

// Presses the first button of every visible message box of another process.
BOOL CALLBACK AnswerForeignBox(HWND window, LPARAM data)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId() || !::IsWindowVisible(window) || ClassName(window) != "#32770")
        return TRUE;
    std::string text = DialogStaticText(window);
    HWND button = nullptr;
    ::EnumChildWindows(window, FindFirstButton, reinterpret_cast<LPARAM>(&button));
    if (button == nullptr || text.empty())
        return TRUE;
    auto* seen = reinterpret_cast<std::vector<SeenBox>*>(data);
    if (seen->empty() || seen->back().text != text || seen->back().title != WindowText(window))
        seen->push_back({WindowText(window), text});
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    return TRUE;
}

// Pumps, answering other processes' boxes, until the condition holds or time is up.
bool AnswerBoxesUntil(const std::function<bool()>& condition, std::vector<SeenBox>& seen, DWORD timeoutMs)
{
    return PumpUntil(
        [&]
        {
            ::EnumWindows(AnswerForeignBox, reinterpret_cast<LPARAM>(&seen));
            return condition();
        },
        timeoutMs, 50);
}

// The messages the test client recorded, one text block each.
std::vector<std::string> Messages(const std::string& record)
{
    std::vector<std::string> messages;
    std::string text = ReadTextFile(record);
    size_t start = 0;
    for (size_t end; (end = text.find("end\n", start)) != std::string::npos; start = end + 4)
        messages.push_back(text.substr(start, end - start));
    return messages;
}

std::string Field(const std::string& message, const std::string& name)
{
    size_t at = message.find(name + "=");
    if (at == std::string::npos)
        return "(missing)";
    size_t end = message.find('\n', at);
    return message.substr(at + name.size() + 1, end - at - name.size() - 1);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class SendMailTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ::SetEnvironmentVariableA("QUILLET_TEST_MAIL_RECORD", m_record.c_str());
        ASSERT_TRUE(m_client.IsSet());
        ASSERT_TRUE(m_clientPath.IsSet());
    }

    void TearDown() override
    {
        std::vector<SeenBox> seen;
        EXPECT_TRUE(AnswerBoxesUntil([] { return ToolProcesses().empty(); }, seen, 60000))
            << "the mail tool still runs";
        ::SetEnvironmentVariableA("QUILLET_TEST_MAIL_RECORD", nullptr);
        ::SetEnvironmentVariableA("QUILLET_TEST_MAIL_HOLD", nullptr);
    }

    bool WaitForMessages(size_t count)
    {
        return AnswerBoxesUntil([&] { return Messages(m_record).size() >= count; }, m_boxes, 60000);
    }

    ScopedTempDir m_dir{"qm"};
    std::string m_record = m_dir.File("received.txt");
    ScopedRegistryValue m_client{HKEY_LOCAL_MACHINE, kMailKey, "", kTestClient};
    ScopedRegistryValue m_clientPath{HKEY_LOCAL_MACHINE, std::string(kMailKey) + "\\" + kTestClient,
                                     "DLLPath", (ProgramFolder() + "test_mail_client.dll").c_str()};
    std::vector<SeenBox> m_boxes;
};
} // namespace

// The user's way: a document open in the main window, Send As eMail.
TEST_F(SendMailTest, TheCommandHandsTheActiveDocumentToTheMailClientAsTheOneAttachment)
{
    ASSERT_NE(::LoadLibraryA((ProgramFolder() + "brainchild.dll").c_str()), nullptr);
    ScopedSettingsKey settings;
    settings.Create();
    const std::string path = m_dir.File("server log 2024.log");
    ASSERT_TRUE(WriteTextFile(path, "a line\r\n"));
    auto frame = std::make_unique<BCFrameWnd>();
    ASSERT_TRUE(frame->Create());
    frame->ShowWindow(SW_SHOWNORMAL);
    PumpPending();
    ASSERT_TRUE(frame->OpenDocument(path.c_str()));
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_FILE_SENDMAIL, 0), 0);

    ASSERT_TRUE(WaitForMessages(1));
    frame->SendMessage(WM_CLOSE);
    frame.reset();
    std::vector<std::string> messages = Messages(m_record);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Count(messages[0], "attachment="), 1u) << messages[0];
    EXPECT_EQ(Field(messages[0], "attachment"), path + "|server log 2024.log");
    EXPECT_EQ(Field(messages[0], "subject"), "server log 2024.log");
    EXPECT_EQ(Field(messages[0], "recipients"), "0");
    EXPECT_EQ(Field(messages[0], "program"), TempFolder() + "\\mapimail.exe");
    EXPECT_TRUE(m_boxes.empty());
}

// The longest path the program holds (259 characters) does not fit a 260-byte
// argument buffer with its quotes.
TEST_F(SendMailTest, ALongPathArrivesWhole)
{
    std::string folder = m_dir.Path();
    while (folder.size() < 200)
    {
        folder += "\\a folder with a long name";
        ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    }
    std::string name = "the log file with a long name";
    name += std::string(259 - folder.size() - 1 - name.size() - 4, 'x') + ".log";
    const std::string path = folder + "\\" + name;
    ASSERT_EQ(path.size(), 259u);
    ASSERT_TRUE(WriteTextFile(path, "a line\r\n"));
    SendFileAsEmail(path.c_str());
    ASSERT_TRUE(WaitForMessages(1)) << "boxes: " << m_boxes.size();
    EXPECT_EQ(Field(Messages(m_record)[0], "attachment"), path + "|" + name);
}

// The first tool still runs (its mail client keeps it waiting) when the command is
// used again: both messages arrive.
TEST_F(SendMailTest, TwoQuickUsesSendTwoMessages)
{
    HANDLE hold = ::CreateEventA(nullptr, TRUE, FALSE, "QuilletTestMailHold");
    ASSERT_NE(hold, nullptr);
    ::SetEnvironmentVariableA("QUILLET_TEST_MAIL_HOLD", "QuilletTestMailHold");
    const std::string first = m_dir.File("first.log");
    const std::string second = m_dir.File("second.log");
    ASSERT_TRUE(WriteTextFile(first, "1\r\n"));
    ASSERT_TRUE(WriteTextFile(second, "2\r\n"));

    SendFileAsEmail(first.c_str());
    ASSERT_TRUE(WaitForMessages(1));
    SendFileAsEmail(second.c_str());
    ASSERT_TRUE(WaitForMessages(2));
    ::SetEvent(hold);
    ::CloseHandle(hold);

    std::vector<std::string> messages = Messages(m_record);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(Field(messages[0], "attachment"), first + "|first.log");
    EXPECT_EQ(Field(messages[1], "attachment"), second + "|second.log");
}

// Someone else's program stands in the temporary folder under the tool's name and
// cannot be replaced (it is held open against writers): it is never started, the
// real tool runs from a folder of the viewer's own.
TEST_F(SendMailTest, AProgramPlantedUnderTheToolsNameIsNeverStarted)
{
    const std::string planted = TempFolder() + "\\mapimail.exe";
    const std::string marker = m_dir.File("planted ran");
    ::SetFileAttributesA(planted.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(::CopyFileA((ProgramFolder() + "planted_tool.exe").c_str(), planted.c_str(), FALSE));
    HANDLE held =
        ::CreateFileA(planted.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ::SetEnvironmentVariableA("QUILLET_PLANTED_MARKER", marker.c_str());
    const std::string path = m_dir.File("server.log");
    ASSERT_TRUE(WriteTextFile(path, "a line\r\n"));

    SendFileAsEmail(path.c_str());
    bool arrived = WaitForMessages(1);
    ::SetEnvironmentVariableA("QUILLET_PLANTED_MARKER", nullptr);
    ::CloseHandle(held);
    ::DeleteFileA(planted.c_str());

    ASSERT_TRUE(arrived);
    EXPECT_FALSE(FileExists(marker));
    std::string program = Field(Messages(m_record)[0], "program");
    EXPECT_NE(program, planted);
    EXPECT_EQ(program.rfind(TempFolder() + "\\mapimail-", 0), 0u) << program;
    DeleteTree(program.substr(0, program.rfind('\\')));
}

// No mail client set up: the hidden tool still shows its own explanation.
TEST_F(SendMailTest, WithoutAMailClientTheToolExplainsItself)
{
    ScopedRegistryValue noClient(HKEY_LOCAL_MACHINE, kMailKey, "", "Quillet Missing Client");
    ASSERT_TRUE(noClient.IsSet());
    const std::string path = m_dir.File("server 2024.log");
    ASSERT_TRUE(WriteTextFile(path, "a line\r\n"));

    SendFileAsEmail(path.c_str());
    ASSERT_TRUE(AnswerBoxesUntil(
        [&]
        { return !m_boxes.empty() && m_boxes.back().title == "Send As eMail" && ToolProcesses().empty(); },
        m_boxes, 60000));
    EXPECT_NE(m_boxes.back().text.find("server 2024.log"), std::string::npos) << m_boxes.back().text;
    EXPECT_NE(m_boxes.back().text.find("default mail client"), std::string::npos) << m_boxes.back().text;
    EXPECT_TRUE(Messages(m_record).empty());
}
