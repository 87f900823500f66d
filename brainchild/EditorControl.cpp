#include "brainchild/EditorControl.h"
#include "brainchild/BrainchildMessages.h"
#include <shellapi.h>
#include <algorithm>

namespace
{
size_t Clamp(size_t value, size_t maximum)
{
    return value > maximum ? maximum : value;
}

// Positions as scroll bars take them; a file of 64 MiB has fewer lines than INT_MAX.
int ScrollPosition(size_t value)
{
    return static_cast<int>(std::min<size_t>(value, INT_MAX));
}

SCROLLINFO MakeScrollInfo(UINT mask)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = mask;
    return info;
}
} // namespace

EditorControl::EditorControl(HWND window) : m_window(window) {}

EditorControl::~EditorControl()
{
    if (m_icon != nullptr)
        ::DestroyIcon(m_icon);
}

LRESULT EditorControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case EDM_LOADFILE:
        return OnLoadFile(wParam != 0, reinterpret_cast<const char*>(lParam));
    case EDM_GOTOLINE:
        return OnGotoLine(static_cast<size_t>(wParam));
    case EDM_EXECUTE:
        return 0; // commands arrive with the full control
    case EDM_GETFILEINFO:
        return OnGetFileInfo(reinterpret_cast<void*>(lParam));
    case EDM_SETREADONLY:
        m_readOnly = wParam != 0;
        return TRUE;
    case EDM_ISMODIFIED:
        return 0; // the text is only shown, never changed
    case EDM_GETLINECOUNT:
        return static_cast<LRESULT>(m_text.LineCount());

    case WM_CREATE:
        UpdateScrollBars();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_PRINTCLIENT:
    {
        RECT client;
        ::GetClientRect(m_window, &client);
        m_painter.Paint(reinterpret_cast<HDC>(wParam), client, m_text, m_topLine, m_firstColumn);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // every pixel is painted by WM_PAINT
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_KEYDOWN:
        if (OnKeyDown(wParam))
            return 0;
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        ::SetFocus(m_window);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(m_window, message, wParam, lParam);
}

LRESULT EditorControl::OnLoadFile(bool reload, const char* path)
{
    if (path == nullptr || *path == '\0' || !m_text.LoadFile(path))
        return 0;
    m_path = path;

    SHFILEINFOA shell = {};
    // By extension only (the file is not touched again); COM is the host's to set up.
    ::SHGetFileInfoA(path, FILE_ATTRIBUTE_NORMAL, &shell, sizeof(shell),
                     SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    if (m_icon != nullptr)
        ::DestroyIcon(m_icon);
    m_icon = shell.hIcon;

    // A reload shows the grown or changed file where the user was looking.
    if (reload)
    {
        m_caretLine = Clamp(m_caretLine, m_text.LineCount() - 1);
        ScrollTo(m_topLine, m_firstColumn);
    }
    else
    {
        m_caretLine = 0;
        ScrollTo(0, 0);
    }
    UpdateScrollBars();
    PlaceCaret();
    ::InvalidateRect(m_window, nullptr, FALSE);

    NotifyFileName();
    NotifyCaretPosition();
    NotifyStatus();
    return TRUE;
}

LRESULT EditorControl::OnGotoLine(size_t line)
{
    size_t index = line > 0 ? line - 1 : 0;
    m_caretLine = Clamp(index, m_text.LineCount() - 1);
    if (m_caretLine < m_topLine || m_caretLine >= m_topLine + VisibleRows())
        ScrollTo(m_caretLine, m_firstColumn);
    PlaceCaret();
    NotifyCaretPosition();
    return TRUE;
}

LRESULT EditorControl::OnGetFileInfo(void* info)
{
    if (info == nullptr || m_path.empty() || m_icon == nullptr)
        return 0;
    static_cast<EditorFileInfo*>(info)->icon = m_icon;
    return TRUE;
}

void EditorControl::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_window, &paint);
    if (dc != nullptr)
        m_painter.Paint(dc, paint.rcPaint, m_text, m_topLine, m_firstColumn);
    ::EndPaint(m_window, &paint);
}

void EditorControl::OnSize()
{
    UpdateScrollBars();
    // A taller window may leave empty rows below the end: pull the text down.
    ScrollTo(m_topLine, m_firstColumn);
}

void EditorControl::OnVScroll(int request)
{
    SCROLLINFO info = MakeScrollInfo(SIF_ALL);
    ::GetScrollInfo(m_window, SB_VERT, &info);
    const size_t page = std::max<size_t>(VisibleRows(), 1);
    size_t top = m_topLine;
    switch (request)
    {
    case SB_LINEUP:
        top = top > 0 ? top - 1 : 0;
        break;
    case SB_LINEDOWN:
        top += 1;
        break;
    case SB_PAGEUP:
        top = top > page ? top - page : 0;
        break;
    case SB_PAGEDOWN:
        top += page;
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        top = MaxTopLine();
        break;
    // The 32-bit track position: the 16 bits of wParam would stop at 65535 lines.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        top = static_cast<size_t>(std::max(info.nTrackPos, 0));
        break;
    default:
        return;
    }
    ScrollTo(top, m_firstColumn);
}

void EditorControl::OnHScroll(int request)
{
    SCROLLINFO info = MakeScrollInfo(SIF_ALL);
    ::GetScrollInfo(m_window, SB_HORZ, &info);
    const size_t page = std::max<size_t>(VisibleColumns(), 1);
    size_t first = m_firstColumn;
    switch (request)
    {
    case SB_LINELEFT:
        first = first > 0 ? first - 1 : 0;
        break;
    case SB_LINERIGHT:
        first += 1;
        break;
    case SB_PAGELEFT:
        first = first > page ? first - page : 0;
        break;
    case SB_PAGERIGHT:
        first += page;
        break;
    case SB_LEFT:
        first = 0;
        break;
    case SB_RIGHT:
        first = MaxFirstColumn();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        first = static_cast<size_t>(std::max(info.nTrackPos, 0));
        break;
    default:
        return;
    }
    ScrollTo(m_topLine, first);
}

void EditorControl::OnMouseWheel(int delta)
{
    UINT linesPerNotch = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
    // Fine-grained wheels send less than a notch at a time: keep the rest.
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / WHEEL_DELTA;
    if (notches == 0)
        return;
    m_wheelRemainder -= notches * WHEEL_DELTA;
    size_t step = linesPerNotch == WHEEL_PAGESCROLL ? std::max<size_t>(VisibleRows(), 1) : linesPerNotch;
    size_t amount = step * static_cast<size_t>(notches > 0 ? notches : -notches);
    if (notches > 0)
        ScrollTo(m_topLine > amount ? m_topLine - amount : 0, m_firstColumn);
    else
        ScrollTo(m_topLine + amount, m_firstColumn);
}

bool EditorControl::OnKeyDown(WPARAM key)
{
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    const size_t page = std::max<size_t>(VisibleRows(), 1);
    switch (key)
    {
    case VK_UP:
        ScrollTo(m_topLine > 0 ? m_topLine - 1 : 0, m_firstColumn);
        return true;
    case VK_DOWN:
        ScrollTo(m_topLine + 1, m_firstColumn);
        return true;
    case VK_PRIOR:
        ScrollTo(m_topLine > page ? m_topLine - page : 0, m_firstColumn);
        return true;
    case VK_NEXT:
        ScrollTo(m_topLine + page, m_firstColumn);
        return true;
    case VK_LEFT:
        ScrollTo(m_topLine, m_firstColumn > 0 ? m_firstColumn - 1 : 0);
        return true;
    case VK_RIGHT:
        ScrollTo(m_topLine, m_firstColumn + 1);
        return true;
    // Home and End go to the start and end of the text with Ctrl, else of the rows.
    case VK_HOME:
        ScrollTo(control ? 0 : m_topLine, 0);
        return true;
    case VK_END:
        ScrollTo(control ? MaxTopLine() : m_topLine, MaxFirstColumn());
        return true;
    default:
        return false;
    }
}

void EditorControl::OnSetFocus()
{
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

void EditorControl::ScrollTo(size_t topLine, size_t firstColumn)
{
    topLine = Clamp(topLine, MaxTopLine());
    firstColumn = Clamp(firstColumn, MaxFirstColumn());
    if (topLine == m_topLine && firstColumn == m_firstColumn)
    {
        UpdateScrollBars();
        return;
    }
    m_topLine = topLine;
    m_firstColumn = firstColumn;
    UpdateScrollBars();
    PlaceCaret();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void EditorControl::UpdateScrollBars()
{
    SCROLLINFO vertical = MakeScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL);
    vertical.nMin = 0;
    vertical.nMax = ScrollPosition(m_text.LineCount() - 1);
    vertical.nPage = static_cast<UINT>(std::min<size_t>(VisibleRows(), INT_MAX));
    vertical.nPos = ScrollPosition(m_topLine);
    ::SetScrollInfo(m_window, SB_VERT, &vertical, TRUE);

    SCROLLINFO horizontal = MakeScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL);
    horizontal.nMin = 0;
    horizontal.nMax = ScrollPosition(m_text.WidestLineColumns());
    horizontal.nPage = static_cast<UINT>(std::min<size_t>(VisibleColumns(), INT_MAX));
    horizontal.nPos = ScrollPosition(m_firstColumn);
    ::SetScrollInfo(m_window, SB_HORZ, &horizontal, TRUE);
}

void EditorControl::PlaceCaret()
{
    if (!m_hasCaret)
        return;
    const int row =
        m_caretLine >= m_topLine ? static_cast<int>(std::min<size_t>(m_caretLine - m_topLine, 100000)) : -1;
    const int column = -static_cast<int>(std::min<size_t>(m_firstColumn, 100000));
    ::SetCaretPos(column * m_painter.CharWidth(), row * m_painter.LineHeight());
}

size_t EditorControl::VisibleRows() const
{
    RECT client;
    ::GetClientRect(m_window, &client);
    return static_cast<size_t>(std::max(0L, client.bottom) / m_painter.LineHeight());
}

size_t EditorControl::VisibleColumns() const
{
    RECT client;
    ::GetClientRect(m_window, &client);
    return static_cast<size_t>(std::max(0L, client.right) / m_painter.CharWidth());
}

size_t EditorControl::MaxTopLine() const
{
    const size_t rows = std::max<size_t>(VisibleRows(), 1);
    return m_text.LineCount() > rows ? m_text.LineCount() - rows : 0;
}

size_t EditorControl::MaxFirstColumn() const
{
    // One column of room after the widest line, where a caret would stand.
    const size_t columns = std::max<size_t>(VisibleColumns(), 1);
    const size_t width = m_text.WidestLineColumns() + 1;
    return width > columns ? width - columns : 0;
}

void EditorControl::NotifyCaretPosition()
{
    EditorCaretPosition position = {};
    position.column = 1;
    position.line = static_cast<int>(std::min<size_t>(m_caretLine + 1, INT_MAX));
    Notify(position.header, EDN_CARETPOS);
}

void EditorControl::NotifyStatus()
{
    EditorStatusRecord status = {};
    Notify(status.header, EDN_STATUS);
}

void EditorControl::NotifyFileName()
{
    EditorFileName name = {};
    name.path = m_path.c_str();
    Notify(name.header, EDN_FILENAME);
}

LRESULT EditorControl::Notify(NMHDR& header, UINT code)
{
    HWND parent = ::GetParent(m_window);
    if (parent == nullptr)
        return 0;
    header.hwndFrom = m_window;
    header.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_window));
    header.code = code;
    return ::SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}
