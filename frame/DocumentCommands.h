// Which main-menu items and toolbar buttons follow the active document: switched by a
// document's activation and deactivation, and by its control's status (Copy and the
// bookmark navigation).
#pragma once
#include <windows.h>

class BCToolbar;

// Activation enables the document's commands; deactivation grays them together with
// those that follow the control's status.
void SwitchDocumentCommands(HMENU mainMenu, BCToolbar& toolbar, bool active);
// Copy (main menu, context menu, toolbar) follows canCopy, the bookmark navigation
// (main menu, toolbar) follows hasBookmarks.
void ShowEditorStatus(HMENU mainMenu, HMENU contextMenu, BCToolbar& toolbar, bool canCopy, bool hasBookmarks);
