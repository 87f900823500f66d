/*
 * Each public method fills a zeroed record on its own stack and hands the record's NMHDR to Send,
 * which adds the control's window, its id and the code and delivers it with SendMessageA. That
 * call returns only when the parent has handled the message, so the record and the pointers in it
 * need to last no longer than that. Status remembers what it last sent; the other methods here
 * send at every call.
 */
#include "brainchild/ParentNotifier.h"
#include "brainchild/BrainchildMessages.h"
#include <climits>

namespace
{
int ClampToInt(uint64_t value)
{
    return value > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}
} // namespace

void ParentNotifier::SendCaret(uint64_t line, uint64_t column)
{
    EditorCaretPosition position = {};
    // The 1 is added in 64 bits before the clamp, so a column of INT_MAX gives INT_MAX and does
    // not overflow an int.
    position.column = ClampToInt(column + 1);
    position.line = ClampToInt(line + 1);
    Send(position.header, EDN_CARETPOS);
}

void ParentNotifier::Status(bool canCopy, bool hasBookmarks, bool always)
{
    // Without m_statusReported a first report of false and false would equal the fields' initial
    // values and be dropped.
    if (!always && m_statusReported && canCopy == m_canCopy && hasBookmarks == m_hasBookmarks)
        return;
    // Stored before Send, because the parent may call back while it handles the message: a nested
    // call with the same values then finds nothing new.
    m_statusReported = true;
    m_canCopy = canCopy;
    m_hasBookmarks = hasBookmarks;
    EditorStatusRecord status = {};
    status.canCopy = canCopy ? 1 : 0;
    status.hasBookmarks = hasBookmarks ? 1 : 0;
    Send(status.header, EDN_STATUS);
}

void ParentNotifier::FileName(const char* path)
{
    EditorFileName name = {};
    name.path = path;
    Send(name.header, EDN_FILENAME);
}

void ParentNotifier::FollowEnd(bool following)
{
    EditorFollowState state = {};
    state.following = following ? 1 : 0;
    Send(state.header, EDN_FOLLOWEND);
}

void ParentNotifier::FileChange(int change)
{
    EditorFileChange record = {};
    record.change = change;
    Send(record.header, EDN_FILECHANGE);
}

void ParentNotifier::Filter(bool building, int percent)
{
    EditorFilterProgress progress = {};
    progress.building = building ? 1 : 0;
    progress.percent = percent;
    Send(progress.header, EDN_FILTER);
}

void ParentNotifier::HiddenLine(uint64_t asked, uint64_t shown)
{
    EditorHiddenLine record = {};
    record.asked = ClampToInt(asked + 1);
    record.shown = ClampToInt(shown + 1);
    Send(record.header, EDN_HIDDENLINE);
}

LRESULT ParentNotifier::Send(NMHDR& header, UINT code)
{
    HWND parent = ::GetParent(m_control);
    if (parent == nullptr)
        return 0;
    header.hwndFrom = m_control;
    header.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_control));
    header.code = code;
    // The parent reaches the whole record through this address, which works only while the header
    // is the record's first member.
    return ::SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}
