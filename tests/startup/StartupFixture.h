// Starting quillet.exe as a user would, with a temporary folder and settings of the
// test's own.
#pragma once
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <thread>

class QuilletProcessTest : public ::testing::Test
{
  protected:
    void SetUp() override;

    // Starts quillet.exe (or another copy of it) with this test's temporary folder.
    bool Start(testing_support::ChildProcess& process, const std::string& arguments,
               const std::string& program = "quillet.exe", const std::vector<std::string>& environment = {});
    // The main window of a running instance, waiting for it to be shown.
    HWND WaitForFrame(testing_support::ChildProcess& process, DWORD timeoutMs = 20000);
    // Closes an instance as the user would and gives its exit code.
    DWORD Close(testing_support::ChildProcess& process, HWND frame);

    std::string BrainchildFolder() const { return m_temp.Path() + "\\Brainchild"; }
    // Folders below Brainchild other than Defaults (and anything planted in the
    // library's place): private copies of the library.
    std::vector<std::string> PrivateFolders() const;

    testing_support::ScopedSettingsKey m_settings;
    testing_support::ScopedTempDir m_temp{"qs"};
};

// Waits for the message box (title "Quillet") of a started process and gives its text;
// presses button (IDYES, IDNO...) as a user would unless it is 0. Empty when no box
// came within timeoutMs. Pumps this thread's messages meanwhile.
std::string AnswerStartBox(const testing_support::ChildProcess& process, int button, DWORD timeoutMs = 60000);

// The windows below parent (any depth, any process) whose text is text.
std::vector<HWND> FindDescendants(HWND parent, const std::string& text);

// A copy of quillet.exe in folder with one resource replaced (data) or removed
// (data empty). Gives the copy's path, or an empty text on failure.
std::string CopyWithResource(const std::string& folder, const char* type, WORD id, WORD language,
                             const std::string& data);

// Answers every message box of this process titled title (null: any title) while it
// lives, noting the texts, so that nothing waits for a user.
class BoxAnswerer
{
  public:
    explicit BoxAnswerer(const char* title);
    ~BoxAnswerer();
    std::vector<std::string> Texts();

  private:
    void Run();
    std::string m_title;
    bool m_anyTitle;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
    std::thread m_thread;
};
