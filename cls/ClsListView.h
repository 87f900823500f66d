// ClsListView: a list-view common control ("SysListView32"). Column clicks and item
// activation become virtual handlers; the other members are thin wrappers.
#pragma once
#include "cls/ClsCommonControl.h"
#include <string>

class ClsListView : public ClsCommonControl
{
  public:
    bool Create(HWND parent, DWORD style, UINT id, const RECT& rect = RECT{}, DWORD exStyle = 0);

    int InsertColumn(int index, const char* text, int width, int format) const;
    // Inserts an item with its first cell's text and its item data; gives its index or -1.
    int InsertItem(int index, const char* text, LPARAM data) const;
    bool SetItemText(int index, int column, const char* text) const;
    std::string GetItemText(int index, int column) const;
    LPARAM GetItemData(int index) const;
    bool SetItemState(int index, UINT state, UINT mask) const;
    bool DeleteItem(int index) const;
    bool DeleteAllItems() const;
    int GetItemCount() const;
    int GetSelectionMark() const;
    // LVM_SORTITEMS: compare gets two items' data.
    bool SortItems(PFNLVCOMPARE compare, LPARAM context) const;
    DWORD SetExtendedStyle(DWORD mask, DWORD style) const;
    HWND GetHeader() const;
    // Switches drawing off and on (WM_SETREDRAW).
    void SetRedraw(bool redraw) const;

  protected:
    LRESULT OnReflectedNotify(LPNMHDR header) override;
    // LVN_COLUMNCLICK
    virtual LRESULT OnColumnClick(LPNMLISTVIEW listView);
    // LVN_ITEMACTIVATE (a double-click on an item)
    virtual LRESULT OnItemActivate(LPNMITEMACTIVATE item);
};
