#include "frame/BCFrameWndTabStrip.h"
#include <shellapi.h>
#include <shlwapi.h>

void BCTabStrip::AppendDocumentTab(const char* path)
{
    // The file's small shell icon, by its index in the system image list.
    SHFILEINFOA info = {};
    int image = -1;
    if (::SHGetFileInfoA(path, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                         SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES) != 0)
    {
        image = info.iIcon;
        if (info.hIcon != nullptr)
            ::DestroyIcon(info.hIcon);
    }
    SetCurSel(InsertItem(GetItemCount(), ::PathFindFileNameA(path), image, path));
}

void BCTabStrip::SelectDocumentTab(int index)
{
    if (GetCurSel() != index)
        SetCurSel(index);
}
