#include "document/Brainchild.h"
#include "document/BCChildWnd.h"
#include "frame/BCFrameWnd.h"
#include "resource.h"

Brainchild::Brainchild() = default;
Brainchild::~Brainchild() = default;

LRESULT Brainchild::OnCaretPos(const EditorCaretPosition* position)
{
    if (m_owner != nullptr && m_owner->GetOwnerFrame() != nullptr)
        m_owner->GetOwnerFrame()->GetStatusbar().SetLineColumn(position->line, position->column);
    m_line = position->line;
    m_column = position->column;
    return 0;
}

LRESULT Brainchild::OnStatus(const EditorStatusRecord* status)
{
    if (m_owner == nullptr)
        return 0;
    BCFrameWnd* frame = m_owner->GetOwnerFrame();
    if (frame != nullptr)
    {
        const UINT copy = MF_BYCOMMAND | (status->canCopy != 0 ? MF_ENABLED : MF_GRAYED);
        const UINT bookmarks = MF_BYCOMMAND | (status->hasBookmarks != 0 ? MF_ENABLED : MF_GRAYED);
        HMENU menu = frame->GetMainMenu().GetHandle();
        ::EnableMenuItem(menu, IDM_EDIT_COPY, copy);
        const UINT navigation[] = {IDM_BOOKMARK_CLEARALL, IDM_BOOKMARK_FIRST, IDM_BOOKMARK_NEXT,
                                   IDM_BOOKMARK_PREVIOUS, IDM_BOOKMARK_LAST};
        for (UINT command : navigation)
            ::EnableMenuItem(menu, command, bookmarks);
        ::EnableMenuItem(frame->GetContextMenu().GetHandle(), IDM_EDIT_COPY, copy);
        BCToolbar& toolbar = frame->GetToolbar();
        toolbar.EnableButton(IDM_EDIT_COPY, status->canCopy != 0);
        toolbar.EnableButton(IDM_BOOKMARK_CLEARALL, status->hasBookmarks != 0);
        toolbar.EnableButton(IDM_BOOKMARK_NEXT, status->hasBookmarks != 0);
        toolbar.EnableButton(IDM_BOOKMARK_PREVIOUS, status->hasBookmarks != 0);
    }
    m_owner->UpdateTitleMark();
    return 0;
}

LRESULT Brainchild::OnFileName(const EditorFileName* fileName)
{
    if (m_owner == nullptr || fileName->path == nullptr)
        return 0;
    m_owner->SetWindowText(fileName->path);
    m_owner->UpdateIconAndTitle();
    return 0;
}

void Brainchild::ShowContextMenu() const
{
    BCFrameWnd* frame = m_owner != nullptr ? m_owner->GetOwnerFrame() : nullptr;
    if (frame == nullptr)
        return;
    // At the mouse, also for the key: the caret may be scrolled out of view.
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    // The frame owns the menu, so its commands arrive at the frame's command handler.
    ::TrackPopupMenuEx(frame->GetContextMenu().GetHandle(), TPM_RIGHTBUTTON, cursor.x, cursor.y, *frame, nullptr);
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
