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

class BCFrameWnd;

class CSidebarDlg : public ClsDialog
{
public:
    // Widths at or below this are the collapsed strip.
    static const int kCollapsedWidth = 23;
    // The list's top in the expanded panel; the controls above it form the header.
    static constexpr int kListTop = 75;

    explicit CSidebarDlg(BCFrameWnd* frame);
    ~CSidebarDlg() override;

    // Creates the modeless child dialog on the frame.
    bool Create(HWND frame);

    // The list's folder; the folder link shows it and opens it.
    void SetLogFolder(const char* path);
    // Shows the filter in the filter box and applies it to the list.
    void SetFilter(const char* filter);
    // Shows the busy animation while the list is scanning, hides it afterwards.
    void ShowBusy(bool busy);

    const char* GetLogFolder() const { return m_folderLink.GetTarget(); }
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
    void SetCollapseText(const char* text);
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
    BCFrameWnd* m_frame;
};
