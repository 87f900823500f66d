/*
 * Passes the editor control's notifications on to the document window and its host, and turns the
 * filter calls into messages to the control. The host is looked up through the owner on every use,
 * so calls to it start once both the owner and its host are set. A handled notification is
 * answered with 0, and other reflected ones go on to the base class. Window messages reach the
 * base class too, except the context menu key.
 */
#include "document/Brainchild.h"
#include "document/BCChildWnd.h"

Brainchild::Brainchild() = default;
Brainchild::~Brainchild() = default;

DocumentHost* Brainchild::Host() const
{
    return m_owner != nullptr ? m_owner->GetHost() : nullptr;
}

LRESULT Brainchild::OnCaretPos(const EditorCaretPosition* position)
{
    if (DocumentHost* host = Host())
        host->ShowCaretPosition(position->line, position->column);
    // The position is kept even when there is no owner or host. It is stored before CaretMoved
    // runs, so the window already finds the new values in GetLine and GetColumn.
    m_line = position->line;
    m_column = position->column;
    if (m_owner != nullptr)
        m_owner->CaretMoved(position->line);
    return 0;
}

LRESULT Brainchild::SetFilter(const EditorFilter* filter) const
{
    return SendMessage(EDM_SETFILTER, 0, reinterpret_cast<LPARAM>(filter));
}

void Brainchild::EnableFilter(bool enable) const
{
    SendMessage(EDM_ENABLEFILTER, enable ? 1 : 0, 0);
}

bool Brainchild::GetFilterState(EditorFilterState* state) const
{
    return SendMessage(EDM_GETFILTERSTATE, 0, reinterpret_cast<LPARAM>(state)) != 0;
}

LRESULT Brainchild::OnReflectedNotify(LPNMHDR header)
{
    if (header->code == EDN_FILTER)
    {
        if (m_owner != nullptr)
            m_owner->FilterProgressed();
        return 0;
    }
    if (header->code == EDN_HIDDENLINE)
    {
        // The cast holds only under this code, where the header is the start of the larger record.
        const auto* hidden = reinterpret_cast<const EditorHiddenLine*>(header);
        if (m_owner != nullptr)
            m_owner->WentToHiddenLine(hidden->asked, hidden->shown);
        return 0;
    }
    return ClsBrainchild::OnReflectedNotify(header);
}

LRESULT Brainchild::OnStatus(const EditorStatusRecord* status)
{
    if (m_owner == nullptr)
        return 0;
    if (DocumentHost* host = Host())
        host->ShowEditorStatus(status->canCopy != 0, status->hasBookmarks != 0);
    // Needs no host: the mark is part of the document window's own title.
    m_owner->UpdateTitleMark();
    return 0;
}

LRESULT Brainchild::OnFileName(const EditorFileName* fileName)
{
    if (m_owner == nullptr || fileName->path == nullptr)
        return 0;
    // The path goes first, because the title that is refreshed next is built from it.
    m_owner->SetFilePath(fileName->path);
    m_owner->UpdateIconAndTitle();
    return 0;
}

LRESULT Brainchild::OnFollowEnd(const EditorFollowState* state)
{
    if (m_owner != nullptr)
        m_owner->SetFollowing(state->following != 0);
    return 0;
}

LRESULT Brainchild::OnFileChange(const EditorFileChange* change)
{
    if (m_owner == nullptr)
        return 0;
    // A change that is none of these four leaves the earlier note standing.
    if (change->change == EDFC_RELOADED)
        m_owner->SetFileNote(BCChildWnd::FileNote::Reloaded);
    else if (change->change == EDFC_DELETED)
        m_owner->SetFileNote(BCChildWnd::FileNote::Deleted);
    else if (change->change == EDFC_KEPTINMEMORY)
        m_owner->SetFileNote(BCChildWnd::FileNote::DeletedKeptInMemory);
    else if (change->change == EDFC_KEPTEND)
        m_owner->SetFileNote(BCChildWnd::FileNote::DeletedKeptEnd);
    return 0;
}

void Brainchild::ShowContextMenu() const
{
    DocumentHost* host = Host();
    if (host == nullptr)
        return;
    // At the mouse, also for the key: the caret may be scrolled out of view.
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    host->ShowDocumentContextMenu(cursor);
}

LRESULT Brainchild::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == VK_APPS)
    {
        ShowContextMenu();
        return 0; // the control never sees the key
    }
    if (message == WM_RBUTTONUP)
        ShowContextMenu(); // then the control gets the release as well
    return ClsBrainchild::WindowProc(message, wParam, lParam);
}
