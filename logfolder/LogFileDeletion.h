// Deletion of the current log folder's files, all of them or those older than an age.
#pragma once
#include "logfolder/LogFolderHost.h"

// One of the Delete Files commands: asks question over the host and, on Yes, deletes
// the log files of the host's folder older than ageSeconds (0: all of them),
// reporting a failure with the system's text. A folder that is empty or not a full
// path is refused with a message before anything is asked.
void OnDeleteLogFiles(LogFolderHost& host, DWORD ageSeconds, const char* question);

// Deletes every file of folder whose name matches "*.log*" and whose last write lies
// more than ageSeconds before now. Folders of such names are skipped, and so are
// names that IsLogFileNameToDelete refuses. Stops at the first file that cannot be
// deleted. Gives 0 or that Windows error code (2: no log files, 3: no such folder,
// 161 ERROR_BAD_PATHNAME: folder is empty or not a full path); a listing that breaks
// off gives its error after the entries found so far were dealt with.
DWORD DeleteOldLogFiles(const char* folder, DWORD ageSeconds);

// True for a local (C:\...) or UNC (\\PC1\...) path: the only folders deletion works
// in. The system would complete an empty or relative one from the current folder or
// drive.
bool IsFullFolderPath(const char* folder);

// True when name, as the folder listing gives it, is a log file's own name that
// names exactly that entry when joined to the folder: it contains ".log" itself (a
// listing also matches the short 8.3 alias, which may look like a log when the long
// name does not), and holds no '\', '/', ':' or "..", nor ends with a dot or a blank
// (the system drops those and would act on another file). The code page's best-fit
// conversion can put such characters into a name: a fullwidth reverse solidus
// arrives as '\'.
bool IsLogFileNameToDelete(const char* name);

// True when fileTime lies more than ageSeconds before the current whole second (UTC).
bool IsOlderThan(const FILETIME& fileTime, DWORD ageSeconds);
