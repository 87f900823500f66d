/*
 * Draws a flat push button from two sources of state: m_hot, kept by the mouse messages in
 * WindowProc, and the item state that comes with the custom draw notification. WindowProc first
 * hands each message to ClsRelayMouseToTooltip and in the end to ClsButton, so the button's own
 * work goes on. The tooltip is a separate window, made by SetTooltip on first use and destroyed
 * through DestroyTooltip.
 */
#include "cls/ClsFlatButton.h"
#include "cls/ClsTooltip.h"

ClsFlatButton::ClsFlatButton() = default;

ClsFlatButton::~ClsFlatButton()
{
    DestroyTooltip();
}

void ClsFlatButton::DestroyTooltip()
{
    if (m_tooltip != nullptr)
        ::DestroyWindow(m_tooltip);
    // Cleared so that this can be called again, and so that a later SetTooltip makes a new window
    // instead of updating a destroyed one.
    m_tooltip = nullptr;
}

void ClsFlatButton::OnFinalMessage()
{
    DestroyTooltip();
    m_hot = false;
    ClsButton::OnFinalMessage();
}

bool ClsFlatButton::SetTooltip(const char* text)
{
    if (m_hWnd == nullptr)
        return false;
    if (text == nullptr || *text == '\0')
    {
        DestroyTooltip();
        return true;
    }
    // The button is the tool, known to the tooltip by its handle.
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof(tool);
    // With TTF_IDISHWND, uId is a window handle. The tooltip finds a tool by hwnd and uId
    // together, so an update must pass the same pair as the add did.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = GetParent();
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.lpszText = const_cast<char*>(text);
    if (m_tooltip != nullptr)
    {
        ::SendMessageA(m_tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        return true;
    }
    m_tooltip = ClsCreateTooltip(m_hWnd);
    if (m_tooltip == nullptr)
        return false;
    if (::SendMessageA(m_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) == FALSE)
    {
        // A handle kept here would make the next call update a tool that was not added.
        DestroyTooltip();
        return false;
    }
    return true;
}

void ClsFlatButton::SetHot(bool hot)
{
    if (m_hot == hot)
        return;
    m_hot = hot;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT ClsFlatButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ClsRelayMouseToTooltip(m_tooltip, m_hWnd, message, wParam, lParam);
    switch (message)
    {
    case WM_MOUSEMOVE:
        // Tracking ends with each WM_MOUSELEAVE, so it is requested anew whenever the mouse
        // enters, and not on every move.
        if (!m_hot)
        {
            // Asks for WM_MOUSELEAVE, which takes the border away again.
            TRACKMOUSEEVENT track = {};
            track.cbSize = sizeof(track);
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = m_hWnd;
            ::TrackMouseEvent(&track);
            SetHot(true);
        }
        break;
    case WM_MOUSELEAVE:
        SetHot(false);
        break;
    default:
        break;
    }
    return ClsButton::WindowProc(message, wParam, lParam);
}

LRESULT ClsFlatButton::OnCustomDraw(LPNMCUSTOMDRAW customDraw)
{
    // The whole button is drawn at this first stage; CDRF_SKIPDEFAULT then keeps the system from
    // painting its own over it.
    if (customDraw->dwDrawStage != CDDS_PREPAINT)
        return CDRF_DODEFAULT;
    Draw(customDraw->hdc, customDraw->rc, customDraw->uItemState);
    return CDRF_SKIPDEFAULT;
}

void ClsFlatButton::Draw(HDC dc, const RECT& rect, UINT itemState) const
{
    bool pressed = (itemState & CDIS_SELECTED) != 0 || (GetState() & BST_PUSHED) != 0;
    bool hot = m_hot || (itemState & CDIS_HOT) != 0;
    bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = rect;
    if (pressed)
        ::DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    else if (hot && enabled)
        ::DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);

    char text[64] = "";
    int length = GetText(text, sizeof(text));
    RECT textRect = rect;
    if (pressed)
        ::OffsetRect(&textRect, 1, 1);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // Without a font set on the button, the one already in the device context is used and there is
    // nothing to put back.
    HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // DT_HIDEPREFIX hides the underline of the access key while the ampersand is still taken as a
    // prefix.
    UINT hidePrefix = (SendMessage(WM_QUERYUISTATE) & UISF_HIDEACCEL) != 0 ? DT_HIDEPREFIX : 0;
    ::DrawTextA(dc, text, length, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | hidePrefix);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        ::SelectObject(dc, oldFont);

    // DrawFocusRect inverts pixels, so drawing it twice would erase it; the fill at the start of
    // Draw gives it a fresh background.
    if ((itemState & CDIS_FOCUS) != 0 && (SendMessage(WM_QUERYUISTATE) & UISF_HIDEFOCUS) == 0)
    {
        RECT focus = rect;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(dc, &focus);
    }
}
