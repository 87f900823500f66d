// Deletion of the current log folder's files, all of them or those older than an age.
#pragma once
#include "logfolder/LogFolderHost.h"

// One of the Delete Files commands: asks question over the host and, on Yes, deletes
// the log files of the host's folder older than ageSeconds (0: all of them),
// reporting a failure with the system's text.
void OnDeleteLogFiles(LogFolderHost& host, DWORD ageSeconds, const char* question);

// Deletes every file of folder whose name matches "*.log*" and whose last write lies
// more than ageSeconds before now. Folders of such names are skipped. Stops at the
// first file that cannot be deleted. Gives 0 or that Windows error code (2: no log
// files, 3: no such folder).
DWORD DeleteOldLogFiles(const char* folder, DWORD ageSeconds);

// True when fileTime lies more than ageSeconds before the current whole second (UTC).
bool IsOlderThan(const FILETIME& fileTime, DWORD ageSeconds);
