// Support for tests that drive real windows, processes, files and the registry
// under Wine. Nothing here sleeps a fixed time and hopes: waits poll a condition
// against a deadline while the thread keeps pumping its messages.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace testing_support
{
// ---- Messages ---------------------------------------------------------------
// Pumps this thread's messages (through the application's message loop steps when
// an application object exists) until condition() holds or timeoutMs passes.
// Gives the final value of condition().
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);
// Pumps the messages that are waiting now, without waiting for more.
void PumpPending();
// Milliseconds since an arbitrary start, for measuring.
double NowMs();

// ---- Windows, menus ---------------------------------------------------------
std::string WindowText(HWND window);
std::string ClassName(HWND window);
// Top-level windows of a process (0: this one), optionally only of one class.
std::vector<HWND> TopLevelWindows(DWORD processId = 0, const char* className = nullptr);
struct MenuItemState
{
    bool exists = false;
    bool enabled = false;
    bool checked = false;
    std::string text;
};
// The state of a menu item found by command id anywhere in menu or its submenus.
MenuItemState GetMenuItemState(HMENU menu, UINT command);

// ---- Dialogs and message boxes ----------------------------------------------
// Waits on a helper thread for a dialog window (class "#32770") of this process
// whose title is title, records its text, then presses the button buttonId (or
// the button whose text is buttonText). Use it around code that shows a modal box;
// Wait() gives what was seen.
class DialogAnswerer
{
public:
    DialogAnswerer(const char* title, int buttonId, DWORD timeoutMs = 15000);
    DialogAnswerer(const char* title, const char* buttonText, DWORD timeoutMs = 15000);
    ~DialogAnswerer();
    // Waits for the helper thread; true when a dialog was found and answered.
    bool Wait();
    const std::string& Text() const { return m_text; }      // the message text (static controls)
    const std::string& Caption() const { return m_caption; } // the dialog's title
    bool HadIcon() const { return m_hadIcon; }
    std::vector<std::string> Buttons() const { return m_buttons; }

private:
    static DWORD WINAPI ThreadProc(void* self);
    void Run();
    std::string m_title;
    int m_buttonId = 0;
    std::string m_buttonText;
    DWORD m_timeoutMs;
    HANDLE m_thread = nullptr;
    DWORD m_processId;
    bool m_answered = false;
    bool m_hadIcon = false;
    std::string m_text;
    std::string m_caption;
    std::vector<std::string> m_buttons;
};
// Finds a visible dialog of a process by title (0: this process).
HWND FindDialog(const char* title, DWORD processId = 0);
// The text of a dialog's static controls, joined by newlines.
std::string DialogStaticText(HWND dialog);

// ---- Processes --------------------------------------------------------------
// A child process started from the folder of the test program (where quillet.exe,
// brainchild.dll and mapimail.exe are built). Killed when the object goes if still
// running.
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;

    // Starts program (a file name next to the test program, or a full path) with
    // arguments. environment: extra NAME=value pairs added to this process's own.
    bool Start(const std::string& program, const std::string& arguments,
               const std::vector<std::string>& environment = {});
    // Waits for the exit; true when it ended within the time.
    bool WaitExit(DWORD timeoutMs);
    bool Running() const;
    DWORD ExitCode() const;
    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }
    // The first visible top-level window of the process of the class, waiting for it.
    HWND WaitForWindow(const char* className, DWORD timeoutMs);
    void Kill();

private:
    PROCESS_INFORMATION m_info = {};
};
// The folder of the test program, with a trailing backslash.
std::string ProgramFolder();

// ---- Registry ---------------------------------------------------------------
// The program's settings key, emptied for one test: whatever was there is moved
// aside at construction and put back at destruction.
class ScopedSettingsKey
{
public:
    ScopedSettingsKey();
    ~ScopedSettingsKey();
    static const char* Path() { return "Software\\Velmora\\Quillet"; }
    // Creates the (empty) key, as a program that has run once before would have.
    void Create();

private:
    bool m_hadBackup = false;
};
// Deletes a key of HKEY_CURRENT_USER with its subkeys.
void DeleteUserKey(const char* path);

// ---- Files ------------------------------------------------------------------
// A fresh folder below the temporary folder, deleted with its content at the end.
class ScopedTempDir
{
public:
    explicit ScopedTempDir(const char* prefix = "qt");
    ~ScopedTempDir();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};
bool WriteTextFile(const std::string& path, const std::string& content);
std::string ReadTextFile(const std::string& path);
bool FileExists(const std::string& path);
void DeleteTree(const std::string& path);
} // namespace testing_support
