// Keys, the mouse, the focus and the caret: keys run commands through the
// definition's key map; clicks and drags place the caret or select characters or
// (in the selection margin) whole lines.
#include "brainchild/EditorControl.h"
#include <algorithm>

namespace
{
// OnDragTimer scrolls by one line or column a tick, so this makes about 20 steps a second.
const UINT kDragTimerMs = 50;
} // namespace

// Returns true when the key was used up here, by opening a marker of hidden lines or by running a
// command, and false when nothing is bound to it. A modifier pressed alone returns before
// m_lastKeyCommand is touched, so pressing Ctrl does not forget the last command.
bool EditorControl::OnKeyDown(WPARAM key)
{
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return false;
    // Enter on the marker of hidden lines shows them.
    if (key == VK_RETURN && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0 &&
        ::GetKeyState(VK_MENU) >= 0 && RevealMarker(m_caret.line))
    {
        m_lastKeyCommand = 0;
        return true;
    }
    KeyChord chord;
    chord.key = static_cast<uint16_t>(key);
    if (::GetKeyState(VK_SHIFT) < 0)
        chord.modifiers = static_cast<uint8_t>(chord.modifiers | KeyChord::Shift);
    if (::GetKeyState(VK_CONTROL) < 0)
        chord.modifiers = static_cast<uint8_t>(chord.modifiers | KeyChord::Ctrl);
    if (::GetKeyState(VK_MENU) < 0)
        chord.modifiers = static_cast<uint8_t>(chord.modifiers | KeyChord::Alt);
    const int command = m_definition.CommandForKey(chord);
    // Set before the command runs, so the command already finds its own number here. An unbound
    // key stores 0.
    m_lastKeyCommand = command;
    if (command == 0)
        return false;
    m_commands.Execute(command);
    return true;
}

void EditorControl::OnSetFocus()
{
    // Windows has one caret for all windows of a thread, so it is created when the focus comes and
    // destroyed when it goes. A new caret starts hidden, which lets PlaceCaret put it in position
    // before it is shown.
    m_hasCaret = ::CreateCaret(m_window, nullptr, 2, m_painter.LineHeight()) != FALSE;
    PlaceCaret();
    if (m_hasCaret)
        ::ShowCaret(m_window);
}

void EditorControl::OnKillFocus()
{
    if (m_hasCaret)
        ::DestroyCaret();
    m_hasCaret = false;
}

void EditorControl::PlaceCaret()
{
    if (!m_hasCaret)
        return;
    const uint64_t column = m_navigator->ColumnOf(m_caret.line, m_caret.offset);
    const bool visible = m_caret.line >= m_topLine && m_caret.line - m_topLine <= VisibleRows() &&
                         column >= m_firstColumn && column - m_firstColumn <= VisibleColumns();
    if (!visible)
    {
        // Out of view: park it outside the window rather than hide and show it.
        ::SetCaretPos(-100, -100);
        return;
    }
    // The casts to int come after the visibility test, which keeps both differences within one
    // window. With a margin of 20, characters 8 wide and first column 10, column 13 stands at x =
    // 20 + 3 * 8 = 44.
    const int x = m_painter.MarginWidth() + static_cast<int>(column - m_firstColumn) * m_painter.CharWidth();
    const int y = static_cast<int>(m_caret.line - m_topLine) * m_painter.LineHeight();
    ::SetCaretPos(x, y);
}

TextPosition EditorControl::AfterLine(uint64_t line)
{
    // The start of the next line; the last line has none, so its end.
    if (line + 1 < LineCount())
        return TextPosition{line + 1, 0};
    return m_navigator->LineEnd(TextPosition{line, 0});
}

// Gives a place in the text for any point, also one outside the window, which drags rely on.
TextPosition EditorControl::HitTest(int x, int y, bool* inMargin)
{
    *inMargin = x < m_painter.MarginWidth();
    const uint64_t count = LineCount();
    uint64_t line = m_topLine;
    // Handled apart because integer division rounds towards zero: y = -5 with rows 16 high would
    // give row 0, the top line, instead of the line above it.
    if (y < 0)
        line = m_topLine > 0 ? m_topLine - 1 : 0;
    else
        line = m_topLine + static_cast<uint64_t>(y / m_painter.LineHeight());
    // A point below the text counts as the last line. This needs a line count of at least 1, as 0
    // - 1 would wrap.
    line = std::min(line, count - 1);
    const int textX = x - m_painter.MarginWidth();
    uint64_t column = m_firstColumn;
    // Half a character is added to reach the nearest boundary between characters: at width 8, x =
    // 11 gives (11 + 4) / 8 = 1 and x = 12 gives 2.
    if (textX > 0)
        column += static_cast<uint64_t>((textX + m_painter.CharWidth() / 2) / m_painter.CharWidth());
    else if (textX < 0 && !*inMargin)
        column = m_firstColumn > 0 ? m_firstColumn - 1 : 0;
    return TextPosition{line, m_navigator->OffsetNearColumn(line, column)};
}

void EditorControl::SelectLinesTo(uint64_t line)
{
    const uint64_t from = std::min(m_dragLine, line);
    const uint64_t to = std::max(m_dragLine, line);
    // The line the drag started on stays selected whichever way it goes.
    if (line < m_dragLine)
        Select(AfterLine(to), TextPosition{from, 0});
    else
        Select(TextPosition{from, 0}, AfterLine(to));
}

void EditorControl::OnButtonDown(int x, int y, bool shift, bool ctrl)
{
    if (ctrl)
    {
        bool inMargin = false;
        const TextPosition hit = HitTest(x, y, &inMargin);
        // A followed link ends the click before focus and capture are taken, so no drag begins.
        // Without a link, or when the program cannot be started, it goes on as an ordinary click.
        if (!inMargin && FollowLinkAt(hit))
            return;
    }
    ::SetFocus(m_window);
    bool inMargin = false;
    const TextPosition hit = HitTest(x, y, &inMargin);
    m_lastMouse = POINT{x, y};
    ::SetCapture(m_window);
    if (inMargin)
    {
        m_drag = Drag::Margin;
        m_dragLine = shift ? m_anchor.line : hit.line;
        const uint64_t from = std::min(m_dragLine, hit.line);
        const uint64_t to = std::max(m_dragLine, hit.line);
        Select(TextPosition{from, 0}, AfterLine(to));
        return;
    }
    // A click on the marker of hidden lines shows them (not one below the last row).
    const bool onHitRow =
        y >= 0 && m_topLine + static_cast<uint64_t>(y / std::max(1, m_painter.LineHeight())) == hit.line;
    if (!shift && onHitRow && RevealMarker(hit.line))
    {
        ::ReleaseCapture();
        m_drag = Drag::None;
        return;
    }
    m_drag = Drag::Text;
    MoveCaret(hit, shift);
}

void EditorControl::OnDoubleClick(int x, int y)
{
    bool inMargin = false;
    const TextPosition hit = HitTest(x, y, &inMargin);
    if (inMargin)
    {
        // The selection runs to the start of the next line, so the line break is part of it,
        // except on the last line.
        Select(TextPosition{hit.line, 0}, AfterLine(hit.line));
        return;
    }
    TextPosition start, end;
    m_navigator->WordAt(hit, &start, &end);
    Select(start, end);
}

void EditorControl::OnMouseMove(int x, int y)
{
    if (m_drag == Drag::None)
    {
        UpdateLinkTip(x, y);
        return;
    }
    // Kept for OnDragTimer, which has no mouse message of its own and replays this point.
    m_lastMouse = POINT{x, y};
    RECT client;
    ::GetClientRect(m_window, &client);
    // Outside the window the view follows the mouse, also while it stands still.
    if (y < 0 || y >= client.bottom || x < 0 || x >= client.right)
        ::SetTimer(m_window, kDragTimer, kDragTimerMs, nullptr);
    else
        ::KillTimer(m_window, kDragTimer);
    bool inMargin = false;
    const TextPosition hit = HitTest(x, y, &inMargin);
    if (m_drag == Drag::Margin)
    {
        SelectLinesTo(hit.line);
        return;
    }
    MoveCaret(hit, true);
}

void EditorControl::OnButtonUp()
{
    if (m_drag == Drag::None)
        return;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, and
    // OnCaptureChanged then finds no drag left to end.
    m_drag = Drag::None;
    ::KillTimer(m_window, kDragTimer);
    ::ReleaseCapture();
}

// Ends a drag when another window takes the capture, since the button's release may then never
// arrive here. The capture is already gone, so it is not released again.
void EditorControl::OnCaptureChanged(HWND capture)
{
    if (m_drag != Drag::None && capture != m_window)
    {
        m_drag = Drag::None;
        ::KillTimer(m_window, kDragTimer);
    }
}

void EditorControl::OnDragTimer()
{
    if (m_drag == Drag::None)
    {
        ::KillTimer(m_window, kDragTimer);
        return;
    }
    RECT client;
    ::GetClientRect(m_window, &client);
    if (m_lastMouse.y < 0)
        ScrollLines(-1);
    else if (m_lastMouse.y >= client.bottom)
        ScrollLines(1);
    // Only a text drag scrolls left here. A margin drag has the mouse left of this edge as a
    // matter of course and would pull the view sideways.
    if (m_lastMouse.x < m_painter.MarginWidth() && m_drag == Drag::Text)
        ScrollColumns(-1);
    else if (m_lastMouse.x >= client.right)
        ScrollColumns(1);
    // Runs after the scrolling, so the same point now hits newly shown text and the selection
    // grows with it. It also stops the timer once the point is inside the window.
    OnMouseMove(m_lastMouse.x, m_lastMouse.y);
}

bool EditorControl::OnSetCursor()
{
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_window, &point);
    const bool margin = point.x < m_painter.MarginWidth();
    ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(margin ? IDC_ARROW : IDC_IBEAM)));
    return true;
}
