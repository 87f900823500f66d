#include "frame/DocumentCommands.h"
#include "frame/BCToolbar.h"
#include "resource.h"

namespace
{
const UINT kMenuItemsOnActivation[] = {
    IDM_FILE_CLOSE,      IDM_EDIT_FIND,   IDM_EDIT_FINDNEXT,  IDM_EDIT_FINDPREVIOUS,
    IDM_BOOKMARK_TOGGLE, IDM_EDIT_GOTO,   IDM_EDIT_SELECTALL, IDM_FILE_PRINT,
    IDM_FILE_PAGESETUP,  IDM_VIEW_RELOAD, IDM_FILE_SENDMAIL,
};
// The filter view's items, on with a document and off without one.
const UINT kFilterMenuItems[] = {
    IDM_VIEW_FILTERBAR,     IDM_VIEW_FILTERTOGGLE, IDM_EDIT_NEXTERROR,
    IDM_EDIT_PREVIOUSERROR, IDM_EDIT_NEXTWARNING,  IDM_EDIT_PREVIOUSWARNING,
};
const UINT kButtonsOnActivation[] = {
    IDM_EDIT_FIND, IDM_BOOKMARK_TOGGLE, IDM_FILE_PRINT, IDM_VIEW_RELOAD, IDM_FILE_SENDMAIL,
};
const UINT kMenuItemsOnDeactivation[] = {
    IDM_FILE_CLOSE,      IDM_EDIT_FIND,     IDM_EDIT_FINDNEXT,     IDM_EDIT_FINDPREVIOUS, IDM_EDIT_COPY,
    IDM_BOOKMARK_TOGGLE, IDM_BOOKMARK_NEXT, IDM_BOOKMARK_PREVIOUS, IDM_BOOKMARK_CLEARALL, IDM_FILE_PRINT,
    IDM_FILE_PAGESETUP,  IDM_VIEW_RELOAD,   IDM_EDIT_GOTO,         IDM_EDIT_SELECTALL,    IDM_BOOKMARK_FIRST,
    IDM_BOOKMARK_LAST,   IDM_FILE_SENDMAIL,
};
const UINT kButtonsOnDeactivation[] = {
    IDM_EDIT_COPY,         IDM_EDIT_FIND,  IDM_BOOKMARK_TOGGLE, IDM_BOOKMARK_NEXT, IDM_BOOKMARK_PREVIOUS,
    IDM_BOOKMARK_CLEARALL, IDM_FILE_PRINT, IDM_VIEW_RELOAD,     IDM_FILE_SENDMAIL,
};
const UINT kBookmarkMenuItems[] = {
    IDM_BOOKMARK_CLEARALL, IDM_BOOKMARK_FIRST, IDM_BOOKMARK_NEXT, IDM_BOOKMARK_PREVIOUS, IDM_BOOKMARK_LAST,
};
const UINT kBookmarkButtons[] = {
    IDM_BOOKMARK_CLEARALL,
    IDM_BOOKMARK_NEXT,
    IDM_BOOKMARK_PREVIOUS,
};

void SetMenuItemEnabled(HMENU menu, UINT command, bool enable)
{
    ::EnableMenuItem(menu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

template <size_t N> void EnableMenuItems(HMENU menu, const UINT (&commands)[N], bool enable)
{
    for (UINT command : commands)
        SetMenuItemEnabled(menu, command, enable);
}

template <size_t N> void EnableButtons(BCToolbar& toolbar, const UINT (&commands)[N], bool enable)
{
    for (UINT command : commands)
        toolbar.EnableButton(command, enable);
}
} // namespace

void SwitchDocumentCommands(HMENU mainMenu, BCToolbar& toolbar, bool active)
{
    if (active)
    {
        EnableMenuItems(mainMenu, kMenuItemsOnActivation, true);
        EnableMenuItems(mainMenu, kFilterMenuItems, true);
        EnableButtons(toolbar, kButtonsOnActivation, true);
    }
    else
    {
        EnableMenuItems(mainMenu, kMenuItemsOnDeactivation, false);
        EnableMenuItems(mainMenu, kFilterMenuItems, false);
        EnableButtons(toolbar, kButtonsOnDeactivation, false);
    }
}

void ShowEditorStatus(HMENU mainMenu, HMENU contextMenu, BCToolbar& toolbar, bool canCopy, bool hasBookmarks)
{
    SetMenuItemEnabled(mainMenu, IDM_EDIT_COPY, canCopy);
    EnableMenuItems(mainMenu, kBookmarkMenuItems, hasBookmarks);
    SetMenuItemEnabled(contextMenu, IDM_EDIT_COPY, canCopy);
    toolbar.EnableButton(IDM_EDIT_COPY, canCopy);
    EnableButtons(toolbar, kBookmarkButtons, hasBookmarks);
}
