// FolderSearch: searches the files that a pattern lists on two threads at once,
// the caller's and one of its own, and hands the rows to FindResults in the order
// in which the file system lists the files, as if one thread had read them in turn.
//
// Each thread takes the next file of the listing. The thread on the earliest file
// not yet finished adds its rows at once; the other keeps its rows aside until
// every earlier file is done, then they are added in order. So one slow file never
// holds the other thread up, and the list still grows file by file. The rows kept
// aside are bounded: past kAsideLimit bytes a thread waits for its turn.
//
// Nothing that could not be read passes for searched: a file that could not be opened
// or read to its end, and a listing that broke off, are noted (FilesNotRead,
// ListingError); a file deleted since it was listed has nothing to read and is not.
// A stopped search adds no row after the stop, and its threads can be cancelled out
// of a call that blocks (a read from a share that has died).
#pragma once
#include "search/TextMatcher.h"
#include "cls/ClsCriticalSection.h"
#include "cls/ClsFindFile.h"
#include "findinfiles/FindResults.h"
#include "search/LineSearcher.h"
#include "search/TextPattern.h"
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class FolderSearchOwner
{
  public:
    // Asked by both threads between blocks and occurrences, also under the results'
    // lock, so it never waits: true ends the search, and no row is added after it.
    virtual bool ShouldStop() = 0;
    // A thread begins the file name; called outside the lock.
    virtual void OnFileStarted(const char* name) = 0;
    // Rows have been added to the results; called outside the lock.
    virtual void OnRowsAdded() = 0;

  protected:
    ~FolderSearchOwner() = default;
};

class FolderSearch
{
  public:
    static constexpr size_t kAsideLimit = 64 * 1024 * 1024;

    // All must outlive the search; lock guards results. asideLimit: the bytes of rows
    // kept aside before a thread waits for its turn. With a pattern (a regular
    // expression), the pattern is searched for instead of the matcher's text.
    FolderSearch(const TextMatcher& matcher, ClsCriticalSection& lock, FindResults& results,
                 FolderSearchOwner& owner, size_t asideLimit = kAsideLimit,
                 const TextPattern* pattern = nullptr);
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // Searches the files that pattern lists, until all are searched, the owner stops
    // the search or the results are full. Returns when both threads have ended.
    void Run(const char* pattern);
    // From any thread while this object lives: cancels the system calls (listing,
    // opening, reading) in which the search's threads wait now.
    void CancelBlockedCalls();

    uint64_t FilesSearched() const { return m_filesSearched; }
    uint64_t LinesWithOccurrences() const { return m_linesWithOccurrences; }
    // Lines the pattern gave up on (too complex or too long for it), once the threads
    // have ended.
    uint64_t LinesGivenUp() const { return m_linesGivenUp; }
    // The results could not keep every row: the search ended early.
    bool LimitReached() const { return m_limitReached; }
    // Under the results' lock: the names of the files that could not be read to their
    // end, and the error that ended the listing early (0: none).
    const std::vector<std::string>& FilesNotRead() const { return m_filesNotRead; }
    DWORD ListingError() const { return m_listingError; }

  private:
    // Rows of one file that wait for their turn.
    struct AsideRows
    {
        struct Row
        {
            uint64_t line;
            uint64_t count;
            size_t text;
            size_t length;
        };
        std::string name;
        std::vector<Row> rows;
        std::string texts;
        size_t Bytes() const { return texts.size() + rows.size() * sizeof(Row); }
    };

    class Searcher;
    friend class Searcher;

    static unsigned __stdcall SecondThread(void* argument);
    // One thread's share of the files; never throws.
    void Search();
    // The first entry of the listing; false when there is nothing to search.
    bool StartListing(const char* pattern);
    bool NextFile(uint64_t* index, char* path, size_t pathSize, std::string* name);
    void NoteFileNotRead(const std::string& name);
    void NoteListingFailed(DWORD error);
    // Slot 0: the thread that runs Run, 1: the second one.
    void SetThread(int slot, HANDLE thread);
    // Under the lock: adds the rows of the file at m_nextToAdd; false at the limit or
    // once the search is stopped.
    bool AddRowsLocked(AsideRows& aside);
    bool AddRowLocked(const std::string& name, uint64_t line, const char* text, size_t length,
                      uint64_t count);
    // Under the lock: the file at m_nextToAdd is done; adds the files after it that
    // are done too.
    bool FinishFileLocked();
    bool Stopping();

    const TextMatcher& m_matcher;
    const TextPattern* m_pattern;
    ClsCriticalSection& m_lock;
    FindResults& m_results;
    FolderSearchOwner& m_owner;
    const size_t m_asideLimit;

    // The listing, shared by both threads.
    ClsCriticalSection m_listingLock;
    ClsFindFile m_find;
    bool m_entryWaiting = false; // the listing's current entry is not taken yet
    bool m_listingEnded = false;
    uint64_t m_nextIndex = 0;
    std::string m_singleFile; // a file opened by its name, its folder not listed

    // Under m_lock.
    std::map<uint64_t, AsideRows> m_done; // finished files waiting for their turn
    size_t m_asideBytes = 0;
    int64_t m_resultFile = -1; // the results' index of the file at m_nextToAdd
    std::vector<std::string> m_filesNotRead;
    DWORD m_listingError = 0;

    // The threads whose calls CancelBlockedCalls cancels.
    ClsCriticalSection m_threadsLock;
    HANDLE m_threads[2] = {};

    std::atomic<uint64_t> m_nextToAdd{0}; // the earliest file whose rows are not all added
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_limitReached{false};
    std::atomic<uint64_t> m_filesSearched{0};
    std::atomic<uint64_t> m_linesWithOccurrences{0};
    std::atomic<uint64_t> m_linesGivenUp{0};
};
