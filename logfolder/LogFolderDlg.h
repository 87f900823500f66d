// Change Log Folder: the dialog (CLogFolderDlg, template 200) that chooses the log
// folder of this computer or of another one.
#pragma once
#include "logfolder/LogFolderHost.h"

// The command Change Log Folder (also the sidebar's Open Folder button): the dialog,
// modal over the host and starting at its current folder; OK makes the chosen folder
// the host's log folder, Cancel changes nothing.
void ChangeLogFolder(LogFolderHost& host);
