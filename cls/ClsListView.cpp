/*
 * Turns method calls into list-view messages and the control's notifications into virtual calls.
 * The wrappers keep no copy of items or columns: the control holds them, which is why even the
 * changing methods are const. Notifications reach OnReflectedNotify, which picks out two codes and
 * leaves the others to the base class.
 */
#include "cls/ClsListView.h"

bool ClsListView::Create(HWND parent, DWORD style, UINT id, const RECT& rect, DWORD exStyle)
{
    return ClsCommonControl::Create(WC_LISTVIEWA, style, rect, parent, id, exStyle);
}

int ClsListView::InsertColumn(int index, const char* text, int width, int format) const
{
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<char*>(text);
    // Ties the column to the subitem of the same number, the one SetItemText and GetItemText
    // address as column.
    column.iSubItem = index;
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int ClsListView::InsertItem(int index, const char* text, LPARAM data) const
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<char*>(text);
    item.lParam = data;
    // With a sorting style the control chooses the position itself, so use the returned index, not
    // the requested one.
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

bool ClsListView::SetItemText(int index, int column, const char* text) const
{
    // No mask is needed: this message takes the row from wParam and reads the column and text from
    // the structure.
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    return SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) !=
           FALSE;
}

std::string ClsListView::GetItemText(int index, int column) const
{
    // Text beyond 1023 characters is cut. The empty start value is what a failed read returns.
    char text[1024] = "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

LPARAM ClsListView::GetItemData(int index) const
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // A failed read gives 0, which looks the same as an item whose data is 0.
    if (!SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return item.lParam;
}

bool ClsListView::SetItemState(int index, UINT state, UINT mask) const
{
    // Just the bits set in mask change; an index of -1 applies the change to all items.
    LVITEMA item = {};
    item.state = state;
    item.stateMask = mask;
    return SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) !=
           FALSE;
}

// Later items move up by one, so delete several by index from the last to the first.
bool ClsListView::DeleteItem(int index) const
{
    return SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index)) != FALSE;
}

bool ClsListView::DeleteAllItems() const
{
    return SendMessage(LVM_DELETEALLITEMS) != FALSE;
}

int ClsListView::GetItemCount() const
{
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}

int ClsListView::GetSelectionMark() const
{
    return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK));
}

// The comparison runs inside this call, with context as its third argument, so context need not
// outlive it.
bool ClsListView::SortItems(PFNLVCOMPARE compare, LPARAM context) const
{
    return SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(context), reinterpret_cast<LPARAM>(compare)) !=
           FALSE;
}

// Returns the previous extended styles. A mask of 0 lets style replace all of them.
DWORD ClsListView::SetExtendedStyle(DWORD mask, DWORD style) const
{
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style));
}

HWND ClsListView::GetHeader() const
{
    return reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
}

void ClsListView::SetRedraw(bool redraw) const
{
    SendMessage(WM_SETREDRAW, redraw ? TRUE : FALSE);
}

// A handler's return value goes back to the caller unchanged.
LRESULT ClsListView::OnReflectedNotify(LPNMHDR header)
{
    if (header->code == static_cast<UINT>(LVN_COLUMNCLICK))
        return OnColumnClick(reinterpret_cast<LPNMLISTVIEW>(header));
    if (header->code == static_cast<UINT>(LVN_ITEMACTIVATE))
        return OnItemActivate(reinterpret_cast<LPNMITEMACTIVATE>(header));
    return ClsCommonControl::OnReflectedNotify(header);
}

LRESULT ClsListView::OnColumnClick(LPNMLISTVIEW)
{
    return -1;
}

LRESULT ClsListView::OnItemActivate(LPNMITEMACTIVATE)
{
    return -1;
}
