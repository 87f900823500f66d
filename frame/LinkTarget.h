// Following a link that a log file shows: the text comes from the log, which anyone
// who can write a log controls, so nothing it names is ever run.
#pragma once
#include <windows.h>
#include <cstddef>

// Hands a link to the shell. http, https, ftp and mailto links open as they are; a
// "www." address opens as http:// and the address, when it is a host name with an
// optional path. A path (or the path a file: URL names) is judged as Windows will
// resolve it: made full, without trailing dots and blanks, with short names expanded;
// a name with a stream (":") or an environment variable is refused. Folders open as
// folders; scripts (.bat, .cmd, .vbs) open in their editor; for a type that Windows
// would run when opened, and for a file without a type, the containing folder opens
// when it is one; everything else opens with the default verb. Each target is made
// reachable first (CNetworkPath::EnsureAccess, which may ask for a logon with owner
// as parent). 0 or an error code.
DWORD RunLinkTarget(HWND owner, const char* link);

// True for a file type that Windows runs (or installs, or imports) when it is
// opened: by our own list, or when the system calls the type dangerous.
bool IsExecutableType(const char* extension);

// True when text begins with a URL scheme: a letter, then letters, digits, "+", "-"
// or ".", then a colon. A drive letter ("C:") is no scheme.
bool HasUrlScheme(const char* text);

// The path that a file: URL names (file:///C:/a.log gives C:\a.log, file://host/s/a
// gives \\host\s\a), percent escapes decoded. False when url is not a file: URL or
// does not decode into size bytes.
bool FileUrlToPath(const char* url, char* path, size_t size);
