// BCFrameWnd: the program's main window, an MDI frame.
#pragma once
#include "cls/ClsMDIMainWindow.h"
#include "cls/ClsMRU.h"
#include <string>
#include <vector>

class BCFrameWnd : public ClsMDIMainWindow
{
public:
    static const int kDefaultSidebarWidth = 501;

    BCFrameWnd();
    ~BCFrameWnd() override;

    // Creates the top-level window: class "ClsWindowClass", title "Quillet".
    bool Create();

    // Acts on a command line: at the end of creation with the program's own, and
    // for every command line handed over by a later start.
    void ParseCommandLine(const char* commandLine);

    // Makes path (at most 259 characters) the current log folder.
    void SetLogFolder(const char* path);
    const char* GetLogFolder() const { return m_logFolder; }

    // The command lines this instance has acted on, oldest first.
    const std::vector<std::string>& GetReceivedCommandLines() const { return m_receivedCommandLines; }

protected:
    LRESULT OnCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnClose() override;
    LRESULT OnCreate(LPCREATESTRUCTA createStruct) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The receiving side of the hand-off: reads LastCmdLine (expected length
    // storedLength), comes to the foreground and parses it. Answers 1.
    LRESULT OnCommandLineHandoff(LPARAM storedLength);
    void WriteSettings();

    int m_sidebarWidth = kDefaultSidebarWidth;
    int m_scrollToEnd = 0;
    int m_associate = 0;
    char m_logFolder[MAX_PATH] = "";
    HMENU m_mainMenu = nullptr;
    ClsMRU m_recentFiles;
    std::vector<std::string> m_receivedCommandLines;
};
