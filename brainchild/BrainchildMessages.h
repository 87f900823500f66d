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

// The filter view. A filtered text shows only the lines that pass its rules; each
// run of hidden lines is one marker row ("... 1,204 lines hidden ..."), which shows
// its lines when clicked or entered. Line numbers stay the file's everywhere: the
// caret's line in EDN_CARETPOS, EDM_GOTOLINE, EDM_GETLINECOUNT, bookmarks.
//
// A line is shown when it matches one of the switched-on include rules (or there is
// none), no switched-on exclude rule, and passes the level; with a context of N, the
// N lines before and after each such line are shown too. The filter is worked out in
// the background while the text stays usable; new lines of a live file are filtered
// as they arrive, and a reload filters anew.
//
// lParam an EditorFilter*, copied; the previous filter is replaced (a build in
// progress is cancelled). Answers 0, or n > 0 when rule n - 1 cannot be used (a
// regular expression that does not compile): then nothing changes and
// EDM_GETFILTERSTATE tells why.
const UINT EDM_SETFILTER = WM_USER + 402;
// wParam nonzero: the filter applies; 0: every line is shown, the filter is kept.
// The caret stays on its file line. Answers TRUE.
const UINT EDM_ENABLEFILTER = WM_USER + 403;
// lParam an EditorFilterState*: nonzero when filled.
const UINT EDM_GETFILTERSTATE = WM_USER + 404;

// WM_NOTIFY codes (NMHDR::code), idFrom being the control's id.
const UINT EDN_CARETPOS = 1;
const UINT EDN_STATUS = 2;
const UINT EDN_FILENAME = 3;
// EditorFollowState: the view started or stopped following the end of the file.
const UINT EDN_FOLLOWEND = 16;
// EditorFileChange: the file changed under the text other than by growing.
const UINT EDN_FILECHANGE = 17;

// EditorFilterProgress: the filter's building went on, ended, or the filter changed
// (set, switched off or on); EDM_GETFILTERSTATE tells the rest.
const UINT EDN_FILTER = 18;
// EditorHiddenLine: the line the user went to is hidden by the filter; the caret went
// to the nearest shown line.
const UINT EDN_HIDDENLINE = 19;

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

// EDM_SETFILTER.
const int EDFR_EXCLUDE = 1;   // a line that matches is hidden (else: shown)
const int EDFR_REGEX = 2;     // the text is a regular expression (else: plain text)
const int EDFR_MATCHCASE = 4; // letters compare with regard to case
const int EDFR_OFF = 8;       // switched off: kept, but not applied
const int EDFL_ALL = 0;       // every level
const int EDFL_WARNINGS = 1;  // warnings, errors and fatal errors
const int EDFL_ERRORS = 2;    // errors and fatal errors
struct EditorFilterRule
{
    const char* text; // zero-terminated
    int flags;        // EDFR_...
};
struct EditorFilter
{
    int ruleCount;
    const EditorFilterRule* rules;
    int level;   // EDFL_...
    int context; // lines shown before and after each line that passes
};

// EDM_GETFILTERSTATE.
struct EditorFilterState
{
    int active;      // a filter is set and applies
    int building;    // still being worked out
    int percent;     // of the text filtered so far
    int badRule;     // the rule that cannot be used, or -1
    int errorOffset; // where in that rule's text
    char error[128]; // why, empty when every rule can be used
    ULONGLONG shownLines;
    ULONGLONG totalLines;
    ULONGLONG limitHits; // lines on which a regular expression gave up (counted as not matching)
};

// EDN_FILTER.
struct EditorFilterProgress
{
    NMHDR header;
    int building;
    int percent;
};

// EDN_HIDDENLINE, lines counted from 1.
struct EditorHiddenLine
{
    NMHDR header;
    int asked;
    int shown;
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
static_assert(sizeof(EditorFilterRule) == 8, "EditorFilterRule size");
static_assert(sizeof(EditorFilter) == 16, "EditorFilter size");
static_assert(offsetof(EditorFilterState, error) == 20, "EditorFilterState error offset");
static_assert(offsetof(EditorFilterState, shownLines) == 152, "EditorFilterState line counts offset");
static_assert(sizeof(EditorFilterState) == 176, "EditorFilterState size");
static_assert(sizeof(EditorFilterProgress) == 20, "EDN_FILTER size");
static_assert(sizeof(EditorHiddenLine) == 20, "EDN_HIDDENLINE size");
#endif
