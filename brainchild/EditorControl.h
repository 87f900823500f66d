// One editor control window: shows a file read-only through a TextDocument,
// coloured by the syntax definition that applies to it, with a caret and a
// selection moved by keys (through the definition's key map), mouse and
// commands, and tells its parent what changed. Bound to its window by the class's
// window procedure (Brainchild.cpp) from WM_NCCREATE to WM_NCDESTROY.
#pragma once
#include "brainchild/Bookmarks.h"
#include "brainchild/BrainchildMessages.h"
#include "brainchild/CommandDispatcher.h"
#include "brainchild/DefinitionLibrary.h"
#include "brainchild/DocumentFilter.h"
#include "brainchild/EditorDialogs.h"
#include "brainchild/FilterView.h"
#include "brainchild/LineColourer.h"
#include "brainchild/ParentNotifier.h"
#include "brainchild/RangeColouring.h"
#include "brainchild/ScrollMapping.h"
#include "brainchild/SyntaxDefinition.h"
#include "brainchild/TextDocument.h"
#include "brainchild/TextNavigation.h"
#include "brainchild/TextPainter.h"
#include <windows.h>
#include <functional>
#include <memory>
#include <string>

class EditorControl
{
  public:
    EditorControl(HWND window, HMODULE module);
    ~EditorControl();
    EditorControl(const EditorControl&) = delete;
    EditorControl& operator=(const EditorControl&) = delete;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    enum class Drag
    {
        None,
        Text,   // characters, from a click in the text
        Margin, // whole lines, from a click in the selection margin
    };
    static const UINT_PTR kIndexTimer = 1;  // while the index grows: scroll bars follow
    static const UINT_PTR kDragTimer = 2;   // while a drag leaves the window: the view follows
    static const UINT_PTR kFileTimer = 3;   // while a file is shown: it is looked at again
    static const UINT_PTR kFilterTimer = 4; // while the filter is worked out: the view follows
    // Often while the file changes, so that new lines show within a fraction of a
    // second; seldom once it has been quiet for a while, so that ten idle documents
    // cost next to nothing.
    static const UINT kFileTimerFastMs = 50;
    static const UINT kFileTimerQuietMs = 500;
    static const unsigned kQuietLooks = 40; // two seconds of fast looks

    // The host's messages, the control's birth and its notifications (EditorControl.cpp).
    LRESULT OnLoadFile(bool reload, const char* path);
    void KeepPlaceAfterReload();
    void StartAtTextStart();
    LRESULT OnGotoLine(WPARAM line);
    LRESULT OnGetFileInfo(void* info);
    LRESULT OnGetLineCount();
    LRESULT OnExecute(int command);
    LRESULT OnSetReadOnly(bool readOnly);
    LRESULT OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Rebind();
    // The definition's delimiters as a table of 256 flags.
    void DelimiterTable(bool (&delimiters)[256]) const;
    bool ShowGotoDialog();
    bool ShowProperties();
    bool ShowAbout();
    void AfterChange(TextPosition oldAnchor, TextPosition oldCaret);
    void NotifyCaretPosition(bool always);
    void NotifyStatus(bool always);

    // The filter view (EditorControlFilter.cpp). The caret, the selection and the
    // view's top are rows of m_view: the file's lines, or the rows of the filter
    // (shown lines and markers of hidden runs). The host and the bookmarks speak of
    // file lines; these convert.
    LRESULT OnSetFilter(const EditorFilter* filter);
    LRESULT OnEnableFilter(bool enabled);
    LRESULT OnGetFilterState(EditorFilterState* state);
    bool Filtered() const { return m_rows != nullptr; }
    TextPosition ToFile(TextPosition row);
    TextPosition ToRow(TextPosition place);
    // The filter from the current rules over the current text, from its start; the
    // caret stays on its file line.
    void RestartFilter();
    // The rows shown anew (the filter set, switched, or gone): the caret and the
    // view stay on the file lines they were on.
    void ApplyView(TextPosition caret, TextPosition anchor, uint64_t topLine);
    // The rows in file terms, before the view changes under them; then ApplyView.
    void ChangeView(const std::function<void()>& change);
    // Lets go of the filter's hold on the text (before the text is replaced).
    void DropFilterView();
    void RebindView();
    void OnFilterTimer();
    // The filter has judged more lines or shown hidden ones.
    void OnFilterGrew();
    void NotifyFilter();
    LevelMarks DefinitionLevelMarks() const;
    // Shows a run of hidden lines (a marker clicked or entered); false when the row
    // is no marker.
    bool RevealMarker(uint64_t row);
    // The file line in view, shown even if the filter hides it.
    void RevealLine(uint64_t line);
    // Waits until the filter has judged the text known so far.
    void WaitForFilter();
    bool ToggleFilter();
    bool GotoLevel(bool errors, bool forward);
    // The row of the last shown line: where following the end keeps the caret.
    uint64_t LastShownRow();
    // [start, end) of the rows as places in the shown lines alone (copy, print).
    void ShownRange(TextPosition start, TextPosition end, TextPosition* shownStart, TextPosition* shownEnd);

    // The live file: growth, replacement and deletion (EditorControlFollow.cpp).
    LRESULT OnSetFollowEnd(bool enabled);
    void OnFileTimer();
    // The file was cut short, replaced or has come back: shown anew from its start.
    void ReloadChangedFile();
    // More lines are indexed: the scroll bars, the rows at the end, and the caret
    // and view when they follow the end.
    void OnTextGrew();
    // The deleted file's text now lives apart from it; the parent hears when it
    // could not be copied.
    void OnTextKept();
    // The first lines of the text are gone: the view, the caret and the bookmarks
    // move up with the lines that are left.
    void DropLines(uint64_t dropped);
    // The caret (without a selection) to the last line, and that line into view.
    void FollowToEnd();
    // Following is on exactly while the option allows it and the caret is on the last line.
    void UpdateFollowing();
    void SetFileTimer(UINT interval);

    // The commands of the key map and EDM_EXECUTE: the caret, marking, copying and
    // bookmarks (EditorControlCommands.cpp).
    void RegisterCommands();
    void RegisterCaretCommands();
    void RegisterMarkCommands();
    void RegisterBookmarkCommands();
    void RegisterToolCommands();
    void RegisterCaretCommand(int command, int extendCommand, TextPosition (EditorControl::*target)());
    bool MoveCaret(TextPosition to, bool extend, bool keepColumn = false);
    bool Select(TextPosition anchor, TextPosition caret);
    bool PageMove(bool down, bool extend);
    bool MatchBracket(bool select);
    bool CopySelection(bool append, bool lineWithoutSelection);
    bool ToggleBookmark();
    bool ClearBookmarks();
    bool GotoBookmark(bool found, uint64_t line);
    TextPosition CaretLeftTarget();
    TextPosition CaretRightTarget();
    TextPosition CaretUpTarget();
    TextPosition CaretDownTarget();
    TextPosition LineEndTarget();
    TextPosition LineStartTarget();
    TextPosition NextWordTarget();
    TextPosition PreviousWordTarget();
    TextPosition TextStartTarget();
    TextPosition TextEndTarget();

    // Keys, the mouse, the focus and the caret (EditorControlInput.cpp).
    bool OnKeyDown(WPARAM key);
    void OnSetFocus();
    void OnKillFocus();
    void PlaceCaret();
    void OnButtonDown(int x, int y, bool shift, bool ctrl);
    void OnDoubleClick(int x, int y);
    void OnMouseMove(int x, int y);
    void OnButtonUp();
    void OnCaptureChanged(HWND capture);
    void OnDragTimer();
    bool OnSetCursor();
    TextPosition HitTest(int x, int y, bool* inMargin);
    // Selects whole lines from the drag's first line to line.
    void SelectLinesTo(uint64_t line);
    TextPosition AfterLine(uint64_t line);

    // The view's place in the text and the scroll bars (EditorControlScrolling.cpp).
    void OnSize();
    void OnScroll(int bar, int request);
    void OnMouseWheel(int delta, bool horizontal);
    void OnIndexTimer();
    bool ScrollLines(int64_t lines);
    bool ScrollColumns(int64_t columns);
    void ScrollTo(uint64_t topLine, uint64_t firstColumn);
    void EnsureCaretVisible();
    void UpdateScrollBars();
    // How a scroll bar (SB_VERT: lines, SB_HORZ: columns) maps the text to 32 bits.
    ScrollMapping BarMapping(int bar) const;
    void SetScrollBar(int bar, const ScrollBarSetting& setting, ScrollBarSetting* shown);
    // The rows of the view; FileLineCount: the lines of the text.
    uint64_t LineCount() const;
    uint64_t FileLineCount() const { return m_document->LineCount(); }
    uint64_t VisibleRows() const;
    uint64_t VisibleColumns() const;
    uint64_t MaxTopLine() const;
    uint64_t MaxFirstColumn() const;

    // Painting (EditorControlPainting.cpp).
    void OnPaint();
    void OnPrintClient(HDC dc);
    void ResolvePalette();
    PaintRequest MakePaintRequest();

    // Find (EditorControlSearch.cpp).
    bool ShowFindDialog();
    bool FindAgain(bool forward);
    bool FindWordAtCaret(bool forward);
    // quiet: no message when nothing is found or the search wrapped (benchmarks).
    bool RunSearch(bool forward, bool quiet = false);
    // Up to 1024 bytes of the text between start and end, on start's line.
    std::string TextOnLine(TextPosition start, TextPosition end);

    // Links in the text: the tooltip and Ctrl+click (EditorControlLinks.cpp).
    // Ctrl+click: hands the link under the place to the program; false when none.
    bool FollowLinkAt(TextPosition position);
    // The link under the mouse at client point (x, y); false when none.
    bool LinkAtPoint(int x, int y, std::string* link);
    // Shows the target of the link under the mouse in a tooltip, or hides it.
    void UpdateLinkTip(int x, int y);
    void HideLinkTip();
    bool CreateLinkTip();

    // Printing: the page margins, the printer's dialog, the pages (EditorControlPrinting.cpp).
    bool ShowPageSetup();
    bool Print();
    // The area of the paper inside the page margins, in the device's coordinates.
    RECT PrintableArea(HDC dc) const;
    bool PrintPages(HDC dc, const RECT& printable, bool selectionOnly);
    uint64_t RenderPage(HDC dc, const RECT& printable, bool selectionOnly, int64_t page);

    HWND m_window;
    HMODULE m_module;
    std::unique_ptr<TextDocument> m_document;
    SyntaxDefinition m_definition;
    std::unique_ptr<LineColourer> m_colourer;
    std::unique_ptr<RangeColouring> m_colouring;
    std::unique_ptr<TextNavigator> m_navigator;
    ViewPalette m_palette;
    TextPainter m_painter;
    CommandDispatcher m_commands;
    DefinitionLibrary m_library;
    Bookmarks m_bookmarks;
    FindState m_find;
    HWND m_linkTip = nullptr;                  // a tracking tooltip, made when first needed
    std::string m_linkTipText;                 // the link it shows; empty while hidden
    RECT m_pageMargins = {750, 750, 750, 750}; // thousandths of an inch
    std::string m_path;
    HICON m_icon = nullptr;
    bool m_readOnly = false;
    bool m_holdIndexing = false; // the tests' hold on new indexers

    uint64_t m_topLine = 0;
    uint64_t m_firstColumn = 0;
    TextPosition m_caret;
    TextPosition m_anchor;        // the selection runs between anchor and caret
    uint64_t m_desiredColumn = 0; // where Up and Down aim, kept across short lines
    bool m_hasCaret = false;
    bool m_scrollBarsSet = false; // both bars have been set once
    ScrollBarSetting m_verticalBar = {0, 0, 0};
    ScrollBarSetting m_horizontalBar = {0, 0, 0};
    int m_wheelRemainder = 0;
    int m_horizontalWheelRemainder = 0;
    Drag m_drag = Drag::None;
    uint64_t m_dragLine = 0; // the line a margin drag started on
    POINT m_lastMouse = {0, 0};
    uint64_t m_knownGeneration = 0; // the document's progress the view has shown
    uint64_t m_knownCount = 1;      // the line count the view last showed
    bool m_followEnabled = true;    // the host's option: the view may follow the end
    bool m_following = false;       // the caret is on the last line and the view follows
    bool m_fileGone = false;        // the path named no file at the last look
    unsigned m_quietLooks = 0;      // looks at the file since it last changed
    UINT m_fileTimerInterval = 0;   // the file timer's period; 0 while it is off

    // The filter: its rules as the host gave them, the filter built from them (null
    // when none applies), and the rows it gives the view while switched on.
    FilterChoice m_filterChoice;
    bool m_hasFilter = false;
    bool m_filterEnabled = true;
    int m_badRule = -1;
    PatternError m_filterError;
    std::unique_ptr<DocumentFilter> m_filter;
    std::unique_ptr<FilterView> m_rows;
    std::unique_ptr<FilterView> m_shownLines; // the shown lines alone
    LineSource* m_view = nullptr;             // m_rows, or the document itself
    uint64_t m_filterGeneration = 0;
    bool m_filterReported = false; // the last EDN_FILTER told of a build in progress
    // Where the caret is in the file, kept across changes of the rows under it; and
    // whether it waits for the filter to reach its line.
    TextPosition m_caretInFile;
    TextPosition m_anchorInFile;
    bool m_caretAwaitsFilter = false;

    ParentNotifier m_notifier;
    int m_lastKeyCommand = 0;
    bool m_swallowSysChar = false;
};
