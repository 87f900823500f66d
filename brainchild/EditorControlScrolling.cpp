// The view's place in the text (its top line and first column), the scroll bars
// that show it, and the growth of the line index while a large file is read.
#include "brainchild/EditorControl.h"
#include <algorithm>

namespace
{
SCROLLINFO MakeScrollInfo(UINT mask)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = mask;
    return info;
}

// from moved by a signed amount, not below 0.
uint64_t MovedBy(uint64_t from, int64_t amount)
{
    if (amount >= 0)
        return from + static_cast<uint64_t>(amount);
    const uint64_t back = static_cast<uint64_t>(-amount);
    return from > back ? from - back : 0;
}
} // namespace

uint64_t EditorControl::LineCount() const
{
    return m_view->LineCount();
}

uint64_t EditorControl::VisibleRows() const
{
    RECT client;
    ::GetClientRect(m_window, &client);
    return static_cast<uint64_t>(std::max(0L, client.bottom) / m_painter.LineHeight());
}

uint64_t EditorControl::VisibleColumns() const
{
    RECT client;
    ::GetClientRect(m_window, &client);
    return static_cast<uint64_t>(std::max(0L, client.right - m_painter.MarginWidth()) /
                                 m_painter.CharWidth());
}

uint64_t EditorControl::MaxTopLine() const
{
    const uint64_t rows = std::max<uint64_t>(VisibleRows(), 1);
    const uint64_t count = LineCount();
    return count > rows ? count - rows : 0;
}

uint64_t EditorControl::MaxFirstColumn() const
{
    // One column of room after the widest line, where a caret would stand.
    const uint64_t columns = std::max<uint64_t>(VisibleColumns(), 1);
    const uint64_t width = m_document->WidestColumns() + 1;
    return width > columns ? width - columns : 0;
}

bool EditorControl::ScrollLines(int64_t lines)
{
    ScrollTo(MovedBy(m_topLine, lines), m_firstColumn);
    return true;
}

bool EditorControl::ScrollColumns(int64_t columns)
{
    ScrollTo(m_topLine, MovedBy(m_firstColumn, columns));
    return true;
}

void EditorControl::ScrollTo(uint64_t topLine, uint64_t firstColumn)
{
    topLine = std::min(topLine, MaxTopLine());
    firstColumn = std::min(firstColumn, MaxFirstColumn());
    if (topLine != m_topLine || firstColumn != m_firstColumn)
    {
        m_topLine = topLine;
        m_firstColumn = firstColumn;
        ::InvalidateRect(m_window, nullptr, FALSE);
    }
    UpdateScrollBars();
    PlaceCaret();
}

void EditorControl::EnsureCaretVisible()
{
    const uint64_t rows = std::max<uint64_t>(VisibleRows(), 1);
    const uint64_t columns = std::max<uint64_t>(VisibleColumns(), 1);
    uint64_t top = m_topLine;
    if (m_caret.line < top)
        top = m_caret.line;
    else if (m_caret.line >= top + rows)
        top = m_caret.line - rows + 1;
    uint64_t first = m_firstColumn;
    const uint64_t column = m_navigator->ColumnOf(m_caret.line, m_caret.offset);
    if (column < first)
        first = column;
    else if (column >= first + columns)
        first = column - columns + 1;
    ScrollTo(top, first);
}

ScrollMapping EditorControl::BarMapping(int bar) const
{
    if (bar == SB_VERT)
        return ScrollMapping(LineCount(), VisibleRows());
    return ScrollMapping(m_document->WidestColumns() + 1, VisibleColumns());
}

void EditorControl::UpdateScrollBars()
{
    SetScrollBar(SB_VERT, BarMapping(SB_VERT).Setting(m_topLine), &m_verticalBar);
    SetScrollBar(SB_HORZ, BarMapping(SB_HORZ).Setting(m_firstColumn), &m_horizontalBar);
    m_scrollBarsSet = true;
}

void EditorControl::SetScrollBar(int bar, const ScrollBarSetting& setting, ScrollBarSetting* shown)
{
    // Setting a scroll bar redraws it, which costs more than a repaint of the text
    // under Wine: only a change goes to the system.
    if (m_scrollBarsSet && shown->maximum == setting.maximum && shown->page == setting.page &&
        shown->position == setting.position)
        return;
    *shown = setting;
    SCROLLINFO info = MakeScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL);
    info.nMin = 0;
    info.nMax = setting.maximum;
    info.nPage = setting.page;
    info.nPos = setting.position;
    ::SetScrollInfo(m_window, bar, &info, TRUE);
}

void EditorControl::OnSize()
{
    UpdateScrollBars();
    // A taller window may leave empty rows below the end: pull the text down.
    ScrollTo(m_topLine, m_firstColumn);
}

// Both bars move alike: the vertical one over lines, the horizontal one over
// columns (SB_LINEUP is SB_LINELEFT, SB_TOP is SB_LEFT, and so on).
void EditorControl::OnScroll(int bar, int request)
{
    const bool vertical = bar == SB_VERT;
    const uint64_t first = vertical ? m_topLine : m_firstColumn;
    const int64_t page =
        static_cast<int64_t>(std::max<uint64_t>(vertical ? VisibleRows() : VisibleColumns(), 1));
    uint64_t to = first;
    switch (request)
    {
    case SB_LINEUP:
        to = MovedBy(first, -1);
        break;
    case SB_LINEDOWN:
        to = MovedBy(first, 1);
        break;
    case SB_PAGEUP:
        to = MovedBy(first, -page);
        break;
    case SB_PAGEDOWN:
        to = MovedBy(first, page);
        break;
    case SB_TOP:
        to = 0;
        break;
    case SB_BOTTOM:
        to = vertical ? MaxTopLine() : MaxFirstColumn();
        break;
    // The 32-bit track position, mapped back: a file may have more lines than that.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        SCROLLINFO info = MakeScrollInfo(SIF_TRACKPOS);
        ::GetScrollInfo(m_window, bar, &info);
        to = BarMapping(bar).FirstAt(info.nTrackPos);
        break;
    }
    default:
        return;
    }
    if (vertical)
        ScrollTo(to, m_firstColumn);
    else
        ScrollTo(m_topLine, to);
}

void EditorControl::OnMouseWheel(int delta, bool horizontal)
{
    UINT linesPerNotch = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
    // Fine-grained wheels send less than a notch at a time: keep the rest.
    int& remainder = horizontal ? m_horizontalWheelRemainder : m_wheelRemainder;
    remainder += delta;
    const int notches = remainder / WHEEL_DELTA;
    if (notches == 0)
        return;
    remainder -= notches * WHEEL_DELTA;
    const uint64_t page = horizontal ? VisibleColumns() : VisibleRows();
    const uint64_t step = linesPerNotch == WHEEL_PAGESCROLL ? std::max<uint64_t>(page, 1) : linesPerNotch;
    const int64_t amount = static_cast<int64_t>(step) * notches;
    // A notch away from the user scrolls up; a horizontal one to the right scrolls right.
    if (horizontal)
        ScrollColumns(amount);
    else
        ScrollLines(-amount);
}

void EditorControl::OnIndexTimer()
{
    // Asked before the progress: once the indexer has finished, everything it
    // indexed is in place, so the last update below shows the whole index.
    const bool finished = !m_document->Indexing();
    const uint64_t generation = m_document->Generation();
    if (generation != m_knownGeneration || finished)
        OnTextGrew();
    if (finished)
        ::KillTimer(m_window, kIndexTimer);
}
