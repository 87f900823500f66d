// The control's commands, as the key map and EDM_EXECUTE run them: caret moves,
// marking, copying and bookmarks here; the find, dialog and print commands call
// into their own files.
#include "brainchild/EditorControl.h"
#include "brainchild/Clipboard.h"
#include "brainchild/EditorCommands.h"
#include "brainchild/SelectionText.h"
#include <algorithm>
#include <cstdio>

namespace
{
// The most the copy commands put on the clipboard: a selection of a whole log of
// gigabytes would exhaust the memory of the program (and of the one that pastes).
const size_t kMaxCopyBytes = 64 * 1024 * 1024;
} // namespace

void EditorControl::RegisterCommands()
{
    RegisterCaretCommands();
    RegisterMarkCommands();
    RegisterBookmarkCommands();
    RegisterToolCommands();
    // The text is read-only: every command that would change it is refused.
    size_t count = 0;
    const CommandInfo* commands = AllCommands(&count);
    for (size_t i = 0; i < count; ++i)
        if (commands[i].changesText)
            m_commands.Register(commands[i].number, [] { return false; });
}

void EditorControl::RegisterCaretCommand(int command, int extendCommand,
                                         TextPosition (EditorControl::*target)())
{
    m_commands.Register(command, [this, target] { return MoveCaret((this->*target)(), false); });
    m_commands.Register(extendCommand, [this, target] { return MoveCaret((this->*target)(), true); });
}

void EditorControl::RegisterCaretCommands()
{
    using namespace EditorCommand;
    RegisterCaretCommand(CaretRight, CaretRightExtend, &EditorControl::CaretRightTarget);
    RegisterCaretCommand(CaretLeft, CaretLeftExtend, &EditorControl::CaretLeftTarget);
    RegisterCaretCommand(CaretEndOfLine, CaretEndOfLineExtend, &EditorControl::LineEndTarget);
    RegisterCaretCommand(CaretStartOfLine, CaretStartOfLineExtend, &EditorControl::LineStartTarget);
    RegisterCaretCommand(CaretNextWord, CaretNextWordExtend, &EditorControl::NextWordTarget);
    RegisterCaretCommand(CaretPreviousWord, CaretPreviousWordExtend, &EditorControl::PreviousWordTarget);
    RegisterCaretCommand(CaretHome, CaretHomeExtend, &EditorControl::TextStartTarget);
    RegisterCaretCommand(CaretEnd, CaretEndExtend, &EditorControl::TextEndTarget);
    // Up and Down aim at the column the caret came from, not the one it was pushed to.
    m_commands.Register(CaretUp, [this] { return MoveCaret(CaretUpTarget(), false, true); });
    m_commands.Register(CaretUpExtend, [this] { return MoveCaret(CaretUpTarget(), true, true); });
    m_commands.Register(CaretDown, [this] { return MoveCaret(CaretDownTarget(), false, true); });
    m_commands.Register(CaretDownExtend, [this] { return MoveCaret(CaretDownTarget(), true, true); });
    m_commands.Register(CaretTabBackExtend,
                        [this] { return MoveCaret(m_navigator->TabBack(m_caret), true); });
    m_commands.Register(CaretViewUp, [this] { return PageMove(false, false); });
    m_commands.Register(CaretViewUpExtend, [this] { return PageMove(false, true); });
    m_commands.Register(CaretViewDown, [this] { return PageMove(true, false); });
    m_commands.Register(CaretViewDownExtend, [this] { return PageMove(true, true); });
    // Named after the way the text moves: ScrollViewUp moves it up, showing later lines.
    m_commands.Register(ScrollViewUp, [this] { return ScrollLines(1); });
    m_commands.Register(ScrollViewDown, [this] { return ScrollLines(-1); });
    m_commands.Register(ScrollViewLeft,
                        [this] { return ScrollColumns(static_cast<int64_t>(VisibleColumns())); });
    m_commands.Register(ScrollViewRight,
                        [this] { return ScrollColumns(-static_cast<int64_t>(VisibleColumns())); });
    m_commands.Register(FindMatchingBracket, [this] { return MatchBracket(false); });
    m_commands.Register(FindMatchingBracketSelect, [this] { return MatchBracket(true); });
}

void EditorControl::RegisterMarkCommands()
{
    using namespace EditorCommand;
    m_commands.Register(MarkAll,
                        [this]
                        {
                            m_document->WaitForIndex();
                            WaitForFilter();
                            UpdateScrollBars();
                            return Select(m_navigator->TextStart(), m_navigator->TextEnd());
                        });
    m_commands.Register(MarkLine, [this]
                        { return Select(m_navigator->LineStart(m_caret), m_navigator->LineEnd(m_caret)); });
    m_commands.Register(MarkWord,
                        [this]
                        {
                            TextPosition start, end;
                            m_navigator->WordAt(m_caret, &start, &end);
                            return Select(start, end);
                        });
    m_commands.Register(ClipCopy, [this] { return CopySelection(false, false); });
    m_commands.Register(ClipCopyAppend, [this] { return CopySelection(true, false); });
    m_commands.Register(ClipCopyClipLine, [this] { return CopySelection(false, true); });
}

void EditorControl::RegisterBookmarkCommands()
{
    using namespace EditorCommand;
    m_commands.Register(BookmarkToggle, [this] { return ToggleBookmark(); });
    m_commands.Register(BookmarkClearAll, [this] { return ClearBookmarks(); });
    m_commands.Register(BookmarkGotoNext,
                        [this]
                        {
                            uint64_t line = 0;
                            const bool found = m_bookmarks.Next(ToFile(m_caret).line, &line);
                            return GotoBookmark(found, line);
                        });
    m_commands.Register(BookmarkGotoPrevious,
                        [this]
                        {
                            uint64_t line = 0;
                            const bool found = m_bookmarks.Previous(ToFile(m_caret).line, &line);
                            return GotoBookmark(found, line);
                        });
    m_commands.Register(BookmarkGotoFirst,
                        [this]
                        {
                            uint64_t line = 0;
                            const bool found = m_bookmarks.First(&line);
                            return GotoBookmark(found, line);
                        });
    m_commands.Register(BookmarkGotoLast,
                        [this]
                        {
                            uint64_t line = 0;
                            const bool found = m_bookmarks.Last(&line);
                            return GotoBookmark(found, line);
                        });
}

// The commands that open a dialog or run a longer task: find, go to, the
// information dialogs and printing.
void EditorControl::RegisterToolCommands()
{
    using namespace EditorCommand;
    m_commands.Register(DialogFind, [this] { return ShowFindDialog(); });
    m_commands.Register(FindNext, [this] { return FindAgain(true); });
    m_commands.Register(FindPrevious, [this] { return FindAgain(false); });
    m_commands.Register(FindNextWord, [this] { return FindWordAtCaret(true); });
    m_commands.Register(GotoNextError, [this] { return GotoLevel(true, true); });
    m_commands.Register(GotoPreviousError, [this] { return GotoLevel(true, false); });
    m_commands.Register(GotoNextWarning, [this] { return GotoLevel(false, true); });
    m_commands.Register(GotoPreviousWarning, [this] { return GotoLevel(false, false); });
    m_commands.Register(FilterToggle, [this] { return ToggleFilter(); });
    m_commands.Register(FindPrevWord, [this] { return FindWordAtCaret(false); });
    m_commands.Register(DialogGoto, [this] { return ShowGotoDialog(); });
    m_commands.Register(DialogProperties, [this] { return ShowProperties(); });
    m_commands.Register(DialogAbout, [this] { return ShowAbout(); });
    m_commands.Register(DialogPageSetup, [this] { return ShowPageSetup(); });
    m_commands.Register(FilePrint, [this] { return Print(); });
}

TextPosition EditorControl::CaretLeftTarget()
{
    return m_navigator->Left(m_caret);
}

TextPosition EditorControl::CaretRightTarget()
{
    return m_navigator->Right(m_caret);
}

TextPosition EditorControl::CaretUpTarget()
{
    return m_navigator->Vertical(m_caret, -1, m_desiredColumn);
}

TextPosition EditorControl::CaretDownTarget()
{
    return m_navigator->Vertical(m_caret, 1, m_desiredColumn);
}

TextPosition EditorControl::LineEndTarget()
{
    return m_navigator->LineEnd(m_caret);
}

TextPosition EditorControl::LineStartTarget()
{
    return m_navigator->LineStart(m_caret);
}

TextPosition EditorControl::NextWordTarget()
{
    return m_navigator->NextWord(m_caret);
}

TextPosition EditorControl::PreviousWordTarget()
{
    return m_navigator->PreviousWord(m_caret);
}

TextPosition EditorControl::TextStartTarget()
{
    return m_navigator->TextStart();
}

TextPosition EditorControl::TextEndTarget()
{
    // The end of the text, not of the part indexed (or filtered) so far.
    m_document->WaitForIndex();
    WaitForFilter();
    UpdateScrollBars();
    return m_navigator->TextEnd();
}

bool EditorControl::MoveCaret(TextPosition to, bool extend, bool keepColumn)
{
    const TextPosition oldAnchor = m_anchor;
    const TextPosition oldCaret = m_caret;
    m_caretAwaitsFilter = false;
    m_caret = m_navigator->Clamp(to);
    if (!extend)
        m_anchor = m_caret;
    if (!keepColumn)
        m_desiredColumn = m_navigator->ColumnOf(m_caret.line, m_caret.offset);
    EnsureCaretVisible();
    AfterChange(oldAnchor, oldCaret);
    return true;
}

bool EditorControl::Select(TextPosition anchor, TextPosition caret)
{
    const TextPosition oldAnchor = m_anchor;
    const TextPosition oldCaret = m_caret;
    m_caretAwaitsFilter = false;
    m_anchor = m_navigator->Clamp(anchor);
    m_caret = m_navigator->Clamp(caret);
    m_desiredColumn = m_navigator->ColumnOf(m_caret.line, m_caret.offset);
    EnsureCaretVisible();
    AfterChange(oldAnchor, oldCaret);
    return true;
}

bool EditorControl::PageMove(bool down, bool extend)
{
    const uint64_t page = std::max<uint64_t>(VisibleRows(), 1);
    const TextPosition oldAnchor = m_anchor;
    const TextPosition oldCaret = m_caret;
    // The view moves a page and the caret with it, keeping its row on the screen.
    const uint64_t top =
        down ? std::min(m_topLine + page, MaxTopLine()) : (m_topLine > page ? m_topLine - page : 0);
    ScrollTo(top, m_firstColumn);
    m_caret = m_navigator->Vertical(m_caret, down ? static_cast<int64_t>(page) : -static_cast<int64_t>(page),
                                    m_desiredColumn);
    if (!extend)
        m_anchor = m_caret;
    EnsureCaretVisible();
    AfterChange(oldAnchor, oldCaret);
    return true;
}

bool EditorControl::MatchBracket(bool select)
{
    TextPosition match, bracket;
    if (!m_navigator->MatchingBracket(m_caret, &match, &bracket))
        return false;
    if (!select)
        return MoveCaret(match, false);
    // The selection takes both brackets in.
    if (bracket < match)
        return Select(bracket, TextPosition{match.line, match.offset + 1});
    return Select(TextPosition{bracket.line, bracket.offset + 1}, match);
}

bool EditorControl::CopySelection(bool append, bool lineWithoutSelection)
{
    TextPosition start, end;
    Order(m_anchor, m_caret, &start, &end);
    if (start == end)
    {
        if (!lineWithoutSelection)
            return false;
        start = m_navigator->LineStart(m_caret);
        end = AfterLine(m_caret.line);
    }
    // A filtered view copies its shown lines, without the markers of the hidden ones.
    LineSource* source = m_view;
    if (m_rows != nullptr)
    {
        ShownRange(start, end, &start, &end);
        source = m_shownLines.get();
    }
    std::string text;
    if (!SelectedText(*source, start, end, kMaxCopyBytes, &text))
    {
        // The clipboard keeps what it had; the user learns why nothing was copied.
        char message[160];
        std::snprintf(message, sizeof(message),
                      "The selection is too large to copy. At most %u MB can go to the clipboard.",
                      static_cast<unsigned>(kMaxCopyBytes / (1024 * 1024)));
        ::MessageBoxA(m_window, message, "Copy", MB_OK | MB_ICONWARNING);
        return false;
    }
    // CF_TEXT ends at the first NUL: a NUL byte of the log would cut the copy short.
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return PutTextOnClipboard(m_window, text, append);
}

bool EditorControl::ToggleBookmark()
{
    // A marker stands for many lines: no bookmark there.
    if (m_rows != nullptr && m_rows->Describe(m_caret.line).kind != FilterView::Kind::Line)
        return false;
    m_bookmarks.Toggle(ToFile(m_caret).line);
    ::InvalidateRect(m_window, nullptr, FALSE);
    NotifyStatus(false);
    return true;
}

bool EditorControl::ClearBookmarks()
{
    m_bookmarks.Clear();
    ::InvalidateRect(m_window, nullptr, FALSE);
    NotifyStatus(false);
    return true;
}

bool EditorControl::GotoBookmark(bool found, uint64_t line)
{
    if (!found)
        return false;
    RevealLine(line);
    return MoveCaret(ToRow(TextPosition{line, 0}), false);
}
