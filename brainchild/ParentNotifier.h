// Tells the control's parent what changed, as WM_NOTIFY records that begin with
// NMHDR: the caret's place on every move, the copy and bookmark state when it
// changes, the file's name after a load. Repeats of what was reported last are
// left out unless asked for. Positions travel in 32 bits: larger ones are clamped.
#pragma once
#include "brainchild/LineSource.h"
#include <windows.h>
#include <cstdint>

class ParentNotifier
{
  public:
    explicit ParentNotifier(HWND control) : m_control(control) {}

    // EDN_CARETPOS with line and column counted from 0 here, from 1 in the record;
    // columnOf() is only asked when the report goes out.
    template <typename ColumnOf> void Caret(TextPosition caret, bool always, ColumnOf columnOf)
    {
        if (!always && m_caretReported && m_caret == caret)
            return;
        m_caretReported = true;
        m_caret = caret;
        SendCaret(caret.line, columnOf());
    }
    // EDN_STATUS.
    void Status(bool canCopy, bool hasBookmarks, bool always);
    // EDN_FILENAME; the path is the parent's to read during the call.
    void FileName(const char* path);
    // EDN_FOLLOWEND, sent by the caller only on a change.
    void FollowEnd(bool following);
    // EDN_FILECHANGE with EDFC_RELOADED or EDFC_DELETED.
    void FileChange(int change);
    // EDN_FILTER.
    void Filter(bool building, int percent);
    // EDN_HIDDENLINE, lines counted from 0 here.
    void HiddenLine(uint64_t asked, uint64_t shown);

  private:
    void SendCaret(uint64_t line, uint64_t column);
    LRESULT Send(NMHDR& header, UINT code);

    HWND m_control;
    bool m_caretReported = false;
    TextPosition m_caret;
    bool m_statusReported = false;
    bool m_canCopy = false;
    bool m_hasBookmarks = false;
};
