// FastFindDlg: the modeless Find in Files dialog (template 101) with its result
// list. The main window creates it on first use, hides it when the user closes it
// and destroys it with itself.
//
// The search runs on one worker thread per search (which searches with a second
// thread of its own, FolderSearch), held with its rows in a SearchJob. It never
// touches a window and never waits on the user-interface thread: the scope is
// resolved here before it starts, rows go into the job's FindResults under its lock.
// The worker posts one notice for the first rows and one at the end; in between, a
// timer shows the rows and the file being searched ten times a second, so the queue
// never holds more than two messages of the search however many occurrences there
// are. Stop, Escape, the close box and the end of the dialog never wait for a worker
// that is blocked in a read: the search ends at once with the rows the list holds.
//
// With "Regular expression" checked the text is a pattern of the regular-expression
// engine; one that does not compile never searches: its error and offset show beside
// the text box, as they do while it is typed.
#pragma once
#include "cls/ClsButton.h"
#include "cls/ClsEdit.h"
#include "cls/ClsInfoBar.h"
#include "cls/ClsLayout.h"
#include "cls/ClsSizeDialog.h"
#include "cls/ClsStatic.h"
#include "findinfiles/FindInFilesHost.h"
#include "findinfiles/FindListCtrl.h"
#include "findinfiles/SearchJob.h"
#include <memory>
#include <string>

class FastFindDlg : public ClsSizeDialog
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
    // false when the pattern would be longer than a path may be (259 characters).
    static bool ResolvePattern(const std::string& lookIn, const std::string& logFolder,
                               const std::string& documentPath, std::string* pattern);

  protected:
    LRESULT OnCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnOK() override;
    LRESULT OnCancel() override;
    bool OnInitDialog() override;

  private:
    void StartSearch();
    void StopSearch();
    // The dialog's side of the end of a search, stopped or done.
    void EndSearch(const SearchJob::Summary& summary);
    // A search still under way when the dialog goes is let go.
    void AbandonSearch();
    void ShowCurrentFileName();
    void OnRowsReported();
    void ShowRows(uint64_t rows);
    void UpdateStartButton();
    // Compiles the text as the search would use it; a regular expression that does not
    // compile is told beside the text box (and the box cleared when it does).
    std::unique_ptr<TextPattern> CheckPattern(PatternError* error = nullptr);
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
    ClsButton m_regexBox;
    ClsStatic m_patternError;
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
    HWND m_window = nullptr;

    // The latest search, whose rows the list shows; its notices carry m_serial, so
    // that a notice of an earlier search, still queued, is told apart.
    std::shared_ptr<SearchJob> m_job;
    WPARAM m_serial = 0;
    // Stopped by the user: what the search had found then, shown when it ends.
    bool m_stopped = false;
    SearchJob::Summary m_stoppedSummary;
};
