/*
 * Holds the built-in key map and turns it into the plain text definition, and answers the two
 * lookups made on a definition: whether it fits a file name and which command a key runs.
 * PlainTextDefinition parses the table's key texts into chords once per call, and CommandForKey
 * then compares chords, not texts. Both lookups walk their list from the front and stop at the
 * first match.
 */
#include "brainchild/SyntaxDefinition.h"
#include "brainchild/EditorCommands.h"
#include <cstring>

namespace
{
using namespace EditorCommand;

// The control's standard key map: what a file without a definition gets, and what
// the definitions shipped with the program bind as well.
const struct
{
    // Written in the form ParseKeyChord reads; a text it rejects leaves the command without that
    // key.
    const char* key;
    // A command may stand under several keys, as ClipPaste does under Ctrl+V and Shift+Insert. A
    // key should stand here once, because a second entry for the same chord would never be
    // reached.
    int command;
} kStandardKeys[] = {
    {"Ctrl+A", MarkAll},
    {"Alt+C", ClipCopyAppend},
    {"Ctrl+C", ClipCopy},
    {"Shift+Ctrl+C", ClipCopyClipLine},
    {"Ctrl+D", EditInsertDate},
    {"Shift+Ctrl+D", EditInsertTime},
    {"Ctrl+F", DialogFind},
    {"Ctrl+G", DialogGoto},
    {"Backspace", EditBackSpace},
    {"Ctrl+Backspace", EditDeleteStartOfWord},
    {"Ctrl+H", DialogReplace},
    {"Shift+Ctrl+Tab", CaretTabBackExtend},
    {"Tab", EditDoTab},
    {"Shift+Tab", EditDoBackTab},
    {"Alt+L", EditWordToLower},
    {"Shift+Ctrl+L", MarkLine},
    {"Return", EditSplitLine},
    {"Alt+Return", DialogProperties},
    {"Ctrl+P", FilePrint},
    {"Alt+S", EditWordSwapCase},
    {"Ctrl+S", FileSave},
    {"Shift+Alt+T", EditSwapLines},
    {"Alt+U", EditWordToUpper},
    {"Ctrl+U", EditLowerCaseSelection},
    {"Shift+Ctrl+U", EditUpperCaseSelection},
    {"Ctrl+Alt+U", EditSwapCaseSelection},
    {"Ctrl+V", ClipPaste},
    {"Shift+Ctrl+W", MarkWord},
    {"Ctrl+X", ClipCut},
    {"Alt+X", ClipCutAppend},
    {"Shift+Ctrl+X", ClipCutLine},
    {"Ctrl+Y", EditRedo},
    {"Ctrl+Z", EditUndo},
    {"PageUp", CaretViewUp},
    {"Shift+PageUp", CaretViewUpExtend},
    {"Ctrl+PageUp", ScrollViewRight},
    {"PageDown", CaretViewDown},
    {"Shift+PageDown", CaretViewDownExtend},
    {"Ctrl+PageDown", ScrollViewLeft},
    {"End", CaretEndOfLine},
    {"Shift+End", CaretEndOfLineExtend},
    {"Ctrl+End", CaretEnd},
    {"Shift+Ctrl+End", CaretEndExtend},
    {"Home", CaretStartOfLine},
    {"Shift+Home", CaretStartOfLineExtend},
    {"Ctrl+Home", CaretHome},
    {"Shift+Ctrl+Home", CaretHomeExtend},
    {"Left", CaretLeft},
    {"Shift+Left", CaretLeftExtend},
    {"Ctrl+Left", CaretPreviousWord},
    {"Shift+Ctrl+Left", CaretPreviousWordExtend},
    {"Up", CaretUp},
    {"Shift+Up", CaretUpExtend},
    {"Ctrl+Up", ScrollViewDown},
    {"Right", CaretRight},
    {"Shift+Right", CaretRightExtend},
    {"Ctrl+Right", CaretNextWord},
    {"Shift+Ctrl+Right", CaretNextWordExtend},
    {"Down", CaretDown},
    {"Shift+Down", CaretDownExtend},
    {"Ctrl+Down", ScrollViewUp},
    {"Insert", EditToggleOverwrite},
    {"Shift+Insert", ClipPaste},
    {"Delete", EditDeleteChar},
    {"Alt+Delete", EditDeleteLine},
    {"Shift+Delete", EditDeleteEndOfLine},
    {"Ctrl+Delete", EditDeleteEndOfWord},
    {"Shift+Ctrl+Delete", EditDeleteWord},
    {"Ctrl+F1", DialogAbout},
    {"Ctrl+F2", BookmarkToggle},
    {"Shift+Ctrl+F2", BookmarkClearAll},
    {"F2", BookmarkGotoNext},
    {"Shift+F2", BookmarkGotoPrevious},
    {"F3", FindNext},
    {"Shift+F3", FindPrevious},
    {"Ctrl+F3", FindNextWord},
    {"Shift+Ctrl+F3", FindPrevWord},
    {"Ctrl+Alt+9", FindMatchingBracket},
    {"Shift+Ctrl+Alt+9", FindMatchingBracketSelect},
    {"F8", GotoNextError},
    {"Shift+F8", GotoPreviousError},
    {"Ctrl+F8", GotoNextWarning},
    {"Shift+Ctrl+F8", GotoPreviousWarning},
    {"F9", FilterToggle},
};

// Changes A to Z alone, whatever the locale, so letters outside ASCII must match byte for byte.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

// Compares the end of the name with each extension: for "C:\logs\APP.LOG" and ".log" the tail
// starts at 15 - 4 = 11 and matches. The dot counts only because the entry contains it; an entry
// "log" would also match "catalog", and an empty one would match every name.
bool SyntaxDefinition::AppliesTo(const char* fileName) const
{
    if (fileName == nullptr)
        return false;
    const size_t length = std::strlen(fileName);
    for (const std::string& extension : extensions)
    {
        // Must come before the tail is computed, which would otherwise point before the start of
        // the name.
        if (extension.size() > length)
            continue;
        const char* tail = fileName + length - extension.size();
        bool same = true;
        for (size_t i = 0; i < extension.size() && same; ++i)
            same = Lower(tail[i]) == Lower(extension[i]);
        if (same)
            return true;
    }
    return false;
}

// The first binding of a chord wins, so the order of keys matters when a chord occurs twice. A
// binding whose command is 0 looks the same to the caller as no binding.
int SyntaxDefinition::CommandForKey(const KeyChord& chord) const
{
    for (const KeyBinding& binding : keys)
        if (binding.chord == chord)
            return binding.command;
    return 0;
}

// What is not set here keeps the defaults of the structs, such as a tab size of 8. The extensions
// stay empty, so AppliesTo gives false for every name, and a caller has to pick this definition as
// the fallback, not find it by file name.
SyntaxDefinition PlainTextDefinition()
{
    SyntaxDefinition plain;
    plain.name = "Plain text";
    // Has to be switched off here, as the member's default is true.
    plain.syntaxColoring = false;
    // Word movement and double-click still need word ends.
    plain.delimiters = "()|{}[];\"'<> ?!:.,\\/+=-*&%$#@~`^";
    for (const auto& entry : kStandardKeys)
    {
        // A new binding for each entry, so nothing of a chord that failed to parse carries over to
        // the next.
        KeyBinding binding;
        std::string reason;
        // The reason for a failure is dropped and the loop goes on, so after editing the table
        // check that each new key really works.
        if (ParseKeyChord(entry.key, &binding.chord, &reason))
        {
            binding.command = entry.command;
            plain.keys.push_back(binding);
        }
    }
    return plain;
}
