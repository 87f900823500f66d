#include "findinfiles/FastFindDlg.h"
#include "common/ErrorReport.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/WindowSettings.h"
#include "cls/ClsApp.h"
#include "cls/ClsString.h"
#include "resource.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
const char kLogFolderScope[] = "Log Folder";
const char kCurrentFileScope[] = "Current File";
const char kLogPattern[] = "*.log*";
const UINT_PTR kProgressTimer = 1;
const DWORD kProgressInterval = 100;
// How long Stop waits for the search's threads: long enough for a thread that reads
// to see the stop, short enough that the user sees no wait.
const DWORD kStopWaitMs = 100;
// The files that could not be read, named in the summary; the others are counted.
const size_t kNamedFilesNotRead = 3;
// A document path of any length, so that one too long to search is told apart from none.
const size_t kDocumentPathSize = 1024;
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

// A path's limit: at most 259 characters, as everywhere in the program.
bool FitsPath(const std::string& path)
{
    return path.size() <= MAX_PATH - 1;
}

std::string SummaryText(const SearchJob::Summary& summary)
{
    std::string text = std::to_string(summary.rows) + " on " + std::to_string(summary.lines) +
                       " lines (Searched: " + std::to_string(summary.files) + " files).";
    if (summary.limitReached)
        text += " Stopped: too many results to keep.";
    if (summary.linesGivenUp > 0)
        text += " The pattern gave up on " + std::to_string(summary.linesGivenUp) +
                " lines (too complex or too long for it); they count as not matching.";
    if (summary.listingError != 0)
    {
        char reason[MAX_PATH];
        FormatSystemErrorText(summary.listingError, reason, sizeof(reason));
        text += " Could not list the folder: " + std::string(reason);
    }
    const std::vector<std::string>& notRead = summary.filesNotRead;
    if (!notRead.empty())
    {
        text += " Could not read: ";
        for (size_t i = 0; i < notRead.size() && i < kNamedFilesNotRead; ++i)
            text += (i > 0 ? ", " : "") + notRead[i];
        if (notRead.size() > kNamedFilesNotRead)
            text += " and " + std::to_string(notRead.size() - kNamedFilesNotRead) + " more";
        text += ".";
    }
    return text;
}
} // namespace

FastFindDlg::FastFindDlg(FindInFilesHost& host) : m_host(host) {}

FastFindDlg::~FastFindDlg()
{
    AbandonSearch();
}

void FastFindDlg::AbandonSearch()
{
    // The job keeps what its threads use; a thread still blocked ends by itself.
    if (m_job)
        m_job->Stop(kStopWaitMs);
    m_searching = false;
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

bool FastFindDlg::ResolvePattern(const std::string& lookIn, const std::string& logFolder,
                                 const std::string& documentPath, std::string* pattern)
{
    pattern->clear();
    if (CompareNoCase(lookIn.c_str(), kLogFolderScope) == 0)
    {
        if (!logFolder.empty())
            *pattern = FolderPattern(logFolder);
    }
    else if (CompareNoCase(lookIn.c_str(), kCurrentFileScope) == 0)
    {
        if (documentPath.find('.') != std::string::npos)
            *pattern = documentPath;
    }
    else if (!FitsPath(lookIn))
    {
        *pattern = lookIn;
    }
    else
    {
        char drive[_MAX_DRIVE];
        char folder[_MAX_DIR];
        char name[_MAX_FNAME];
        char extension[_MAX_EXT];
        _splitpath(lookIn.c_str(), drive, folder, name, extension);
        const bool wildcard = lookIn.find_first_of("*?") != std::string::npos;
        *pattern = CompareNoCase(extension, ".log") != 0 && !wildcard ? FolderPattern(lookIn) : lookIn;
    }
    // A longer pattern would be cut, and would then name other files than the user's.
    return FitsPath(*pattern);
}

bool FastFindDlg::OnInitDialog()
{
    m_window = m_hWnd;
    m_currentFile.Attach(GetDlgItem(IDC_FIND_CURRENTFILE));
    m_currentFile.SetPathMode(true);
    m_currentFile.SetBackgroundColor(::GetSysColor(COLOR_BTNFACE));
    m_currentFile.SetTextColor(::GetSysColor(COLOR_BTNTEXT));

    m_list.Initialise(&m_host);
    m_list.Attach(GetDlgItem(IDC_FIND_RESULTS));
    m_list.SetExtendedStyle(~0u, LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "File", 140, LVCFMT_LEFT);
    m_list.InsertColumn(1, "Line", 40, LVCFMT_LEFT);
    m_list.InsertColumn(2, "Text", 600, LVCFMT_LEFT);

    m_searchText.Attach(GetDlgItem(IDC_FIND_TEXT));
    m_matchCaseBox.Attach(GetDlgItem(IDC_FIND_MATCHCASE));
    m_regexBox.Attach(GetDlgItem(IDC_FIND_REGEX));
    m_patternError.Attach(GetDlgItem(IDC_FIND_PATTERNERROR));
    m_lookIn.Attach(GetDlgItem(IDC_FIND_LOOKIN));
    m_lookIn.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kCurrentFileScope));
    const LRESULT logFolder =
        m_lookIn.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kLogFolderScope));
    m_lookIn.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(logFolder));

    m_countText.Attach(GetDlgItem(IDC_FIND_COUNT));
    m_startButton.Attach(GetDlgItem(IDC_FIND_START));

    LoadComboHistory(m_lookIn, kSettingsKeyPath, kLastSearchFoldersList);
    LoadWindowText(m_searchText, kSettingsKeyPath, kLastSearchStringValue);
    ::CheckDlgButton(m_hWnd, IDC_FIND_REGEX,
                     LoadSettingDword(kLastSearchRegexValue, 0) != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckPattern();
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

    // The pattern's error stands beside the text; at the dialog's smallest the two
    // share the width of the widest control below them.
    ClsLayoutGroup& textRow = controls.AddGroup(ClsLayoutGroup::Horizontal);
    textRow.SetSpacing(kGap);
    RECT text = {};
    RECT display = {};
    if (!::GetWindowRect(m_searchText, &text) || !::GetWindowRect(m_currentFile, &display))
        return false;
    const int rowWidth = static_cast<int>(display.right - display.left);
    const int errorWidth = rowWidth / 3;
    const LONG textHeight = text.bottom - text.top;
    if (!textRow.AddControl(m_searchText, SIZE{rowWidth - kGap - errorWidth, textHeight}, ClsLayoutCell(3)) ||
        !textRow.AddControl(m_patternError, SIZE{errorWidth, textHeight}, ClsLayoutCell(2)) ||
        !controls.AddControl(m_lookIn))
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
    ClsLayoutGroup& options = controls.AddGroup(ClsLayoutGroup::Horizontal, ClsLayoutCell(0, Align::Start));
    options.SetSpacing(3 * kGap);
    return options.AddControl(m_matchCaseBox, ClsLayoutCell(0, Align::Start)) &&
           options.AddControl(m_regexBox, ClsLayoutCell(0, Align::Start)) &&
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
        {
            CheckPattern();
            UpdateStartButton();
        }
        return 0;
    case IDC_FIND_REGEX:
        CheckPattern();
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

std::unique_ptr<TextPattern> FastFindDlg::CheckPattern(PatternError* error)
{
    PatternError ignored;
    if (error == nullptr)
        error = &ignored;
    const std::string text = WindowText(m_searchText);
    const bool regex = (m_regexBox.GetState() & BST_CHECKED) != 0;
    if (!regex || text.empty())
    {
        m_patternError.SetText("");
        return nullptr;
    }
    // Letters fold as the rows' plain search folds them: by the user's locale.
    unsigned char fold[256];
    for (int i = 0; i < 256; ++i)
        fold[i] = static_cast<unsigned char>(std::tolower(i));
    const bool matchCase = (m_matchCaseBox.GetState() & BST_CHECKED) != 0;
    std::unique_ptr<TextPattern> pattern = TextPattern::Compile(
        text, TextPattern::kRegex | (matchCase ? TextPattern::kMatchCase : 0), error, fold);
    if (pattern)
        m_patternError.SetText("");
    else
        m_patternError.SetText((error->text + " (at offset " + std::to_string(error->offset) + ")").c_str());
    return pattern;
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
    if (m_searching)
        return;
    // The scope is resolved here, on the dialog's thread, so that the worker never
    // needs this thread.
    const std::string lookIn = WindowText(m_lookIn);
    std::string document;
    const bool currentFile = CompareNoCase(lookIn.c_str(), kCurrentFileScope) == 0;
    if (currentFile)
    {
        char path[kDocumentPathSize] = {};
        if (m_host.GetActiveDocumentPath(path, sizeof(path)))
            document = path;
    }
    const bool regex = (m_regexBox.GetState() & BST_CHECKED) != 0;
    PatternError error;
    std::unique_ptr<TextPattern> compiled = CheckPattern(&error);
    if (regex && !compiled)
    {
        // A pattern that does not compile never searches: the caret goes where the
        // engine stopped, beside which the error stands.
        const WPARAM offset = static_cast<WPARAM>(std::min<size_t>(error.offset, 0x7FFFFFFF));
        ::SetFocus(m_searchText);
        m_searchText.SendMessage(EM_SETSEL, offset, static_cast<LPARAM>(offset));
        ::MessageBeep(MB_ICONWARNING);
        return;
    }
    std::string pattern;
    if (!ResolvePattern(lookIn, m_host.GetLogFolder(), document, &pattern))
    {
        ::MessageBoxA(m_hWnd,
                      "The folder or file to look in is too long: a path may have at most 259 characters.",
                      "Quillet", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SaveComboHistory(m_lookIn, kSettingsKeyPath, kLastSearchFoldersList, 2);
    SaveWindowText(m_searchText, kSettingsKeyPath, kLastSearchStringValue);
    SaveSettingDwords({{kLastSearchRegexValue, regex ? 1u : 0u}});
    if (currentFile && pattern.empty())
    {
        ClearList();
        ::MessageBoxA(m_hWnd, "No file selected!", "Failed", MB_OK);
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

    // The earlier search is over; its thread, if one was let go, holds its own share.
    m_job = std::make_shared<SearchJob>(pattern, WindowText(m_searchText),
                                        (m_matchCaseBox.GetState() & BST_CHECKED) != 0, m_window, ++m_serial,
                                        std::move(compiled));
    m_list.ShowResults(&m_job->Results(), &m_job->Lock());
    m_listed = 0;
    m_stopped = false;
    const bool started = SearchJob::Start(m_job);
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
    ::EnableWindow(m_regexBox, FALSE);
    ::EnableWindow(m_searchText, FALSE);
    ::EnableWindow(m_lookIn, FALSE);
    m_startButton.SetText("Stop");
    ::SetFocus(m_startButton);
}

void FastFindDlg::StopSearch()
{
    // The search ends now with the rows it has; a thread blocked in a read is not
    // waited for.
    if (m_stopped)
        return;
    m_stopped = true;
    m_stoppedSummary = m_job->Stop(kStopWaitMs);
    // The dialog's side ends on the notice of the end, as after a search that ran to its
    // end: the button answers at once, and the list is measured afterwards.
    if (!::PostMessageA(m_window, WM_FINDINFILES_DONE, m_serial, 0))
        EndSearch(m_stoppedSummary);
}

void FastFindDlg::ShowCurrentFileName()
{
    m_currentFile.SetWindowText(m_job->CurrentFileName().c_str());
}

void FastFindDlg::OnRowsReported()
{
    ShowRows(m_job->RowCount());
}

void FastFindDlg::ShowRows(uint64_t rows)
{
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
            ClsLock lock(m_job->Lock());
            if (!m_job->Results().GetRow(row, &found))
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

void FastFindDlg::EndSearch(const SearchJob::Summary& summary)
{
    ::EnableWindow(m_matchCaseBox, TRUE);
    ::EnableWindow(m_regexBox, TRUE);
    ::EnableWindow(m_searchText, TRUE);
    ::EnableWindow(m_lookIn, TRUE);
    m_startButton.SetText("Start");
    if (m_progressTimerSet)
        ::KillTimer(m_window, kProgressTimer);
    m_progressTimerSet = false;
    m_currentFile.SetWindowText("");
    m_searching = false;
    // Every row the search kept is listed, also those it found just before a stop, and
    // the summary counts exactly those.
    ShowRows(summary.rows);
    ::EnableWindow(m_startButton, FALSE);
    ::SetFocus(m_list);
    SizeResultColumns();
    SetCountText(SummaryText(summary));
    // The simple beep marks the end of every search, also after a stop; given here,
    // after the summary, so that the summary never waits for the sound.
    ::MessageBeep(0xFFFFFFFF);
}

LRESULT FastFindDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_FINDINFILES_MATCH:
        if (m_searching && wParam == m_serial)
            OnRowsReported();
        return 0;
    case WM_FINDINFILES_DONE:
        // The first notice of the end ends the search: the search's own, or the dialog's
        // after a stop; a later one finds it ended.
        if (m_searching && wParam == m_serial)
            EndSearch(m_stopped ? m_stoppedSummary : m_job->Finish());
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
        AbandonSearch();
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
