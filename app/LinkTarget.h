// Following a link that a log file shows: the text comes from the log, which anyone
// who can write a log controls, so nothing it names is ever run.
#pragma once
#include <windows.h>

// Hands a link to the shell. Web and mail links open as they are; scripts (.bat,
// .cmd, .vbs) open in their editor; for any other type that Windows would run when
// opened, the folder that holds the file opens instead; everything else opens with
// the default verb once it can be reached (CNetworkPath::EnsureAccess, which may ask
// for a logon with owner as parent). 0 or an error code.
DWORD RunLinkTarget(HWND owner, const char* link);

// True for a file type that Windows runs (or installs, or imports) when it is opened.
bool IsExecutableType(const char* extension);
