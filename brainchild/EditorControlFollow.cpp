// The shown file is live: a timer looks at it again; appended lines show without
// a reload, the view follows the end while the caret is on the last line, and a
// file cut short, rewritten, replaced under its name, deleted or back again is
// dealt with and reported to the parent.
#include "brainchild/EditorControl.h"
#include "brainchild/BrainchildMessages.h"
#include <algorithm>
#include <string>
#include <vector>

LRESULT EditorControl::OnSetFollowEnd(bool enabled)
{
    m_followEnabled = enabled;
    UpdateFollowing();
    return TRUE;
}

void EditorControl::SetFileTimer(UINT interval)
{
    if (interval == m_fileTimerInterval)
        return;
    m_fileTimerInterval = interval;
    ::SetTimer(m_window, kFileTimer, interval, nullptr);
}

void EditorControl::OnFileTimer()
{
    switch (m_document->Poll())
    {
    case TextDocument::FileChange::Grew:
        m_quietLooks = 0;
        OnTextGrew();
        // A long run of new bytes is indexed by the indexer thread: follow its progress.
        if (m_document->Indexing())
            ::SetTimer(m_window, kIndexTimer, kFileTimerFastMs, nullptr);
        break;
    case TextDocument::FileChange::Replaced:
        ReloadChangedFile();
        return;
    case TextDocument::FileChange::Gone:
        if (!m_fileGone)
        {
            // The text stays; the document keeps it apart and lets the name go free.
            m_fileGone = true;
            m_quietLooks = 0;
            m_notifier.FileChange(EDFC_DELETED);
        }
        else
            ++m_quietLooks;
        break;
    case TextDocument::FileChange::Kept:
        OnTextKept();
        break;
    case TextDocument::FileChange::None:
        if (m_fileGone)
        {
            // The name names a file again.
            ReloadChangedFile();
            return;
        }
        ++m_quietLooks;
        break;
    }
    SetFileTimer(m_quietLooks < kQuietLooks ? kFileTimerFastMs : kFileTimerQuietMs);
}

void EditorControl::ReloadChangedFile()
{
    // A copy: the load replaces the member it would otherwise read from.
    const std::string path = m_path;
    if (OnLoadFile(true, path.c_str()) == 0)
        return; // cannot be opened just now (being created): the next look tries again
    m_notifier.FileChange(EDFC_RELOADED);
}

void EditorControl::OnTextKept()
{
    m_fileGone = true;
    switch (m_document->HowKept())
    {
    case TextDocument::Keeping::EndInMemory:
        DropLines(m_document->DroppedLines());
        m_notifier.FileChange(EDFC_KEPTEND);
        break;
    case TextDocument::Keeping::InMemory:
        OnTextGrew(); // lines written just before the deletion
        m_notifier.FileChange(EDFC_KEPTINMEMORY);
        break;
    case TextDocument::Keeping::Copied:
    case TextDocument::Keeping::None:
        OnTextGrew();
        break;
    }
    // The filter read the deleted file through a handle of its own: it reads the kept text now, so
    // that the name is free.
    if (m_filter != nullptr && m_document->HowKept() != TextDocument::Keeping::EndInMemory)
        RestartFilter();
    if (m_document->Indexing())
        ::SetTimer(m_window, kIndexTimer, kFileTimerFastMs, nullptr);
}

void EditorControl::DropLines(uint64_t dropped)
{
    // In file lines: the filter is worked out anew over the lines that are left.
    m_caret = ToFile(m_caret);
    m_anchor = ToFile(m_anchor);
    m_topLine = ToFile(TextPosition{m_topLine, 0}).line;
    DropFilterView();
    // Where the view, the caret and the bookmarks were, on the lines that are left;
    // what stood on dropped lines goes to the start.
    auto keep = [dropped](uint64_t line) { return line >= dropped ? line - dropped : 0; };
    auto shift = [&](TextPosition place) {
        return place.line >= dropped ? TextPosition{place.line - dropped, place.offset} : TextPosition();
    };
    Rebind(); // colouring and navigation remember lines of the old text
    m_caret = m_navigator->Clamp(shift(m_caret));
    m_anchor = m_navigator->Clamp(shift(m_anchor));
    m_desiredColumn = 0;
    m_topLine = keep(m_topLine);
    std::vector<uint64_t> marks;
    uint64_t mark = 0;
    for (bool found = m_bookmarks.First(&mark); found; found = m_bookmarks.Next(mark, &mark))
    {
        if (!marks.empty() && mark <= marks.back())
            break; // wrapped around
        marks.push_back(mark);
    }
    m_bookmarks.Clear();
    for (uint64_t line : marks)
        if (line >= dropped)
            m_bookmarks.Toggle(line - dropped);
    m_knownGeneration = m_document->Generation();
    m_knownCount = LineCount();
    ScrollTo(std::min(m_topLine, MaxTopLine()), m_firstColumn);
    UpdateScrollBars();
    PlaceCaret();
    ::InvalidateRect(m_window, nullptr, FALSE);
    if (m_hasFilter)
        RestartFilter();
    NotifyCaretPosition(true);
    NotifyStatus(true);
    if (m_following)
        FollowToEnd();
    UpdateFollowing();
}

void EditorControl::OnTextGrew()
{
    if (m_filter != nullptr)
        m_filter->MoreText(m_document->TextBytes());
    if (m_rows != nullptr && m_filter->Building())
        ::SetTimer(m_window, kFilterTimer, 20, nullptr);
    m_knownGeneration = m_document->Generation();
    UpdateScrollBars();
    // Only rows that showed the end of the text so far may have more to show now.
    if (m_knownCount < m_topLine + VisibleRows() + 1)
        ::InvalidateRect(m_window, nullptr, FALSE);
    m_knownCount = LineCount();
    if (m_following)
        FollowToEnd();
}

void EditorControl::FollowToEnd()
{
    // The last shown line: hidden lines after it show as a marker below.
    const uint64_t last = LastShownRow();
    // A selection stays as the user made it; only the view goes on.
    bool caretMoved = false;
    if (m_anchor == m_caret && m_caret.line != last)
    {
        m_caret = m_anchor = TextPosition{last, 0};
        m_desiredColumn = 0;
        caretMoved = true;
        NotifyCaretPosition(false);
    }
    // The caret went to the start of the new last line: the view shows that start
    // (where a log line has its time), however far it was scrolled to the right.
    ScrollTo(MaxTopLine(), caretMoved ? 0 : m_firstColumn);
}

void EditorControl::UpdateFollowing()
{
    bool following = m_followEnabled && !m_path.empty() && m_caret.line >= LastShownRow();
    // A selection that ends on the last line (Select All) is the user's: it does not
    // start following, though one made while following keeps it going.
    if (following && !m_following && m_anchor != m_caret)
        following = false;
    if (following == m_following)
        return;
    m_following = following;
    m_notifier.FollowEnd(following);
}
