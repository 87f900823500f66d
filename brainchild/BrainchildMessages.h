// The interface of the editor control in brainchild.dll, shared with the host:
// window class name, messages (SendMessageA) and WM_NOTIFY records. Plain C++ on
// top of <windows.h>; the numbers are fixed.
#pragma once
#include <windows.h>
#include <cstddef>

#define BRAINCHILD_CLASSNAME "BrainchildEditControl32"

// wParam 0 first load, 1 reload; lParam a zero-terminated ANSI full path. Nonzero
// on success. The parent then receives EDN_FILENAME, EDN_CARETPOS and EDN_STATUS.
// A first load shows line 1; a reload keeps the caret line and the scroll position.
const UINT EDM_LOADFILE = WM_USER + 257;
// wParam the line, the first being 1: the caret goes there and the line is
// scrolled into view. The parent receives EDN_CARETPOS.
const UINT EDM_GOTOLINE = WM_USER + 260;
// wParam a command number (as in the key map of the syntax file).
const UINT EDM_EXECUTE = WM_USER + 263;
// lParam an EditorFileInfo*: nonzero when filled, 0 when no file is loaded.
const UINT EDM_GETFILEINFO = WM_USER + 275;
// wParam nonzero for read-only.
const UINT EDM_SETREADONLY = WM_USER + 276;
const UINT EDM_ISMODIFIED = WM_USER + 313;
// The number of lines; a final line break does not begin another line.
const UINT EDM_GETLINECOUNT = WM_USER + 316;

// The shown file is live: the control looks at it again several times a second,
// shows appended lines without a reload and opens the file anew when it was cut
// short or replaced under its name. While the caret is on the last line the view
// follows the end: new lines move the caret to the last line and into view.
// wParam nonzero lets the view follow the end (the default), 0 keeps it where the
// user put it. Answers TRUE.
const UINT EDM_SETFOLLOWEND = WM_USER + 400;
// Nonzero while the view follows the end of the file.
const UINT EDM_ISFOLLOWINGEND = WM_USER + 401;

// WM_NOTIFY codes (NMHDR::code), idFrom being the control's id.
const UINT EDN_CARETPOS = 1;
const UINT EDN_STATUS = 2;
const UINT EDN_FILENAME = 3;
// EditorFollowState: the view started or stopped following the end of the file.
const UINT EDN_FOLLOWEND = 16;
// EditorFileChange: the file changed under the text other than by growing.
const UINT EDN_FILECHANGE = 17;

// EDN_CARETPOS: where the caret is, counted from 1.
struct EditorCaretPosition
{
    NMHDR header;
    int column;
    int line;
};

// EDN_STATUS: what the host shows in its status bar and enables in its menus.
struct EditorStatusRecord
{
    NMHDR header;
    int reserved1[4];
    int canCopy; // nonzero when a selection can be copied
    int reserved2[5];
    int hasBookmarks; // nonzero when the text has bookmarks
};

// EDN_FILENAME: the full path of the file just loaded, valid during the call.
struct EditorFileName
{
    NMHDR header;
    const char* path;
};

// EDN_FOLLOWEND.
struct EditorFollowState
{
    NMHDR header;
    int following; // nonzero: the view follows the end of the file
};

// EDN_FILECHANGE: what happened to the file. EDN_FILENAME, EDN_CARETPOS and
// EDN_STATUS of a reload come before it.
const int EDFC_RELOADED = 1; // cut short, rewritten or replaced: shown anew from its start
const int EDFC_DELETED = 2;  // no file by the name any more: the last text stays
// After EDFC_DELETED, when the deleted file's text could not be copied to the
// temporary folder (no room, or it cannot be written). Its name is free all the same.
const int EDFC_KEPTINMEMORY = 3; // the whole text is held in memory
const int EDFC_KEPTEND = 4;      // too large to hold: only its last lines are kept
struct EditorFileChange
{
    NMHDR header;
    int change; // EDFC_...
};

// EDM_GETFILEINFO. The icon is the small shell icon of the file; it belongs to
// the control (do not destroy it) and lives until the next load or the control's end.
struct EditorFileInfo
{
    DWORD reserved1;
    DWORD reserved2;
    DWORD reserved3;
    HICON icon;
    DWORD reserved5;
};

#if !defined(_WIN64)
// The 32-bit layout is what hosts were built against; the 64-bit build keeps the
// same fields with their natural sizes.
static_assert(sizeof(NMHDR) == 12, "NMHDR layout");
static_assert(offsetof(EditorCaretPosition, column) == 12, "EDN_CARETPOS column offset");
static_assert(offsetof(EditorCaretPosition, line) == 16, "EDN_CARETPOS line offset");
static_assert(offsetof(EditorStatusRecord, canCopy) == 28, "EDN_STATUS copy flag offset");
static_assert(offsetof(EditorStatusRecord, hasBookmarks) == 52, "EDN_STATUS bookmark flag offset");
static_assert(offsetof(EditorFileName, path) == 12, "EDN_FILENAME path offset");
static_assert(sizeof(EditorFileInfo) == 20, "EditorFileInfo size");
static_assert(offsetof(EditorFollowState, following) == 12, "EDN_FOLLOWEND flag offset");
static_assert(sizeof(EditorFollowState) == 16, "EDN_FOLLOWEND size");
static_assert(offsetof(EditorFileChange, change) == 12, "EDN_FILECHANGE change offset");
static_assert(sizeof(EditorFileChange) == 16, "EDN_FILECHANGE size");
static_assert(offsetof(EditorFileInfo, icon) == 12, "EditorFileInfo icon offset");
#endif
