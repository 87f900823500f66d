#include "logfolder/LogFolderDlg.h"

void ChangeLogFolder(LogFolderHost&)
{
    // The dialog is not built yet; until then the command changes nothing.
}
