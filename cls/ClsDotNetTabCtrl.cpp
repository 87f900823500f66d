#include "cls/ClsDotNetTabCtrl.h"
#include "cls/ClsApp.h"
#include "cls/ClsPaint.h"
#include "cls/ClsTooltip.h"
#include <algorithm>
#include <cstdlib>

// Dragging moves the tab live: every time it passes another tab position the tab array
// changes and the parent gets one CTCN_ITEMMOVE for it, so a listener that mirrors the
// moves always has the order on screen. A cancelled drag (Escape, lost capture) puts
// the tab back where it started with one more CTCN_ITEMMOVE, then sends
// CTCN_CANCELITEMDRAG; a listener that applies every ITEMMOVE therefore ends with the
// order it had before the drag without knowing about cancels at all.

namespace
{
const int kMargin = 3;   // between the edges of the strip and the first/last tab
const int kTabTop = 3;   // room above the tabs
const int kPadding = 6;  // inside a tab, left of the image and right of the text
const int kImageGap = 4; // between image and text
const int kMinTabWidth = 40;
const int kMaxTabWidth = 220; // longer texts end with an ellipsis
const int kButtonWidth = 15;  // one scroll arrow
const int kButtonHeight = 15;
const int kButtonsWidth = 2 * kButtonWidth + 2 * kMargin;
const int kSeparatorInset = 4; // the short separators between unselected tabs

POINT PointFromLParam(LPARAM lParam)
{
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return point;
}

COLORREF Blend(COLORREF a, COLORREF b, int percentOfB)
{
    auto mix = [percentOfB](int x, int y)
    { return static_cast<BYTE>((x * (100 - percentOfB) + y * percentOfB) / 100); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}
} // namespace

ClsDotNetTabCtrl::ClsDotNetTabCtrl() = default;

ClsDotNetTabCtrl::~ClsDotNetTabCtrl()
{
    // The base destroys the window after this object's part is gone; nothing of the
    // drag may notify from there.
    AbandonDrag();
    if (m_tooltip != nullptr)
        ::DestroyWindow(m_tooltip);
    m_tooltip = nullptr;
    ReleaseFonts();
}

bool ClsDotNetTabCtrl::Create(HWND parent, DWORD style, UINT id)
{
    if (!ClsWindow::Create(0, ClsApp::kWindowClass, "", style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
        return false;
    if (HasOption(CTCS_TOOLTIPS))
        CreateTooltip();
    for (Tab& tab : m_tabs)
        tab.width = 0;
    Layout();
    return true;
}

void ClsDotNetTabCtrl::SetImageList(HIMAGELIST images)
{
    m_images = images;
    for (Tab& tab : m_tabs)
        tab.width = 0;
    Layout();
}

// An index out of range (negative or past the end) appends the tab.
int ClsDotNetTabCtrl::InsertItem(int index, const char* text, int image, const char* tooltip)
{
    int count = GetItemCount();
    if (index < 0 || index > count)
        index = count;
    Tab tab;
    tab.text = text != nullptr ? text : "";
    tab.tooltip = tooltip != nullptr ? tooltip : "";
    tab.image = image;
    m_tabs.insert(m_tabs.begin() + index, tab);

    // The tabs after the new one move up; the same tab stays selected or dragged.
    if (m_selected >= index)
        ++m_selected;
    if (m_selected < 0)
        m_selected = 0; // a strip with tabs always has a selected one
    if (m_drag.item >= index)
        ++m_drag.item;
    if (m_drag.origin >= index)
        ++m_drag.origin;
    if (m_scrollTarget >= 0)
        m_scrollTarget = m_selected;
    Layout();
    return index;
}

bool ClsDotNetTabCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    if (index == m_drag.item)
        AbandonDrag();
    m_tabs.erase(m_tabs.begin() + index);
    int count = GetItemCount();

    // The owner decides which document becomes active, so a new selection here is
    // not notified: the neighbour that takes the place, or the previous at the end.
    if (index < m_selected || (index == m_selected && index == count))
        --m_selected;
    if (m_drag.item > index)
        --m_drag.item;
    if (m_drag.origin > index || m_drag.origin >= count)
        --m_drag.origin;
    EnsureVisible(m_selected);
    return true;
}

void ClsDotNetTabCtrl::DeleteAllItems()
{
    AbandonDrag();
    m_tabs.clear();
    m_selected = -1;
    m_firstVisible = 0;
    m_scrollTarget = -1;
    Layout();
}

int ClsDotNetTabCtrl::GetItemCount() const
{
    return static_cast<int>(m_tabs.size());
}

int ClsDotNetTabCtrl::GetCurSel() const
{
    return m_selected;
}

void ClsDotNetTabCtrl::SetCurSel(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    Select(index, true);
}

std::string ClsDotNetTabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_tabs[static_cast<size_t>(index)].text : std::string();
}

std::string ClsDotNetTabCtrl::GetItemTooltip(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_tabs[static_cast<size_t>(index)].tooltip : std::string();
}

int ClsDotNetTabCtrl::GetItemImage(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_tabs[static_cast<size_t>(index)].image : -1;
}

void ClsDotNetTabCtrl::SetItem(int index, const char* text, int image, const char* tooltip)
{
    if (index < 0 || index >= GetItemCount())
        return;
    Tab& tab = m_tabs[static_cast<size_t>(index)];
    tab.text = text != nullptr ? text : "";
    tab.tooltip = tooltip != nullptr ? tooltip : "";
    tab.image = image;
    tab.width = 0;
    Layout();
}

bool ClsDotNetTabCtrl::GetItemRect(int index, RECT* rect) const
{
    if (rect == nullptr)
        return false;
    if (index < 0 || index >= GetItemCount())
    {
        ::SetRectEmpty(rect);
        return false;
    }
    *rect = m_tabs[static_cast<size_t>(index)].rect;
    return true;
}

int ClsDotNetTabCtrl::HitTest(POINT point) const
{
    for (int i = std::max(m_firstVisible, 0); i <= m_lastVisible && i < GetItemCount(); ++i)
    {
        if (::PtInRect(&m_tabs[static_cast<size_t>(i)].rect, point))
            return i;
    }
    return -1;
}

bool ClsDotNetTabCtrl::HasOption(DWORD option) const
{
    return m_hWnd != nullptr && (static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)) & option) != 0;
}

bool ClsDotNetTabCtrl::HasImage(const Tab& tab) const
{
    return m_images != nullptr && tab.image >= 0;
}

// The system's message font, the one dialogs and menus use, unless the owner sets one.
void ClsDotNetTabCtrl::EnsureFonts()
{
    if (m_font != nullptr)
        return;
    LOGFONTA logFont = ClsMessageFont();
    HFONT font = ::CreateFontIndirectA(&logFont);
    if (font == nullptr)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    else
        m_ownsFont = true;
    m_font = font;
    logFont.lfWeight = FW_BOLD;
    m_boldFont = ::CreateFontIndirectA(&logFont);
}

void ClsDotNetTabCtrl::SetFonts(HFONT font)
{
    ReleaseFonts();
    if (font != nullptr)
    {
        m_font = font;
        LOGFONTA logFont = {};
        if (::GetObjectA(font, sizeof(logFont), &logFont) != 0)
        {
            logFont.lfWeight = FW_BOLD;
            m_boldFont = ::CreateFontIndirectA(&logFont);
        }
    }
    for (Tab& tab : m_tabs)
        tab.width = 0;
    Layout();
}

void ClsDotNetTabCtrl::ReleaseFonts()
{
    if (m_ownsFont && m_font != nullptr)
        ::DeleteObject(m_font);
    if (m_boldFont != nullptr)
        ::DeleteObject(m_boldFont);
    m_font = nullptr;
    m_boldFont = nullptr;
    m_ownsFont = false;
}

// Tabs are measured in the font of a selected tab, so selecting one never moves the others.
void ClsDotNetTabCtrl::MeasureTabs()
{
    bool pending = std::any_of(m_tabs.begin(), m_tabs.end(), [](const Tab& tab) { return tab.width == 0; });
    if (!pending)
        return;
    EnsureFonts();
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr)
        return;
    HFONT font = HasOption(CTCS_BOLDSELECTEDTAB) && m_boldFont != nullptr ? m_boldFont : m_font;
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    int imageWidth = 16;
    int imageHeight = 16;
    if (m_images != nullptr)
        ::ImageList_GetIconSize(m_images, &imageWidth, &imageHeight);
    for (Tab& tab : m_tabs)
    {
        if (tab.width != 0)
            continue;
        SIZE extent = {};
        ::GetTextExtentPoint32A(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &extent);
        int width = kPadding + static_cast<int>(extent.cx) + kPadding;
        if (HasImage(tab))
            width += imageWidth + kImageGap;
        tab.width = std::min(std::max(width, kMinTabWidth), kMaxTabWidth);
    }
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
}

bool ClsDotNetTabCtrl::Overflows(int clientWidth) const
{
    int total = 0;
    for (const Tab& tab : m_tabs)
        total += tab.width;
    return total > clientWidth - 2 * kMargin;
}

// Where the tabs end: before the scroll buttons when they are shown.
int ClsDotNetTabCtrl::TabAreaRight(int clientWidth) const
{
    if (HasOption(CTCS_SCROLL) && Overflows(clientWidth))
        return clientWidth - kButtonsWidth;
    return clientWidth - kMargin;
}

bool ClsDotNetTabCtrl::FitsBetween(int first, int last, int areaRight) const
{
    int right = kMargin;
    for (int i = first; i <= last; ++i)
        right += m_tabs[static_cast<size_t>(i)].width;
    return right <= areaRight;
}

void ClsDotNetTabCtrl::Layout()
{
    if (m_hWnd == nullptr)
        return;
    MeasureTabs();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int count = GetItemCount();
    int areaRight = TabAreaRight(client.right);
    m_scrollButtons = HasOption(CTCS_SCROLL) && count > 0 && Overflows(client.right);

    m_firstVisible = std::max(0, std::min(m_firstVisible, count - 1));
    if (m_scrollTarget >= count)
        m_scrollTarget = -1;
    if (m_scrollTarget >= 0 && areaRight > kMargin)
    {
        if (m_scrollTarget < m_firstVisible)
            m_firstVisible = m_scrollTarget;
        while (m_firstVisible < m_scrollTarget && !FitsBetween(m_firstVisible, m_scrollTarget, areaRight))
            ++m_firstVisible;
        m_scrollTarget = -1;
    }
    // Scroll no further than needed: hidden tabs on the left come back while the
    // tabs from there to the end fit.
    while (m_firstVisible > 0 && FitsBetween(m_firstVisible - 1, count - 1, areaRight))
        --m_firstVisible;

    m_lastVisible = -1;
    int x = kMargin;
    bool full = false;
    for (int i = 0; i < count; ++i)
    {
        Tab& tab = m_tabs[static_cast<size_t>(i)];
        ::SetRectEmpty(&tab.rect);
        if (i < m_firstVisible || full)
            continue;
        // The first shown tab is shown even when it is wider than the room (cut).
        int right = x + tab.width;
        if (right > areaRight && i != m_firstVisible)
            right = x;
        right = std::min(right, areaRight);
        if (right <= x)
        {
            full = true;
            continue;
        }
        ::SetRect(&tab.rect, x, kTabTop, right, client.bottom);
        m_lastVisible = i;
        x = right;
    }

    int buttonTop = kTabTop + std::max(0, (static_cast<int>(client.bottom) - kTabTop - kButtonHeight) / 2);
    int buttonsLeft = static_cast<int>(client.right) - kMargin - 2 * kButtonWidth;
    ::SetRect(&m_scrollLeft, buttonsLeft, buttonTop, buttonsLeft + kButtonWidth, buttonTop + kButtonHeight);
    ::SetRect(&m_scrollRight, buttonsLeft + kButtonWidth, buttonTop, buttonsLeft + 2 * kButtonWidth,
              buttonTop + kButtonHeight);
    if (!m_scrollButtons)
    {
        ::SetRectEmpty(&m_scrollLeft);
        ::SetRectEmpty(&m_scrollRight);
    }
    SyncTooltipTools();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// A strip that has no size yet (the main window creates it hidden) keeps the request
// until it is sized, rather than scrolling as if no tab fitted.
void ClsDotNetTabCtrl::EnsureVisible(int index)
{
    m_scrollTarget = index;
    Layout();
}

void ClsDotNetTabCtrl::Scroll(int delta)
{
    PopTooltip();
    m_firstVisible += delta;
    Layout();
}

void ClsDotNetTabCtrl::CreateTooltip()
{
    // The path of a tab is worth seeing while another program is active too.
    m_tooltip = ClsCreateTooltip(m_hWnd);
    m_toolCount = 0;
}

// One tool per tab, its rectangle the tab's; the text is asked for when shown
// (TTN_GETDISPINFO), so moved and renamed tabs never leave a stale text behind.
void ClsDotNetTabCtrl::SyncTooltipTools()
{
    if (m_tooltip == nullptr)
        return;
    // TTTOOLINFOA_V2_SIZE is understood by every version of the common controls.
    TOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = m_hWnd;
    int count = GetItemCount();
    while (m_toolCount > count)
    {
        --m_toolCount;
        info.uId = static_cast<UINT_PTR>(m_toolCount);
        ::SendMessageA(m_tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    while (m_toolCount < count)
    {
        info.uId = static_cast<UINT_PTR>(m_toolCount);
        info.lpszText = LPSTR_TEXTCALLBACKA;
        ::SetRectEmpty(&info.rect);
        if (::SendMessageA(m_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)) == 0)
            break;
        ++m_toolCount;
    }
    for (int i = 0; i < m_toolCount; ++i)
    {
        info.uId = static_cast<UINT_PTR>(i);
        info.rect = m_tabs[static_cast<size_t>(i)].rect;
        ::SendMessageA(m_tooltip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void ClsDotNetTabCtrl::PopTooltip()
{
    if (m_tooltip != nullptr)
        ::SendMessageA(m_tooltip, TTM_POP, 0, 0);
}

LRESULT ClsDotNetTabCtrl::OnTooltipNotify(LPNMHDR header)
{
    int index = static_cast<int>(header->idFrom);
    bool valid = index >= 0 && index < GetItemCount();
    if (header->code == static_cast<UINT>(TTN_GETDISPINFOA))
    {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        info->hinst = nullptr;
        info->szText[0] = '\0';
        // The tooltip copies the text at once; the pointer need not outlive the call.
        info->lpszText =
            valid ? const_cast<char*>(m_tabs[static_cast<size_t>(index)].tooltip.c_str()) : info->szText;
    }
    else if (header->code == static_cast<UINT>(TTN_GETDISPINFOW))
    {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        info->hinst = nullptr;
        info->szText[0] = L'\0';
        m_tipWide.clear();
        if (valid)
        {
            const std::string& text = m_tabs[static_cast<size_t>(index)].tooltip;
            int length =
                ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
            m_tipWide.resize(static_cast<size_t>(std::max(length, 0)));
            if (length > 0)
                ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &m_tipWide[0],
                                      length);
        }
        info->lpszText = const_cast<wchar_t*>(m_tipWide.c_str());
    }
    return 0;
}

LRESULT ClsDotNetTabCtrl::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc != nullptr)
    {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        ClsMemoryCanvas canvas(dc, client.right, client.bottom);
        Draw(canvas.Dc(), client);
        canvas.Flush();
    }
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

void ClsDotNetTabCtrl::Draw(HDC dc, const RECT& client)
{
    EnsureFonts();
    COLORREF background = Blend(::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOW), 45);
    ClsFillSolid(dc, {0, 0, client.right, client.bottom}, background);
    // The line the selected tab opens into the document area below.
    ClsFillSolid(dc, {0, client.bottom - 1, client.right, client.bottom}, ::GetSysColor(COLOR_3DHIGHLIGHT));

    int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, 0, 0, m_scrollButtons ? client.right - kButtonsWidth : client.right,
                        client.bottom);
    ::SetBkMode(dc, TRANSPARENT);
    for (int i = std::max(m_firstVisible, 0); i <= m_lastVisible && i < GetItemCount(); ++i)
        DrawTab(dc, i, client.bottom);
    ::RestoreDC(dc, saved);

    if (m_scrollButtons)
    {
        DrawScrollButton(dc, m_scrollLeft, true, m_firstVisible > 0);
        DrawScrollButton(dc, m_scrollRight, false, m_lastVisible < GetItemCount() - 1);
    }
}

void ClsDotNetTabCtrl::DrawTab(HDC dc, int index, int bottom)
{
    const Tab& tab = m_tabs[static_cast<size_t>(index)];
    const RECT& r = tab.rect;
    bool selected = index == m_selected;
    if (selected)
    {
        // Raised: light top and left, dark right, open at the bottom.
        ClsFillSolid(dc, {r.left, r.top, r.right, bottom}, ::GetSysColor(COLOR_WINDOW));
        ClsFillSolid(dc, {r.left, r.top, r.right - 1, r.top + 1}, ::GetSysColor(COLOR_3DHIGHLIGHT));
        ClsFillSolid(dc, {r.left, r.top, r.left + 1, bottom}, ::GetSysColor(COLOR_3DHIGHLIGHT));
        ClsFillSolid(dc, {r.right - 1, r.top, r.right, bottom}, ::GetSysColor(COLOR_3DDKSHADOW));
    }
    else if (index + 1 != m_selected)
    {
        ClsFillSolid(dc, {r.right - 1, r.top + kSeparatorInset, r.right, bottom - kSeparatorInset},
                     ::GetSysColor(COLOR_3DSHADOW));
    }

    int x = r.left + kPadding;
    if (HasImage(tab))
    {
        int imageWidth = 16;
        int imageHeight = 16;
        ::ImageList_GetIconSize(m_images, &imageWidth, &imageHeight);
        int y = r.top + (bottom - 1 - r.top - imageHeight) / 2;
        ::ImageList_Draw(m_images, tab.image, dc, x, y, ILD_TRANSPARENT);
        x += imageWidth + kImageGap;
    }
    RECT textRect = {x, r.top, r.right - kPadding + 2, bottom - 1};
    if (textRect.right <= textRect.left)
        return;
    HFONT font = selected && HasOption(CTCS_BOLDSELECTEDTAB) && m_boldFont != nullptr ? m_boldFont : m_font;
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    ::SetTextColor(dc, selected ? text : Blend(text, ::GetSysColor(COLOR_3DSHADOW), 50));
    ::DrawTextA(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &textRect,
                DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
}

void ClsDotNetTabCtrl::DrawScrollButton(HDC dc, const RECT& button, bool left, bool enabled)
{
    COLORREF color = ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_3DSHADOW);
    // A solid triangle of vertical lines, 4 wide and 7 high, pointing left or right.
    int cx = (button.left + button.right) / 2;
    int cy = (button.top + button.bottom) / 2;
    for (int i = 0; i < 4; ++i)
    {
        int x = left ? cx - 2 + i : cx + 1 - i;
        ClsFillSolid(dc, {x, cy - i, x + 1, cy + i + 1}, color);
    }
}

void ClsDotNetTabCtrl::Notify(UINT code, int item)
{
    NMCTCITEM notification = {};
    notification.iItem = item;
    SendNotification(&notification.hdr, code);
}

void ClsDotNetTabCtrl::NotifyMove(int from, int to)
{
    NMCTC2ITEMS notification = {};
    notification.iItem1 = from;
    notification.iItem2 = to;
    SendNotification(&notification.hdr, CTCN_ITEMMOVE);
}

void ClsDotNetTabCtrl::SendNotification(NMHDR* header, UINT code)
{
    HWND parent = GetParent();
    if (parent == nullptr)
        return;
    header->hwndFrom = m_hWnd;
    header->idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    header->code = code;
    ::SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

void ClsDotNetTabCtrl::Select(int index, bool notify)
{
    bool changed = index != m_selected;
    m_selected = index;
    EnsureVisible(index);
    if (changed && notify)
        Notify(CTCN_SELCHANGE, index);
}

// Moves one tab; the selection stays on the same tab.
void ClsDotNetTabCtrl::MoveTab(int from, int to)
{
    Tab tab = m_tabs[static_cast<size_t>(from)];
    m_tabs.erase(m_tabs.begin() + from);
    m_tabs.insert(m_tabs.begin() + to, tab);
    if (m_selected == from)
        m_selected = to;
    else if (from < m_selected && m_selected <= to)
        --m_selected;
    else if (to <= m_selected && m_selected < from)
        ++m_selected;
}

void ClsDotNetTabCtrl::OnButtonDown(POINT point)
{
    if (m_drag.active)
        return;
    if (m_scrollButtons)
    {
        if (::PtInRect(&m_scrollLeft, point))
        {
            if (m_firstVisible > 0)
                Scroll(-1);
            return;
        }
        if (::PtInRect(&m_scrollRight, point))
        {
            if (m_lastVisible < GetItemCount() - 1)
                Scroll(1);
            return;
        }
    }
    int index = HitTest(point);
    if (index < 0)
        return;
    Select(index, true);
    // The parent may have changed the tabs while it handled the selection.
    if (index >= GetItemCount() || !HasOption(CTCS_DRAGREARRANGE))
        return;
    m_drag = DragState();
    m_drag.item = index;
    m_drag.start = point;
}

void ClsDotNetTabCtrl::OnMouseMove(POINT point, WPARAM keys)
{
    if (m_drag.item < 0)
        return;
    if ((keys & MK_LBUTTON) == 0)
    {
        // The button went up where this window did not see it.
        if (m_drag.active)
            EndDrag(false);
        m_drag = DragState();
        return;
    }
    if (!m_drag.active)
    {
        if (std::abs(point.x - m_drag.start.x) <= ::GetSystemMetrics(SM_CXDRAG) &&
            std::abs(point.y - m_drag.start.y) <= ::GetSystemMetrics(SM_CYDRAG))
            return;
        BeginDrag();
        if (!m_drag.active)
            return;
    }
    DragTo(point);
}

void ClsDotNetTabCtrl::OnButtonUp()
{
    if (m_drag.active)
        EndDrag(false);
    m_drag = DragState();
}

void ClsDotNetTabCtrl::BeginDrag()
{
    m_drag.active = true;
    m_drag.origin = m_drag.item;
    PopTooltip();
    if (m_tooltip != nullptr)
        ::SendMessageA(m_tooltip, TTM_ACTIVATE, FALSE, 0);
    ::SetCapture(m_hWnd);
    // Escape reaches the window with the focus; the strip holds it while dragging and
    // gives it back afterwards.
    m_drag.focusBefore = ::GetFocus();
    ::SetFocus(m_hWnd);
    Notify(CTCN_BEGINITEMDRAG, m_drag.item);
}

// Where the dragged tab goes when the cursor is at x: the tab position under the
// cursor, but only once the cursor would be inside the dragged tab there, so that a
// wide tab passing a narrow one does not flip back and forth.
int ClsDotNetTabCtrl::DropIndexAt(int x) const
{
    int current = m_drag.item;
    if (m_lastVisible < 0 || current < 0)
        return current;
    int first = std::max(m_firstVisible, 0);
    int target = -1;
    if (x < m_tabs[static_cast<size_t>(first)].rect.left)
        target = first;
    else if (x >= m_tabs[static_cast<size_t>(m_lastVisible)].rect.right)
        target = m_lastVisible;
    else
    {
        for (int i = first; i <= m_lastVisible && target < 0; ++i)
        {
            const RECT& r = m_tabs[static_cast<size_t>(i)].rect;
            if (x >= r.left && x < r.right)
                target = i;
        }
    }
    if (target < 0)
        return current;
    int width = m_tabs[static_cast<size_t>(current)].width;
    while (target > current && x < m_tabs[static_cast<size_t>(target)].rect.right - width)
        --target;
    while (target < current && x >= m_tabs[static_cast<size_t>(target)].rect.left + width)
        ++target;
    return target;
}

void ClsDotNetTabCtrl::DragTo(POINT point)
{
    int from = m_drag.item;
    int to = DropIndexAt(point.x);
    if (from < 0 || to < 0 || to == from)
        return;
    MoveTab(from, to);
    m_drag.item = to;
    EnsureVisible(to);
    NotifyMove(from, to);
}

void ClsDotNetTabCtrl::EndDrag(bool cancel)
{
    if (!m_drag.active)
        return;
    DragState drag = m_drag;
    // Cleared first: releasing the capture sends WM_CAPTURECHANGED, which is no cancel.
    m_drag = DragState();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (::GetFocus() == m_hWnd && drag.focusBefore != nullptr && ::IsWindow(drag.focusBefore))
        ::SetFocus(drag.focusBefore);
    if (m_tooltip != nullptr)
        ::SendMessageA(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    if (!cancel)
        return;
    int item = drag.item;
    if (item >= 0 && drag.origin >= 0 && item != drag.origin && item < GetItemCount() &&
        drag.origin < GetItemCount())
    {
        MoveTab(item, drag.origin);
        EnsureVisible(drag.origin);
        NotifyMove(item, drag.origin);
        item = drag.origin;
    }
    Notify(CTCN_CANCELITEMDRAG, item);
}

// Ends a drag without telling anyone: the owner removed the dragged tab, or the
// window is going away.
void ClsDotNetTabCtrl::AbandonDrag()
{
    bool active = m_drag.active;
    HWND focus = m_drag.focusBefore;
    m_drag = DragState();
    if (!active || m_hWnd == nullptr)
        return;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (::GetFocus() == m_hWnd && focus != nullptr && ::IsWindow(focus))
        ::SetFocus(focus);
    if (m_tooltip != nullptr)
        ::SendMessageA(m_tooltip, TTM_ACTIVATE, TRUE, 0);
}

LRESULT ClsDotNetTabCtrl::OnSize(UINT, int, int)
{
    Layout();
    return 0;
}

LRESULT ClsDotNetTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ClsRelayMouseToTooltip(m_tooltip, m_hWnd, message, wParam, lParam);
    switch (message)
    {
    case WM_ERASEBKGND:
        return 1; // everything is painted in OnPaint, in one piece
    case WM_PRINTCLIENT:
    {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        Draw(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_LBUTTONDBLCLK: // a quick second click is a click like the first
        ClsRelayToTooltip(m_tooltip, m_hWnd, message, wParam, lParam);
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        OnButtonDown(PointFromLParam(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(PointFromLParam(lParam), wParam);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp();
        return 0;
    case WM_CAPTURECHANGED:
        if (m_drag.active && reinterpret_cast<HWND>(lParam) != m_hWnd)
            EndDrag(true);
        return 0;
    case WM_CANCELMODE:
        if (m_drag.active)
            EndDrag(true);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && m_drag.active)
        {
            EndDrag(true);
            return 0;
        }
        break;
    case WM_NOTIFY:
    {
        auto* header = reinterpret_cast<LPNMHDR>(lParam);
        if (header != nullptr && m_tooltip != nullptr && header->hwndFrom == m_tooltip)
            return OnTooltipNotify(header);
        break;
    }
    case WM_SETFONT:
        SetFonts(reinterpret_cast<HFONT>(wParam));
        if (LOWORD(lParam) != 0)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_DESTROY:
        AbandonDrag();
        if (m_tooltip != nullptr)
            ::DestroyWindow(m_tooltip);
        m_tooltip = nullptr;
        m_toolCount = 0;
        break;
    default:
        break;
    }
    return ClsWindow::WindowProc(message, wParam, lParam);
}
