// The control's command numbers: what EDM_EXECUTE takes and what the key map of a
// syntax definition binds keys to. Pure code, shared by the control, the
// definition parser and the tests.
#pragma once
#include <cstddef>

namespace EditorCommand
{
enum : int
{
    CaretRight = 1,
    CaretRightExtend = 2,
    CaretLeft = 3,
    CaretLeftExtend = 4,
    CaretUp = 5,
    CaretUpExtend = 6,
    CaretDown = 7,
    CaretDownExtend = 8,
    CaretEndOfLine = 9,
    CaretEndOfLineExtend = 10,
    CaretStartOfLine = 11,
    CaretStartOfLineExtend = 12,
    CaretNextWord = 13,
    CaretNextWordExtend = 14,
    CaretPreviousWord = 15,
    CaretPreviousWordExtend = 16,
    CaretHome = 17,
    CaretHomeExtend = 18,
    CaretEnd = 19,
    CaretEndExtend = 20,
    CaretTabBackExtend = 22,
    CaretViewUp = 23,
    CaretViewUpExtend = 24,
    CaretViewDown = 25,
    CaretViewDownExtend = 26,
    ScrollViewUp = 80,
    ScrollViewDown = 81,
    ScrollViewLeft = 82,
    ScrollViewRight = 83,
    EditUndo = 100,
    EditRedo = 101,
    EditDeleteEndOfLine = 103,
    EditBackSpace = 104,
    EditDeleteChar = 105,
    EditDeleteLine = 106,
    EditSplitLine = 107,
    EditWordToUpper = 108,
    EditWordToLower = 109,
    EditWordSwapCase = 110,
    EditDeleteWord = 112,
    EditDeleteEndOfWord = 113,
    EditDeleteStartOfWord = 114,
    EditDoTab = 115,
    EditDoBackTab = 116,
    EditSwapLines = 117,
    EditUpperCaseSelection = 118,
    EditLowerCaseSelection = 119,
    EditSwapCaseSelection = 120,
    EditInsertDate = 121,
    EditInsertTime = 122,
    EditToggleOverwrite = 123,
    MarkWord = 200,
    MarkAll = 201,
    MarkLine = 203,
    ClipPaste = 225,
    ClipCopy = 226,
    ClipCut = 227,
    ClipCopyClipLine = 229,
    ClipCutLine = 230,
    ClipCopyAppend = 232,
    ClipCutAppend = 233,
    BookmarkToggle = 252,
    BookmarkClearAll = 253,
    BookmarkGotoNext = 254,
    BookmarkGotoPrevious = 255,
    BookmarkGotoFirst = 256,
    BookmarkGotoLast = 257,
    FindNextWord = 275,
    FindPrevWord = 276,
    FindNext = 277,
    FindPrevious = 278,
    FindMatchingBracket = 279,
    FindMatchingBracketSelect = 280,
    // The next or previous line of that level (by the levels the definition colours),
    // shown or hidden by the filter; and all filters off and on again.
    GotoNextError = 290,
    GotoPreviousError = 291,
    GotoNextWarning = 292,
    GotoPreviousWarning = 293,
    FilterToggle = 294,
    DialogGoto = 300,
    DialogFind = 301,
    DialogReplace = 302,
    DialogProperties = 303,
    DialogAbout = 304,
    DialogPageSetup = 305,
    FileSave = 401,
    FilePrint = 403,
};
} // namespace EditorCommand

// What a command is about; the control decides by it what a read-only text allows.
enum class CommandKind
{
    Caret,     // moves the caret, with or without extending the selection
    Scroll,    // moves the view only
    Mark,      // selects
    Edit,      // would change the text
    Clipboard, // copies (or, for the cut and paste commands, changes the text)
    Bookmark,
    Find,
    Dialog,
    File,
};

struct CommandInfo
{
    int number;
    const char* name; // the control's name, as the key map's comments give it
    CommandKind kind;
    bool changesText;
};

// The command with that number, or null when the control has no such command.
const CommandInfo* FindCommand(int number);
// Every command, in the order of their numbers.
const CommandInfo* AllCommands(size_t* count);
