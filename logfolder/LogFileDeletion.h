// Deletion of the current log folder's files, all of them or those older than an age.
#pragma once
#include "logfolder/LogFolderHost.h"

// One of the Delete Files commands: asks question over the host and, on Yes, deletes
// the log files of the host's folder older than ageSeconds (0: all of them),
// reporting a failure.
void OnDeleteLogFiles(LogFolderHost& host, DWORD ageSeconds, const char* question);
