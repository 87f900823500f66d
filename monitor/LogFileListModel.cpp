#include "monitor/LogFileListModel.h"
#include "app/Messages.h"
#include "cls/ClsString.h"
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace
{
const char* const kEventNames[kMonitorEventCount] = {"StopThread", "LogFolderChange", "FilterChange", "TriggerSort",
                                                     "ReadAllLogHeaders"};
// Requests gathered before they are handed over in one message.
const size_t kBatchSize = 512;
// The first bytes read of a log for its summary; more only for a longer first line,
// up to a limit: a file whose first line runs on for megabytes (a binary file, a
// damaged log) has no summary, rather than being read whole at every summary pass.
const DWORD kSummaryReadSize = 4096;
const size_t kFirstLineLimit = 1024 * 1024;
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
long long LeadingNumber(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Seconds of a clock that is not set back by the user (the debounce must not stall).
unsigned long long NowSeconds()
{
    return ::GetTickCount64() / 1000;
}
} // namespace

CLogFileListModel::CLogFileListModel()
{
    ::InitializeCriticalSection(&m_lock);
    for (int i = 0; i < kMonitorEventCount; ++i)
        m_events[i] = ::CreateEventA(nullptr, FALSE, FALSE, kEventNames[i]);
    m_batch.model = this;
}

CLogFileListModel::~CLogFileListModel()
{
    for (HANDLE event : m_events)
        if (event != nullptr)
            ::CloseHandle(event);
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

void CLogFileListModel::Signal(MonitorEvent which) const
{
    if (m_events[which] != nullptr)
        ::SetEvent(m_events[which]);
}

namespace
{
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
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
} // namespace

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

void CLogFileListModel::ScanFolder(bool full)
{
    char folder[MAX_PATH];
    char filter[MAX_PATH];
    GetFolderAndFilter(folder, filter);
    char pattern[MAX_PATH * 2 + 16];
    FormatString(pattern, sizeof(pattern), "%s\\*%s*.log*", folder, filter);
    (full ? fullScans : quickScans)++;

    if (full)
    {
        SendBusy(true);
        SetDrawing(false);
    }
    unsigned scan = ++m_scan;
    // The summary pass after a full scan reads every listed file: that starts now.
    if (full)
        m_readers.Begin();
    WIN32_FIND_DATAA found;
    HANDLE search = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_INVALID_NAME;
    if (!HasInvalidNameCharacter(pattern))
    {
        search = ::FindFirstFileA(pattern, &found);
        error = search == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    }
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (stop.load())
                break;
            unsigned long long size =
                (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            RowEntry& entry = UpdateRowEntry(found.cFileName, size, found.ftLastWriteTime, full);
            if (full)
                m_readers.Add(&entry.first, &entry);
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);

        ShowMessageRow(nullptr);
        RemoveVanishedRows(scan);
        Signal(kTriggerSort);
        if (full)
        {
            SetDrawing(true);
            Signal(kReadAllLogHeaders);
        }
        Flush();
        ++scansCompleted;
        return;
    }

    if (full)
        SetDrawing(true);
    m_readers.Cancel();
    const char* message = "Wrong log folder or filter";
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES)
        message = "No log files found";
    else if (error == ERROR_NOT_ENOUGH_MEMORY)
        message = "Not enough space";
    ShowMessageRow(message);
    SendBusy(false);
    ++scansCompleted;
}

void CLogFileListModel::UpdateRow(const char* name, unsigned long long size, const FILETIME& lastWrite, bool full)
{
    UpdateRowEntry(name, size, lastWrite, full);
}

CLogFileListModel::RowEntry& CLogFileListModel::UpdateRowEntry(const char* name, unsigned long long size,
                                                               const FILETIME& lastWrite, bool full)
{
    // A quick scan looks up every file of the folder: the lookup key reuses its buffer.
    m_lookup.assign(name);
    auto found = m_rows.find(m_lookup);
    bool changed = false;
    if (found == m_rows.end())
    {
        Row row;
        row.number = m_nextRow++;
        found = m_rows.emplace(m_lookup, std::move(row)).first;
        m_byNumber[found->second.number] = &*found;
        ListRequest add{ListRequest::kAddRow};
        add.row = found->second.number;
        add.SetText(name);
        Request(std::move(add));
        changed = true;
        needsSort = true;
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
    std::string modified = sameTime ? std::string() : FormatModified(lastWrite);
    if (!sameTime && modified != Cell(entry, kColumnModified))
    {
        SetCell(row, kColumnModified, modified.c_str());
        changed = true;
        if (sortColumn.load() == kColumnModified)
            needsSort = true;
    }
    std::string sizeText = sameSize ? std::string() : FormatSize(size);
    if (!sameSize && sizeText != Cell(entry, kColumnSize))
    {
        SetCell(row, kColumnSize, sizeText.c_str());
        changed = true;
        if (sortColumn.load() == kColumnSize)
            needsSort = true;
    }
    if (!full && changed)
        UpdateSummaryColumns(row, ReadLogSummary(entry.first.c_str()));
    return entry;
}

void CLogFileListModel::UpdateSummaryColumns(Row& row, const LogSummary& summary)
{
    const int32_t values[3] = {summary.significance, summary.errors, summary.warnings};
    for (int i = 0; i < 3; ++i)
    {
        int column = kColumnSignificance + i;
        char text[16];
        FormatSummaryCount(values[i], text, sizeof(text));
        if (std::strcmp(row.cells[column - 1], text) != 0)
        {
            SetCell(row, column, text);
            if (sortColumn.load() == column)
                needsSort = true;
        }
    }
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

void CLogFileListModel::RereadAllSummaries()
{
    // After a full scan the readers have been at it since the listing began; otherwise
    // they start now, on every row. This thread hands the finished rows to the list in
    // the order they are read. It meets the readers through atomic flags only: an
    // event per file costs a round trip to the system, as much as reading the file.
    if (!m_readers.Active())
    {
        m_readers.Begin();
        for (auto& entry : m_rows)
            m_readers.Add(&entry.first, &entry);
    }
    // While the list draws, each changed cell costs it a repaint request (seconds for
    // a big folder); it draws the filled cells a few times a second instead.
    SetDrawing(false);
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
    m_readers.Cancel();
    SetDrawing(true);
    Flush();
    ++summaryPasses;
    Signal(kTriggerSort);
    SendBusy(false);
}

void CLogFileListModel::ShowMessageRow(const char* text)
{
    if (text == nullptr)
    {
        Request(ListRequest{ListRequest::kEnable});
        return;
    }
    ListRequest message{ListRequest::kShowMessage};
    message.SetText(text);
    Request(std::move(message));
    m_rows.clear();
    m_byNumber.clear();
    m_messageRow = true;
}

void CLogFileListModel::SortIfNeeded()
{
    if (!needsSort.exchange(false))
        return;
    Request(ListRequest{ListRequest::kSort});
    Flush();
    ++sorts;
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
    const RowEntry& ex = *a->second;
    const RowEntry& ey = *b->second;
    const Row& x = ex.second;
    const Row& y = ey.second;
    int order;
    if (column == kColumnFile)
        order = _stricoll(Cell(ex, column), Cell(ey, column));
    else if (column == kColumnModified)
        order = std::strcmp(Cell(ex, column), Cell(ey, column)); // fixed-width digits: no case, no locale matters
    else
    {
        long long nx = x.numbers[column];
        long long ny = y.numbers[column];
        order = nx < ny ? -1 : (nx > ny ? 1 : 0);
    }
    // Equal rows keep a fixed order: by name, then by the order they were added.
    if (order == 0 && column != kColumnFile)
        order = CompareFolded(ex.first, ey.first);
    if (order == 0)
        order = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
    return sortUp.load() != 0 ? order : -order;
}

LogSummary CLogFileListModel::ReadLogSummary(const char* name) const
{
    LogSummary summary;
    char folder[MAX_PATH];
    char filter[MAX_PATH];
    GetFolderAndFilter(folder, filter);
    char path[MAX_PATH * 2];
    if (!FormatString(path, sizeof(path), "%s\\%s", folder, name))
        return summary;
    // The writer keeps the log open: read it without denying it anything.
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return summary;
    // The first block is read on the stack: the readers run beside the scan, and a
    // heap block per file from several threads makes the heap grow for good.
    char first[kSummaryReadSize];
    std::vector<char> more; // only for a first line longer than the first block
    for (;;)
    {
        const char* bytes = first;
        size_t used = 0;
        DWORD got = 0;
        if (more.empty())
        {
            if (!::ReadFile(file, first, kSummaryReadSize, &got, nullptr))
                got = 0;
            used = got;
        }
        else
        {
            size_t before = more.size();
            more.resize(before + kSummaryReadSize);
            if (!::ReadFile(file, more.data() + before, kSummaryReadSize, &got, nullptr))
                got = 0;
            more.resize(before + got);
            bytes = more.data();
            used = more.size();
        }
        bool endOfFile = got < kSummaryReadSize;
        const char* line = nullptr;
        size_t length = 0;
        bool complete = false;
        bool found = FindSummaryLine(bytes, used, endOfFile, &line, &length, &complete);
        if (complete || endOfFile || stop.load() || used >= kFirstLineLimit)
        {
            if (found)
                summary = ParseSummaryLine(line, length);
            break;
        }
        if (more.empty())
            more.assign(first, first + used);
    }
    ::CloseHandle(file);
    return summary;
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

namespace
{
// Opens a change notification on the list's current folder; the copy of the folder is
// the watched one.
HANDLE WatchFolder(const CLogFileListModel& model)
{
    char folder[MAX_PATH];
    char filter[MAX_PATH];
    model.GetFolderAndFilter(folder, filter);
    return ::FindFirstChangeNotificationA(folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
}
} // namespace

unsigned __stdcall MonitorThreadProc(void* param)
{
    std::unique_ptr<std::shared_ptr<CLogFileListModel>> owner(static_cast<std::shared_ptr<CLogFileListModel>*>(param));
    CLogFileListModel& model = **owner;
    const DWORD kPollMs = 5000;
    try
    {
        model.ScanFolder(true);
        unsigned long long lastScan = NowSeconds();
        DWORD timeout = INFINITE;
        HANDLE notification = WatchFolder(model);
        if (notification == INVALID_HANDLE_VALUE)
            notification = nullptr;

        for (;;)
        {
            HANDLE waits[kMonitorEventCount + 1];
            for (int i = 0; i < kMonitorEventCount; ++i)
                waits[i] = model.Event(static_cast<MonitorEvent>(i));
            DWORD count = kMonitorEventCount;
            if (notification != nullptr)
                waits[count++] = notification;
            DWORD wait = notification != nullptr ? timeout : (timeout < kPollMs ? timeout : kPollMs);
            DWORD which = ::WaitForMultipleObjects(count, waits, FALSE, wait);
            if (model.stop.load() || which == WAIT_OBJECT_0 + kStopThread)
                break;
            if (which == WAIT_OBJECT_0 + kLogFolderChange)
            {
                model.ScanFolder(true);
                lastScan = NowSeconds();
                timeout = INFINITE;
                if (notification != nullptr)
                    ::FindCloseChangeNotification(notification);
                notification = WatchFolder(model);
                if (notification == INVALID_HANDLE_VALUE)
                    notification = nullptr;
            }
            else if (which == WAIT_OBJECT_0 + kFilterChange)
            {
                model.ScanFolder(true);
                lastScan = NowSeconds();
                timeout = INFINITE;
            }
            else if (which == WAIT_OBJECT_0 + kTriggerSort)
                model.SortIfNeeded();
            else if (which == WAIT_OBJECT_0 + kReadAllLogHeaders)
                model.RereadAllSummaries();
            else if (which == WAIT_OBJECT_0 + kMonitorEventCount)
            {
                // A change in the folder. The notification is armed again before the
                // folder is listed, so that changes made during the listing wake the
                // thread once more instead of going unnoticed.
                bool armed = ::FindNextChangeNotification(notification) != FALSE;
                // Bursts are gathered into one scan 3 s after the last.
                unsigned long long now = NowSeconds();
                if (now > lastScan + 2)
                {
                    model.ScanFolder(false);
                    lastScan = NowSeconds();
                    timeout = INFINITE;
                }
                else
                    timeout = static_cast<DWORD>((lastScan + 3 - now) * 1000);
                if (!armed)
                {
                    ::FindCloseChangeNotification(notification);
                    notification = nullptr;
                }
            }
            else if (which == WAIT_TIMEOUT)
            {
                if (notification == nullptr)
                {
                    // Polling: try to watch the folder again; a full scan once it works.
                    notification = WatchFolder(model);
                    if (notification == INVALID_HANDLE_VALUE)
                        notification = nullptr;
                    else
                        model.ScanFolder(true);
                }
                else
                {
                    model.ScanFolder(false);
                    lastScan = NowSeconds();
                    timeout = INFINITE;
                }
            }
            else
            {
                // A failed wait (a handle gone bad): do not spin.
                ::Sleep(100);
            }
        }
        if (notification != nullptr)
            ::FindCloseChangeNotification(notification);
        model.StopReaders();
    }
    catch (...)
    {
        ::OutputDebugStringA("Quillet: the log folder monitor stopped on an unexpected failure\n");
    }
    return 0;
}
