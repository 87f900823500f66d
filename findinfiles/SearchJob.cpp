#include "findinfiles/SearchJob.h"
#include "common/Messages.h"

namespace
{
// A thread may enter a call just after a cancel: while the owner waits it cancels
// again at this interval.
const DWORD kCancelIntervalMs = 10;
} // namespace

SearchJob::SearchJob(const std::string& pattern, const std::string& text, bool matchCase, HWND window,
                     WPARAM serial, std::unique_ptr<TextPattern> regex)
    : m_pattern(pattern), m_serial(serial), m_regex(std::move(regex)), m_window(window)
{
    m_matcher.SetText(text);
    m_matcher.SetCase(matchCase);
    FolderSearchOwner& owner = *this;
    m_search = std::make_unique<FolderSearch>(m_matcher.Matcher(), m_lock, m_results, owner,
                                              FolderSearch::kAsideLimit, m_regex.get());
}

SearchJob::~SearchJob() = default;

bool SearchJob::Start(const std::shared_ptr<SearchJob>& job)
{
    auto* reference = new std::shared_ptr<SearchJob>(job);
    if (job->m_worker.Start(&SearchJob::FindInFilesThread, reference))
        return true;
    delete reference;
    return false;
}

unsigned __stdcall SearchJob::FindInFilesThread(void* argument)
{
    std::shared_ptr<SearchJob> job;
    {
        auto* reference = static_cast<std::shared_ptr<SearchJob>*>(argument);
        job = std::move(*reference);
        delete reference;
    }
    job->SearchFiles();
    // The last reference may be this one: the job then ends here, on its own thread.
    return 0;
}

void SearchJob::SearchFiles()
{
    try
    {
        if (!m_pattern.empty() && !ShouldStop())
            m_search->Run(m_pattern.c_str());
    }
    catch (...)
    {
        // Out of memory while keeping a row: the rows so far stay.
        m_outOfMemory = true;
    }
    Post(WM_FINDINFILES_DONE);
}

void SearchJob::Post(UINT message)
{
    ClsLock lock(m_lock);
    if (m_window != nullptr)
        ::PostMessageA(m_window, message, m_serial, 0);
}

SearchJob::Summary SearchJob::Stop(DWORD waitMs)
{
    Summary summary;
    {
        // Under the lock, which a row is added under: the rows read here stay the
        // search's rows.
        ClsLock lock(m_lock);
        m_worker.RequestStop();
        m_window = nullptr;
        summary = SummaryLocked();
    }
    const DWORD start = ::GetTickCount();
    do
    {
        m_search->CancelBlockedCalls();
    } while (!m_worker.Wait(kCancelIntervalMs) && ::GetTickCount() - start < waitMs);
    m_worker.Release();
    return summary;
}

SearchJob::Summary SearchJob::Finish()
{
    m_worker.Release();
    ClsLock lock(m_lock);
    return SummaryLocked();
}

SearchJob::Summary SearchJob::SummaryLocked() const
{
    Summary summary;
    summary.rows = m_results.RowCount();
    summary.lines = m_results.LineCount();
    summary.files = m_search->FilesSearched();
    summary.limitReached = m_outOfMemory || m_search->LimitReached();
    summary.linesGivenUp = m_search->LinesGivenUp();
    summary.filesNotRead = m_search->FilesNotRead();
    summary.listingError = m_search->ListingError();
    return summary;
}

uint64_t SearchJob::RowCount()
{
    ClsLock lock(m_lock);
    return m_results.RowCount();
}

std::string SearchJob::CurrentFileName()
{
    ClsLock lock(m_lock);
    return m_currentFileName;
}

void SearchJob::OnFileStarted(const char* name)
{
    ClsLock lock(m_lock);
    m_currentFileName = name;
}

void SearchJob::OnRowsAdded()
{
    // Only the first rows are announced, so that they show at once; the dialog's
    // timer takes the later ones.
    if (!m_rowsPosted.exchange(true))
        Post(WM_FINDINFILES_MATCH);
}
