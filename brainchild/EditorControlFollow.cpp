// The shown file is live: a timer looks at it again; appended lines show without
// a reload, the view follows the end while the caret is on the last line, and a
// file cut short, replaced under its name, deleted or back again is dealt with
// and reported to the parent.
#include "brainchild/EditorControl.h"
#include "brainchild/BrainchildMessages.h"
#include <string>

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
            m_fileGone = true;
            // The name goes free for the writer; the text stays.
            m_document->LetGoOfDeletedFile();
            m_quietLooks = 0;
            m_notifier.FileChange(EDFC_DELETED);
        }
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

void EditorControl::OnTextGrew()
{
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
    const uint64_t last = LineCount() - 1;
    // A selection stays as the user made it; only the view goes on.
    if (m_anchor == m_caret && m_caret.line != last)
    {
        m_caret = m_anchor = TextPosition{last, 0};
        m_desiredColumn = 0;
        NotifyCaretPosition(false);
    }
    ScrollTo(MaxTopLine(), m_firstColumn);
}

void EditorControl::UpdateFollowing()
{
    const bool following = m_followEnabled && !m_path.empty() && m_caret.line + 1 >= LineCount();
    if (following == m_following)
        return;
    m_following = following;
    m_notifier.FollowEnd(following);
}
