// ClsDotNetTabCtrl: the tab strip of the open documents, in the flat style of the
// .NET development environment: one tab per document with an image from an image list
// (the shell's small system image list), a text and a tooltip; scroll buttons when
// the tabs do not fit; tabs that the user rearranges by dragging them.
//
// Notifications go to the parent as WM_NOTIFY (idFrom = the control's id):
//   CTCN_SELCHANGE       NMCTCITEM, iItem = the newly selected tab
//   CTCN_BEGINITEMDRAG   NMCTCITEM, iItem = the tab being dragged
//   CTCN_CANCELITEMDRAG  NMCTCITEM, iItem = the tab that was dragged
//   CTCN_ITEMMOVE        NMCTC2ITEMS, iItem1 = old index, iItem2 = new index (after the move)
#pragma once
#include "cls/ClsWindow.h"
#include <commctrl.h>
#include <string>
#include <vector>

// Options (the low part of the window style).
const DWORD CTCS_SCROLL = 0x0001;          // scroll buttons when the tabs overflow
const DWORD CTCS_DRAGREARRANGE = 0x0400;   // tabs can be rearranged by dragging
const DWORD CTCS_BOLDSELECTEDTAB = 0x2000; // the selected tab's text in bold
const DWORD CTCS_TOOLTIPS = 0x4000;        // tooltips from the tabs' tooltip texts

const UINT CTCN_FIRST = 0U - 1500U;
const UINT CTCN_SELCHANGE = CTCN_FIRST - 1;
const UINT CTCN_BEGINITEMDRAG = CTCN_FIRST - 2;
const UINT CTCN_CANCELITEMDRAG = CTCN_FIRST - 3;
const UINT CTCN_ITEMMOVE = CTCN_FIRST - 4;

struct NMCTCITEM
{
    NMHDR hdr;
    int iItem;
};

struct NMCTC2ITEMS
{
    NMHDR hdr;
    int iItem1;
    int iItem2;
};

class ClsDotNetTabCtrl : public ClsWindow
{
public:
    ClsDotNetTabCtrl();
    ~ClsDotNetTabCtrl() override;

    // Creates the strip as a child of parent with the given style (for example
    // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | the options above) and id.
    bool Create(HWND parent, DWORD style, UINT id);

    // The image list the tab images index into; not owned.
    void SetImageList(HIMAGELIST images);

    // Inserts a tab at index (clamped to the end); gives its index or -1.
    int InsertItem(int index, const char* text, int image, const char* tooltip);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const; // -1 when there are no tabs

    // Selects a tab and, when it was not selected already, tells the parent with
    // CTCN_SELCHANGE (the same notification a click gives). The selected tab is
    // scrolled into view.
    void SetCurSel(int index);

    std::string GetItemText(int index) const;
    std::string GetItemTooltip(int index) const;
    int GetItemImage(int index) const;
    void SetItem(int index, const char* text, int image, const char* tooltip);

    // The tab's rectangle in client coordinates (empty when scrolled out of view).
    bool GetItemRect(int index, RECT* rect) const;
    // The tab at a client point, or -1.
    int HitTest(POINT point) const;

protected:
    LRESULT OnPaint() override;
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Tab
    {
        std::string text;
        std::string tooltip;
        int image;
    };
    std::vector<Tab> m_tabs;
    int m_selected = -1;
    HIMAGELIST m_images = nullptr;
};
