#include "findinfiles/FolderSearch.h"
#include "cls/ClsString.h"
#include "common/FaultInjection.h"
#include <cstring>
#include <process.h>
#include <windows.h>

namespace
{
// Errors that mean there is nothing to search: no such folder or file, none left, or
// a path that cannot name a folder (a file taken for one).
bool NothingThere(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES ||
           error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME;
}
} // namespace

// One searching thread: its own blocks, its own line numbers, and the rows of its
// current file that wait for their turn.
class FolderSearch::Searcher : private OccurrenceSink
{
  public:
    explicit Searcher(FolderSearch& search)
        : m_search(search), m_lines(search.m_matcher, *this, search.m_pattern)
    {
    }
    ~Searcher()
    {
        m_search.m_linesWithOccurrences += m_lines.LinesWithOccurrences();
        m_search.m_linesGivenUp += m_lines.LinesGivenUp();
    }
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    void SearchFiles()
    {
        char path[MAX_PATH];
        while (!m_search.Stopping() && m_search.NextFile(&m_index, path, sizeof(path), &m_aside.name))
        {
            m_aside.rows.clear();
            m_aside.texts.clear();
            m_search.m_owner.OnFileStarted(m_aside.name.c_str());
            if (!SearchFile(path) || !FinishFile())
                break;
        }
    }

    // false when the search ends; a file that cannot be opened has no rows.
    bool SearchFile(const char* path)
    {
        // Shared for writing and deleting: the writer of a log goes on while it is read.
        HANDLE file =
            Seam::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE)
        {
            // A file deleted since it was listed has nothing to read.
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                m_search.NoteFileNotRead(m_aside.name);
            return true;
        }
        ++m_search.m_filesSearched;
        m_lines.BeginFile();
        bool goOn = true;
        bool whole = false;
        for (;;)
        {
            size_t capacity = 0;
            char* room = m_lines.ReadBuffer(&capacity);
            DWORD read = 0;
            if (!Seam::ReadFile(file, room, static_cast<DWORD>(capacity), &read, nullptr))
            {
                // A pipe whose writer has closed it has ended, like a file.
                const DWORD error = ::GetLastError();
                whole = error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE;
                break;
            }
            if (read == 0)
            {
                whole = true;
                break;
            }
            goOn = m_lines.Consume(read) && !m_search.Stopping();
            if (!goOn)
                break;
        }
        // After a failed read the rows of the whole lines stay; the unfinished last line
        // is left out, since the failure may have cut it.
        if (goOn && whole)
            goOn = m_lines.EndFile();
        else if (goOn)
            m_search.NoteFileNotRead(m_aside.name);
        ::CloseHandle(file);
        return goOn;
    }

    bool MyTurn() const { return m_search.m_nextToAdd.load() == m_index; }

    // Waits until every earlier file is done; false when the search ends first.
    bool WaitForTurn()
    {
        while (!MyTurn())
        {
            if (m_search.Stopping())
                return false;
            ::Sleep(1);
        }
        return true;
    }

    bool OnOccurrences(uint64_t line, const char* text, size_t length, uint64_t count) override
    {
        if (!MyTurn())
        {
            m_aside.rows.push_back({line, count, m_aside.texts.size(), length});
            m_aside.texts.append(text, length);
            if (m_aside.Bytes() > m_search.m_asideLimit / 2 && !WaitForTurn())
                return false;
            return !m_search.Stopping();
        }
        bool added = false;
        {
            ClsLock lock(m_search.m_lock);
            added = m_search.AddRowsLocked(m_aside) &&
                    m_search.AddRowLocked(m_aside.name, line, text, length, count);
        }
        if (!added)
            return false;
        m_search.m_owner.OnRowsAdded();
        return !m_search.Stopping();
    }

    // The file is searched: its rows are added now if its turn has come, or left
    // with the finished files otherwise.
    bool FinishFile()
    {
        bool rows = false;
        bool goOn = true;
        {
            ClsLock lock(m_search.m_lock);
            if (!MyTurn() && m_search.m_asideBytes + m_aside.Bytes() <= m_search.m_asideLimit)
            {
                m_search.m_asideBytes += m_aside.Bytes();
                m_search.m_done.emplace(m_index, std::move(m_aside));
                m_aside = AsideRows();
                return true;
            }
        }
        if (!WaitForTurn())
            return false;
        {
            ClsLock lock(m_search.m_lock);
            rows = !m_aside.rows.empty() || !m_search.m_done.empty();
            goOn = m_search.AddRowsLocked(m_aside) && m_search.FinishFileLocked();
        }
        if (rows)
            m_search.m_owner.OnRowsAdded();
        return goOn;
    }

    FolderSearch& m_search;
    LineSearcher m_lines;
    uint64_t m_index = 0;
    AsideRows m_aside;
};

FolderSearch::FolderSearch(const TextMatcher& matcher, ClsCriticalSection& lock, FindResults& results,
                           FolderSearchOwner& owner, size_t asideLimit, const TextPattern* pattern)
    : m_matcher(matcher), m_pattern(pattern), m_lock(lock), m_results(results), m_owner(owner),
      m_asideLimit(asideLimit)
{
}

void FolderSearch::Run(const char* pattern)
{
    HANDLE self = nullptr;
    if (::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &self,
                          THREAD_TERMINATE, FALSE, 0))
        SetThread(0, self);
    if (StartListing(pattern))
    {
        // Two threads are enough: the rows go to the list in order, and the machine's
        // other work needs the rest.
        const uintptr_t second = ::_beginthreadex(nullptr, 0, &FolderSearch::SecondThread, this, 0, nullptr);
        if (second != 0)
            SetThread(1, reinterpret_cast<HANDLE>(second));
        Search();
        if (second != 0)
        {
            // Not the user-interface thread: the owner of the search never waits for it.
            ::WaitForSingleObject(reinterpret_cast<HANDLE>(second), INFINITE);
            SetThread(1, nullptr);
        }
        m_find.Close();
    }
    SetThread(0, nullptr);
}

unsigned __stdcall FolderSearch::SecondThread(void* argument)
{
    static_cast<FolderSearch*>(argument)->Search();
    return 0;
}

void FolderSearch::SetThread(int slot, HANDLE thread)
{
    ClsLock lock(m_threadsLock);
    if (m_threads[slot] != nullptr)
        ::CloseHandle(m_threads[slot]);
    m_threads[slot] = thread;
}

void FolderSearch::CancelBlockedCalls()
{
    ClsLock lock(m_threadsLock);
    for (HANDLE thread : m_threads)
    {
        if (thread != nullptr)
            Seam::CancelSynchronousIo(thread);
    }
}

bool FolderSearch::StartListing(const char* pattern)
{
    if (m_find.FindFile(pattern))
    {
        m_entryWaiting = true;
        return true;
    }
    const DWORD error = ::GetLastError();
    if (NothingThere(error) || Stopping())
        return false;
    // A single file whose folder cannot be listed (a share may let a file be read but
    // not its folder listed; the system cannot list pipes) is still opened by its name.
    if (std::strpbrk(pattern, "*?") == nullptr && std::strlen(pattern) < MAX_PATH)
    {
        m_singleFile = pattern;
        return true;
    }
    NoteListingFailed(error);
    return false;
}

void FolderSearch::Search()
{
    try
    {
        Searcher searcher(*this);
        searcher.SearchFiles();
    }
    catch (...)
    {
        // Out of memory while keeping rows: the rows added so far stay.
        m_limitReached = true;
        m_abort = true;
    }
}

bool FolderSearch::Stopping()
{
    return m_abort || m_owner.ShouldStop();
}

bool FolderSearch::NextFile(uint64_t* index, char* path, size_t pathSize, std::string* name)
{
    ClsLock lock(m_listingLock);
    if (!m_singleFile.empty() && !m_listingEnded)
    {
        m_listingEnded = true;
        const size_t slash = m_singleFile.find_last_of("\\:");
        *name = slash == std::string::npos ? m_singleFile : m_singleFile.substr(slash + 1);
        *index = m_nextIndex++;
        return CopyString(path, pathSize, m_singleFile.c_str());
    }
    while (!m_listingEnded)
    {
        if (!m_entryWaiting && !m_find.FindNextFile())
        {
            const DWORD error = ::GetLastError();
            m_listingEnded = true;
            if (error != ERROR_NO_MORE_FILES)
                NoteListingFailed(error);
            break;
        }
        m_entryWaiting = false;
        if (m_find.IsDots() || m_find.IsDirectory())
            continue;
        if (!m_find.GetFilePath(path, pathSize))
        {
            // Its path is too long for the calls that open files.
            NoteFileNotRead(m_find.GetFileName());
            continue;
        }
        *name = m_find.GetFileName();
        *index = m_nextIndex++;
        return true;
    }
    return false;
}

void FolderSearch::NoteFileNotRead(const std::string& name)
{
    // A call that failed because the search was stopped (and its calls cancelled)
    // says nothing about the file.
    if (Stopping())
        return;
    ClsLock lock(m_lock);
    m_filesNotRead.push_back(name);
}

void FolderSearch::NoteListingFailed(DWORD error)
{
    if (Stopping())
        return;
    ClsLock lock(m_lock);
    m_listingError = error;
}

bool FolderSearch::AddRowLocked(const std::string& name, uint64_t line, const char* text, size_t length,
                                uint64_t count)
{
    // Checked under the lock: the owner stops under it too, and then reads rows that
    // stay as they are.
    if (Stopping())
    {
        m_abort = true;
        return false;
    }
    // A file gets its place in the results with its first row, so files without
    // rows cost nothing.
    if (m_resultFile < 0)
        m_resultFile = m_results.AddFile(name);
    if (m_results.Add(static_cast<uint32_t>(m_resultFile), line, text, length, count))
        return true;
    m_limitReached = true;
    m_abort = true;
    return false;
}

bool FolderSearch::AddRowsLocked(AsideRows& aside)
{
    for (const AsideRows::Row& row : aside.rows)
    {
        if (!AddRowLocked(aside.name, row.line, aside.texts.data() + row.text, row.length, row.count))
            return false;
    }
    aside.rows.clear();
    aside.texts.clear();
    return true;
}

bool FolderSearch::FinishFileLocked()
{
    ++m_nextToAdd;
    m_resultFile = -1;
    for (auto done = m_done.find(m_nextToAdd); done != m_done.end(); done = m_done.find(m_nextToAdd))
    {
        m_asideBytes -= done->second.Bytes();
        const bool added = AddRowsLocked(done->second);
        m_done.erase(done);
        if (!added)
            return false;
        ++m_nextToAdd;
        m_resultFile = -1;
    }
    return true;
}
