// SearchJob: one Find in Files search: what to look for and where, the thread that
// runs it, its rows and its counts. The dialog and the search's thread own it
// together. A stop takes effect at once: from then on no row is added and nothing is
// posted, the threads are cancelled out of the calls they wait in, and the dialog
// waits for them only a moment. A thread that stays blocked (a read from a share
// that has died, which not every system call lets cancel) is let go: it ends by
// itself when the call returns, and the last of the owners frees the job.
#pragma once
#include "cls/ClsBoyerMoore.h"
#include "cls/ClsCriticalSection.h"
#include "cls/ClsWorkerThread.h"
#include "findinfiles/FindResults.h"
#include "findinfiles/FolderSearch.h"
#include "search/TextPattern.h"
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SearchJob : private FolderSearchOwner
{
  public:
    // What the search has found at one moment, all read together.
    struct Summary
    {
        uint64_t rows = 0;
        uint64_t lines = 0;
        uint64_t files = 0;
        bool limitReached = false;
        uint64_t linesGivenUp = 0; // by the regular expression: too complex or too long
        std::vector<std::string> filesNotRead;
        DWORD listingError = 0;
    };

    // window receives WM_FINDINFILES_MATCH once, when the first rows are there, and
    // WM_FINDINFILES_DONE at the end, each with serial as wParam. An empty pattern
    // searches nothing. regex: a compiled regular expression to search for instead of
    // the text; null for the text itself.
    SearchJob(const std::string& pattern, const std::string& text, bool matchCase, HWND window, WPARAM serial,
              std::unique_ptr<TextPattern> regex = nullptr);
    SearchJob(const SearchJob&) = delete;
    SearchJob& operator=(const SearchJob&) = delete;
    ~SearchJob();

    // Starts the search's thread, which holds a reference to job until it ends; false
    // when no thread could be made.
    static bool Start(const std::shared_ptr<SearchJob>& job);
    // Stops the search where it stands and gives what it found until then; waits at
    // most waitMs for its threads to end.
    Summary Stop(DWORD waitMs);
    // After WM_FINDINFILES_DONE: the thread has done its work and ends by itself.
    Summary Finish();

    // The rows, read under Lock().
    ClsCriticalSection& Lock() { return m_lock; }
    const FindResults& Results() const { return m_results; }
    uint64_t RowCount();
    std::string CurrentFileName();

  private:
    static unsigned __stdcall FindInFilesThread(void* argument);
    void SearchFiles();
    void Post(UINT message);
    Summary SummaryLocked() const;
    bool ShouldStop() override { return m_worker.ShouldStop(); }
    void OnFileStarted(const char* name) override;
    void OnRowsAdded() override;

    const std::string m_pattern;
    const WPARAM m_serial;
    ClsBoyerMoore m_matcher;
    std::unique_ptr<TextPattern> m_regex;
    ClsWorkerThread m_worker;

    // Guards the rows, the notes of the search, m_currentFileName and m_window.
    ClsCriticalSection m_lock;
    FindResults m_results;
    std::unique_ptr<FolderSearch> m_search;
    std::string m_currentFileName;
    HWND m_window;
    std::atomic<bool> m_rowsPosted{false};
    std::atomic<bool> m_outOfMemory{false};
};
