#include "monitor/LogFileListModel.h"
#include "common/Messages.h"
#include "cls/ClsString.h"
#include "monitor/LogSummaryFile.h"
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
const char* const kEventNames[kMonitorEventCount] = {"StopThread", "LogFolderChange", "FilterChange",
                                                     "TriggerSort", "ReadAllLogHeaders"};
// Requests gathered before they are handed over in one message.
const size_t kBatchSize = 512;
// How often the list draws the cells that a summary pass filled, in milliseconds.
const unsigned long long kDrawingInterval = 250;

// Characters the system refuses in a file name; a pattern with one of them is no
// folder or filter to list (Windows says so itself, other file systems may not).
bool HasInvalidNameCharacter(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (static_cast<unsigned char>(*c) < 32 || std::strchr("<>|\"", *c) != nullptr)
            return true;
    }
    return false;
}

std::string FormatModified(const FILETIME& lastWrite)
{
    ULARGE_INTEGER ticks;
    ticks.LowPart = lastWrite.dwLowDateTime;
    ticks.HighPart = lastWrite.dwHighDateTime;
    const unsigned long long kEpochDifference = 116444736000000000ULL; // 1601 to 1970 in 100 ns
    if (ticks.QuadPart < kEpochDifference)
        return std::string();
    __time64_t seconds = static_cast<__time64_t>((ticks.QuadPart - kEpochDifference) / 10000000ULL);
    struct tm local;
    if (_localtime64_s(&local, &seconds) != 0)
        return std::string();
    char text[64];
    if (std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S ", &local) == 0)
        return std::string();
    return text;
}

// The size cell: kilobytes, the remainder dropped, plus one. The whole 64-bit size is
// used, so logs of 4 GB and more show their real size.
std::string FormatSize(unsigned long long size)
{
    char text[32];
    FormatString(text, sizeof(text), "%llu KB", size / 1024 + 1);
    return text;
}

// A numeric cell by its leading digits ("12 KB" is 12, an empty cell 0).
long long LeadingNumber(const char* text)
{
    return std::strtoll(text, nullptr, 10);
}

const char* ListingFailureMessage(DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES)
        return "No log files found";
    if (error == ERROR_NOT_ENOUGH_MEMORY)
        return "Not enough space";
    return "Wrong log folder or filter";
}

template <typename T> int ThreeWay(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The C library's lower case of every byte, in the user's locale (set before the
// first file is listed). A table: a scan folds every character of every name, and a
// call into the C library per character made the quick scan of a big folder slow.
struct FoldTable
{
    unsigned char lower[256];
    FoldTable()
    {
        for (int c = 0; c < 256; ++c)
            lower[c] = static_cast<unsigned char>(std::tolower(c));
    }
};

unsigned char Folded(char c)
{
    static const FoldTable table;
    return table.lower[static_cast<unsigned char>(c)];
}

// Byte order of the names in lower case.
int CompareFolded(const std::string& a, const std::string& b)
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        if (Folded(a[i]) != Folded(b[i]))
            return Folded(a[i]) < Folded(b[i]) ? -1 : 1;
    }
    return ThreeWay(a.size(), b.size());
}
} // namespace

CLogFileListModel::CLogFileListModel()
{
    ::InitializeCriticalSection(&m_lock);
    for (int i = 0; i < kMonitorEventCount; ++i)
    {
        m_events[i] = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
        m_namedEvents[i] = ::CreateEventA(nullptr, FALSE, FALSE, kEventNames[i]);
        if (m_namedEvents[i] == nullptr) // the name is taken by another kind of object
            m_namedEvents[i] = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    m_batch.model = this;
}

CLogFileListModel::~CLogFileListModel()
{
    for (int i = 0; i < kMonitorEventCount; ++i)
    {
        if (m_events[i] != nullptr)
            ::CloseHandle(m_events[i]);
        if (m_namedEvents[i] != nullptr)
            ::CloseHandle(m_namedEvents[i]);
    }
    ::DeleteCriticalSection(&m_lock);
}

UINT CLogFileListModel::RequestMessage()
{
    static const UINT message = ::RegisterWindowMessageA("Velmora.Quillet.LogListRequest");
    return message;
}

void CLogFileListModel::SetFolder(const char* folder)
{
    ::EnterCriticalSection(&m_lock);
    CopyString(m_folder, folder);
    ::LeaveCriticalSection(&m_lock);
}

void CLogFileListModel::SetFilter(const char* filter)
{
    ::EnterCriticalSection(&m_lock);
    CopyString(m_filter, filter);
    ::LeaveCriticalSection(&m_lock);
}

void CLogFileListModel::GetFolderAndFilter(char* folder, char* filter) const
{
    ::EnterCriticalSection(&m_lock);
    CopyString(folder, MAX_PATH, m_folder);
    CopyString(filter, MAX_PATH, m_filter);
    ::LeaveCriticalSection(&m_lock);
}

void CLogFileListModel::GetFolder(char* folder) const
{
    ::EnterCriticalSection(&m_lock);
    CopyString(folder, MAX_PATH, m_folder);
    ::LeaveCriticalSection(&m_lock);
}

void CLogFileListModel::Signal(MonitorEvent which) const
{
    if (m_events[which] != nullptr)
        ::SetEvent(m_events[which]);
}

void CLogFileListModel::ResetEvent(MonitorEvent which) const
{
    if (m_events[which] != nullptr)
        ::ResetEvent(m_events[which]);
}

size_t CLogFileListModel::NameHash::operator()(const std::string& name) const
{
    size_t hash = 14695981039346656037ULL & SIZE_MAX; // FNV-1a over the folded name
    for (char c : name)
        hash = (hash ^ Folded(c)) * (sizeof(size_t) == 8 ? 1099511628211ULL : 16777619U);
    return hash;
}

bool CLogFileListModel::NameEqual::operator()(const std::string& a, const std::string& b) const
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (Folded(a[i]) != Folded(b[i]))
            return false;
    }
    return true;
}

const char* CLogFileListModel::Cell(const RowEntry& entry, int column)
{
    return column == kColumnFile ? entry.first.c_str() : entry.second.cells[column - 1];
}

void ListRequest::SetText(const char* value)
{
    CopyString(text, value);
}

void CLogFileListModel::Request(ListRequest request)
{
    m_batch.requests.push_back(std::move(request));
    if (m_batch.requests.size() >= kBatchSize)
        Flush();
}

void CLogFileListModel::Flush()
{
    if (m_batch.requests.empty())
        return;
    HWND list = listWindow.load();
    if (list != nullptr && !abandoned.load())
        ::SendMessageA(list, RequestMessage(), 0, reinterpret_cast<LPARAM>(&m_batch));
    m_batch.requests.clear();
}

void CLogFileListModel::SendBusy(bool busy)
{
    Flush();
    HWND frame = frameWindow.load();
    if (frame != nullptr && !abandoned.load() && !stop.load())
        ::SendMessageA(frame, WM_LOGSCAN_BUSY, 0, busy ? 1 : 0);
}

void CLogFileListModel::SetDrawing(bool on)
{
    ListRequest redraw{ListRequest::kRedraw};
    redraw.flag = on;
    Request(std::move(redraw));
}

void CLogFileListModel::SetCell(Row& row, int column, const char* text)
{
    if (column > kColumnFile) // the name is the row's key, set when it is added
        CopyString(row.cells[column - 1], Row::kCellSize, text);
    row.numbers[column] = LeadingNumber(text);
    ListRequest request{ListRequest::kSetCell};
    request.row = row.number;
    request.column = column;
    request.SetText(text);
    Request(std::move(request));
}

bool CLogFileListModel::ChangeCell(Row& row, int column, const char* text)
{
    if (std::strcmp(row.cells[column - 1], text) == 0)
        return false;
    SetCell(row, column, text);
    if (sortColumn.load() == column)
        needsSort = true;
    return true;
}

void CLogFileListModel::ScanFolder(bool full)
{
    char folder[MAX_PATH];
    char filter[MAX_PATH];
    GetFolderAndFilter(folder, filter);
    char pattern[MAX_PATH * 2 + 16];
    FormatString(pattern, sizeof(pattern), "%s\\*%s*.log*", folder, filter);
    (full ? m_counters.fullScans : m_counters.quickScans)++;

    if (full)
    {
        SendBusy(true);
        SetDrawing(false);
    }
    unsigned scan = ++m_scan;
    // The summary pass after a full scan reads every listed file: that starts now.
    if (full)
        m_readers.Begin();
    // No folder is no listing: the pattern would name the root of the current drive.
    DWORD error = folder[0] != '\0' ? ListFiles(pattern, full) : static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
    if (error == ERROR_SUCCESS)
        FinishListing(scan, full);
    else
        ShowListingFailure(error, full);
    ++m_counters.scansCompleted;
}

DWORD CLogFileListModel::ListFiles(const char* pattern, bool full)
{
    if (HasInvalidNameCharacter(pattern))
        return ERROR_INVALID_NAME;
    WIN32_FIND_DATAA found;
    // Without the short names, which the list never shows and the system would
    // otherwise work out for every file, and in large batches from the file system.
    HANDLE search = ::FindFirstFileExA(pattern, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    do
    {
        if (stop.load())
            break;
        unsigned long long size =
            (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        RowEntry& entry = UpdateRow(found.cFileName, size, found.ftLastWriteTime, full);
        if (full)
            m_readers.Add(&entry.first, &entry);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return ERROR_SUCCESS;
}

void CLogFileListModel::FinishListing(unsigned scan, bool full)
{
    Request(ListRequest{ListRequest::kEnable});
    RemoveVanishedRows(scan);
    Signal(kTriggerSort);
    if (full)
    {
        SetDrawing(true);
        Signal(kReadAllLogHeaders);
    }
    Flush();
}

void CLogFileListModel::ShowListingFailure(DWORD error, bool full)
{
    if (full)
        SetDrawing(true);
    m_readers.Cancel();
    ShowMessageRow(ListingFailureMessage(error));
    SendBusy(false);
}

CLogFileListModel::RowEntry& CLogFileListModel::UpdateRow(const char* name, unsigned long long size,
                                                          const FILETIME& lastWrite, bool full)
{
    // A quick scan looks up every file of the folder: the lookup key reuses its buffer.
    m_lookup.assign(name);
    auto found = m_rows.find(m_lookup);
    bool changed = false;
    if (found == m_rows.end())
    {
        found = AddRow(name);
        changed = true;
    }
    RowEntry& entry = *found;
    Row& row = found->second;
    row.lastListed = m_scan;
    bool sameTime = row.known && CompareFileTime(&row.lastWrite, &lastWrite) == 0;
    bool sameSize = row.known && row.size == size;
    row.known = true;
    row.lastWrite = lastWrite;
    row.size = size;
    // An unchanged time or size gives the same text: only a changed one is formatted.
    if (!sameTime && ChangeCell(row, kColumnModified, FormatModified(lastWrite).c_str()))
        changed = true;
    if (!sameSize && ChangeCell(row, kColumnSize, FormatSize(size).c_str()))
        changed = true;
    if (!full && changed)
        UpdateSummaryColumns(row, ReadLogSummary(entry.first.c_str()));
    return entry;
}

CLogFileListModel::RowMap::iterator CLogFileListModel::AddRow(const char* name)
{
    Row row;
    row.number = m_nextRow++;
    auto added = m_rows.emplace(m_lookup, std::move(row)).first;
    m_byNumber[added->second.number] = &*added;
    ListRequest add{ListRequest::kAddRow};
    add.row = added->second.number;
    add.SetText(name);
    Request(std::move(add));
    needsSort = true;
    return added;
}

void CLogFileListModel::UpdateSummaryColumns(Row& row, const LogSummary& summary)
{
    const int32_t values[3] = {summary.significance, summary.errors, summary.warnings};
    for (int i = 0; i < 3; ++i)
    {
        char text[16];
        FormatSummaryCount(values[i], text, sizeof(text));
        ChangeCell(row, kColumnSignificance + i, text);
    }
}

LogSummary CLogFileListModel::ReadLogSummary(const char* name) const
{
    char folder[MAX_PATH];
    GetFolder(folder);
    char path[MAX_PATH * 2];
    if (!FormatString(path, sizeof(path), "%s\\%s", folder, name))
        return LogSummary();
    return ReadLogSummaryFile(path, stop);
}

void CLogFileListModel::RemoveVanishedRows(unsigned scan)
{
    if (m_messageRow)
    {
        Request(ListRequest{ListRequest::kDeleteMessageRow});
        m_messageRow = false;
    }
    for (auto it = m_rows.begin(); it != m_rows.end();)
    {
        if (stop.load())
            break;
        if (it->second.lastListed == scan)
        {
            ++it;
            continue;
        }
        ListRequest remove{ListRequest::kDeleteRow};
        remove.row = it->second.number;
        Request(std::move(remove));
        m_byNumber.erase(it->second.number);
        it = m_rows.erase(it);
    }
}

void CLogFileListModel::ShowMessageRow(const char* text)
{
    ListRequest message{ListRequest::kShowMessage};
    message.SetText(text);
    Request(std::move(message));
    m_rows.clear();
    m_byNumber.clear();
    m_messageRow = true;
}

void CLogFileListModel::RereadAllSummaries()
{
    ReadAllRowsUnlessReading();
    // While the list draws, each changed cell costs it a repaint request (seconds for
    // a big folder); it draws the filled cells a few times a second instead.
    SetDrawing(false);
    HandOverSummariesAsRead();
    m_readers.Cancel();
    SetDrawing(true);
    Flush();
    ++m_counters.summaryPasses;
    Signal(kTriggerSort);
    SendBusy(false);
}

void CLogFileListModel::ReadAllRowsUnlessReading()
{
    // After a full scan the readers have been at it since the listing began; otherwise
    // they start now, on every row.
    if (m_readers.Active())
        return;
    m_readers.Begin();
    for (auto& entry : m_rows)
        m_readers.Add(&entry.first, &entry);
}

void CLogFileListModel::HandOverSummariesAsRead()
{
    // The finished rows go to the list in the order they are read. This thread meets
    // the readers through atomic flags only: an event per file costs a round trip to
    // the system, as much as reading the file.
    unsigned long long lastDrawn = ::GetTickCount64();
    for (size_t i = 0; i < m_readers.Count() && !stop.load(); ++i)
    {
        CSummaryReaders::Slot& slot = m_readers.At(i);
        for (int spins = 0; !slot.ready.load(std::memory_order_acquire) && !stop.load(); ++spins)
            ::Sleep(spins < 100 ? 0 : 1);
        if (slot.ready.load(std::memory_order_acquire))
            UpdateSummaryColumns(static_cast<RowEntry*>(slot.owner)->second, slot.summary);
        if (::GetTickCount64() - lastDrawn >= kDrawingInterval)
        {
            SetDrawing(true);
            SetDrawing(false);
            lastDrawn = ::GetTickCount64();
        }
    }
}

void CLogFileListModel::SortIfNeeded()
{
    if (!needsSort.exchange(false))
        return;
    Request(ListRequest{ListRequest::kSort});
    Flush();
    ++m_counters.sorts;
}

int CLogFileListModel::CompareRows(LPARAM first, LPARAM second) const
{
    auto a = m_byNumber.find(static_cast<int>(first));
    auto b = m_byNumber.find(static_cast<int>(second));
    if (a == m_byNumber.end() || b == m_byNumber.end())
        return (a == m_byNumber.end()) - (b == m_byNumber.end());
    int column = sortColumn.load();
    if (column < 0 || column >= kColumnCount)
        column = kColumnFile;
    const RowEntry& x = *a->second;
    const RowEntry& y = *b->second;
    int order;
    if (column == kColumnFile)
        order = _stricoll(Cell(x, column), Cell(y, column));
    else if (column == kColumnModified)
        order =
            std::strcmp(Cell(x, column), Cell(y, column)); // fixed-width digits: no case, no locale matters
    else
        order = ThreeWay(x.second.numbers[column], y.second.numbers[column]);
    // Equal rows keep a fixed order: by name, then by the order they were added.
    if (order == 0 && column != kColumnFile)
        order = CompareFolded(x.first, y.first);
    if (order == 0)
        order = ThreeWay(x.second.number, y.second.number);
    return sortUp.load() != 0 ? order : -order;
}

std::vector<std::string> CLogFileListModel::RowCells(const std::string& name) const
{
    auto found = m_rows.find(name);
    if (found == m_rows.end())
        return {};
    std::vector<std::string> cells;
    for (int column = 0; column < kColumnCount; ++column)
        cells.push_back(Cell(*found, column));
    return cells;
}
