/*
 * Turns each call into one status bar message and reports its answer as success or failure.
 */
#include "cls/ClsStatusbar.h"

ClsStatusbar::ClsStatusbar() = default;
ClsStatusbar::~ClsStatusbar() = default;

bool ClsStatusbar::Create(HWND parent, DWORD style, UINT id, const RECT& rect)
{
    return ClsCommonControl::Create(STATUSCLASSNAMEA, style, rect, parent, id);
}

bool ClsStatusbar::SetParts(int count, const int* rightEdges) const
{
    // The control reads count entries from rightEdges.
    return SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rightEdges)) != 0;
}

bool ClsStatusbar::SetText(int pane, LPCSTR text, UINT type) const
{
    // The pane number sits in the low byte and the drawing option above it: pane 2 with
    // SBT_NOBORDERS (0x0100) gives 0x0102.
    return SendMessage(SB_SETTEXTA, static_cast<WPARAM>(static_cast<UINT>(pane) | type),
                       reinterpret_cast<LPARAM>(text)) != 0;
}

bool ClsStatusbar::SetIcon(int pane, HICON icon) const
{
    return SendMessage(SB_SETICON, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(icon)) != 0;
}
