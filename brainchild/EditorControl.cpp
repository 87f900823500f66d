// The control's birth, its one message switch, the host's messages and what it
// tells its parent. The rest of the control lives beside this file, one concern
// a file: EditorControlCommands.cpp, EditorControlInput.cpp,
// EditorControlScrolling.cpp, EditorControlPainting.cpp, EditorControlSearch.cpp,
// EditorControlLinks.cpp and EditorControlPrinting.cpp.
#include "brainchild/EditorControl.h"
#include "brainchild/BrainchildMessages.h"
#include "brainchild/EditorPrivate.h"
#include <shellapi.h>
#include <windowsx.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>

namespace
{
// Ten ticks a second while a newly loaded text is still being indexed. OnLoadFile starts the timer
// only if indexing is not already done.
const UINT kIndexTimerMs = 100;

// Limits a 64-bit count to the largest int, so 3,000,000,000 lines come back as 2,147,483,647
// instead of a negative number.
int ClampToInt(uint64_t value)
{
    return value > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}
} // namespace

// Begins with an empty document and the plain text definition, so the handlers can use m_document
// without a null check before a file is loaded.
EditorControl::EditorControl(HWND window, HMODULE module)
    : m_window(window), m_module(module), m_document(new TextDocument()), m_definition(PlainTextDefinition()),
      m_notifier(window)
{
    // A borrowed pointer into m_document, never owned here. It has to be set again whenever the
    // document is replaced.
    m_view = m_document.get();
    Rebind();
    RegisterCommands();
}

EditorControl::~EditorControl()
{
    // The filter's worker and the document's indexer stop before what they read goes.
    m_rows.reset();
    m_shownLines.reset();
    m_filter.reset();
    m_document.reset();
    // The control owns the icon that OnGetFileInfo hands out, so the host's copy of the handle
    // ends with the control.
    if (m_icon != nullptr)
        ::DestroyIcon(m_icon);
    if (m_linkTip != nullptr)
        ::DestroyWindow(m_linkTip);
}

// Asks the current colourer about the 256 byte values one by one. Index the table with an unsigned
// char: a negative plain char would read in front of it.
void EditorControl::DelimiterTable(bool (&delimiters)[256]) const
{
    for (int i = 0; i < 256; ++i)
        delimiters[i] = m_colourer->IsDelimiter(static_cast<unsigned char>(i));
}

// Builds anew what depends on m_definition and the view. Call it after both m_definition and
// m_view are in place, as the constructor and OnLoadFile do.
void EditorControl::Rebind()
{
    m_colourer.reset(new LineColourer(m_definition));
    RebindView();
    const ScreenSettings& screen = m_definition.screen;
    m_painter.SetFont(screen.fontName, screen.fontHeight, screen.fontWeight);
    m_painter.SetMargin(screen.selectionMargin);
    ResolvePalette();
}

// A case that returns has dealt with the message; one that breaks falls through to DefWindowProcA
// at the end. Pointers in lParam are cast as they come, so a sender must pass addresses valid in
// this process.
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
        return OnSetReadOnly(wParam != 0);
    case EDM_ISMODIFIED:
        return 0; // the text is only shown, never changed
    case EDM_GETLINECOUNT:
        return OnGetLineCount();
    case EDM_SETFOLLOWEND:
        return OnSetFollowEnd(wParam != 0);
    case EDM_ISFOLLOWINGEND:
        return m_following ? TRUE : 0;
    case EDM_SETFILTER:
        return OnSetFilter(reinterpret_cast<const EditorFilter*>(lParam));
    case EDM_ENABLEFILTER:
        return OnEnableFilter(wParam != 0);
    case EDM_GETFILTERSTATE:
        return OnGetFilterState(reinterpret_cast<EditorFilterState*>(lParam));
    // These labels and the cases in OnPrivateMessage must be kept in step: a private message not
    // listed here would end in DefWindowProcA.
    case EDM_PRIVATE_LASTKEYCOMMAND:
    case EDM_PRIVATE_INDEXBYTES:
    case EDM_PRIVATE_INDEXING:
    case EDM_PRIVATE_FIND:
    case EDM_PRIVATE_RENDERPAGE:
    case EDM_PRIVATE_HOLDINDEXING:
    case EDM_PRIVATE_INDEXEDTEXT:
    case EDM_PRIVATE_VIEWROW:
    case EDM_PRIVATE_FILTERBYTES:
        return OnPrivateMessage(message, wParam, lParam);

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
        OnScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), false);
        return 0;
    case WM_MOUSEHWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), true);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Kept for the WM_SYSCHAR that may follow this key. The next key press overwrites it, so a
        // swallowed Alt key does not affect later ones.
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
        // Inside a dialog, the dialog manager would otherwise take the arrows, Tab and Enter for
        // itself.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        OnButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), (wParam & MK_SHIFT) != 0,
                     (wParam & MK_CONTROL) != 0);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        // The GET_X and GET_Y macros keep the sign. While a drag holds the mouse, points left of
        // or above the window are negative, and LOWORD would turn -5 into 65531.
        OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp();
        return 0;
    case WM_MOUSELEAVE:
        HideLinkTip();
        return 0;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kDragTimer)
            OnDragTimer();
        else if (wParam == kIndexTimer)
            OnIndexTimer();
        else if (wParam == kFileTimer)
            OnFileTimer();
        else if (wParam == kFilterTimer)
            OnFilterTimer();
        return 0;
    case WM_SETCURSOR:
        // Only the control's own client area gets a cursor from here; scroll bars and borders keep
        // the system's.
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

LRESULT EditorControl::OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case EDM_PRIVATE_LASTKEYCOMMAND:
        return m_lastKeyCommand;
    case EDM_PRIVATE_INDEXBYTES:
        return static_cast<LRESULT>(m_document->IndexMemoryBytes());
    case EDM_PRIVATE_INDEXING:
        return m_document->Indexing() ? 1 : 0;
    case EDM_PRIVATE_INDEXEDTEXT:
    {
        const uint64_t bytes = m_document->IndexedBytes();
        // LRESULT is 32 bits wide in a 32-bit build, so a larger byte count is capped at its
        // maximum instead of wrapping.
        const uint64_t most = static_cast<uint64_t>(std::numeric_limits<LRESULT>::max());
        return static_cast<LRESULT>(bytes < most ? bytes : most);
    }
    case EDM_PRIVATE_FIND:
        if (lParam == 0)
            return 0;
        // The pattern stays in m_find after this search. The two flags below mean forward and
        // without messages.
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
    case EDM_PRIVATE_VIEWROW:
    {
        auto* row = reinterpret_cast<PrivateViewRow*>(lParam);
        // wParam counts rows from the top of the view, not from the start of the text: with the
        // top at row 500, a wParam of 3 describes row 503.
        const uint64_t at = m_topLine + static_cast<uint64_t>(wParam);
        if (row == nullptr || at >= LineCount())
            return 0;
        *row = PrivateViewRow();
        row->kind = PRIVATE_ROW_LINE;
        row->line = at;
        row->count = 1;
        if (m_rows != nullptr)
        {
            // With a filter the row number is not the file line. The first file line and the run's
            // length replace the values set above; a row still pending gives 0.
            const FilterView::RowInfo info = m_rows->Describe(at);
            if (info.kind == FilterView::Kind::Pending)
                return 0;
            row->kind = info.kind == FilterView::Kind::Marker ? PRIVATE_ROW_MARKER : PRIVATE_ROW_LINE;
            row->line = info.first;
            row->count = info.count;
        }
        // One byte of the buffer is held back for the terminator, so a longer line is cut.
        const size_t read = m_view->ReadLine(at, 0, sizeof(row->text) - 1, row->text);
        row->text[read] = '\0';
        return row->kind;
    }
    case EDM_PRIVATE_FILTERBYTES:
    {
        if (m_filter == nullptr)
            return 0;
        // The filter's worker may be adding to the index meanwhile, so the size is read under the
        // shared lock and copied out before it is released.
        m_filter->LockShared();
        const size_t bytes = m_filter->Index().MemoryBytes();
        m_filter->UnlockShared();
        return static_cast<LRESULT>(bytes);
    }
    case EDM_PRIVATE_HOLDINDEXING:
        // Setting the hold only affects documents opened afterwards, through Open's last argument.
        // Releasing it also resumes the current document's indexer.
        m_holdIndexing = wParam != 0;
        if (!m_holdIndexing)
            m_document->ResumeIndexer();
        return TRUE;
    default:
        return 0;
    }
}

// The new document is opened beside the old one, and only when that succeeds are the place, filter
// view, document and definition exchanged. A failed load therefore leaves the shown text as it
// was.
LRESULT EditorControl::OnLoadFile(bool reload, const char* path)
{
    if (path == nullptr || *path == '\0')
        return 0;
    // Read the definitions anew: the program writes them at its start.
    m_library.Load(DefinitionLibrary::DefaultsFolder(m_module));
    // The definition is chosen before the file is opened because Open needs its tab size.
    SyntaxDefinition definition = m_library.For(path);
    std::unique_ptr<TextDocument> document(new TextDocument());
    if (!document->Open(path, static_cast<unsigned>(definition.screen.tabSize), m_holdIndexing))
        return 0; // the control keeps what it showed and says nothing

    ::KillTimer(m_window, kIndexTimer);
    // Noted now, because the steps below move the caret and UpdateFollowing sets the flag again.
    const bool wasFollowing = reload && m_following;
    // The place in file lines: the filter is worked out anew over the new text.
    m_caret = ToFile(m_caret);
    m_anchor = ToFile(m_anchor);
    // These conversions need the old rows, so they must come before DropFilterView.
    m_topLine = ToFile(TextPosition{m_topLine, 0}).line;
    DropFilterView();
    m_document = std::move(document); // the old document's indexer stops here
    // From the move above until this line m_view would point at the destroyed document, so nothing
    // may read the view in between.
    m_view = m_document.get();
    m_definition = std::move(definition);
    m_path = path;
    m_knownGeneration = m_document->Generation();
    Rebind();

    // The icon of the new file type is fetched when the host asks for it.
    if (m_icon != nullptr)
        ::DestroyIcon(m_icon);
    m_icon = nullptr;

    if (reload)
        KeepPlaceAfterReload();
    else
        StartAtTextStart();
    // Taken after the place is settled, since KeepPlaceAfterReload may wait for the index and so
    // raise the count.
    m_knownCount = LineCount();
    if (m_document->Indexing())
        ::SetTimer(m_window, kIndexTimer, kIndexTimerMs, nullptr);
    ScrollTo(m_topLine, m_firstColumn);
    UpdateScrollBars();
    PlaceCaret();
    ::InvalidateRect(m_window, nullptr, FALSE);
    m_fileGone = false;
    m_quietLooks = 0;
    SetFileTimer(kFileTimerFastMs);
    if (wasFollowing)
        FollowToEnd();

    m_notifier.FileName(m_path.c_str());
    // The filter's rules outlive a load; only its result over the old text was dropped, so it is
    // worked out again here.
    if (m_hasFilter)
        RestartFilter();
    NotifyCaretPosition(true);
    NotifyStatus(true);
    UpdateFollowing();
    return TRUE;
}

void EditorControl::KeepPlaceAfterReload()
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

void EditorControl::StartAtTextStart()
{
    m_caret = m_anchor = TextPosition();
    m_topLine = m_firstColumn = 0;
    m_desiredColumn = 0;
    // Bookmarks are line numbers of the previous text and mean nothing in another file.
    m_bookmarks.Clear();
}

LRESULT EditorControl::OnGotoLine(WPARAM line)
{
    // The largest 32-bit line number stands for the last line of a longer text.
    uint64_t index = line > 0 ? static_cast<uint64_t>(line) - 1 : 0;
    if (line >= static_cast<WPARAM>(INT_MAX) || index >= FileLineCount())
    {
        m_document->WaitForIndex();
        UpdateScrollBars();
    }
    // Read again because the wait may have raised it. The subtraction below relies on a count of
    // at least one.
    const uint64_t count = FileLineCount();
    if (line >= static_cast<WPARAM>(INT_MAX) || index >= count)
        index = count - 1;
    // The line is shown even when the filter hides it (a search result opened here).
    RevealLine(index);
    // A caret still waiting for the filter would make NotifyCaretPosition report its old file line
    // instead of this one.
    m_caretAwaitsFilter = false;
    // Taken after RevealLine, which can change the rows: AfterChange must compare places in the
    // same row numbering.
    const TextPosition oldAnchor = m_anchor;
    const TextPosition oldCaret = m_caret;
    const uint64_t row = ToRow(TextPosition{index, 0}).line;
    // Already on that line (a search result just marked there): keep the caret and the mark.
    if (m_caret.line != row)
    {
        m_caret = m_anchor = TextPosition{row, 0};
        m_desiredColumn = 0;
    }
    // Scrolls only when the row is out of view: with the top at 100 and 40 visible rows, rows 100
    // to 139 leave the view where it is.
    if (m_caret.line < m_topLine || m_caret.line >= m_topLine + VisibleRows())
        ScrollTo(m_caret.line, m_firstColumn);
    if (m_navigator->ColumnOf(m_caret.line, m_caret.offset) < m_firstColumn)
        ScrollTo(m_topLine, 0);
    AfterChange(oldAnchor, oldCaret);
    // AfterChange has already notified with false; this call passes true so that the request is
    // reported even if the caret did not move.
    NotifyCaretPosition(true);
    return TRUE;
}

// The icon is fetched at the first request and kept until the next load. It stays the control's
// property, so the host must neither destroy it nor use it after another load.
LRESULT EditorControl::OnGetFileInfo(void* info)
{
    if (info == nullptr || m_path.empty())
        return 0;
    if (m_icon == nullptr)
    {
        // Zeroed, so a failed call leaves a null icon, which gives 0 below and is tried again at
        // the next request.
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

// Blocks until the whole text is indexed. The result counts the file's lines, including those a
// filter hides.
LRESULT EditorControl::OnGetLineCount()
{
    m_document->WaitForIndex();
    UpdateScrollBars();
    return ClampToInt(FileLineCount());
}

LRESULT EditorControl::OnExecute(int command)
{
    return m_commands.Execute(command) ? TRUE : 0;
}

LRESULT EditorControl::OnSetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    ResolvePalette();
    ::InvalidateRect(m_window, nullptr, FALSE);
    return TRUE;
}

// Waits for the index so that the dialog is given the full line range. Returns false, with caret
// and view untouched, when the dialog gives no line.
bool EditorControl::ShowGotoDialog()
{
    m_document->WaitForIndex();
    UpdateScrollBars();
    uint64_t line = 0;
    if (!GotoDialog::Show(m_window, m_module, ToFile(m_caret).line + 1, FileLineCount(), &line))
        return false;
    // ToRow can place the line only once the filter has judged it.
    WaitForFilter();
    const TextPosition oldAnchor = m_anchor;
    const TextPosition oldCaret = m_caret;
    m_caretAwaitsFilter = false;
    m_caret = m_anchor = TextPosition{ToRow(TextPosition{line - 1, 0}).line, 0};
    m_desiredColumn = 0;
    // A hidden line: the nearest shown one, and the host is told.
    if (m_rows != nullptr && m_rows->Describe(m_caret.line).kind == FilterView::Kind::Marker)
    {
        const FilterView::RowInfo marker = m_rows->Describe(m_caret.line);
        const uint64_t asked = line - 1;
        const bool hasBefore = m_caret.line > 0;
        const bool hasAfter = m_caret.line + 1 < LineCount();
        const uint64_t before = marker.first > 0 ? marker.first - 1 : 0;
        const uint64_t after = marker.first + marker.count;
        const bool takeAfter = hasAfter && (!hasBefore || after - asked < asked - before);
        // With neither neighbour the marker is the only row, so the caret stays on it and no
        // message is sent.
        if (hasBefore || hasAfter)
        {
            m_caret = m_anchor = TextPosition{takeAfter ? m_caret.line + 1 : m_caret.line - 1, 0};
            m_notifier.HiddenLine(asked, takeAfter ? after : before);
        }
    }
    // A row out of view is brought to the middle: row 1000 with 40 visible rows puts the top at
    // 980. Near the start the top is 0, as the unsigned subtraction would wrap.
    if (m_caret.line < m_topLine || m_caret.line >= m_topLine + VisibleRows())
        ScrollTo(m_caret.line > VisibleRows() / 2 ? m_caret.line - VisibleRows() / 2 : 0, 0);
    // The caret is at the start of its line, so the view goes back to the first column even when
    // no vertical scroll was needed.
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
    // snprintf cuts the text at 1023 characters, so a very long path can push out the fields
    // behind it.
    std::snprintf(text, sizeof(text), "File: %s\r\nSize: %llu bytes\r\nLines: %llu\r\nDefinition: %s",
                  m_path.c_str(), static_cast<unsigned long long>(m_document->TextBytes()),
                  static_cast<unsigned long long>(FileLineCount()),
                  m_definition.name.empty() ? "(plain text)" : m_definition.name.c_str());
    InfoDialog::Show(m_window, m_module, "Properties", text);
    return true;
}

bool EditorControl::ShowAbout()
{
    // The version macro must expand to a string literal, because it is joined to its neighbours at
    // compile time.
    InfoDialog::Show(
        m_window, m_module, "About Brainchild",
        "Brainchild editor control\r\nVersion " QUILLET_VERSION_TEXT
        "\r\n\r\nShows log files of any size, read-only, with colours, bookmarks, find and go to.");
    return true;
}

// Call this after changing m_caret or m_anchor, with their former values in the same row
// numbering. It repaints, moves the caret and tells the host as far as the change needs.
void EditorControl::AfterChange(TextPosition oldAnchor, TextPosition oldCaret)
{
    TextPosition oldStart, oldEnd, newStart, newEnd;
    Order(oldAnchor, oldCaret, &oldStart, &oldEnd);
    Order(m_anchor, m_caret, &newStart, &newEnd);
    const bool hadSelection = oldStart != oldEnd;
    const bool hasSelection = newStart != newEnd;
    // Both ranges are put in order first, so swapping anchor and caret over the same text repaints
    // nothing. A plain caret move without a selection is left to PlaceCaret.
    if ((hadSelection || hasSelection) && (oldStart != newStart || oldEnd != newEnd))
        ::InvalidateRect(m_window, nullptr, FALSE);
    PlaceCaret();
    NotifyCaretPosition(false);
    NotifyStatus(false);
    UpdateFollowing();
}

void EditorControl::NotifyCaretPosition(bool always)
{
    // The host hears of file lines; the place is kept for changes of the rows.
    // While the caret waits for the filter to reach its line, that line is its place.
    const TextPosition place = m_caretAwaitsFilter ? m_caretInFile : ToFile(m_caret);
    if (!m_caretAwaitsFilter)
    {
        m_caretInFile = place;
        m_anchorInFile = ToFile(m_anchor);
    }
    // The column is handed over as a function because finding it means measuring the line. It is
    // worked out from the view's row, while place is in file lines.
    m_notifier.Caret(place, always, [this] { return m_navigator->ColumnOf(m_caret.line, m_caret.offset); });
}

void EditorControl::NotifyStatus(bool always)
{
    // Anchor and caret differ exactly when something is selected.
    m_notifier.Status(m_anchor != m_caret, !m_bookmarks.Empty(), always);
}
