// LogFolderHost: what the log folder commands (Change Log Folder, deletion) need
// from the main window, which implements it.
#pragma once
#include <windows.h>

class LogFolderHost
{
  public:
    // The owner of the commands' dialogs and message boxes.
    virtual HWND GetHostWindow() const = 0;
    // The current log folder, and the one way to change it.
    virtual const char* GetLogFolder() const = 0;
    virtual void SetLogFolder(const char* path) = 0;

  protected:
    ~LogFolderHost() = default;
};
