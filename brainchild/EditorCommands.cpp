/*
 * Holds the fixed table of editor commands and the two ways to read it. FindCommand looks up one
 * command by its number, and AllCommands hands out the whole table with its length. Both return
 * pointers into the same constant array, so callers own nothing, the pointers stay good for the
 * life of the program, and an entry found one way has the same address as when it is reached the
 * other way. Nothing here carries out a command; the table only describes them.
 */
#include "brainchild/EditorCommands.h"

namespace
{
using namespace EditorCommand;

// Each row gives the command's number, its name as text, its kind and a flag. The fields are
// filled by position, so their order must match CommandInfo. The text repeats the constant's
// spelling, and the two must be changed together. The kind does not always follow the name's
// prefix: FindMatchingBracket and the Goto rows are Caret, and FilterToggle is Scroll. The flag is
// true for every Edit row, but elsewhere it is set row by row: ClipCut has it and ClipCopy does
// not, DialogReplace has it and DialogFind does not, FileSave has it and FilePrint does not.
const CommandInfo kCommands[] = {
    {CaretRight, "CaretRight", CommandKind::Caret, false},
    {CaretRightExtend, "CaretRightExtend", CommandKind::Caret, false},
    {CaretLeft, "CaretLeft", CommandKind::Caret, false},
    {CaretLeftExtend, "CaretLeftExtend", CommandKind::Caret, false},
    {CaretUp, "CaretUp", CommandKind::Caret, false},
    {CaretUpExtend, "CaretUpExtend", CommandKind::Caret, false},
    {CaretDown, "CaretDown", CommandKind::Caret, false},
    {CaretDownExtend, "CaretDownExtend", CommandKind::Caret, false},
    {CaretEndOfLine, "CaretEndOfLine", CommandKind::Caret, false},
    {CaretEndOfLineExtend, "CaretEndOfLineExtend", CommandKind::Caret, false},
    {CaretStartOfLine, "CaretStartOfLine", CommandKind::Caret, false},
    {CaretStartOfLineExtend, "CaretStartOfLineExtend", CommandKind::Caret, false},
    {CaretNextWord, "CaretNextWord", CommandKind::Caret, false},
    {CaretNextWordExtend, "CaretNextWordExtend", CommandKind::Caret, false},
    {CaretPreviousWord, "CaretPreviousWord", CommandKind::Caret, false},
    {CaretPreviousWordExtend, "CaretPreviousWordExtend", CommandKind::Caret, false},
    {CaretHome, "CaretHome", CommandKind::Caret, false},
    {CaretHomeExtend, "CaretHomeExtend", CommandKind::Caret, false},
    {CaretEnd, "CaretEnd", CommandKind::Caret, false},
    {CaretEndExtend, "CaretEndExtend", CommandKind::Caret, false},
    {CaretTabBackExtend, "CaretTabBackExtend", CommandKind::Caret, false},
    {CaretViewUp, "CaretViewUp", CommandKind::Caret, false},
    {CaretViewUpExtend, "CaretViewUpExtend", CommandKind::Caret, false},
    {CaretViewDown, "CaretViewDown", CommandKind::Caret, false},
    {CaretViewDownExtend, "CaretViewDownExtend", CommandKind::Caret, false},
    {ScrollViewUp, "ScrollViewUp", CommandKind::Scroll, false},
    {ScrollViewDown, "ScrollViewDown", CommandKind::Scroll, false},
    {ScrollViewLeft, "ScrollViewLeft", CommandKind::Scroll, false},
    {ScrollViewRight, "ScrollViewRight", CommandKind::Scroll, false},
    {EditUndo, "EditUndo", CommandKind::Edit, true},
    {EditRedo, "EditRedo", CommandKind::Edit, true},
    {EditDeleteEndOfLine, "EditDeleteEndOfLine", CommandKind::Edit, true},
    {EditBackSpace, "EditBackSpace", CommandKind::Edit, true},
    {EditDeleteChar, "EditDeleteChar", CommandKind::Edit, true},
    {EditDeleteLine, "EditDeleteLine", CommandKind::Edit, true},
    {EditSplitLine, "EditSplitLine", CommandKind::Edit, true},
    {EditWordToUpper, "EditWordToUpper", CommandKind::Edit, true},
    {EditWordToLower, "EditWordToLower", CommandKind::Edit, true},
    {EditWordSwapCase, "EditWordSwapCase", CommandKind::Edit, true},
    {EditDeleteWord, "EditDeleteWord", CommandKind::Edit, true},
    {EditDeleteEndOfWord, "EditDeleteEndOfWord", CommandKind::Edit, true},
    {EditDeleteStartOfWord, "EditDeleteStartOfWord", CommandKind::Edit, true},
    {EditDoTab, "EditDoTab", CommandKind::Edit, true},
    {EditDoBackTab, "EditDoBackTab", CommandKind::Edit, true},
    {EditSwapLines, "EditSwapLines", CommandKind::Edit, true},
    {EditUpperCaseSelection, "EditUpperCaseSelection", CommandKind::Edit, true},
    {EditLowerCaseSelection, "EditLowerCaseSelection", CommandKind::Edit, true},
    {EditSwapCaseSelection, "EditSwapCaseSelection", CommandKind::Edit, true},
    {EditInsertDate, "EditInsertDate", CommandKind::Edit, true},
    {EditInsertTime, "EditInsertTime", CommandKind::Edit, true},
    // Switches a mode of typing; a read-only text has nothing to type over.
    {EditToggleOverwrite, "EditToggleOverwrite", CommandKind::Edit, true},
    {MarkWord, "MarkWord", CommandKind::Mark, false},
    {MarkAll, "MarkAll", CommandKind::Mark, false},
    {MarkLine, "MarkLine", CommandKind::Mark, false},
    {ClipPaste, "ClipPaste", CommandKind::Clipboard, true},
    {ClipCopy, "ClipCopy", CommandKind::Clipboard, false},
    {ClipCut, "ClipCut", CommandKind::Clipboard, true},
    {ClipCopyClipLine, "ClipCopyClipLine", CommandKind::Clipboard, false},
    {ClipCutLine, "ClipCutLine", CommandKind::Clipboard, true},
    {ClipCopyAppend, "ClipCopyAppend", CommandKind::Clipboard, false},
    {ClipCutAppend, "ClipCutAppend", CommandKind::Clipboard, true},
    {BookmarkToggle, "BookmarkToggle", CommandKind::Bookmark, false},
    {BookmarkClearAll, "BookmarkClearAll", CommandKind::Bookmark, false},
    {BookmarkGotoNext, "BookmarkGotoNext", CommandKind::Bookmark, false},
    {BookmarkGotoPrevious, "BookmarkGotoPrevious", CommandKind::Bookmark, false},
    {BookmarkGotoFirst, "BookmarkGotoFirst", CommandKind::Bookmark, false},
    {BookmarkGotoLast, "BookmarkGotoLast", CommandKind::Bookmark, false},
    {FindNextWord, "FindNextWord", CommandKind::Find, false},
    {FindPrevWord, "FindPrevWord", CommandKind::Find, false},
    {FindNext, "FindNext", CommandKind::Find, false},
    {FindPrevious, "FindPrevious", CommandKind::Find, false},
    {FindMatchingBracket, "FindMatchingBracket", CommandKind::Caret, false},
    {FindMatchingBracketSelect, "FindMatchingBracketSelect", CommandKind::Caret, false},
    {GotoNextError, "GotoNextError", CommandKind::Caret, false},
    {GotoPreviousError, "GotoPreviousError", CommandKind::Caret, false},
    {GotoNextWarning, "GotoNextWarning", CommandKind::Caret, false},
    {GotoPreviousWarning, "GotoPreviousWarning", CommandKind::Caret, false},
    {FilterToggle, "FilterToggle", CommandKind::Scroll, false},
    {DialogGoto, "DialogGoto", CommandKind::Dialog, false},
    {DialogFind, "DialogFind", CommandKind::Dialog, false},
    {DialogReplace, "DialogReplace", CommandKind::Dialog, true},
    {DialogProperties, "DialogProperties", CommandKind::Dialog, false},
    {DialogAbout, "DialogAbout", CommandKind::Dialog, false},
    {DialogPageSetup, "DialogPageSetup", CommandKind::Dialog, false},
    {FileSave, "FileSave", CommandKind::File, true},
    {FilePrint, "FilePrint", CommandKind::File, false},
};
} // namespace

// Walks the table from the top and compares numbers, so the rows need no order and a new one may
// go anywhere. Should two rows share a number, the upper one is found and the lower is out of
// reach here, though AllCommands still lists it.
const CommandInfo* FindCommand(int number)
{
    // Bound by reference on purpose: the address returned must be that of the table's row, as a
    // copy would be gone when the loop ends.
    for (const CommandInfo& command : kCommands)
        if (command.number == number)
            return &command;
    // A number that no row carries ends here, so callers must test for null before they use the
    // result.
    return nullptr;
}

// The length is worked out from the array itself, so it follows when rows are added or removed. It
// is written without a test, so count must point to a valid size_t.
const CommandInfo* AllCommands(size_t* count)
{
    *count = sizeof(kCommands) / sizeof(kCommands[0]);
    // The array turns into a pointer to its first row and loses its length, which is why count
    // goes with it. Valid indexes run from 0 to count - 1; no end marker closes the table.
    return kCommands;
}
