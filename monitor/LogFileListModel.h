// CLogFileListModel: what the monitor thread knows about the rows of the log list —
// every row's number, name and cell texts, keyed by name — and the scans, the summary
// pass and the sort decisions that it runs on them (the thread's loop is CMonitorThread,
// in MonitorThread.h). It never touches the list control: each change of the control
// is handed to the list's window, in batches, as one sent (synchronous) request that
// the user-interface thread performs.
//
// The model is shared between the list (CLogFileListCtrl, user-interface thread) and
// the monitor thread, so that a thread that could not be stopped in time can be left
// to run out on its own: it only ever touches this object, never the list or the frame.
#pragma once
#include "monitor/LogSummary.h"
#include "monitor/SummaryReaders.h"
#include <windows.h>
#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

// Columns of the log list.
enum LogListColumn
{
    kColumnFile = 0,
    kColumnModified = 1,
    kColumnSize = 2,
    kColumnSignificance = 3,
    kColumnErrors = 4,
    kColumnWarnings = 5,
    kColumnCount = 6
};

// The requests that wake the monitor thread, in the order it serves them.
enum MonitorEvent
{
    kStopThread = 0,
    kLogFolderChange = 1,
    kFilterChange = 2,
    kTriggerSort = 3,
    kReadAllLogHeaders = 4,
    kMonitorEventCount = 5
};

// One change of the list control, performed by the user-interface thread.
struct ListRequest
{
    enum Kind
    {
        kAddRow,           // row: a new row at the end; text: its "File" cell
        kSetCell,          // row, column, text
        kDeleteRow,        // row
        kShowMessage,      // text: delete all rows, disable the list, one message row
        kEnable,           // enable the list window
        kDeleteMessageRow, // remove a message row still shown
        kRedraw,           // flag: drawing on or off
        kSort              // sort all rows by the model's comparison
    };
    explicit ListRequest(Kind what) : kind(what) {}
    void SetText(const char* value);
    Kind kind;
    int row = -1;
    int column = 0;
    bool flag = false;
    // In place, not on the heap: batches come by the thousand during a scan, while
    // the list fills its own rows on the other thread.
    char text[MAX_PATH] = "";
};

class CLogFileListModel;

// A batch of requests, sent to the list window as one message.
struct ListRequestBatch
{
    CLogFileListModel* model;
    std::vector<ListRequest> requests;
};

class CLogFileListModel
{
  public:
    // Item data of a message row: no file's row number.
    static const LPARAM kMessageRowData = -1;

    CLogFileListModel();
    ~CLogFileListModel();
    CLogFileListModel(const CLogFileListModel&) = delete;
    CLogFileListModel& operator=(const CLogFileListModel&) = delete;

    // The registered message that carries a ListRequestBatch* to the list window.
    static UINT RequestMessage();

    // Shared with the user-interface thread.
    void SetFolder(const char* folder);
    void SetFilter(const char* filter);
    // One consistent copy of folder and filter (buffers of MAX_PATH bytes).
    void GetFolderAndFilter(char* folder, char* filter) const;
    void GetFolder(char* folder) const;
    // The list's own request (what Signal sets), and the event of the same name that
    // every process shares, which outside programs may set.
    HANDLE Event(MonitorEvent which) const { return m_events[which]; }
    HANDLE NamedEvent(MonitorEvent which) const { return m_namedEvents[which]; }
    void Signal(MonitorEvent which) const;
    // Withdraws a request that the thread has not served.
    void ResetEvent(MonitorEvent which) const;

    std::atomic<int> sortColumn{0};
    std::atomic<int> sortUp{1};
    std::atomic<bool> needsSort{false};
    std::atomic<bool> stop{false};
    // Set when the list gave up waiting for the thread: it must not send anything more.
    std::atomic<bool> abandoned{false};
    std::atomic<HWND> listWindow{nullptr};
    std::atomic<HWND> frameWindow{nullptr};

    // Monitor thread: the operations it runs for its requests.
    void ScanFolder(bool full);
    void SortIfNeeded();
    void RereadAllSummaries();
    // Ends the summary readers (when the thread ends).
    void StopReaders() { m_readers.Stop(); }

    // User-interface thread, inside a sort request: orders two rows by their numbers.
    int CompareRows(LPARAM first, LPARAM second) const;

  private:
    // How many listings, sorts and summary passes ran; tests and the benchmark wait
    // for them (LogListTestAccess).
    struct Counters
    {
        std::atomic<int> quickScans{0};
        std::atomic<int> fullScans{0};
        std::atomic<int> sorts{0};
        std::atomic<int> summaryPasses{0};
        std::atomic<int> scansCompleted{0};
    };
    friend struct LogListTestAccess;

    // Per file, as small as it goes: a big folder has tens of thousands of rows.
    struct Row
    {
        static const size_t kCellSize = 24; // the longest cell after the name: a size
        int number;
        char cells[kColumnCount - 1][kCellSize] = {}; // the cells after the name
        unsigned lastListed = 0;                      // the scan that listed the file last
        // What the cells were made from, so that an unchanged file costs no formatting.
        FILETIME lastWrite = {0, 0};
        unsigned long long size = 0;
        bool known = false;
        long long numbers[kColumnCount] = {}; // the numeric columns' sort keys
    };
    // File names without regard to case, as the file system sees them.
    struct NameHash
    {
        size_t operator()(const std::string& name) const;
    };
    struct NameEqual
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    // By the file's name as first listed (the "File" cell).
    using RowMap = std::unordered_map<std::string, Row, NameHash, NameEqual>;
    using RowEntry = RowMap::value_type;
    static const char* Cell(const RowEntry& entry, int column);

    // The file's row, added when it is new, with its cells brought up to date (it
    // stays in place until the row is removed). A quick scan also rereads the summary
    // of a changed file; a full scan leaves that to the summary pass.
    RowEntry& UpdateRow(const char* name, unsigned long long size, const FILETIME& lastWrite, bool full);
    RowMap::iterator AddRow(const char* name);
    // Sets a cell that differs from text; true when it did. A change in the sort
    // column asks for a sort.
    bool ChangeCell(Row& row, int column, const char* text);
    void SetCell(Row& row, int column, const char* text);
    void UpdateSummaryColumns(Row& row, const LogSummary& summary);
    LogSummary ReadLogSummary(const char* name) const;

    // ScanFolder's steps. ListFiles gives 0 or the system's error of the listing.
    DWORD ListFiles(const char* pattern, bool full);
    void FinishListing(unsigned scan, bool full);
    void ShowListingFailure(DWORD error, bool full);
    // Deletes the rows whose file the scan numbered scan did not list.
    void RemoveVanishedRows(unsigned scan);
    // Deletes all rows and shows text in a disabled list.
    void ShowMessageRow(const char* text);

    // RereadAllSummaries' steps.
    void ReadAllRowsUnlessReading();
    void HandOverSummariesAsRead();

    void Request(ListRequest request);
    // Sends the requests gathered so far to the list window and waits until done.
    void Flush();
    // Switches the list's drawing; switching it on draws the list at once.
    void SetDrawing(bool on);
    void SendBusy(bool busy);

    // The cell texts of the row key (file name, without regard to case); empty when
    // there is no such row. Monitor thread, or while it waits.
    std::vector<std::string> RowCells(const std::string& name) const;
    size_t RowCount() const { return m_rows.size(); }

    // A list's requests go to its own events: the named ones are shared by every
    // process, so a second running instance would take (and lose) them.
    HANDLE m_events[kMonitorEventCount];
    HANDLE m_namedEvents[kMonitorEventCount];
    mutable CRITICAL_SECTION m_lock;
    char m_folder[MAX_PATH] = "";
    char m_filter[MAX_PATH] = "";

    int m_nextRow = 0;
    unsigned m_scan = 0;
    RowMap m_rows;
    std::string m_lookup;                                // UpdateRow's key buffer
    std::unordered_map<int, const RowEntry*> m_byNumber; // for comparisons during a sort
    bool m_messageRow = false;
    ListRequestBatch m_batch;
    Counters m_counters;
    // Last, so that its threads end before anything they use goes.
    CSummaryReaders m_readers{[this](const std::string& name) { return ReadLogSummary(name.c_str()); }};
};
