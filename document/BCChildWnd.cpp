#include "document/BCChildWnd.h"
#include "cls/ClsString.h"
#include "document/FilterMemory.h"
#include <cstring>

namespace
{
// Room for every part of the status bar's note at once.
const size_t kNoteSize = 512;
// While the control builds its filter, how often the bar and the counts look again.
const UINT_PTR kFilterTimer = 1;
const UINT kFilterTimerMs = 250;
} // namespace

BCChildWnd::BCChildWnd() = default;
BCChildWnd::~BCChildWnd() = default;

bool BCChildWnd::CreateForFile(ClsMDIMainWindow* frame, const char* path, DWORD style)
{
    CopyString(m_path, path);
    return Create(frame, path, style);
}

void BCChildWnd::SetFilePath(const char* path)
{
    CopyString(m_path, path);
    SetWindowText(path);
    // Every load (the user's or the control's own) comes with the name: old news goes.
    SetFileNote(FileNote::None);
}

void BCChildWnd::SetFileNote(FileNote note)
{
    m_fileNote = note;
    ShowNote();
}

void BCChildWnd::SetFollowing(bool following)
{
    m_following = following;
    ShowNote();
}

void BCChildWnd::GetNoteText(char* text, size_t size) const
{
    const char* file = "";
    switch (m_fileNote)
    {
    case FileNote::Reloaded:
        file = "File was cut short or replaced: reloaded";
        break;
    case FileNote::Deleted:
        file = "File deleted: showing its last content";
        break;
    case FileNote::DeletedKeptInMemory:
        file =
            "File deleted and no copy could be made in the temporary folder: its content is kept in memory";
        break;
    case FileNote::DeletedKeptEnd:
        file = "File deleted and no copy could be made in the temporary folder: only its last lines are kept";
        break;
    case FileNote::None:
        break;
    }
    const char* follow = m_following ? "LIVE - following the end of the file" : "";
    std::string hidden;
    if (m_hiddenLine > 0)
        hidden = "Line " + FormatCount(static_cast<unsigned long long>(m_hiddenLine)) +
                 " is hidden by the filter; the caret is on the nearest shown line";
    std::string note;
    for (const char* part : {follow, file, m_filterCounts.c_str(), hidden.c_str()})
    {
        if (*part == '\0')
            continue;
        if (!note.empty())
            note += "  |  ";
        note += part;
    }
    CopyString(text, size, note.c_str());
}

void BCChildWnd::ShowFilterBar(bool show, bool focus)
{
    if (!m_filterBar.IsBound())
        return;
    const bool hadFocus = m_filterBar.HasFocus();
    m_filterBarShown = show;
    m_filterBar.ShowWindow(show ? SW_SHOW : SW_HIDE);
    RECT client = {};
    if (GetClientRect(&client))
        LayoutChildren(client.right, client.bottom);
    if (show && focus)
        m_filterBar.FocusText();
    else if (!show && hadFocus && m_editor.IsBound())
        ::SetFocus(m_editor);
    if (IsActive())
        m_host->ShowFilterBarState(show);
}

void BCChildWnd::ApplyRememberedFilter()
{
    CFilterMemory* memory = m_host != nullptr ? m_host->GetFilterMemory() : nullptr;
    if (memory == nullptr || !memory->AppliesToNewDocuments() || memory->NewDocumentFilter().IsEmpty())
        return;
    // Shown, so that the user sees why lines are missing.
    if (m_filterBar.SetFilter(memory->NewDocumentFilter()))
        ShowFilterBar(true, false);
}

void BCChildWnd::FilterProgressed()
{
    m_filterBar.ShowFilterState();
    UpdateFilterCounts();
    // The bar and the counts are looked at again until the build has ended, also
    // when its last notice does not come.
    EditorFilterState state = {};
    if (m_hWnd != nullptr && m_editor.IsBound() && m_editor.GetFilterState(&state) && state.building)
        ::SetTimer(m_hWnd, kFilterTimer, kFilterTimerMs, nullptr);
    else if (m_hWnd != nullptr)
        ::KillTimer(m_hWnd, kFilterTimer);
}

void BCChildWnd::UpdateFilterCounts()
{
    EditorFilterState state = {};
    std::string counts;
    if (m_editor.IsBound() && m_editor.GetFilterState(&state) && state.active &&
        state.shownLines < state.totalLines)
        counts = FormatCount(state.shownLines) + " of " + FormatCount(state.totalLines) + " lines shown";
    if (counts == m_filterCounts)
        return;
    m_filterCounts = counts;
    ShowNote();
}

void BCChildWnd::WentToHiddenLine(int asked, int shown)
{
    m_hiddenLine = asked;
    m_hiddenLineShownAt = shown;
    ShowNote();
}

void BCChildWnd::CaretMoved(int line)
{
    // The note on a hidden line lasts until the caret leaves the line it went to.
    if (m_hiddenLine > 0 && line != m_hiddenLineShownAt)
    {
        m_hiddenLine = 0;
        ShowNote();
    }
    // A live file's new lines change the counts.
    if (!m_filterCounts.empty() || !m_filterBar.GetFilter().IsEmpty())
        UpdateFilterCounts();
}

bool BCChildWnd::IsActive() const
{
    if (m_hWnd == nullptr || m_host == nullptr)
        return false;
    return reinterpret_cast<HWND>(::SendMessageA(m_host->GetDocumentClient(), WM_MDIGETACTIVE, 0, 0)) ==
           m_hWnd;
}

void BCChildWnd::ShowNote() const
{
    if (!IsActive())
        return;
    char text[kNoteSize];
    GetNoteText(text, sizeof(text));
    m_host->ShowDocumentNote(text);
}

LRESULT BCChildWnd::OnMDICreate(LPCREATESTRUCTA)
{
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    m_editor.SetOwner(this);
    const RECT initial = {0, 0, 100, 100};
    if (!m_editor.Create(m_hWnd, initial, 0))
        return 0;
    // Hidden until the user asks for it; a document without it still shows its text.
    m_filterBar.Create(m_hWnd, &m_editor, m_host != nullptr ? m_host->GetFilterMemory() : nullptr);
    return 1;
}

LRESULT BCChildWnd::OnSize(UINT, int width, int height)
{
    LayoutChildren(width, height);
    // The MDI default processing keeps track of maximized documents.
    return -1;
}

void BCChildWnd::LayoutChildren(int width, int height)
{
    int top = 0;
    if (m_filterBarShown && m_filterBar.IsBound())
    {
        top = m_filterBar.GetHeight();
        if (top > height)
            top = height;
        ::SetWindowPos(m_filterBar, nullptr, 0, 0, width, top, SWP_NOZORDER);
    }
    if (m_editor.IsBound())
        ::SetWindowPos(m_editor, nullptr, 0, top, width, height - top, SWP_NOZORDER);
}

LRESULT BCChildWnd::OnClose()
{
    CloseDocument();
    return 0;
}

void BCChildWnd::CloseDocument()
{
    if (m_hWnd == nullptr || m_host == nullptr)
        return;
    HWND area = m_host->GetDocumentClient();
    ::SendMessageA(area, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    // The document shown next can be moved into place with the closed one's pixels
    // copied along (seen under Wine: a strip of its selection stayed); all of the
    // area is painted again, so none stay.
    ::RedrawWindow(area, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT BCChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kFilterTimer)
    {
        FilterProgressed();
        return 0;
    }
    if (message == WM_SETFOCUS && m_editor.IsBound())
        ::SetFocus(m_editor);
    return ClsMDIChildWindow::WindowProc(message, wParam, lParam);
}

LRESULT BCChildWnd::OnMDIActivate(HWND)
{
    if (m_host == nullptr)
        return 0;
    m_host->SwitchDocumentCommands(true);
    UpdateIconAndTitle();
    m_host->ShowCaretPanes();
    m_host->ShowCaretPosition(m_editor.GetLine(), m_editor.GetColumn());
    char note[kNoteSize];
    GetNoteText(note, sizeof(note));
    m_host->ShowDocumentNote(note);
    m_host->SelectDocumentTab(this);
    m_host->ShowFilterBarState(m_filterBarShown);
    return 0;
}

LRESULT BCChildWnd::OnMDIDeactivate(HWND)
{
    if (m_host != nullptr)
        m_host->SwitchDocumentCommands(false);
    return 0;
}

void BCChildWnd::UpdateIconAndTitle()
{
    EditorFileInfo info = {};
    if (!m_editor.IsBound() || !m_editor.GetFileInfo(&info))
        return;
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(info.icon));
    // A maximized document shows its icon in the host's menu bar.
    if (m_host != nullptr)
        ::DrawMenuBar(m_host->GetHostWindow());
    UpdateTitleMark();
}

void BCChildWnd::UpdateTitleMark()
{
    // Room for a full path and its mark.
    char title[MAX_PATH + 2];
    CopyString(title, m_path);
    if (m_editor.IsModified())
        AppendString(title, "*");
    // Set only on a change: every new title repaints the caption and the tab.
    char shown[MAX_PATH + 2];
    GetWindowText(shown, sizeof(shown));
    if (std::strcmp(shown, title) != 0)
        SetWindowText(title);
}
