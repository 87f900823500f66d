// ClsApp: the one application object of the process. It registers the kit's window
// classes, keeps the instance, the raw command line, the show command, the icons and
// the application name, and runs the message loop with the accelerator tables.
#pragma once
#include <windows.h>
#include <vector>

class ClsApp
{
  public:
    static constexpr const char* kWindowClass = "ClsWindowClass";
    static constexpr const char* kMDIChildClass = "ClsMDIChildClass";
    static constexpr const char* kDropShadowClass = "ClsDSWindowClass";

    ClsApp();
    ~ClsApp();
    ClsApp(const ClsApp&) = delete;
    ClsApp& operator=(const ClsApp&) = delete;

    // The application object of this process, or null.
    static ClsApp* Get();
    // The instance the application was set up with; the program's own module when
    // there is no application object (tests, tools).
    static HINSTANCE Instance();

    // Registers the window classes; false when a class cannot be registered.
    bool Setup(HINSTANCE instance, LPCSTR commandLine, int showCommand, UINT iconId, LPCSTR appName);

    HINSTANCE GetInstanceHandle() const { return m_instance; }
    LPCSTR GetCommandLine() const { return m_commandLine; }
    int GetShowCommand() const { return m_showCommand; }
    HICON GetIcon(bool small) const { return small ? m_smallIcon : m_icon; }
    LPCSTR GetName() const { return m_name; }

    // The main window receives the forwarded message from other top-level windows of
    // the kit's class (see ClsWindow).
    void SetMainWindow(HWND hWnd) { m_mainWindow = hWnd; }
    HWND GetMainWindow() const { return m_mainWindow; }
    void SetForwardedMessage(UINT message) { m_forwardedMessage = message; }
    UINT GetForwardedMessage() const { return m_forwardedMessage; }

    // The MDI client whose system keys the loop translates.
    void SetMDIClient(HWND hWnd) { m_mdiClient = hWnd; }

    // The menu messages (WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM, WM_MENUCHAR)
    // of every kit window go to this handler before the window's own handling; the
    // kit's owner-drawn menus register theirs, so that the windows need not know
    // them. True from the handler means the message was answered with *result.
    using MenuMessageHandler = bool (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result);
    void SetMenuMessageHandler(MenuMessageHandler handler) { m_menuMessageHandler = handler; }
    MenuMessageHandler GetMenuMessageHandler() const { return m_menuMessageHandler; }
    bool HandleMenuMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const
    {
        return m_menuMessageHandler != nullptr &&
               m_menuMessageHandler(window, message, wParam, lParam, result);
    }

    // Accelerator tables, translated for every message of the thread with their window.
    void AddAccelerator(HACCEL table, HWND window);
    void RemoveAccelerators(HWND window);

    // Runs the message loop until WM_QUIT; gives its exit code.
    int Run();
    // One message through the loop's translation steps; used by Run and by test pumps.
    void ProcessMessage(MSG* message);

  private:
    bool TranslateAccelerators(MSG* message) const;
    bool TranslateMDIKeys(MSG* message) const;
    static bool PreTranslateInWindows(MSG* message);
    static bool TranslateDialogKeys(MSG* message);
    bool RegisterClasses();
    void UnregisterClasses();

    struct Accelerator
    {
        HACCEL table;
        HWND window;
    };

    HINSTANCE m_instance = nullptr;
    LPCSTR m_commandLine = "";
    int m_showCommand = SW_SHOWNORMAL;
    HICON m_icon = nullptr;
    HICON m_smallIcon = nullptr;
    char m_name[64] = "";
    HWND m_mainWindow = nullptr;
    HWND m_mdiClient = nullptr;
    UINT m_forwardedMessage = 0;
    MenuMessageHandler m_menuMessageHandler = nullptr;
    std::vector<Accelerator> m_accelerators;
    bool m_registered = false;
};
