/*
 * Stands for one editor control on the program's side. Calls go out as EDM_ messages, with the
 * answers turned into bool or int where there is one to give, and the control's notifications come
 * back through OnReflectedNotify, which picks a handler by code. The handlers here do nothing but
 * return 0, so a derived class overrides just those it needs.
 */
#include "cls/ClsBrainchild.h"

ClsBrainchild::ClsBrainchild() = default;
ClsBrainchild::~ClsBrainchild() = default;

bool ClsBrainchild::Create(HWND parent, const RECT& rect, UINT id)
{
    // The window call wants a width and height, so the edges become extents: left 10 and right 110
    // give 100. For a child window the menu argument carries the control id.
    return ClsWindow::Create(0, BRAINCHILD_CLASSNAME, nullptr,
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

bool ClsBrainchild::LoadFile(LPCSTR path, bool reload) const
{
    return SendMessage(EDM_LOADFILE, reload ? 1 : 0, reinterpret_cast<LPARAM>(path)) != 0;
}

void ClsBrainchild::GotoLine(int line) const
{
    // The line travels as a signed value; a negative one stays negative on 64-bit.
    SendMessage(EDM_GOTOLINE, static_cast<WPARAM>(static_cast<INT_PTR>(line)), 0);
}

void ClsBrainchild::ExecuteCommand(int command) const
{
    SendMessage(EDM_EXECUTE, static_cast<WPARAM>(command), 0);
}

bool ClsBrainchild::GetFileInfo(EditorFileInfo* info) const
{
    return SendMessage(EDM_GETFILEINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
}

void ClsBrainchild::SetReadOnly(bool readOnly) const
{
    SendMessage(EDM_SETREADONLY, readOnly ? 1 : 0, 0);
}

bool ClsBrainchild::IsModified() const
{
    return SendMessage(EDM_ISMODIFIED) != 0;
}

int ClsBrainchild::GetLineCount() const
{
    return static_cast<int>(SendMessage(EDM_GETLINECOUNT));
}

void ClsBrainchild::SetFollowEnd(bool enabled) const
{
    SendMessage(EDM_SETFOLLOWEND, enabled ? 1 : 0, 0);
}

bool ClsBrainchild::IsFollowingEnd() const
{
    return SendMessage(EDM_ISFOLLOWINGEND) != 0;
}

LRESULT ClsBrainchild::OnCaretPos(const EditorCaretPosition*)
{
    return 0;
}

LRESULT ClsBrainchild::OnStatus(const EditorStatusRecord*)
{
    return 0;
}

LRESULT ClsBrainchild::OnFileName(const EditorFileName*)
{
    return 0;
}

LRESULT ClsBrainchild::OnFollowEnd(const EditorFollowState*)
{
    return 0;
}

LRESULT ClsBrainchild::OnFileChange(const EditorFileChange*)
{
    return 0;
}

LRESULT ClsBrainchild::OnReflectedNotify(LPNMHDR header)
{
    // The casts below rely on each record beginning with its NMHDR, so that header is also the
    // address of the whole record.
    switch (header->code)
    {
    case EDN_CARETPOS:
        return OnCaretPos(reinterpret_cast<const EditorCaretPosition*>(header));
    case EDN_STATUS:
        return OnStatus(reinterpret_cast<const EditorStatusRecord*>(header));
    case EDN_FILENAME:
        return OnFileName(reinterpret_cast<const EditorFileName*>(header));
    case EDN_FOLLOWEND:
        return OnFollowEnd(reinterpret_cast<const EditorFollowState*>(header));
    case EDN_FILECHANGE:
        return OnFileChange(reinterpret_cast<const EditorFileChange*>(header));
    default:
        // Unlike the handlers' 0, -1 marks the notification as not handled here.
        return -1;
    }
}
