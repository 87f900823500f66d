/*
 * Draws a button as an underlined link and opens its target through the shell on a click. The
 * click reaches OnReflectedCommand, which calls Open; Open checks m_target, calls m_opener and
 * records the outcome, which can be read back with kGetLastOpen. Painting comes through
 * OnCustomDraw and uses a cached underlined font and the visited state that Open sets. Target and
 * colors can be set before there is a window, as repaints are skipped without a handle.
 */
#include "cls/ClsHyperLink.h"
#include <shellapi.h>
#include <algorithm>
#include <cstring>

ClsHyperLink::ClsHyperLink() : m_opener(&::ShellExecuteA) {}

ClsHyperLink::~ClsHyperLink()
{
    DeleteLinkFont();
}

bool ClsHyperLink::IsOpenableUrl(const char* url)
{
    if (url == nullptr)
        return false;
    // The cast matters where char is signed: a character above 0x7F would be negative there and
    // count as below 0x20.
    for (const char* p = url; *p != '\0'; ++p)
    {
        // Control characters and quotes have no place in a URL given to the shell.
        if (static_cast<unsigned char>(*p) < 0x20 || *p == '"')
            return false;
    }
    // Only these schemes pass, in any case of letters, and something must follow them: "mailto:"
    // alone has 7 characters, which is not more than 7, and is refused.
    const char* schemes[] = {"http://", "https://", "mailto:"};
    for (const char* scheme : schemes)
    {
        size_t length = std::strlen(scheme);
        if (std::strlen(url) > length &&
            ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, url, static_cast<int>(length), scheme,
                             static_cast<int>(length)) == CSTR_EQUAL)
            return true;
    }
    return false;
}

bool ClsHyperLink::IsOpenableFolder(const char* path)
{
    if (path == nullptr || *path == '\0' || std::strlen(path) >= MAX_PATH)
        return false;
    for (const char* p = path; *p != '\0'; ++p)
    {
        if (static_cast<unsigned char>(*p) < 0x20 || *p == '"')
            return false;
    }
    // The folder must exist at the moment of the call. A file has attributes too, so the directory
    // bit is what keeps a document or program from being opened as a folder.
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void ClsHyperLink::SetTarget(const char* target)
{
    // A null becomes an empty target, which both checks in Open refuse.
    m_target = target != nullptr ? target : "";
}

void ClsHyperLink::SetLinkColor(COLORREF color)
{
    m_linkColor = color;
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void ClsHyperLink::SetVisitedColor(COLORREF color)
{
    m_visitedColor = color;
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void ClsHyperLink::Open()
{
    const char* target = m_target.c_str();
    if (!IsOpenableUrl(target) && !IsOpenableFolder(target))
    {
        // The old shell result is cleared so that it cannot be taken for this attempt's; the
        // visited state stays as it was.
        m_openState = kRefused;
        m_shellResult = 0;
        return;
    }
    m_openState = kShellCalled;
    // The top-level window, not the button, owns any message box the shell shows.
    HWND owner = m_hWnd != nullptr ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr;
    HINSTANCE result = m_opener(owner, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteA gives a number in the guise of an HINSTANCE: above 32 means success, anything
    // else is an error code.
    m_shellResult = reinterpret_cast<INT_PTR>(result);
    // Set once the shell has been called, even when it reported an error.
    m_visited = true;
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT ClsHyperLink::OnReflectedCommand(UINT notifyCode)
{
    if (notifyCode != BN_CLICKED)
        return -1;
    Open();
    return 0;
}

LRESULT ClsHyperLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETCURSOR:
        // Only the client area gets the hand. TRUE ends the processing, so that the default does
        // not set another cursor.
        if (LOWORD(lParam) == HTCLIENT)
        {
            ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case kGetLastOpen:
        // The state is in the low word and the low 16 bits of the shell's result in the high word:
        // a result of 42 gives 0x002A0000 plus the state.
        return MAKELRESULT(m_openState, static_cast<WORD>(m_shellResult & 0xFFFF));
    default:
        break;
    }
    return ClsButton::WindowProc(message, wParam, lParam);
}

LRESULT ClsHyperLink::OnCustomDraw(LPNMCUSTOMDRAW customDraw)
{
    if (customDraw->dwDrawStage != CDDS_PREPAINT)
        return CDRF_DODEFAULT;
    Draw(customDraw->hdc, customDraw->rc, customDraw->uItemState);
    return CDRF_SKIPDEFAULT;
}

// Makes an underlined copy of the button's font and keeps it together with the font it came from,
// so a different font on the button leads to a new copy at the next paint. When no copy can be
// made the button's own font is returned, so a caller must not delete the result.
HFONT ClsHyperLink::LinkFont()
{
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (font == nullptr)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (m_linkFont != nullptr && m_linkFontFrom == font)
        return m_linkFont;
    // The old copy is no longer selected anywhere by now, since Draw puts the previous font back
    // before it returns.
    DeleteLinkFont();
    LOGFONTA description = {};
    if (::GetObjectA(font, sizeof(description), &description) == 0)
        return font;
    description.lfUnderline = TRUE;
    m_linkFont = ::CreateFontIndirectA(&description);
    m_linkFontFrom = font;
    return m_linkFont != nullptr ? m_linkFont : font;
}

void ClsHyperLink::DeleteLinkFont()
{
    if (m_linkFont != nullptr)
        ::DeleteObject(m_linkFont);
    m_linkFont = nullptr;
    m_linkFontFrom = nullptr;
}

void ClsHyperLink::Draw(HDC dc, const RECT& rect, UINT itemState)
{
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    char text[MAX_PATH] = "";
    int length = GetText(text, sizeof(text));

    // The button's alignment styles place the text; a push button centres it.
    LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    // DT_NOPREFIX shows an ampersand in an address as itself, and DT_PATH_ELLIPSIS shortens a long
    // path in the middle, so that its last part stays readable.
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS;
    // BS_CENTER is the bits of BS_LEFT and BS_RIGHT together, so the masked value is compared
    // whole; testing the BS_LEFT bit alone would match centred text too. The vertical styles below
    // work the same way.
    switch (style & (BS_LEFT | BS_RIGHT | BS_CENTER))
    {
    case BS_LEFT:
        format |= DT_LEFT;
        break;
    case BS_RIGHT:
        format |= DT_RIGHT;
        break;
    default:
        format |= DT_CENTER;
        break;
    }
    switch (style & (BS_TOP | BS_BOTTOM | BS_VCENTER))
    {
    case BS_TOP:
        format |= DT_TOP;
        break;
    case BS_BOTTOM:
        format |= DT_BOTTOM;
        break;
    default:
        format |= DT_VCENTER;
        break;
    }
    // The same margins as a button's text, so that a label beside the link lines up.
    RECT textRect = rect;
    ::InflateRect(&textRect, -2, -3);

    HGDIOBJ oldFont = ::SelectObject(dc, LinkFont());
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    // Disabled goes before visited, so a disabled link is grey even after it was opened.
    COLORREF color = !enabled ? ::GetSysColor(COLOR_GRAYTEXT) : m_visited ? m_visitedColor : m_linkColor;
    COLORREF oldColor = ::SetTextColor(dc, color);
    // Measures first: the focus rectangle goes around the text, not the whole button.
    RECT measured = textRect;
    ::DrawTextA(dc, text, length, &measured, format | DT_CALCRECT);
    ::DrawTextA(dc, text, length, &textRect, format);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);

    if ((itemState & CDIS_FOCUS) != 0 && length > 0 && (SendMessage(WM_QUERYUISTATE) & UISF_HIDEFOCUS) == 0)
    {
        // Around the text, placed as the text is.
        int width = std::min(measured.right - measured.left, textRect.right - textRect.left);
        // The measured size can exceed the room when the text is shortened, so it is limited to
        // the text's rectangle.
        int height = std::min(measured.bottom - measured.top, textRect.bottom - textRect.top);
        RECT focus = textRect;
        // DT_LEFT and DT_TOP are 0 and cannot be tested as bits; those cases keep the corner
        // copied from textRect. In a rectangle from 10 to 110, a text 40 wide starts at 70 when
        // right-aligned and at 10 + (100 - 40) / 2 = 40 when centred.
        if ((format & DT_RIGHT) != 0)
            focus.left = textRect.right - width;
        else if ((format & DT_CENTER) != 0)
            focus.left = textRect.left + (textRect.right - textRect.left - width) / 2;
        if ((format & DT_BOTTOM) != 0)
            focus.top = textRect.bottom - height;
        else if ((format & DT_VCENTER) != 0)
            focus.top = textRect.top + (textRect.bottom - textRect.top - height) / 2;
        focus.right = focus.left + width;
        focus.bottom = focus.top + height;
        ::InflateRect(&focus, 1, 0);
        ::DrawFocusRect(dc, &focus);
    }
}
