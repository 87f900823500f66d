#include "brainchild/EditorControl.h"
#include "brainchild/BrainchildMessages.h"
#include "brainchild/Clipboard.h"
#include "brainchild/EditorCommands.h"
#include "brainchild/EditorPrivate.h"
#include "brainchild/FileSearch.h"
#include "brainchild/LinkDetector.h"
#include "brainchild/PageRenderer.h"
#include "brainchild/SearchProgress.h"
#include "brainchild/ScrollMapping.h"
#include "brainchild/SelectionText.h"
#include <shellapi.h>
#include <commdlg.h>
#include <commctrl.h>
#include <windowsx.h>
#include <algorithm>
#include <climits>
#include <cstdio>

namespace
{
const UINT_PTR kIndexTimer = 1;  // while the index grows: scroll bars follow
const UINT_PTR kDragTimer = 2;   // while a drag leaves the window: the view follows
const UINT kIndexTimerMs = 100;
const UINT kDragTimerMs = 50;
// The most the copy commands put on the clipboard: a selection of a whole log of
// gigabytes would exhaust the memory of the program (and of the one that pastes).
const size_t kMaxCopyBytes = 64 * 1024 * 1024;

int ClampToInt(uint64_t value)
{
    return value > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

SCROLLINFO MakeScrollInfo(UINT mask)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = mask;
    return info;
}

COLORREF ToColorRef(const Rgb& rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

COLORREF Resolve(const DefinedColour& colour, COLORREF standard)
{
    return colour.isDefault ? standard : ToColorRef(colour.rgb);
}

void Order(TextPosition a, TextPosition b, TextPosition* start, TextPosition* end)
{
    *start = b < a ? b : a;
    *end = b < a ? a : b;
}
} // namespace

EditorControl::EditorControl(HWND window, HMODULE module)
    : m_window(window), m_module(module), m_document(new TextDocument()), m_definition(PlainTextDefinition()),
      m_notifier(window)
{
    Rebind();
    RegisterCommands();
}

EditorControl::~EditorControl()
{
    // The document's destructor stops its indexer before the document goes.
    m_document.reset();
    if (m_icon != nullptr)
        ::DestroyIcon(m_icon);
    if (m_linkTip != nullptr)
        ::DestroyWindow(m_linkTip);
}

void EditorControl::Rebind()
{
    m_colourer.reset(new LineColourer(m_definition));
    m_colouring.reset(new RangeColouring(*m_document, *m_colourer));
    bool delimiters[256];
    for (int i = 0; i < 256; ++i)
        delimiters[i] = m_colourer->IsDelimiter(static_cast<unsigned char>(i));
    m_navigator.reset(new TextNavigator(*m_document, delimiters, static_cast<unsigned>(m_definition.screen.tabSize)));
    const ScreenSettings& screen = m_definition.screen;
    m_painter.SetFont(screen.fontName, screen.fontHeight, screen.fontWeight);
    m_painter.SetMargin(screen.selectionMargin);
    ResolvePalette();
}

void EditorControl::ResolvePalette()
{
    const DefinitionColours& colours = m_definition.colours;
    m_palette.text = Resolve(colours.text, ::GetSysColor(COLOR_WINDOWTEXT));
    m_palette.background = Resolve(colours.background, ::GetSysColor(COLOR_WINDOW));
    if (m_readOnly && !colours.backgroundReadOnly.isDefault)
        m_palette.background = ToColorRef(colours.backgroundReadOnly.rgb);
    m_palette.selectionBackground = Resolve(colours.selection, ::GetSysColor(COLOR_HIGHLIGHT));
    m_palette.selectionText = colours.selection.isDefault ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : m_palette.text;
    // A plain margin is part of the text's background; a solid one stands apart.
    m_palette.margin = m_definition.screen.solidMargin ? Resolve(colours.margin, ::GetSysColor(COLOR_3DFACE))
                                                       : m_palette.background;
    m_palette.bookmark = Resolve(colours.bookmark, RGB(0, 128, 192));
    m_palette.hyperlink = Resolve(colours.hyperlink, RGB(0, 0, 255));
    m_palette.styleText.clear();
    m_palette.styleBackground.clear();
    for (size_t i = 0; i < m_colourer->StyleCount(); ++i)
    {
        const ColourStyle& style = m_colourer->Style(static_cast<uint16_t>(i));
        m_palette.styleText.push_back(Resolve(style.text, m_palette.text));
        m_palette.styleBackground.push_back(Resolve(style.background, m_palette.background));
    }
}

LRESULT EditorControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case EDM_LOADFILE:
        return OnLoadFile(wParam != 0, reinterpret_cast<const char*>(lParam));
    case EDM_GOTOLINE:
        return OnGotoLine(wParam);
    case EDM_EXECUTE:
        return OnExecute(static_cast<int>(wParam));
    case EDM_GETFILEINFO:
        return OnGetFileInfo(reinterpret_cast<void*>(lParam));
    case EDM_SETREADONLY:
        m_readOnly = wParam != 0;
        ResolvePalette();
        ::InvalidateRect(m_window, nullptr, FALSE);
        return TRUE;
    case EDM_ISMODIFIED:
        return 0; // the text is only shown, never changed
    case EDM_GETLINECOUNT:
        return OnGetLineCount();
    case EDM_PRIVATE_LASTKEYCOMMAND:
        return m_lastKeyCommand;
    case EDM_PRIVATE_INDEXBYTES:
        return static_cast<LRESULT>(m_document->IndexMemoryBytes());
    case EDM_PRIVATE_INDEXING:
        return m_document->Indexing() ? 1 : 0;
    case EDM_PRIVATE_FIND:
        if (lParam == 0)
            return 0;
        m_find.pattern = reinterpret_cast<const char*>(lParam);
        return RunSearch(true, true) ? 1 : 0;
    case EDM_PRIVATE_RENDERPAGE:
    {
        const auto* request = reinterpret_cast<const PrivatePageRequest*>(lParam);
        if (request == nullptr)
            return 0;
        return static_cast<LRESULT>(
            RenderPage(request->dc, request->printable, request->selectionOnly != 0, request->page));
    }
    case EDM_PRIVATE_HOLDINDEXING:
        m_holdIndexing = wParam != 0;
        if (!m_holdIndexing)
            m_document->ResumeIndexer();
        return TRUE;

    case WM_CREATE:
        UpdateScrollBars();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_PRINTCLIENT:
        OnPrintClient(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1; // every pixel is painted by WM_PAINT
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), false);
        return 0;
    case WM_MOUSEHWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), true);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        m_swallowSysChar = OnKeyDown(wParam);
        if (m_swallowSysChar)
            return 0;
        break;
    case WM_CHAR:
        return 0; // typing changes nothing in a shown file
    case WM_SYSCHAR:
        // The character of an Alt key that the key map ran must not reach the menu.
        if (m_swallowSysChar)
            return 0;
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        if ((wParam & MK_CONTROL) != 0)
        {
            bool inMargin = false;
            const TextPosition hit = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &inMargin);
            if (!inMargin && FollowLinkAt(hit))
                return 0;
        }
        OnButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp();
        return 0;
    case WM_MOUSELEAVE:
        HideLinkTip();
        return 0;
    case WM_CAPTURECHANGED:
        if (m_drag != Drag::None && reinterpret_cast<HWND>(lParam) != m_window)
        {
            m_drag = Drag::None;
            ::KillTimer(m_window, kDragTimer);
        }
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == m_window && LOWORD(lParam) == HTCLIENT && OnSetCursor())
            return TRUE;
        break;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus();
        return 0;
    case WM_SYSCOLORCHANGE:
        ResolvePalette();
        ::InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(m_window, message, wParam, lParam);
}

LRESULT EditorControl::OnLoadFile(bool reload, const char* path)
{
    if (path == nullptr || *path == '\0')
        return 0;
    // Read the definitions anew: the program writes them at its start.
    m_library.Load(DefinitionLibrary::DefaultsFolder(m_module));
    SyntaxDefinition definition = m_library.For(path);
    std::unique_ptr<TextDocument> document(new TextDocument());
    if (!document->Open(path, static_cast<unsigned>(definition.screen.tabSize), m_holdIndexing))
        return 0; // the control keeps what it showed and says nothing

    ::KillTimer(m_window, kIndexTimer);
    m_document = std::move(document); // the old document's indexer stops here
    m_definition = std::move(definition);
    m_path = path;
    m_knownGeneration = m_document->Generation();
    Rebind();

    // The icon of the new file type is fetched when the host asks for it.
    if (m_icon != nullptr)
        ::DestroyIcon(m_icon);
    m_icon = nullptr;

    if (reload)
    {
        // The place the user was looking at, and the bookmarks, if the new text still reaches them.
        uint64_t lastBookmark = 0;
        m_bookmarks.Last(&lastBookmark);
        if (std::max({m_caret.line, m_topLine, lastBookmark}) >= LineCount())
            m_document->WaitForIndex();
        m_caret = m_navigator->Clamp(m_caret);
        m_anchor = m_navigator->Clamp(m_anchor);
        m_bookmarks.Truncate(LineCount());
    }
    else
    {
        m_caret = m_anchor = TextPosition();
        m_topLine = m_firstColumn = 0;
        m_desiredColumn = 0;
        m_bookmarks.Clear();
    }
    m_knownCount = LineCount();
    if (m_document->Indexing())
        ::SetTimer(m_window, kIndexTimer, kIndexTimerMs, nullptr);
    ScrollTo(m_topLine, m_firstColumn);
    UpdateScrollBars();
    PlaceCaret();
    ::InvalidateRect(m_window, nullptr, FALSE);

    m_notifier.FileName(m_path.c_str());
    NotifyCaretPosition(true);
    NotifyStatus(true);
    return TRUE;
}

LRESULT EditorControl::OnGotoLine(WPARAM line)
{
    // The largest 32-bit line number stands for the last line of a longer text.
    uint64_t index = line > 0 ? static_cast<uint64_t>(line) - 1 : 0;
    if (line >= static_cast<WPARAM>(INT_MAX) || index >= LineCount())
    {
        m_document->WaitForIndex();
        UpdateScrollBars();
    }
    const uint64_t count = LineCount();
    if (line >= static_cast<WPARAM>(INT_MAX) || index >= count)
        index = count - 1;
    const TextPosition oldAnchor = m_anchor;
    const TextPosition oldCaret = m_caret;
    // Already on that line (a search result just marked there): keep the caret and the mark.
    if (m_caret.line != index)
    {
        m_caret = m_anchor = TextPosition{index, 0};
        m_desiredColumn = 0;
    }
    if (m_caret.line < m_topLine || m_caret.line >= m_topLine + VisibleRows())
        ScrollTo(m_caret.line, m_firstColumn);
    if (m_navigator->ColumnOf(m_caret.line, m_caret.offset) < m_firstColumn)
        ScrollTo(m_topLine, 0);
    AfterChange(oldAnchor, oldCaret);
    NotifyCaretPosition(true);
    return TRUE;
}

LRESULT EditorControl::OnGetFileInfo(void* info)
{
    if (info == nullptr || m_path.empty())
        return 0;
    if (m_icon == nullptr)
    {
        SHFILEINFOA shell = {};
        // By extension only (the file is not touched again); COM is the host's to set up.
        ::SHGetFileInfoA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL, &shell, sizeof(shell),
                         SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
        m_icon = shell.hIcon;
    }
    if (m_icon == nullptr)
        return 0;
    static_cast<EditorFileInfo*>(info)->icon = m_icon;
    return TRUE;
}

LRESULT EditorControl::OnGetLineCount()
{
    m_document->WaitForIndex();
    UpdateScrollBars();
    return ClampToInt(LineCount());
}

LRESULT EditorControl::OnExecute(int command)
{
    return m_commands.Execute(command) ? TRUE : 0;
}

void EditorControl::RegisterCaretCommand(int command, int extendCommand, TextPosition (EditorControl::*target)())
{
    m_commands.Register(command, [this, target] { return MoveCaret((this->*target)(), false); });
    m_commands.Register(extendCommand, [this, target] { return MoveCaret((this->*target)(), true); });
}

void EditorControl::RegisterCommands()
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
    m_commands.Register(CaretTabBackExtend, [this] { return MoveCaret(m_navigator->TabBack(m_caret), true); });
    m_commands.Register(CaretViewUp, [this] { return PageMove(false, false); });
    m_commands.Register(CaretViewUpExtend, [this] { return PageMove(false, true); });
    m_commands.Register(CaretViewDown, [this] { return PageMove(true, false); });
    m_commands.Register(CaretViewDownExtend, [this] { return PageMove(true, true); });
    // Named after the way the text moves: ScrollViewUp moves it up, showing later lines.
    m_commands.Register(ScrollViewUp, [this] { return ScrollLines(1); });
    m_commands.Register(ScrollViewDown, [this] { return ScrollLines(-1); });
    m_commands.Register(ScrollViewLeft, [this] { return ScrollColumns(static_cast<int64_t>(VisibleColumns())); });
    m_commands.Register(ScrollViewRight, [this] { return ScrollColumns(-static_cast<int64_t>(VisibleColumns())); });
    m_commands.Register(MarkAll, [this] {
        m_document->WaitForIndex();
        UpdateScrollBars();
        return Select(m_navigator->TextStart(), m_navigator->TextEnd());
    });
    m_commands.Register(MarkLine, [this] {
        return Select(m_navigator->LineStart(m_caret), m_navigator->LineEnd(m_caret));
    });
    m_commands.Register(MarkWord, [this] {
        TextPosition start, end;
        m_navigator->WordAt(m_caret, &start, &end);
        return Select(start, end);
    });
    m_commands.Register(ClipCopy, [this] { return CopySelection(false, false); });
    m_commands.Register(ClipCopyAppend, [this] { return CopySelection(true, false); });
    m_commands.Register(ClipCopyClipLine, [this] { return CopySelection(false, true); });
    m_commands.Register(BookmarkToggle, [this] {
        m_bookmarks.Toggle(m_caret.line);
        ::InvalidateRect(m_window, nullptr, FALSE);
        NotifyStatus(false);
        return true;
    });
    m_commands.Register(BookmarkClearAll, [this] {
        m_bookmarks.Clear();
        ::InvalidateRect(m_window, nullptr, FALSE);
        NotifyStatus(false);
        return true;
    });
    m_commands.Register(BookmarkGotoNext, [this] {
        uint64_t line = 0;
        const bool found = m_bookmarks.Next(m_caret.line, &line);
        return GotoBookmark(found, line);
    });
    m_commands.Register(BookmarkGotoPrevious, [this] {
        uint64_t line = 0;
        const bool found = m_bookmarks.Previous(m_caret.line, &line);
        return GotoBookmark(found, line);
    });
    m_commands.Register(BookmarkGotoFirst, [this] {
        uint64_t line = 0;
        const bool found = m_bookmarks.First(&line);
        return GotoBookmark(found, line);
    });
    m_commands.Register(BookmarkGotoLast, [this] {
        uint64_t line = 0;
        const bool found = m_bookmarks.Last(&line);
        return GotoBookmark(found, line);
    });
    m_commands.Register(DialogFind, [this] { return ShowFindDialog(); });
    m_commands.Register(FindNext, [this] { return FindAgain(true); });
    m_commands.Register(FindPrevious, [this] { return FindAgain(false); });
    m_commands.Register(FindNextWord, [this] { return FindWordAtCaret(true); });
    m_commands.Register(FindPrevWord, [this] { return FindWordAtCaret(false); });
    m_commands.Register(DialogGoto, [this] { return ShowGotoDialog(); });
    m_commands.Register(DialogProperties, [this] { return ShowProperties(); });
    m_commands.Register(DialogAbout, [this] { return ShowAbout(); });
    m_commands.Register(DialogPageSetup, [this] { return ShowPageSetup(); });
    m_commands.Register(FilePrint, [this] { return Print(); });
    m_commands.Register(FindMatchingBracket, [this] { return MatchBracket(false); });
    m_commands.Register(FindMatchingBracketSelect, [this] { return MatchBracket(true); });
    // The text is read-only: every command that would change it is refused.
    size_t count = 0;
    const CommandInfo* commands = AllCommands(&count);
    for (size_t i = 0; i < count; ++i)
        if (commands[i].changesText)
            m_commands.Register(commands[i].number, [] { return false; });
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
    // The end of the text, not of the part indexed so far.
    m_document->WaitForIndex();
    UpdateScrollBars();
    return m_navigator->TextEnd();
}

bool EditorControl::MoveCaret(TextPosition to, bool extend, bool keepColumn)
{
    const TextPosition oldAnchor = m_anchor;
    const TextPosition oldCaret = m_caret;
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
    const uint64_t top = down ? std::min(m_topLine + page, MaxTopLine()) : (m_topLine > page ? m_topLine - page : 0);
    ScrollTo(top, m_firstColumn);
    m_caret = m_navigator->Vertical(m_caret, down ? static_cast<int64_t>(page) : -static_cast<int64_t>(page),
                                    m_desiredColumn);
    if (!extend)
        m_anchor = m_caret;
    EnsureCaretVisible();
    AfterChange(oldAnchor, oldCaret);
    return true;
}

bool EditorControl::ScrollLines(int64_t lines)
{
    const uint64_t top = lines < 0 ? (m_topLine > static_cast<uint64_t>(-lines) ? m_topLine - static_cast<uint64_t>(-lines) : 0)
                                   : m_topLine + static_cast<uint64_t>(lines);
    ScrollTo(top, m_firstColumn);
    return true;
}

bool EditorControl::ScrollColumns(int64_t columns)
{
    const uint64_t first =
        columns < 0 ? (m_firstColumn > static_cast<uint64_t>(-columns) ? m_firstColumn - static_cast<uint64_t>(-columns) : 0)
                    : m_firstColumn + static_cast<uint64_t>(columns);
    ScrollTo(m_topLine, first);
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
    std::string text;
    if (!SelectedText(*m_document, start, end, kMaxCopyBytes, &text))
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

bool EditorControl::ShowFindDialog()
{
    // The selected text (on one line) is the first guess at what to find.
    if (m_anchor.line == m_caret.line && m_anchor != m_caret)
    {
        TextPosition start, end;
        Order(m_anchor, m_caret, &start, &end);
        const size_t length = static_cast<size_t>(std::min<uint64_t>(end.offset - start.offset, 1024));
        std::string selected(length, '\0');
        selected.resize(m_document->ReadLine(start.line, start.offset, length, &selected[0]));
        if (selected.find_first_of(std::string("\0\r\n", 3)) == std::string::npos)
            m_find.pattern = selected;
    }
    if (!FindDialog::Show(m_window, m_module, &m_find))
        return false;
    return RunSearch(m_find.options.forward);
}

bool EditorControl::FindAgain(bool forward)
{
    if (m_find.pattern.empty())
        return ShowFindDialog();
    return RunSearch(forward);
}

bool EditorControl::FindWordAtCaret(bool forward)
{
    // The selected text when it lies on one line, else the word at the caret.
    TextPosition start, end;
    Order(m_anchor, m_caret, &start, &end);
    if (start == end || start.line != end.line)
        m_navigator->WordAt(m_caret, &start, &end);
    const size_t length = static_cast<size_t>(std::min<uint64_t>(end.offset - start.offset, 1024));
    std::string word(length, '\0');
    word.resize(m_document->ReadLine(start.line, start.offset, length, &word[0]));
    // A run of spaces or a lone delimiter is no word to look for.
    if (word.empty() || (word.size() == 1 && m_colourer->IsDelimiter(static_cast<unsigned char>(word[0]))) ||
        word.find_first_not_of(" \t") == std::string::npos)
        return false;
    m_find.pattern = word;
    m_find.options.wholeWord = true;
    m_find.Remember(word);
    // The search starts beside the word itself, not inside it.
    Select(start, end);
    return RunSearch(forward);
}

bool EditorControl::RunSearch(bool forward, bool quiet)
{
    bool delimiters[256];
    for (int i = 0; i < 256; ++i)
        delimiters[i] = m_colourer->IsDelimiter(static_cast<unsigned char>(i));
    const TextMatcher matcher(m_find.pattern, m_find.options, delimiters);
    TextPosition start, end;
    Order(m_anchor, m_caret, &start, &end);
    // Forwards from the selection's end (a found text is not found again), backwards from its start.
    const uint64_t from = m_document->OffsetOf(forward ? end : start);
    uint64_t found = 0;
    FileSearch::Outcome outcome;
    {
        SearchProgress progress(m_window);
        FileSearch search(*m_document, matcher);
        outcome = search.Run(from, forward,
                             [&progress](uint64_t done, uint64_t total) { return progress.Update(done, total); },
                             &found);
    }
    if (outcome == FileSearch::Outcome::Cancelled)
        return false;
    if (outcome == FileSearch::Outcome::NotFound)
    {
        if (quiet)
            return false;
        const std::string message = "The text \"" + m_find.pattern + "\" was not found.";
        ::MessageBoxA(m_window, message.c_str(), "Search", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const TextPosition matchStart = m_document->PositionOf(found);
    const TextPosition matchEnd{matchStart.line, matchStart.offset + matcher.Length()};
    UpdateScrollBars();
    // The start is scrolled into view first, so that a long match shows where it begins.
    Select(matchEnd, matchStart);
    Select(matchStart, matchEnd);
    if (outcome == FileSearch::Outcome::FoundAfterWrap && !quiet)
        ::MessageBoxA(m_window,
                      forward ? "The search passed the end of the file and went on from its start."
                              : "The search passed the start of the file and went on from its end.",
                      "Search", MB_OK | MB_ICONINFORMATION);
    return true;
}

bool EditorControl::ShowGotoDialog()
{
    m_document->WaitForIndex();
    UpdateScrollBars();
    uint64_t line = 0;
    if (!GotoDialog::Show(m_window, m_module, m_caret.line + 1, LineCount(), &line))
        return false;
    const TextPosition oldAnchor = m_anchor;
    const TextPosition oldCaret = m_caret;
    m_caret = m_anchor = TextPosition{line - 1, 0};
    m_desiredColumn = 0;
    if (m_caret.line < m_topLine || m_caret.line >= m_topLine + VisibleRows())
        ScrollTo(m_caret.line > VisibleRows() / 2 ? m_caret.line - VisibleRows() / 2 : 0, 0);
    ScrollTo(m_topLine, 0);
    AfterChange(oldAnchor, oldCaret);
    return true;
}

bool EditorControl::ShowProperties()
{
    if (m_path.empty())
        return false;
    m_document->WaitForIndex();
    UpdateScrollBars();
    char text[1024];
    std::snprintf(text, sizeof(text), "File: %s\r\nSize: %llu bytes\r\nLines: %llu\r\nDefinition: %s", m_path.c_str(),
                  static_cast<unsigned long long>(m_document->TextBytes()),
                  static_cast<unsigned long long>(LineCount()),
                  m_definition.name.empty() ? "(plain text)" : m_definition.name.c_str());
    InfoDialog::Show(m_window, m_module, "Properties", text);
    return true;
}

bool EditorControl::ShowAbout()
{
    InfoDialog::Show(m_window, m_module, "About Brainchild",
                     "Brainchild editor control\r\nVersion " QUILLET_VERSION_TEXT
                     "\r\n\r\nShows log files of any size, read-only, with colours, bookmarks, find and go to.");
    return true;
}

bool EditorControl::ShowPageSetup()
{
    PAGESETUPDLGA setup = {};
    setup.lStructSize = sizeof(setup);
    setup.hwndOwner = m_window;
    setup.Flags = PSD_INTHOUSANDTHSOFINCHES | PSD_MARGINS;
    setup.rtMargin = m_pageMargins;
    if (!::PageSetupDlgA(&setup))
    {
        if (::CommDlgExtendedError() != 0)
            ::MessageBoxA(m_window, "The page cannot be set up: no printer is installed.", "Page Setup",
                          MB_OK | MB_ICONWARNING);
        return false;
    }
    m_pageMargins = setup.rtMargin;
    if (setup.hDevMode != nullptr)
        ::GlobalFree(setup.hDevMode);
    if (setup.hDevNames != nullptr)
        ::GlobalFree(setup.hDevNames);
    return true;
}

uint64_t EditorControl::RenderPage(HDC dc, const RECT& printable, bool selectionOnly, int64_t page)
{
    m_document->WaitForIndex();
    TextPosition start = m_navigator->TextStart();
    TextPosition end = m_navigator->TextEnd();
    if (selectionOnly && m_anchor != m_caret)
        Order(m_anchor, m_caret, &start, &end);
    PageRenderer renderer(*m_document, m_colourer->Enabled() ? m_colouring.get() : nullptr, m_palette,
                          m_definition.print, static_cast<unsigned>(m_definition.screen.tabSize));
    const uint64_t pages = renderer.Layout(dc, printable, start, end);
    if (page >= 0 && static_cast<uint64_t>(page) < pages)
        renderer.RenderPage(dc, static_cast<uint64_t>(page));
    return pages;
}

bool EditorControl::Print()
{
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_window;
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE |
                   (m_anchor != m_caret ? PD_SELECTION : PD_NOSELECTION);
    if (!::PrintDlgA(&dialog))
    {
        if (::CommDlgExtendedError() != 0)
            ::MessageBoxA(m_window, "The file cannot be printed: no printer is installed.", "Print",
                          MB_OK | MB_ICONWARNING);
        return false;
    }
    HDC dc = dialog.hDC;
    const bool selectionOnly = (dialog.Flags & PD_SELECTION) != 0;
    if (dialog.hDevMode != nullptr)
        ::GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames != nullptr)
        ::GlobalFree(dialog.hDevNames);
    if (dc == nullptr)
        return false;
    // The margins are measured from the paper's edge; the device draws from its printable corner.
    const int dpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    const int offsetX = ::GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = ::GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int paperWidth = ::GetDeviceCaps(dc, PHYSICALWIDTH);
    const int paperHeight = ::GetDeviceCaps(dc, PHYSICALHEIGHT);
    const RECT printable = {::MulDiv(m_pageMargins.left, dpiX, 1000) - offsetX,
                            ::MulDiv(m_pageMargins.top, dpiY, 1000) - offsetY,
                            paperWidth - ::MulDiv(m_pageMargins.right, dpiX, 1000) - offsetX,
                            paperHeight - ::MulDiv(m_pageMargins.bottom, dpiY, 1000) - offsetY};
    DOCINFOA document = {};
    document.cbSize = sizeof(document);
    document.lpszDocName = m_path.empty() ? "Untitled" : m_path.c_str();
    bool printed = ::StartDocA(dc, &document) > 0;
    const uint64_t pages = printed ? RenderPage(dc, printable, selectionOnly, -1) : 0;
    for (uint64_t page = 0; printed && page < pages; ++page)
    {
        printed = ::StartPage(dc) > 0;
        if (printed)
        {
            RenderPage(dc, printable, selectionOnly, static_cast<int64_t>(page));
            printed = ::EndPage(dc) > 0;
        }
    }
    if (printed)
        ::EndDoc(dc);
    else
        ::AbortDoc(dc);
    ::DeleteDC(dc);
    return printed;
}

bool EditorControl::LinkAtPoint(int x, int y, std::string* link)
{
    const int textX = x - m_painter.MarginWidth();
    if (textX < 0 || y < 0)
        return false;
    const uint64_t line = m_topLine + static_cast<uint64_t>(y / m_painter.LineHeight());
    if (line >= LineCount())
        return false;
    // The byte under the point, not the boundary nearest to it.
    uint64_t byteColumn = 0;
    const uint64_t column = m_firstColumn + static_cast<uint64_t>(textX / m_painter.CharWidth());
    const uint64_t offset = m_navigator->OffsetAtColumn(line, column, &byteColumn);
    if (offset >= m_document->LineLength(line))
        return false;
    const uint64_t reach = LinkDetector::kMaxLength;
    const uint64_t from = offset > reach ? offset - reach : 0;
    std::string text(static_cast<size_t>(offset - from + reach), '\0');
    text.resize(m_document->ReadLine(line, from, text.size(), &text[0]));
    LinkSpan span = {0, 0};
    if (!LinkDetector::FindAt(text.data(), text.size(), static_cast<size_t>(offset - from), &span))
        return false;
    *link = text.substr(span.start, span.length);
    return true;
}

void EditorControl::UpdateLinkTip(int x, int y)
{
    std::string link;
    if (!m_definition.screen.hyperlinks || !m_definition.screen.hyperlinkTooltips || !LinkAtPoint(x, y, &link))
    {
        HideLinkTip();
        return;
    }
    if (link == m_linkTipText)
        return;
    if (m_linkTip == nullptr)
    {
        // The host's common controls provide the class; without them there is no tip.
        m_linkTip = ::CreateWindowExA(WS_EX_TOPMOST, "tooltips_class32", nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                                      nullptr, nullptr);
        if (m_linkTip == nullptr)
            return;
        TOOLINFOA tool = {};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.hwnd = m_window;
        tool.lpszText = const_cast<char*>("");
        ::SendMessageA(m_linkTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageA(m_linkTip, TTM_SETMAXTIPWIDTH, 0, 600);
    }
    m_linkTipText = link;
    TOOLINFOA tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_window;
    tool.lpszText = &m_linkTipText[0];
    ::SendMessageA(m_linkTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    POINT at = {x, y + m_painter.LineHeight()};
    ::ClientToScreen(m_window, &at);
    ::SendMessageA(m_linkTip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageA(m_linkTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    // Told when the mouse leaves, so the tip does not stay behind.
    TRACKMOUSEEVENT leave = {sizeof(leave), TME_LEAVE, m_window, 0};
    ::TrackMouseEvent(&leave);
}

void EditorControl::HideLinkTip()
{
    if (m_linkTip == nullptr || m_linkTipText.empty())
        return;
    m_linkTipText.clear();
    TOOLINFOA tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_window;
    ::SendMessageA(m_linkTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

bool EditorControl::FollowLinkAt(TextPosition position)
{
    // The link is looked for in a window around the place: lines may be megabytes long.
    const uint64_t reach = LinkDetector::kMaxLength;
    const uint64_t from = position.offset > reach ? position.offset - reach : 0;
    std::string text(static_cast<size_t>(position.offset - from + reach), '\0');
    text.resize(m_document->ReadLine(position.line, from, text.size(), &text[0]));
    LinkSpan link = {0, 0};
    if (!LinkDetector::FindAt(text.data(), text.size(), static_cast<size_t>(position.offset - from), &link))
        return false;
    char program[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    std::string commandLine = "\"" + std::string(program) + "\" " +
                              LinkDetector::CommandLineParameters(text.substr(link.start, link.length));
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The program is named outright, so the command line's first word is never searched for.
    if (!::CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

bool EditorControl::GotoBookmark(bool found, uint64_t line)
{
    if (!found)
        return false;
    return MoveCaret(TextPosition{line, 0}, false);
}

void EditorControl::AfterChange(TextPosition oldAnchor, TextPosition oldCaret)
{
    TextPosition oldStart, oldEnd, newStart, newEnd;
    Order(oldAnchor, oldCaret, &oldStart, &oldEnd);
    Order(m_anchor, m_caret, &newStart, &newEnd);
    const bool hadSelection = oldStart != oldEnd;
    const bool hasSelection = newStart != newEnd;
    if ((hadSelection || hasSelection) && (oldStart != newStart || oldEnd != newEnd))
        ::InvalidateRect(m_window, nullptr, FALSE);
    PlaceCaret();
    NotifyCaretPosition(false);
    NotifyStatus(false);
}

uint64_t EditorControl::LineCount() const
{
    return m_document->LineCount();
}

uint64_t EditorControl::VisibleRows() const
{
    RECT client;
    ::GetClientRect(m_window, &client);
    return static_cast<uint64_t>(std::max(0L, client.bottom) / m_painter.LineHeight());
}

uint64_t EditorControl::VisibleColumns() const
{
    RECT client;
    ::GetClientRect(m_window, &client);
    return static_cast<uint64_t>(std::max(0L, client.right - m_painter.MarginWidth()) / m_painter.CharWidth());
}

uint64_t EditorControl::MaxTopLine() const
{
    const uint64_t rows = std::max<uint64_t>(VisibleRows(), 1);
    const uint64_t count = LineCount();
    return count > rows ? count - rows : 0;
}

uint64_t EditorControl::MaxFirstColumn() const
{
    // One column of room after the widest line, where a caret would stand.
    const uint64_t columns = std::max<uint64_t>(VisibleColumns(), 1);
    const uint64_t width = m_document->WidestColumns() + 1;
    return width > columns ? width - columns : 0;
}

void EditorControl::ScrollTo(uint64_t topLine, uint64_t firstColumn)
{
    topLine = std::min(topLine, MaxTopLine());
    firstColumn = std::min(firstColumn, MaxFirstColumn());
    if (topLine != m_topLine || firstColumn != m_firstColumn)
    {
        m_topLine = topLine;
        m_firstColumn = firstColumn;
        ::InvalidateRect(m_window, nullptr, FALSE);
    }
    UpdateScrollBars();
    PlaceCaret();
}

void EditorControl::EnsureCaretVisible()
{
    const uint64_t rows = std::max<uint64_t>(VisibleRows(), 1);
    const uint64_t columns = std::max<uint64_t>(VisibleColumns(), 1);
    uint64_t top = m_topLine;
    if (m_caret.line < top)
        top = m_caret.line;
    else if (m_caret.line >= top + rows)
        top = m_caret.line - rows + 1;
    uint64_t first = m_firstColumn;
    const uint64_t column = m_navigator->ColumnOf(m_caret.line, m_caret.offset);
    if (column < first)
        first = column;
    else if (column >= first + columns)
        first = column - columns + 1;
    ScrollTo(top, first);
}

void EditorControl::UpdateScrollBars()
{
    SetScrollBar(SB_VERT, ScrollMapping(LineCount(), VisibleRows()).Setting(m_topLine), &m_verticalBar);
    SetScrollBar(SB_HORZ,
                 ScrollMapping(m_document->WidestColumns() + 1, VisibleColumns()).Setting(m_firstColumn),
                 &m_horizontalBar);
    m_scrollBarsSet = true;
}

void EditorControl::SetScrollBar(int bar, const ScrollBarSetting& setting, ScrollBarSetting* shown)
{
    // Setting a scroll bar redraws it, which costs more than a repaint of the text
    // under Wine: only a change goes to the system.
    if (m_scrollBarsSet && shown->maximum == setting.maximum && shown->page == setting.page &&
        shown->position == setting.position)
        return;
    *shown = setting;
    SCROLLINFO info = MakeScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL);
    info.nMin = 0;
    info.nMax = setting.maximum;
    info.nPage = setting.page;
    info.nPos = setting.position;
    ::SetScrollInfo(m_window, bar, &info, TRUE);
}

void EditorControl::PlaceCaret()
{
    if (!m_hasCaret)
        return;
    const uint64_t column = m_navigator->ColumnOf(m_caret.line, m_caret.offset);
    const bool visible = m_caret.line >= m_topLine && m_caret.line - m_topLine <= VisibleRows() &&
                         column >= m_firstColumn && column - m_firstColumn <= VisibleColumns();
    if (!visible)
    {
        // Out of view: park it outside the window rather than hide and show it.
        ::SetCaretPos(-100, -100);
        return;
    }
    const int x = m_painter.MarginWidth() + static_cast<int>(column - m_firstColumn) * m_painter.CharWidth();
    const int y = static_cast<int>(m_caret.line - m_topLine) * m_painter.LineHeight();
    ::SetCaretPos(x, y);
}

PaintRequest EditorControl::MakePaintRequest()
{
    PaintRequest request;
    request.source = m_document.get();
    request.navigator = m_navigator.get();
    request.colouring = m_colourer->Enabled() ? m_colouring.get() : nullptr;
    request.palette = &m_palette;
    request.topLine = m_topLine;
    request.firstColumn = m_firstColumn;
    Order(m_anchor, m_caret, &request.selectionStart, &request.selectionEnd);
    request.tabSize = static_cast<unsigned>(m_definition.screen.tabSize);
    request.bookmarks = &m_bookmarks;
    request.hyperlinks = m_definition.screen.hyperlinks;
    return request;
}

void EditorControl::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_window, &paint);
    if (dc != nullptr)
    {
        RECT client;
        ::GetClientRect(m_window, &client);
        m_painter.Paint(dc, paint.rcPaint, client, MakePaintRequest());
    }
    ::EndPaint(m_window, &paint);
}

void EditorControl::OnPrintClient(HDC dc)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    m_painter.Paint(dc, client, client, MakePaintRequest());
}

void EditorControl::OnSize()
{
    UpdateScrollBars();
    // A taller window may leave empty rows below the end: pull the text down.
    ScrollTo(m_topLine, m_firstColumn);
}

void EditorControl::OnVScroll(int request)
{
    const uint64_t page = std::max<uint64_t>(VisibleRows(), 1);
    uint64_t top = m_topLine;
    switch (request)
    {
    case SB_LINEUP:
        top = top > 0 ? top - 1 : 0;
        break;
    case SB_LINEDOWN:
        top += 1;
        break;
    case SB_PAGEUP:
        top = top > page ? top - page : 0;
        break;
    case SB_PAGEDOWN:
        top += page;
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        top = MaxTopLine();
        break;
    // The 32-bit track position, mapped back to a line: a file may have more lines than that.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        SCROLLINFO info = MakeScrollInfo(SIF_TRACKPOS);
        ::GetScrollInfo(m_window, SB_VERT, &info);
        top = ScrollMapping(LineCount(), VisibleRows()).FirstAt(info.nTrackPos);
        break;
    }
    default:
        return;
    }
    ScrollTo(top, m_firstColumn);
}

void EditorControl::OnHScroll(int request)
{
    const uint64_t page = std::max<uint64_t>(VisibleColumns(), 1);
    uint64_t first = m_firstColumn;
    switch (request)
    {
    case SB_LINELEFT:
        first = first > 0 ? first - 1 : 0;
        break;
    case SB_LINERIGHT:
        first += 1;
        break;
    case SB_PAGELEFT:
        first = first > page ? first - page : 0;
        break;
    case SB_PAGERIGHT:
        first += page;
        break;
    case SB_LEFT:
        first = 0;
        break;
    case SB_RIGHT:
        first = MaxFirstColumn();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        SCROLLINFO info = MakeScrollInfo(SIF_TRACKPOS);
        ::GetScrollInfo(m_window, SB_HORZ, &info);
        first = ScrollMapping(m_document->WidestColumns() + 1, VisibleColumns()).FirstAt(info.nTrackPos);
        break;
    }
    default:
        return;
    }
    ScrollTo(m_topLine, first);
}

void EditorControl::OnMouseWheel(int delta, bool horizontal)
{
    UINT linesPerNotch = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
    // Fine-grained wheels send less than a notch at a time: keep the rest.
    int& remainder = horizontal ? m_horizontalWheelRemainder : m_wheelRemainder;
    remainder += delta;
    const int notches = remainder / WHEEL_DELTA;
    if (notches == 0)
        return;
    remainder -= notches * WHEEL_DELTA;
    const uint64_t page = horizontal ? VisibleColumns() : VisibleRows();
    const uint64_t step = linesPerNotch == WHEEL_PAGESCROLL ? std::max<uint64_t>(page, 1) : linesPerNotch;
    const int64_t amount = static_cast<int64_t>(step) * notches;
    // A notch away from the user scrolls up; a horizontal one to the right scrolls right.
    if (horizontal)
        ScrollColumns(amount);
    else
        ScrollLines(-amount);
}

bool EditorControl::OnKeyDown(WPARAM key)
{
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return false;
    KeyChord chord;
    chord.key = static_cast<uint16_t>(key);
    if (::GetKeyState(VK_SHIFT) < 0)
        chord.modifiers = static_cast<uint8_t>(chord.modifiers | KeyChord::Shift);
    if (::GetKeyState(VK_CONTROL) < 0)
        chord.modifiers = static_cast<uint8_t>(chord.modifiers | KeyChord::Ctrl);
    if (::GetKeyState(VK_MENU) < 0)
        chord.modifiers = static_cast<uint8_t>(chord.modifiers | KeyChord::Alt);
    const int command = m_definition.CommandForKey(chord);
    m_lastKeyCommand = command;
    if (command == 0)
        return false;
    m_lastKeyCommand = command;
    m_commands.Execute(command);
    return true;
}

void EditorControl::OnSetFocus()
{
    m_hasCaret = ::CreateCaret(m_window, nullptr, 2, m_painter.LineHeight()) != FALSE;
    PlaceCaret();
    if (m_hasCaret)
        ::ShowCaret(m_window);
}

void EditorControl::OnKillFocus()
{
    if (m_hasCaret)
        ::DestroyCaret();
    m_hasCaret = false;
}

TextPosition EditorControl::AfterLine(uint64_t line)
{
    // The start of the next line; the last line has none, so its end.
    if (line + 1 < LineCount())
        return TextPosition{line + 1, 0};
    return m_navigator->LineEnd(TextPosition{line, 0});
}

TextPosition EditorControl::HitTest(int x, int y, bool* inMargin)
{
    *inMargin = x < m_painter.MarginWidth();
    const uint64_t count = LineCount();
    uint64_t line = m_topLine;
    if (y < 0)
        line = m_topLine > 0 ? m_topLine - 1 : 0;
    else
        line = m_topLine + static_cast<uint64_t>(y / m_painter.LineHeight());
    line = std::min(line, count - 1);
    const int textX = x - m_painter.MarginWidth();
    uint64_t column = m_firstColumn;
    if (textX > 0)
        column += static_cast<uint64_t>((textX + m_painter.CharWidth() / 2) / m_painter.CharWidth());
    else if (textX < 0 && !*inMargin)
        column = m_firstColumn > 0 ? m_firstColumn - 1 : 0;
    return TextPosition{line, m_navigator->OffsetNearColumn(line, column)};
}

void EditorControl::OnButtonDown(int x, int y, bool shift)
{
    ::SetFocus(m_window);
    bool inMargin = false;
    const TextPosition hit = HitTest(x, y, &inMargin);
    m_lastMouse = POINT{x, y};
    ::SetCapture(m_window);
    if (inMargin)
    {
        m_drag = Drag::Margin;
        m_dragLine = shift ? m_anchor.line : hit.line;
        const uint64_t from = std::min(m_dragLine, hit.line);
        const uint64_t to = std::max(m_dragLine, hit.line);
        Select(TextPosition{from, 0}, AfterLine(to));
        return;
    }
    m_drag = Drag::Text;
    MoveCaret(hit, shift);
}

void EditorControl::OnDoubleClick(int x, int y)
{
    bool inMargin = false;
    const TextPosition hit = HitTest(x, y, &inMargin);
    if (inMargin)
    {
        Select(TextPosition{hit.line, 0}, AfterLine(hit.line));
        return;
    }
    TextPosition start, end;
    m_navigator->WordAt(hit, &start, &end);
    Select(start, end);
}

void EditorControl::OnMouseMove(int x, int y)
{
    if (m_drag == Drag::None)
    {
        UpdateLinkTip(x, y);
        return;
    }
    m_lastMouse = POINT{x, y};
    RECT client;
    ::GetClientRect(m_window, &client);
    // Outside the window the view follows the mouse, also while it stands still.
    if (y < 0 || y >= client.bottom || x < 0 || x >= client.right)
        ::SetTimer(m_window, kDragTimer, kDragTimerMs, nullptr);
    else
        ::KillTimer(m_window, kDragTimer);
    bool inMargin = false;
    const TextPosition hit = HitTest(x, y, &inMargin);
    if (m_drag == Drag::Margin)
    {
        const uint64_t from = std::min(m_dragLine, hit.line);
        const uint64_t to = std::max(m_dragLine, hit.line);
        // The line the drag started on stays selected whichever way it goes.
        if (hit.line < m_dragLine)
            Select(AfterLine(to), TextPosition{from, 0});
        else
            Select(TextPosition{from, 0}, AfterLine(to));
        return;
    }
    MoveCaret(hit, true);
}

void EditorControl::OnButtonUp()
{
    if (m_drag == Drag::None)
        return;
    m_drag = Drag::None;
    ::KillTimer(m_window, kDragTimer);
    ::ReleaseCapture();
}

void EditorControl::OnTimer(UINT_PTR timer)
{
    if (timer == kDragTimer)
    {
        if (m_drag == Drag::None)
        {
            ::KillTimer(m_window, kDragTimer);
            return;
        }
        RECT client;
        ::GetClientRect(m_window, &client);
        if (m_lastMouse.y < 0)
            ScrollLines(-1);
        else if (m_lastMouse.y >= client.bottom)
            ScrollLines(1);
        if (m_lastMouse.x < m_painter.MarginWidth() && m_drag == Drag::Text)
            ScrollColumns(-1);
        else if (m_lastMouse.x >= client.right)
            ScrollColumns(1);
        OnMouseMove(m_lastMouse.x, m_lastMouse.y);
        return;
    }
    if (timer != kIndexTimer)
        return;
    // Asked before the progress: once the indexer has finished, everything it
    // indexed is in place, so the last update below shows the whole index.
    const bool finished = !m_document->Indexing();
    const uint64_t generation = m_document->Generation();
    if (generation != m_knownGeneration || finished)
    {
        m_knownGeneration = generation;
        UpdateScrollBars();
        // Only rows that showed the end of the text so far may have more to show
        // now; repainting others would take time from the indexer.
        if (m_knownCount < m_topLine + VisibleRows() + 1)
            ::InvalidateRect(m_window, nullptr, FALSE);
        m_knownCount = LineCount();
    }
    if (finished)
        ::KillTimer(m_window, kIndexTimer);
}

bool EditorControl::OnSetCursor()
{
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_window, &point);
    const bool margin = point.x < m_painter.MarginWidth();
    ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(margin ? IDC_ARROW : IDC_IBEAM)));
    return true;
}

void EditorControl::NotifyCaretPosition(bool always)
{
    m_notifier.Caret(m_caret, always, [this] { return m_navigator->ColumnOf(m_caret.line, m_caret.offset); });
}

void EditorControl::NotifyStatus(bool always)
{
    m_notifier.Status(m_anchor != m_caret, !m_bookmarks.Empty(), always);
}
