/*
 * Runs a status bar with two layouts: one full-width pane, or three panes for a note, the line and
 * the column. m_caretPanes chooses the layout and also gates the text setters, which drop their
 * text while it is off. The pane edges are absolute positions, so they are worked out again after
 * creation, after a switch and after each resize.
 */
#include "frame/BCStatus.h"
#include "cls/ClsString.h"

namespace
{
// Width of text without its last character, in the font that dc has selected.
int TextWidthButLast(HDC dc, const char* text)
{
    SIZE size = {};
    const int length = lstrlenA(text);
    // The text serves only as a width sample: "Col 00000000" is measured as "Col 0000000", room
    // for seven digits.
    if (length < 1 || !::GetTextExtentPoint32A(dc, text, length - 1, &size))
        return 0;
    return size.cx;
}
} // namespace

BCStatus::BCStatus() = default;
BCStatus::~BCStatus() = default;

bool BCStatus::Create(HWND frame)
{
    if (!ClsStatusbar::Create(frame, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0))
        return false;
    LayoutPanes();
    return true;
}

void BCStatus::ShowCaretPanes(bool on)
{
    if (m_caretPanes == on)
        return;
    m_caretPanes = on;
    const int clearedPanes = on ? 3 : 2;
    for (int pane = 0; pane < clearedPanes; ++pane)
    {
        SetText(pane, "");
        SetIcon(pane, nullptr);
    }
    LayoutPanes();
}

void BCStatus::SetLineColumn(long line, long column)
{
    if (!m_caretPanes)
        return;
    char text[32];
    FormatString(text, sizeof(text), "Ln %ld", line);
    SetText(1, text);
    FormatString(text, sizeof(text), "Col %ld", column);
    SetText(2, text);
    ::UpdateWindow(m_hWnd);
}

void BCStatus::SetNote(const char* text)
{
    if (!m_caretPanes)
        return;
    SetText(0, text);
    ::UpdateWindow(m_hWnd);
}

void BCStatus::LayoutPanes()
{
    RECT client = {};
    if (m_hWnd == nullptr || !GetClientRect(&client))
        return;
    const int right = client.right;
    const int frame = 3 * ::GetSystemMetrics(SM_CXFRAME);
    if (!m_caretPanes)
    {
        SetParts(1, &right);
        return;
    }

    int columnWidth = 0;
    int lineWidth = 0;
    HDC dc = ::GetDC(m_hWnd);
    if (dc != nullptr)
    {
        // A null font means the control uses the system font, which a fresh DC already has
        // selected.
        HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
        columnWidth = TextWidthButLast(dc, "Col 00000000");
        lineWidth = TextWidthButLast(dc, "Ln 00000000");
        if (oldFont != nullptr)
            ::SelectObject(dc, oldFont);
        ::ReleaseDC(m_hWnd, dc);
    }
    // Each edge is a pane's right end. With right 800, frame 12, lineWidth 60 and columnWidth 66
    // the edges are 650, 722 and 800: the caret panes keep 72 and 78 pixels and the note gets the
    // rest.
    const int edges[3] = {right - (lineWidth + frame) - (columnWidth + frame), right - (columnWidth + frame),
                          right};
    SetParts(3, edges);
}

int BCStatus::GetHeight() const
{
    RECT rect = {};
    if (m_hWnd == nullptr || !::GetWindowRect(m_hWnd, &rect))
        return 0;
    return rect.bottom - rect.top;
}

LRESULT BCStatus::OnSize(UINT sizeType, int width, int height)
{
    LRESULT result = ClsStatusbar::OnSize(sizeType, width, height);
    // On -1 the control's own procedure handles the size first, so the layout below reads the
    // client area afterwards.
    if (result == -1)
        result = DefaultProc(WM_SIZE, sizeType, MAKELPARAM(width, height));
    LayoutPanes();
    return result;
}

LRESULT BCStatus::OnCreate(LPCREATESTRUCTA createStruct)
{
    const LRESULT result = ClsStatusbar::OnCreate(createStruct);
    if (result != -1)
        LayoutPanes();
    return result;
}
