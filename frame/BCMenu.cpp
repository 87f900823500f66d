/*
 * Builds either the main menu or a document's context menu and gives it its images. Both branches
 * first hand over the image list, then a table that pairs command ids with positions in it, so
 * reordering the strip means changing both tables.
 */
#include "frame/BCMenu.h"
#include "resource.h"

namespace
{
// Positions in the toolbar strip (bitmap IDB_TOOLBAR) of the main menu's images.
const ClsXPMenuImage kMainMenuImages[] = {
    {IDM_FILE_OPEN, 1},          {IDM_FILE_PRINT, 4},      {IDM_EDIT_COPY, 6},
    {IDM_BOOKMARK_CLEARALL, 15}, {IDM_BOOKMARK_NEXT, 16},  {IDM_BOOKMARK_PREVIOUS, 17},
    {IDM_BOOKMARK_TOGGLE, 18},   {IDM_EDIT_FIND, 19},      {IDM_EDIT_FINDNEXT, 20},
    {IDM_EDIT_FINDPREVIOUS, 21}, {IDM_BOOKMARK_FIRST, 22}, {IDM_BOOKMARK_LAST, 23},
    {IDM_VIEW_RELOAD, 27},       {IDM_FILE_SENDMAIL, 29},
};

const ClsXPMenuImage kContextMenuImages[] = {
    {IDM_EDIT_COPY, 6},
};
} // namespace

bool BCMenu::Create(HINSTANCE instance, UINT menuResource, HIMAGELIST images, bool popup)
{
    if (!popup)
    {
        if (!Load(instance, menuResource))
            return false;
        SetImageList(images);
        SetImages(kMainMenuImages, sizeof(kMainMenuImages) / sizeof(kMainMenuImages[0]));
        return true;
    }
    if (!CreatePopup())
        return false;
    SetImageList(images);
    HMENU menu = GetHandle();
    // The second append is skipped when the first fails; false then leaves the popup created.
    // Select All has no entry in the image table.
    if (!::AppendMenuA(menu, MF_STRING, IDM_EDIT_COPY, "&Copy\tCtrl+C") ||
        !::AppendMenuA(menu, MF_STRING, IDM_EDIT_SELECTALL, "Select A&ll\tCtrl+A"))
        return false;
    SetImages(kContextMenuImages, sizeof(kContextMenuImages) / sizeof(kContextMenuImages[0]));
    return true;
}
