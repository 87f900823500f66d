// FastFindDlg: the modeless Find in Files dialog (template 101) with its result
// list. The main window creates it on first use, hides it when the user closes it
// and destroys it with itself.
//
// The search runs on one worker thread per search (which searches with a second
// thread of its own, FolderSearch). It never touches a window and never waits on
// the user-interface thread: the scope is resolved here before it starts, rows go
// into FindResults under the search lock. The worker posts one notice for the first
// rows and one at the end; in between, a timer shows the rows and the file being
// searched ten times a second, so the queue never holds more than two messages of
// the search however many occurrences there are. Stop is an atomic flag that the
// worker reads between blocks and occurrences, so it ends within milliseconds.
#pragma once
#include "cls/ClsBoyerMoore.h"
#include "cls/ClsButton.h"
#include "cls/ClsCriticalSection.h"
#include "cls/ClsEdit.h"
#include "cls/ClsInfoBar.h"
#include "cls/ClsLayout.h"
#include "cls/ClsSizeDialog.h"
#include "cls/ClsStatic.h"
#include "cls/ClsWorkerThread.h"
#include "findinfiles/FindInFilesHost.h"
#include "findinfiles/FindListCtrl.h"
#include "findinfiles/FindResults.h"
#include "findinfiles/FolderSearch.h"
#include <atomic>
#include <string>

class FastFindDlg : public ClsSizeDialog, private FolderSearchOwner
{
  public:
    explicit FastFindDlg(FindInFilesHost& host);
    ~FastFindDlg() override;

    // The command Find in Files: creates the dialog's window the first time, shows it
    // again afterwards.
    void Show();
    bool IsSearching() const { return m_searching; }

    // The file pattern that a look-in text stands for; empty when it names no file.
    // "Log Folder" uses logFolder; "Current File" uses documentPath (empty: none).
    static std::string ResolvePattern(const std::string& lookIn, const std::string& logFolder,
                                      const std::string& documentPath);

  protected:
    LRESULT OnCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnOK() override;
    LRESULT OnCancel() override;
    bool OnInitDialog() override;

  private:
    static unsigned __stdcall FindInFilesThread(void* argument);
    void SearchFiles();
    bool ShouldStop() override;
    void OnFileStarted(const char* name) override;
    void OnRowsAdded() override;

    void StartSearch();
    void StopSearch();
    void ShowCurrentFileName();
    void OnRowsReported();
    void OnSearchDone();
    void UpdateStartButton();
    void SetUpLayout();
    bool BuildLayout();
    void LayoutControls(int width, int height);
    void SizeResultColumns();
    void SetColumnWidth(int column, int width);
    void ClearList();
    void SetCountText(const std::string& text);

    FindInFilesHost& m_host;
    ClsEdit m_searchText;
    ClsWindow m_lookIn;
    ClsButton m_matchCaseBox;
    ClsButton m_startButton;
    ClsStatic m_countText;
    ClsInfoBar m_currentFile;
    CFindListCtrl m_list;

    // The controls' places for any size of the dialog; empty when a control of the
    // template is missing, and the controls then keep their template places.
    ClsLayoutGroup m_layout;

    bool m_searching = false;
    uint64_t m_listed = 0;           // rows shown in the list in this search
    bool m_progressTimerSet = false; // shows the rows and the file being searched while a search runs

    // The request, set before the worker starts and read by it.
    std::string m_pattern;
    ClsBoyerMoore m_matcher;
    ClsWorkerThread m_worker;
    HWND m_window = nullptr;

    // Guards m_results and m_currentFileName between the worker and the dialog.
    ClsCriticalSection m_searchLock;
    FindResults m_results;
    std::string m_currentFileName;

    // Worker side; read by the dialog only after it has joined the worker.
    uint64_t m_filesSearched = 0;
    uint64_t m_linesWithOccurrences = 0;
    bool m_limitReached = false;
    std::atomic<bool> m_rowsPosted{false}; // the notice of the first rows of the search
};
