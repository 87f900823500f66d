// ClsToolbar: a toolbar common control ("ToolbarWindow32"). Its drop-down and info-tip
// notifications become virtual handlers; the other members are thin wrappers, one
// message each.
#pragma once
#include "cls/ClsCommonControl.h"

class ClsToolbar : public ClsCommonControl
{
  public:
    ClsToolbar();
    ~ClsToolbar() override;

    // Creates the toolbar as a child of parent.
    bool Create(HWND parent, DWORD style, UINT id, const RECT& rect = RECT{});

    DWORD SetExtendedStyle(DWORD exStyle) const; // TB_SETEXTENDEDSTYLE, gives the old one
    void SetButtonStructSize() const;            // TB_BUTTONSTRUCTSIZE with sizeof(TBBUTTON)
    bool SetButtonSize(int width, int height) const;
    // TB_ADDBITMAP; gives the toolbar image number of the first image added, or -1.
    int AddBitmap(int count, HINSTANCE instance, UINT_PTR idOrBitmap) const;
    bool AddButtons(const TBBUTTON* buttons, int count) const; // TB_ADDBUTTONSA
    void AutoSize() const;
    int GetButtonCount() const;
    // TB_GETBUTTONINFOA (by command, or by index with TBIF_BYINDEX in info->dwMask);
    // sets info->cbSize. Gives the button's index or -1.
    int GetButtonInfo(UINT commandOrIndex, TBBUTTONINFOA* info) const;
    bool GetItemRect(int index, RECT* rect) const; // TB_GETITEMRECT, client coordinates
    bool GetRect(UINT command, RECT* rect) const;  // TB_GETRECT, client coordinates
    HIMAGELIST GetImageList() const;
    int SetHotItem(int index) const; // TB_SETHOTITEM, gives the previous hot item

  protected:
    LRESULT OnReflectedNotify(LPNMHDR header) override;
    // TBN_DROPDOWN: the arrow part of a drop-down button was pressed (iItem = command).
    // The answer is a TBDDRET_ value.
    virtual LRESULT OnDropDown(LPNMTOOLBARA toolbar);
    // TBN_GETINFOTIPA: the tooltip of a button (iItem = command) is about to show;
    // write the text into pszText (cchTextMax bytes).
    virtual LRESULT OnGetInfoTip(LPNMTBGETINFOTIPA tip);
};
