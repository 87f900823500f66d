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
        int width = 0;  // measured extent; 0 = to be measured at the next layout
        RECT rect = {}; // client coordinates; empty while scrolled out of view
    };

    // A press on a tab that may become a drag, and the drag once it has begun.
    struct DragState
    {
        int item = -1; // the pressed (then dragged) tab, at its current index
        POINT start = {};
        bool active = false;
        int origin = -1; // where the dragged tab was when the drag began
        HWND focusBefore = nullptr;
    };

    bool HasOption(DWORD option) const;
    bool HasImage(const Tab& tab) const;
    void EnsureFonts();
    void SetFonts(HFONT font);
    void ReleaseFonts();
    void MeasureTabs();
    int TabAreaRight(int clientWidth) const;
    bool Overflows(int clientWidth) const;
    bool FitsBetween(int first, int last, int areaRight) const;
    void Layout();
    void EnsureVisible(int index);
    void Scroll(int delta);

    void CreateTooltip();
    void SyncTooltipTools();
    void PopTooltip();
    LRESULT OnTooltipNotify(LPNMHDR header);

    void Draw(HDC dc, const RECT& client);
    void DrawTab(HDC dc, int index, int bottom);
    void DrawScrollButton(HDC dc, const RECT& button, bool left, bool enabled);

    void Notify(UINT code, int item);
    void NotifyMove(int from, int to);
    // Fills the header of a notification and sends it to the parent.
    void SendNotification(NMHDR* header, UINT code);
    void Select(int index, bool notify);
    void MoveTab(int from, int to);

    void OnButtonDown(POINT point);
    void OnMouseMove(POINT point, WPARAM keys);
    void OnButtonUp();
    void BeginDrag();
    void DragTo(POINT point);
    int DropIndexAt(int x) const;
    void EndDrag(bool cancel);
    void AbandonDrag();

    std::vector<Tab> m_tabs;
    int m_selected = -1;
    HIMAGELIST m_images = nullptr;

    HFONT m_font = nullptr;     // owned when m_ownsFont
    HFONT m_boldFont = nullptr; // always owned
    bool m_ownsFont = false;

    int m_firstVisible = 0;
    int m_lastVisible = -1;
    int m_scrollTarget = -1; // a tab to bring into view as soon as the strip has room
    bool m_scrollButtons = false;
    RECT m_scrollLeft = {};
    RECT m_scrollRight = {};

    HWND m_tooltip = nullptr;
    int m_toolCount = 0;
    std::wstring m_tipWide; // the text handed to a Unicode TTN_GETDISPINFO

    DragState m_drag;
};
