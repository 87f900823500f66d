// The program's two ways of telling the user about a failure.
#pragma once
#include <windows.h>

// A message box owned by owner: the text, the title "Error", the error icon, OK.
void ReportError(HWND owner, LPCSTR text);

// Shows the system's text for a Windows error code (cut at its first line break)
// with ReportError; when the system has none, "Unknown error code %08x (%d)" with
// the code and its low 16 bits. Gives the code back.
DWORD ReportSystemError(HWND owner, DWORD code);

// The text ReportSystemError shows for a code.
void FormatSystemErrorText(DWORD code, char* buffer, size_t size);

// The system's whole text for a Windows error code (line breaks included); false,
// with the buffer untouched, when the system has none.
bool GetSystemErrorText(DWORD code, char* buffer, size_t size);
