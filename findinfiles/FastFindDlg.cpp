#include "findinfiles/FastFindDlg.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "cls/ClsApp.h"
#include "cls/ClsString.h"
#include "resource.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
const char kLogFolderScope[] = "Log Folder";
const char kCurrentFileScope[] = "Current File";
const char kLogPattern[] = "*.log*";
const UINT_PTR kProgressTimer = 1;
const DWORD kProgressInterval = 100;
const int kMargin = 6;
const int kGap = 4;
const int kColumnGap = 6; // between the labels and the controls they name

std::string WindowText(HWND window)
{
    const int length = ::GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    const int copied = ::GetWindowTextA(window, &text[0], length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

std::string FolderPattern(std::string folder)
{
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder + kLogPattern;
}

// A path buffer's limit: at most 259 characters, as everywhere in the program.
std::string CutPath(std::string path)
{
    if (path.size() > MAX_PATH - 1)
        path.resize(MAX_PATH - 1);
    return path;
}
} // namespace

FastFindDlg::FastFindDlg(FindInFilesHost& host) : m_host(host) {}

FastFindDlg::~FastFindDlg()
{
    // The worker uses the request, the matcher, the lock and the rows: it ends first.
    m_worker.Stop();
    m_worker.Join();
}

void FastFindDlg::Show()
{
    if (m_hWnd == nullptr)
    {
        if (!CreateModeless(m_host.GetHostWindow(), IDD_FINDINFILES))
            return;
    }
    ShowWindow(SW_SHOW);
}

std::string FastFindDlg::ResolvePattern(const std::string& lookIn, const std::string& logFolder,
                                        const std::string& documentPath)
{
    if (CompareNoCase(lookIn.c_str(), kLogFolderScope) == 0)
        return logFolder.empty() ? std::string() : CutPath(FolderPattern(logFolder));
    if (CompareNoCase(lookIn.c_str(), kCurrentFileScope) == 0)
        return documentPath.find('.') == std::string::npos ? std::string() : CutPath(documentPath);
    char drive[_MAX_DRIVE];
    char folder[_MAX_DIR];
    char name[_MAX_FNAME];
    char extension[_MAX_EXT];
    const std::string text = CutPath(lookIn);
    _splitpath(text.c_str(), drive, folder, name, extension);
    const bool wildcard = text.find_first_of("*?") != std::string::npos;
    if (CompareNoCase(extension, ".log") != 0 && !wildcard)
        return CutPath(FolderPattern(text));
    return text;
}

bool FastFindDlg::OnInitDialog()
{
    m_window = m_hWnd;
    m_currentFile.Attach(GetDlgItem(IDC_FIND_CURRENTFILE));
    m_currentFile.SetPathMode(true);
    m_currentFile.SetBackgroundColor(::GetSysColor(COLOR_BTNFACE));
    m_currentFile.SetTextColor(::GetSysColor(COLOR_BTNTEXT));

    m_list.Initialise(&m_host, &m_results, &m_searchLock);
    m_list.Attach(GetDlgItem(IDC_FIND_RESULTS));
    m_list.SetExtendedStyle(~0u, LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "File", 140, LVCFMT_LEFT);
    m_list.InsertColumn(1, "Line", 40, LVCFMT_LEFT);
    m_list.InsertColumn(2, "Text", 600, LVCFMT_LEFT);

    m_searchText.Attach(GetDlgItem(IDC_FIND_TEXT));
    m_matchCaseBox.Attach(GetDlgItem(IDC_FIND_MATCHCASE));
    m_lookIn.Attach(GetDlgItem(IDC_FIND_LOOKIN));
    m_lookIn.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kCurrentFileScope));
    const LRESULT logFolder =
        m_lookIn.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kLogFolderScope));
    m_lookIn.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(logFolder));

    m_countText.Attach(GetDlgItem(IDC_FIND_COUNT));
    m_startButton.Attach(GetDlgItem(IDC_FIND_START));

    LoadComboHistory(m_lookIn, kSettingsKeyPath, kLastSearchFoldersList);
    LoadWindowText(m_searchText, kSettingsKeyPath, kLastSearchStringValue);
    UpdateStartButton();
    SetUpLayout();
    return true;
}

void FastFindDlg::SetUpLayout()
{
    if (!BuildLayout())
    {
        m_layout.Clear();
        return;
    }
    const SIZE minimum = m_layout.GetMinSize();
    SetMinTrackSize(static_cast<int>(minimum.cx) + 2 * ::GetSystemMetrics(SM_CXFRAME),
                    static_cast<int>(minimum.cy) + ::GetSystemMetrics(SM_CYCAPTION) +
                        2 * ::GetSystemMetrics(SM_CYFRAME));
    RECT client = {};
    GetClientRect(&client);
    LayoutControls(client.right, client.bottom);
}

bool FastFindDlg::BuildLayout()
{
    using Align = ClsLayoutAlign;
    m_layout = ClsLayoutGroup(ClsLayoutGroup::Vertical);
    // The bottom margin leaves the size grip its corner.
    m_layout.SetMargins(kMargin, kMargin, kMargin, ::GetSystemMetrics(SM_CYHSCROLL));
    m_layout.SetSpacing(kGap);
    ClsLayoutGroup& top = m_layout.AddGroup(ClsLayoutGroup::Horizontal);
    top.SetSpacing(kColumnGap);
    if (!m_layout.AddControl(m_list, ClsLayoutCell(1)))
        return false;

    // Its height is fixed below, once the rows it labels are known.
    ClsLayoutGroup& labels = top.AddGroup(ClsLayoutGroup::Vertical, ClsLayoutCell(0, Align::Start));
    labels.SetSpacing(kGap);
    ClsLayoutGroup& controls = top.AddGroup(ClsLayoutGroup::Vertical, ClsLayoutCell(1));
    controls.SetSpacing(kGap);

    for (int id : {IDC_FIND_TEXTLABEL, IDC_FIND_LOOKINLABEL, IDC_FIND_COUNTLABEL})
    {
        HWND label = GetDlgItem(id);
        if (label == nullptr)
            return false;
        // The label's own text decides its width, whatever the template says.
        HDC dc = ::GetDC(label);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0)));
        const std::string text = WindowText(label);
        SIZE extent = {};
        ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(label, dc);
        RECT rect = {};
        ::GetWindowRect(label, &rect);
        labels.AddSpacer(1);
        labels.AddControl(label, SIZE{extent.cx + 2, rect.bottom - rect.top}, ClsLayoutCell(0, Align::End));
        labels.AddSpacer(1);
    }

    if (!controls.AddControl(m_searchText) || !controls.AddControl(m_lookIn))
        return false;
    ClsLayoutGroup& countRow = controls.AddGroup(ClsLayoutGroup::Horizontal);
    countRow.SetSpacing(kGap);
    // The count text gives up its width first: the summary may be cut, the button never.
    RECT count = {};
    if (!::GetWindowRect(m_countText, &count) ||
        !countRow.AddControl(m_countText, SIZE{0, count.bottom - count.top}, ClsLayoutCell(1)) ||
        !countRow.AddControl(m_startButton, ClsLayoutCell(0, Align::Centre)))
        return false;
    // Measured before the rows below the labelled three are added.
    top.SetCell(labels, ClsLayoutCell(0, Align::Start, static_cast<int>(controls.GetMinSize().cy)));
    return controls.AddControl(m_matchCaseBox, ClsLayoutCell(0, Align::Start)) &&
           controls.AddControl(m_currentFile);
}

void FastFindDlg::LayoutControls(int width, int height)
{
    if (m_layout.IsEmpty())
        return;
    m_layout.Apply(RECT{0, 0, width, height});
}

LRESULT FastFindDlg::OnSize(UINT, int width, int height)
{
    LayoutControls(width, height);
    return 0;
}

void FastFindDlg::UpdateStartButton()
{
    const bool enable = ::GetWindowTextLengthA(m_searchText) > 0 && ::GetWindowTextLengthA(m_lookIn) > 0;
    ::EnableWindow(m_startButton, enable ? TRUE : FALSE);
}

LRESULT FastFindDlg::OnCommand(UINT notifyCode, UINT id, HWND)
{
    switch (id)
    {
    case IDC_FIND_TEXT:
        if (notifyCode == EN_CHANGE)
            UpdateStartButton();
        return 0;
    case IDC_FIND_LOOKIN:
    case IDC_FIND_MATCHCASE:
        UpdateStartButton();
        return 0;
    case IDC_FIND_START:
        if (notifyCode == BN_CLICKED)
        {
            if (m_searching)
                StopSearch();
            else
                StartSearch();
        }
        return 0;
    default:
        return -1;
    }
}

void FastFindDlg::SetCountText(const std::string& text)
{
    m_countText.SetText(text.c_str());
}

void FastFindDlg::ClearList()
{
    m_list.SetRowCount(0);
    SetCountText("0");
}

void FastFindDlg::StartSearch()
{
    if (m_worker.HasThread())
        return;
    SaveComboHistory(m_lookIn, kSettingsKeyPath, kLastSearchFoldersList, 2);
    SaveWindowText(m_searchText, kSettingsKeyPath, kLastSearchStringValue);

    // The scope is resolved here, on the dialog's thread, so that the worker never
    // needs this thread: a Stop that waits for the worker can then never hang.
    const std::string lookIn = WindowText(m_lookIn);
    std::string document;
    if (CompareNoCase(lookIn.c_str(), kCurrentFileScope) == 0)
    {
        char path[MAX_PATH] = {};
        if (m_host.GetActiveDocumentPath(path, sizeof(path)))
            document = path;
        if (document.find('.') == std::string::npos)
        {
            ClearList();
            ::MessageBoxA(m_hWnd, "No file selected!", "Failed", MB_OK);
        }
    }
    const std::string pattern = ResolvePattern(lookIn, m_host.GetLogFolder(), document);

    {
        ClsLock lock(m_searchLock);
        m_results.Clear();
        m_listed = 0;
        m_currentFileName.clear();
        m_filesSearched = 0;
        m_linesWithOccurrences = 0;
        m_limitReached = false;
        m_rowsPosted = false;
        m_pattern = pattern;
        m_matcher.SetText(WindowText(m_searchText));
        m_matcher.SetCase(m_matchCaseBox.GetState() & BST_CHECKED);
    }
    char folder[MAX_PATH] = {};
    if (!pattern.empty())
    {
        char drive[_MAX_DRIVE];
        char directory[_MAX_DIR];
        _splitpath(pattern.c_str(), drive, directory, nullptr, nullptr);
        FormatString(folder, sizeof(folder), "%s%s", drive, directory);
    }
    m_list.SetResultFolder(folder);

    const bool started = m_worker.Start(&FastFindDlg::FindInFilesThread, this);
    // The list is emptied once the worker runs: its redraw then costs the search nothing.
    // It shows no old row meanwhile, since this thread paints nothing before it returns.
    ClearList();
    if (!started)
        return;
    m_searching = true;
    // The file being searched and the rows found so far are shown ten times a second:
    // a message and a repaint per file would cost more than searching hundreds of small
    // files, and notices posted as fast as they are taken would keep the queue from
    // ever running dry, which holds back the user's input and all painting.
    m_progressTimerSet = ::SetTimer(m_window, kProgressTimer, kProgressInterval, nullptr) != 0;
    ::EnableWindow(m_matchCaseBox, FALSE);
    ::EnableWindow(m_searchText, FALSE);
    ::EnableWindow(m_lookIn, FALSE);
    m_startButton.SetText("Stop");
    ::SetFocus(m_startButton);
}

void FastFindDlg::StopSearch()
{
    // Waits for the worker, which only reads files and never waits on this thread.
    m_worker.Stop();
}

unsigned __stdcall FastFindDlg::FindInFilesThread(void* argument)
{
    auto* dialog = static_cast<FastFindDlg*>(argument);
    try
    {
        dialog->SearchFiles();
    }
    catch (...)
    {
        // Out of memory while keeping a row: the rows so far stay.
        dialog->m_limitReached = true;
    }
    ::PostMessageA(dialog->m_window, WM_FINDINFILES_DONE, 0, 0);
    return 0;
}

void FastFindDlg::SearchFiles()
{
    if (m_worker.ShouldStop() || m_pattern.empty())
        return;
    FolderSearch search(m_matcher.Matcher(), m_searchLock, m_results, *this);
    search.Run(m_pattern.c_str());
    m_filesSearched = search.FilesSearched();
    m_linesWithOccurrences = search.LinesWithOccurrences();
    m_limitReached = m_limitReached || search.LimitReached();
}

bool FastFindDlg::ShouldStop()
{
    return m_worker.ShouldStop();
}

void FastFindDlg::OnFileStarted(const char* name)
{
    ClsLock lock(m_searchLock);
    m_currentFileName = name;
}

void FastFindDlg::OnRowsAdded()
{
    // Only the first rows of a search are announced, so that they show at once; the
    // timer takes the later ones.
    if (!m_rowsPosted.exchange(true))
        ::PostMessageA(m_window, WM_FINDINFILES_MATCH, 0, 0);
}

void FastFindDlg::ShowCurrentFileName()
{
    std::string name;
    {
        ClsLock lock(m_searchLock);
        name = m_currentFileName;
    }
    m_currentFile.SetWindowText(name.c_str());
}

void FastFindDlg::OnRowsReported()
{
    uint64_t rows = 0;
    {
        ClsLock lock(m_searchLock);
        rows = m_results.RowCount();
    }
    if (rows == m_listed)
        return;
    const bool first = m_listed == 0;
    m_listed = rows;
    m_list.SetRowCount(rows);
    if (first)
    {
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
    }
    SetCountText(std::to_string(rows));
}

void FastFindDlg::SizeResultColumns()
{
    // Measured over the first rows, with the header: measuring a million rows
    // through the list would take longer than the search.
    const uint64_t measured = std::min<uint64_t>(m_listed, 2000);
    int lineWidth =
        static_cast<int>(m_list.SendMessage(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("Line")));
    int textWidth =
        static_cast<int>(m_list.SendMessage(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("Text")));
    for (uint64_t row = 0; row < measured; ++row)
    {
        FindResults::Row found;
        std::string line;
        std::string text;
        {
            ClsLock lock(m_searchLock);
            if (!m_results.GetRow(row, &found))
                break;
            line = std::to_string(found.line);
            text.assign(found.text, found.length);
        }
        lineWidth = std::max(lineWidth, static_cast<int>(m_list.SendMessage(
                                            LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(line.c_str()))));
        textWidth = std::max(textWidth, static_cast<int>(m_list.SendMessage(
                                            LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str()))));
    }
    // The cell's padding on both sides.
    const int padding = 16;
    SetColumnWidth(1, lineWidth + padding);
    SetColumnWidth(2, textWidth + padding);
}

void FastFindDlg::SetColumnWidth(int column, int width)
{
    // Setting a width redraws the whole list, even when it does not change.
    if (m_list.SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)) != width)
        m_list.SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

void FastFindDlg::OnSearchDone()
{
    m_worker.Join();
    ::EnableWindow(m_matchCaseBox, TRUE);
    ::EnableWindow(m_searchText, TRUE);
    ::EnableWindow(m_lookIn, TRUE);
    m_startButton.SetText("Start");
    if (m_progressTimerSet)
        ::KillTimer(m_window, kProgressTimer);
    m_progressTimerSet = false;
    m_currentFile.SetWindowText("");
    m_searching = false;
    // Every row the worker kept is listed, also those it found just before a stop.
    OnRowsReported();
    ::EnableWindow(m_startButton, FALSE);
    ::SetFocus(m_list);
    SizeResultColumns();
    std::string summary = std::to_string(m_listed) + " on " + std::to_string(m_linesWithOccurrences) +
                          " lines (Searched: " + std::to_string(m_filesSearched) + " files).";
    if (m_limitReached)
        summary += " Stopped: too many results to keep.";
    SetCountText(summary);
    // The simple beep marks the end of every search, also after a stop; given here,
    // after the summary, so that the summary never waits for the sound.
    ::MessageBeep(0xFFFFFFFF);
}

LRESULT FastFindDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_FINDINFILES_MATCH:
        if (m_searching)
            OnRowsReported();
        return 0;
    case WM_FINDINFILES_DONE:
        OnSearchDone();
        return 0;
    case WM_TIMER:
        if (wParam != kProgressTimer)
            break;
        if (m_searching)
        {
            ShowCurrentFileName();
            OnRowsReported();
            // The next update is counted from the end of this one, so that even where an
            // update takes longer than the interval, input and painting get their turn.
            ::SetTimer(m_window, kProgressTimer, kProgressInterval, nullptr);
        }
        return 0;
    case WM_DESTROY:
        // The window goes with the main window, perhaps before this object.
        m_worker.Stop();
        m_worker.Join();
        break;
    default:
        break;
    }
    return ClsSizeDialog::WindowProc(message, wParam, lParam);
}

LRESULT FastFindDlg::OnClose()
{
    if (m_searching)
        StopSearch();
    ShowWindow(SW_HIDE);
    return 0;
}

LRESULT FastFindDlg::OnOK()
{
    return 0;
}

LRESULT FastFindDlg::OnCancel()
{
    if (m_searching)
        StopSearch();
    else
        ShowWindow(SW_HIDE);
    return 0;
}
