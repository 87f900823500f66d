// SidebarHost: what the sidebar and its log list need from the window that holds
// them. The main window implements it; the sidebar knows nothing else of it.
#pragma once
#include <windows.h>

class SidebarHost
{
  public:
    // The main window: the monitor thread reports its scans to it (WM_LOGSCAN_BUSY),
    // and the Open Folder button sends it its command.
    virtual HWND GetHostWindow() const = 0;
    // Widens the sidebar to its remembered width, or narrows it to the collapsed strip.
    virtual void ShowSidebar() = 0;
    virtual void HideSidebar() = 0;
    // Opens the file of the list's selected row as a document.
    virtual void OpenSelectedLogFile() = 0;

  protected:
    ~SidebarHost() = default;
};
