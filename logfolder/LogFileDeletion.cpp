#include "logfolder/LogFileDeletion.h"

void OnDeleteLogFiles(LogFolderHost&, DWORD, const char*)
{
    // The deletion is not built yet; until then the commands delete nothing.
}
