// Support for tests that drive real windows, processes, files and the registry
// under Wine. Nothing here sleeps a fixed time and hopes: waits poll a condition
// against a deadline while the thread keeps pumping its messages. None of it needs
// GoogleTest, so the benchmarks use it too.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace testing_support
{
// Pumps this thread's messages (through the application's message loop steps when
// an application object exists) until condition() holds or timeoutMs passes.
// Gives the final value of condition(). The condition is looked at whenever a
// message arrives and at least every pollMs.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000, DWORD pollMs = 10);
// Pumps until the handle is signalled or timeoutMs passes; true when it was.
bool PumpUntilSignalled(HANDLE handle, DWORD timeoutMs);
// Pumps for the given time.
void PumpFor(DWORD milliseconds);
// Pumps the messages that are waiting now, without waiting for more.
void PumpPending();
// One message through the application's message loop steps when an application
// object exists, else translated and dispatched.
void ProcessMessage(MSG* message);
// Milliseconds since an arbitrary start, for measuring.
double NowMs();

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
    const std::string& Text() const { return m_text; }       // the message text (static controls)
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
// Presses a dialog's button as a click would: the dialog receives BN_CLICKED from the
// button. Posted, so it also reaches a box whose modal loop runs on another thread.
void PressButton(HWND dialog, int id);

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
    // The first visible top-level window of the process of the class, or null.
    HWND VisibleWindow(const char* className) const;
    // The same, waiting for it.
    HWND WaitForWindow(const char* className, DWORD timeoutMs);
    void Kill();

  private:
    PROCESS_INFORMATION m_info = {};
};
// The folder of the test program, with a trailing backslash.
std::string ProgramFolder();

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

// Sets one value of a registry key for a scope, then puts back what was there (the
// old data and type, or no value), removing the keys it had to create.
class ScopedRegistryValue
{
  public:
    ScopedRegistryValue(HKEY root, const std::string& keyPath, const char* name, const char* text);
    ScopedRegistryValue(HKEY root, const std::string& keyPath, const char* name, DWORD number);
    ~ScopedRegistryValue();
    ScopedRegistryValue(const ScopedRegistryValue&) = delete;
    ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;
    bool IsSet() const { return m_set; }

  private:
    void Set(DWORD type, const void* data, DWORD size);

    HKEY m_root;
    std::string m_keyPath;
    std::string m_name;
    std::string m_createdKey; // the outermost key that did not exist, removed again
    bool m_hadValue = false;
    DWORD m_oldType = 0;
    std::vector<BYTE> m_oldData;
    bool m_set = false;
};

// A string value below HKEY_CURRENT_USER for a scope.
class ScopedUserValue : public ScopedRegistryValue
{
  public:
    ScopedUserValue(const std::string& keyPath, const char* name, const char* text)
        : ScopedRegistryValue(HKEY_CURRENT_USER, keyPath, name, text)
    {
    }
};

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
// The Unix name Wine gives a Windows path (its own export, looked up at run time);
// empty when there is none (not under Wine, or a path it cannot map).
std::string UnixPathOf(const std::string& path);

// The text the program's error reports show for a Windows error code: the system's
// text cut at its first line break, or the program's own text for an unknown code.
// It comes from the program's code: link testsupport_errors where it is used.
std::string SystemText(DWORD code);
// The system's whole text for a Windows error code, line breaks included, asked of the
// system itself; empty when the system has none. Also in testsupport_errors.
std::string WholeSystemText(DWORD code);

// The modifier keys held down while a key is pressed, as GetKeyState reads them.
struct Modifiers
{
    bool shift = false;
    bool control = false;
    bool alt = false;
};
// The key goes straight to target, as the system delivers it to the window with the
// focus (with Alt as WM_SYSKEYDOWN).
void SendKey(HWND target, UINT key, Modifiers held = {});
// The key goes through the application's message loop steps (accelerators, MDI
// and dialog keys) aimed at target, as the loop would see it.
void PressKey(HWND target, UINT key, Modifiers held = {});

// A memory DC on a 32-bit top-down DIB whose pixels can be read.
class PixelCanvas
{
  public:
    // fill: the colour the canvas starts with; one the tested drawing never uses
    // shows which pixels it left alone.
    PixelCanvas(int width, int height, COLORREF fill = RGB(0, 0, 0));
    ~PixelCanvas();
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Valid() const { return m_bits != nullptr; }
    void Fill(COLORREF color);
    // The colour at x, y; CLR_INVALID outside the canvas.
    COLORREF Pixel(int x, int y) const;
    // The pixels of area (cut to the canvas) whose colour passes test, called with
    // the COLORREF or with red, green and blue.
    template <typename Test> int CountWhere(const RECT& area, Test test) const
    {
        ::GdiFlush();
        int count = 0;
        for (int y = std::max(0, static_cast<int>(area.top));
             y < std::min(static_cast<int>(area.bottom), m_height); ++y)
            for (int x = std::max(0, static_cast<int>(area.left));
                 x < std::min(static_cast<int>(area.right), m_width); ++x)
            {
                COLORREF color = ColorAt(x, y);
                if constexpr (std::is_invocable_v<Test, int, int, int>)
                    count += test(GetRValue(color), GetGValue(color), GetBValue(color)) ? 1 : 0;
                else
                    count += test(color) ? 1 : 0;
            }
        return count;
    }
    // Writes the canvas as a 24-bit BMP file; false when it cannot be written.
    bool SaveBitmap(const std::string& path) const;

  private:
    COLORREF ColorAt(int x, int y) const;

    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    const DWORD* m_bits = nullptr;
};
// Colours equal channel by channel up to tolerance.
bool Near(COLORREF a, COLORREF b, int tolerance);
// "#RRGGBB": the channels only, so CLR_INVALID reads as white.
std::string Hex(COLORREF color);
// The whole COLORREF value in hexadecimal, "BBGGRR"; CLR_INVALID (a pixel that could
// not be read) is "FFFFFFFF" and so never equals a colour.
std::string HexValue(COLORREF color);
// Brightness as the eye sees it, 0 to 255: green weighs most, blue least.
int Luminance(COLORREF color);
// The plain mean of red, green and blue, 0 to 255; CLR_INVALID (outside a canvas)
// counts as white.
int MeanChannel(COLORREF color);
// The client area of a window as it paints it into a DC (WM_PRINTCLIENT), on a
// canvas filled with fill first.
std::unique_ptr<PixelCanvas> PrintClient(HWND window, COLORREF fill = RGB(0, 0, 0));
// The client area of a window as the screen shows it now.
std::unique_ptr<PixelCanvas> CaptureClient(HWND window);
// When QUILLET_SCREENSHOTS names a folder, saves there name.bmp, a picture of the
// window's part of the screen (the whole screen without a window): something for a
// developer to look at, not a check.
void SaveScreenshot(const char* name, HWND window = nullptr);
} // namespace testing_support
