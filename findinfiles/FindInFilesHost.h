// FindInFilesHost: what the Find in Files dialog needs from the main window, which
// implements it.
#pragma once
#include <windows.h>
#include <cstddef>

class FindInFilesHost
{
  public:
    // The owner of the dialog.
    virtual HWND GetHostWindow() const = 0;
    // The current log folder, the default place to search.
    virtual const char* GetLogFolder() const = 0;
    // The file of the active document, for searching only that file; false when no
    // document is active.
    virtual bool GetActiveDocumentPath(char* buffer, size_t size) const = 0;
    // Opens a result: the file as a document, the caret on line (from 1), marked.
    virtual bool OpenDocumentAtLine(const char* path, int line) = 0;

  protected:
    ~FindInFilesHost() = default;
};
