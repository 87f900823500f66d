// CLogFileListCtrl: the sidebar's report list of the log files of the current folder
// that pass the filter: name, modification time, size, significance, errors and
// warnings. The monitor thread keeps it in step with the folder (see
// CLogFileListModel); this class is its user-interface side: the control, the sort
// choice, the folder and filter requests, and opening the selected file.
#pragma once
#include "cls/ClsListView.h"
#include "monitor/LogFileListModel.h"
#include "monitor/SidebarHost.h"
#include <memory>
#include <unordered_map>

class CLogFileListCtrl : public ClsListView
{
  public:
    // Batches of at least this many changes are drawn once, at their end.
    static const size_t kRequestsForPausedDrawing = 64;
    // How long StopMonitor waits for the thread before leaving it to run out.
    static const DWORD kStopWaitMs = 2000;

    // Sets the process's C run-time locale to the user's default, reads the sort
    // settings and creates the monitor's events.
    CLogFileListCtrl();
    // Writes the sort settings, then stops the monitor.
    ~CLogFileListCtrl() override;

    // The window that opens the selected file and hears of the scans.
    void SetHost(SidebarHost* host);

    // Attaches to the dialog's list control, sets its styles and columns and shows the
    // sort arrow. The monitor thread starts here when a folder has been set, else with
    // the first folder: until then there is nothing to watch (an empty folder would
    // list the root of the current drive).
    bool StartMonitor(HWND listWindow);
    // Ends the monitor thread: at once when it sleeps; while it works, it stops at its
    // next file or row. A thread still busy after kStopWaitMs (a file system that does
    // not answer) is left to run out on its own; it touches nothing of the list, the
    // frame or their windows afterwards.
    void StopMonitor();

    // The first folder starts the monitor thread (once StartMonitor has run); a later
    // one asks the running thread for a full scan of it.
    void SetLogFolder(const char* folder);
    void SetFilter(const char* filter);

    // A click on column: the sort column's direction flips, another column becomes the
    // sort column in ascending order; the monitor thread then sorts.
    void OnColumnClick(int column);
    int GetSortColumn() const { return m_model->sortColumn.load(); }
    bool IsSortAscending() const { return m_model->sortUp.load() != 0; }

    // The full path of the selected row's file; false (and an empty text) when no row
    // is selected or the path does not fit.
    bool GetSelectedLogPath(char* buffer, size_t size) const;

    // The key held down in the list (0 when none), read by the sidebar's painting.
    int GetPressedKey() const { return m_pressedKey.load(); }

    CLogFileListModel& Model() { return *m_model; }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnColumnClick(LPNMLISTVIEW listView) override;
    LRESULT OnItemActivate(LPNMITEMACTIVATE item) override;

  private:
    friend struct LogListTestAccess;

    // Starts the monitor thread when StartMonitor asked for it, a folder has been set
    // and no thread runs; false when no thread runs afterwards.
    bool StartThreadWhenReady();
    void ExecuteBatch(const ListRequestBatch& batch);
    void UpdateSortArrows() const;
    int IndexOfRow(int row);
    void OpenSelectedLogFile() const;
    static int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM model);

    std::shared_ptr<CLogFileListModel> m_model;
    SidebarHost* m_host = nullptr;
    HANDLE m_thread = nullptr;
    bool m_folderSet = false;
    // Between StartMonitor and StopMonitor: the thread runs, or starts with the first folder.
    bool m_monitorWanted = false;
    std::atomic<int> m_pressedKey{0};
    // The control's index of each row number; rebuilt after rows moved.
    std::unordered_map<int, int> m_rowIndex;
    bool m_rowIndexValid = true;
    // Drawing as the requests last asked for it (a full scan switches it off).
    bool m_redraw = true;
};
