// CSidebarDlg: the panel in the left pane of the main window that shows the
// monitored log folder: caption, folder link, filter, Open Folder, busy animation
// and the list of log files. A button in its corner collapses it into a narrow strip.
#pragma once
#include "cls/ClsAnimation.h"
#include "cls/ClsButton.h"
#include "cls/ClsDialog.h"
#include "cls/ClsFlatButton.h"
#include "cls/ClsHyperLink.h"
#include "cls/ClsInfoBar.h"
#include "cls/ClsStatic.h"
#include "monitor/FilterEditCtrl.h"
#include "monitor/LogFileListCtrl.h"
#include "monitor/SidebarHost.h"

class CSidebarDlg : public ClsDialog
{
  public:
    // Widths at or below this are the collapsed strip, which shows only the button
    // and the caption.
    static const int kCollapsedWidth = 23;
    // The list's top in the expanded panel; the controls above it form the header.
    static constexpr int kListTop = 75;

    explicit CSidebarDlg(SidebarHost* host);
    ~CSidebarDlg() override;

    // Creates the modeless child dialog on the host window.
    bool Create(HWND parent);

    // The list's folder; the folder link shows it and opens it.
    void SetLogFolder(const char* path);
    // Shows the filter in the filter box and applies it to the list.
    void SetFilter(const char* filter);
    // Shows the busy animation while the list is scanning, hides it afterwards.
    void ShowBusy(bool busy);

    const char* GetLogFolder() const { return m_folderLink.GetTarget(); }
    // Collapsed into the strip, as the last layout or the button made it.
    bool IsCollapsed() const { return m_collapsed; }
    CLogFileListCtrl& GetList() { return m_list; }
    // The parts, for the tests.
    ClsHyperLink& GetFolderLink() { return m_folderLink; }
    ClsFlatButton& GetCollapseButton() { return m_collapseButton; }
    ClsInfoBar& GetCaptionBar() { return m_captionBar; }
    CFilterEditCtrl& GetFilterEdit() { return m_filterEdit; }
    ClsAnimation& GetBusyAnimation() { return m_busyAnimation; }

  protected:
    bool OnInitDialog() override;
    LRESULT OnCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT OnOK() override;
    LRESULT OnCancel() override;
    LRESULT OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void Layout(int width, int height);
    // Records the state the layout chose and shows it on the button.
    void SetCollapsed(bool collapsed);
    // The button shows "<<" on the expanded panel, ">>" on the strip.
    static const char* CollapseButtonText(bool collapsed);
    void ToggleCollapsed();
    void ApplyFilter();
    bool ListHoldsNavigationKey() const;

    CLogFileListCtrl m_list;
    ClsHyperLink m_folderLink;
    ClsFlatButton m_collapseButton;
    ClsInfoBar m_captionBar;
    ClsStatic m_folderLabel;
    ClsStatic m_filterLabel;
    CFilterEditCtrl m_filterEdit;
    ClsButton m_okButton;
    ClsButton m_openFolderButton;
    ClsAnimation m_busyAnimation;
    SidebarHost* m_host;
    bool m_collapsed = false;
};
