// CSidebarDlg: the panel in the left pane of the main window that shows the
// monitored log folder: caption, folder link, filter, Open Folder, busy animation
// and the list of log files. A button in its corner collapses it into a narrow strip.
#pragma once
#include "cls/ClsDialog.h"
#include "monitor/LogFileListCtrl.h"

class BCFrameWnd;

class CSidebarDlg : public ClsDialog
{
public:
    // Widths at or below this are the collapsed strip.
    static const int kCollapsedWidth = 23;

    explicit CSidebarDlg(BCFrameWnd* frame);
    ~CSidebarDlg() override;

    // Creates the modeless child dialog on the frame.
    bool Create(HWND frame);

    void SetLogFolder(const char* path);
    void SetFilter(const char* filter);
    void ShowBusy(bool busy);

    const char* GetLogFolder() const { return m_folder; }
    CLogFileListCtrl& GetList() { return m_list; }

protected:
    bool OnInitDialog() override;
    LRESULT OnCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT OnOK() override;
    LRESULT OnCancel() override;
    LRESULT OnClose() override;

private:
    void Layout(int width, int height);

    CLogFileListCtrl m_list;
    BCFrameWnd* m_frame;
    char m_folder[MAX_PATH] = "";
};
