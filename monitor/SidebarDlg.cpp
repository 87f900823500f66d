#include "monitor/SidebarDlg.h"
#include "cls/ClsString.h"
#include "frame/BCFrameWnd.h"
#include "resource.h"

CSidebarDlg::CSidebarDlg(BCFrameWnd* frame) : m_frame(frame)
{
    m_list.SetOwnerFrame(frame);
}

CSidebarDlg::~CSidebarDlg()
{
    if (m_hWnd != nullptr)
        Destroy();
}

bool CSidebarDlg::Create(HWND frame)
{
    return CreateModeless(frame, IDD_SIDEBAR);
}

bool CSidebarDlg::OnInitDialog()
{
    ::SetDlgItemTextA(m_hWnd, IDC_SIDEBAR_FOLDERLINK, m_folder);
    m_list.StartMonitor(GetDlgItem(IDC_SIDEBAR_LIST));
    return false;
}

LRESULT CSidebarDlg::OnClose()
{
    // The list stops the monitor thread; the frame destroys the panel afterwards.
    m_list.SendMessage(WM_CLOSE);
    return 0;
}

void CSidebarDlg::SetLogFolder(const char* path)
{
    m_list.SetLogFolder(path);
    CopyString(m_folder, path);
    if (m_hWnd != nullptr)
        ::SetDlgItemTextA(m_hWnd, IDC_SIDEBAR_FOLDERLINK, m_folder);
}

void CSidebarDlg::SetFilter(const char* filter)
{
    if (m_hWnd != nullptr)
        ::SetDlgItemTextA(m_hWnd, IDC_SIDEBAR_FILTER, filter);
    m_list.SetFilter(filter);
}

void CSidebarDlg::ShowBusy(bool busy)
{
    HWND animation = GetDlgItem(IDC_SIDEBAR_BUSY);
    if (animation != nullptr)
        ::ShowWindow(animation, busy ? SW_SHOW : SW_HIDE);
}

LRESULT CSidebarDlg::OnCommand(UINT, UINT id, HWND)
{
    switch (id)
    {
    case IDC_SIDEBAR_COLLAPSE:
    {
        char text[10] = "";
        ::GetDlgItemTextA(m_hWnd, IDC_SIDEBAR_COLLAPSE, text, sizeof(text));
        if (lstrcmpiA(text, "<<") == 0)
        {
            m_frame->HideSidebar();
            ::SetDlgItemTextA(m_hWnd, IDC_SIDEBAR_COLLAPSE, ">>");
        }
        else
        {
            m_frame->ShowSidebar();
            ::SetDlgItemTextA(m_hWnd, IDC_SIDEBAR_COLLAPSE, "<<");
        }
        ::SetFocus(GetDlgItem(IDC_SIDEBAR_LIST));
        return 0;
    }
    case IDC_SIDEBAR_OPENFOLDER:
        ::SendMessageA(*m_frame, WM_COMMAND, IDM_LOGFOLDER_OPEN, 0);
        return 0;
    default:
        return -1;
    }
}

LRESULT CSidebarDlg::OnOK()
{
    return 0; // Enter never closes the panel
}

LRESULT CSidebarDlg::OnCancel()
{
    return 0; // nor does Escape
}

LRESULT CSidebarDlg::OnSize(UINT, int width, int height)
{
    Layout(width, height);
    return 0;
}

void CSidebarDlg::Layout(int width, int height)
{
    auto place = [this](int id, int x, int y, int w, int h) {
        HWND control = GetDlgItem(id);
        if (control != nullptr)
            ::SetWindowPos(control, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    auto setCollapseText = [this](const char* text) {
        char current[10] = "";
        ::GetDlgItemTextA(m_hWnd, IDC_SIDEBAR_COLLAPSE, current, sizeof(current));
        if (lstrcmpA(current, text) != 0)
            ::SetDlgItemTextA(m_hWnd, IDC_SIDEBAR_COLLAPSE, text);
    };
    static const int kOthers[] = {IDC_SIDEBAR_FOLDERLABEL, IDC_SIDEBAR_FOLDERLINK, IDC_SIDEBAR_FILTERLABEL,
                                  IDC_SIDEBAR_FILTER,      IDC_SIDEBAR_OK,         IDC_SIDEBAR_BUSY,
                                  IDC_SIDEBAR_OPENFOLDER,  IDC_SIDEBAR_LIST};
    if (width <= kCollapsedWidth)
    {
        setCollapseText(">>");
        place(IDC_SIDEBAR_COLLAPSE, 1, 0, 22, 20);
        place(IDC_SIDEBAR_CAPTION, 1, 21, 22, 140);
        for (int id : kOthers)
            place(id, 33, 0, 0, 0);
        return;
    }
    setCollapseText("<<");
    place(IDC_SIDEBAR_CAPTION, 0, 0, width - 23, 20);
    place(IDC_SIDEBAR_COLLAPSE, width - 22, 0, 22, 20);
    place(IDC_SIDEBAR_FOLDERLABEL, 5, 28, 35, 17);
    place(IDC_SIDEBAR_FOLDERLINK, 40, 25, width - 40, 20);
    place(IDC_SIDEBAR_FILTERLABEL, 5, 53, 30, 20);
    place(IDC_SIDEBAR_FILTER, 35, 50, 80, 20);
    place(IDC_SIDEBAR_OK, 118, 50, 30, 20);
    place(IDC_SIDEBAR_BUSY, width >= 270 ? width / 2 + 15 : 150, 50, 20, 20);
    place(IDC_SIDEBAR_OPENFOLDER, width >= 270 ? width - 100 : 170, 50, 100, 20);
    place(IDC_SIDEBAR_LIST, 0, 75, width, height - 75);
}
