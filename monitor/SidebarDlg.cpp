#include "monitor/SidebarDlg.h"
#include "cls/ClsApp.h"
#include "cls/ClsString.h"
#include "resource.h"

CSidebarDlg::CSidebarDlg(SidebarHost* host) : m_host(host)
{
    m_list.SetHost(host);
}

CSidebarDlg::~CSidebarDlg()
{
    if (m_hWnd != nullptr)
        Destroy();
}

bool CSidebarDlg::Create(HWND parent)
{
    return CreateModeless(parent, IDD_SIDEBAR);
}

bool CSidebarDlg::OnInitDialog()
{
    // The list attaches itself in StartMonitor, below.
    m_folderLink.Attach(GetDlgItem(IDC_SIDEBAR_FOLDERLINK));
    m_collapseButton.Attach(GetDlgItem(IDC_SIDEBAR_COLLAPSE));
    m_captionBar.Attach(GetDlgItem(IDC_SIDEBAR_CAPTION));
    m_folderLabel.Attach(GetDlgItem(IDC_SIDEBAR_FOLDERLABEL));
    m_filterLabel.Attach(GetDlgItem(IDC_SIDEBAR_FILTERLABEL));
    m_filterEdit.Attach(GetDlgItem(IDC_SIDEBAR_FILTER));
    m_okButton.Attach(GetDlgItem(IDC_SIDEBAR_OK));
    m_openFolderButton.Attach(GetDlgItem(IDC_SIDEBAR_OPENFOLDER));
    m_busyAnimation.Attach(GetDlgItem(IDC_SIDEBAR_BUSY));

    char folder[MAX_PATH] = "";
    char filter[MAX_PATH] = "";
    m_list.Model().GetFolderAndFilter(folder, filter);
    m_folderLink.SetText(folder);
    // A link that has been opened keeps its colour: the folder is opened again and
    // again, and purple would only say that it was once.
    m_folderLink.SetVisitedColor(m_folderLink.GetLinkColor());

    m_collapseButton.SetTooltip("Show/Hide Sidebar (Ctrl+S)");

    m_captionBar.SetGradient(::GetSysColor(COLOR_INACTIVECAPTION),
                             ::GetSysColor(COLOR_GRADIENTINACTIVECAPTION));
    m_captionBar.SetInactiveCaption(true);

    // Visible and playing until the first scan has ended (ShowBusy(false)).
    HINSTANCE instance = ClsApp::Instance();
    if (m_busyAnimation.Open(instance, IDA_BUSY))
        m_busyAnimation.Play(0, ClsAnimation::kLastFrame, ClsAnimation::kRepeatForever);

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
    m_folderLink.SetTarget(path);
    if (m_folderLink.IsBound())
        m_folderLink.SetText(path);
}

void CSidebarDlg::SetFilter(const char* filter)
{
    if (m_filterEdit.IsBound())
        m_filterEdit.SetText(filter);
    m_list.SetFilter(filter);
}

void CSidebarDlg::ApplyFilter()
{
    char filter[MAX_PATH] = "";
    m_filterEdit.GetText(filter, sizeof(filter));
    m_list.SetFilter(filter);
}

void CSidebarDlg::ShowBusy(bool busy)
{
    if (m_busyAnimation.IsBound())
        m_busyAnimation.ShowWindow(busy ? SW_SHOW : SW_HIDE);
}

void CSidebarDlg::ToggleCollapsed()
{
    bool collapse = !m_collapsed;
    if (collapse)
        m_host->HideSidebar();
    else
        m_host->ShowSidebar();
    m_collapsed = collapse;
    m_collapseButton.SetText(CollapseButtonText(collapse));
    ::SetFocus(m_list);
}

LRESULT CSidebarDlg::OnCommand(UINT, UINT id, HWND)
{
    switch (id)
    {
    case IDC_SIDEBAR_COLLAPSE:
        ToggleCollapsed();
        return 0;
    case IDC_SIDEBAR_OPENFOLDER:
        // The same way as the menu's Change Log Folder.
        ::SendMessageA(m_host->GetHostWindow(), WM_COMMAND, IDM_LOGFOLDER_OPEN, 0);
        return 0;
    case IDC_SIDEBAR_OK:
        ApplyFilter();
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

bool CSidebarDlg::ListHoldsNavigationKey() const
{
    int key = m_list.GetPressedKey();
    return key >= VK_MENU && key <= VK_DOWN;
}

LRESULT CSidebarDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While a navigation key repeats in the list, the list scrolls and repaints
    // itself many times a second; the panel around it then keeps what it shows
    // instead of painting its background again each time, which flickered.
    switch (message)
    {
    case WM_ERASEBKGND:
        if (ListHoldsNavigationKey())
            return 1;
        break;
    case WM_PAINT:
        if (ListHoldsNavigationKey())
            ::ValidateRect(m_hWnd, nullptr);
        break;
    default:
        break;
    }
    return ClsDialog::WindowProc(message, wParam, lParam);
}

LRESULT CSidebarDlg::OnSize(UINT, int width, int height)
{
    Layout(width, height);
    return 0;
}

const char* CSidebarDlg::CollapseButtonText(bool collapsed)
{
    return collapsed ? ">>" : "<<";
}

void CSidebarDlg::SetCollapsed(bool collapsed)
{
    // Until the button is attached it shows the template's "<<", and so does the state.
    if (!m_collapseButton.IsBound())
        return;
    m_collapsed = collapsed;
    // The text is set only on a change: every new text repaints the button.
    const char* text = CollapseButtonText(collapsed);
    char shown[10] = "";
    m_collapseButton.GetText(shown, sizeof(shown));
    if (lstrcmpA(shown, text) != 0)
        m_collapseButton.SetText(text);
}

void CSidebarDlg::Layout(int width, int height)
{
    auto place = [](const ClsWindow& control, int x, int y, int w, int h)
    {
        if (control.IsBound())
            ::SetWindowPos(control, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const ClsWindow* others[] = {&m_folderLabel, &m_folderLink,    &m_filterLabel,      &m_filterEdit,
                                 &m_okButton,    &m_busyAnimation, &m_openFolderButton, &m_list};
    if (width <= kCollapsedWidth)
    {
        // A strip with the button and the caption standing upright below it.
        SetCollapsed(true);
        place(m_collapseButton, 1, 0, 22, 20);
        place(m_captionBar, 1, 21, 22, 140);
        m_captionBar.SetVertical(true);
        for (const ClsWindow* control : others)
            place(*control, 33, 0, 0, 0);
        return;
    }
    SetCollapsed(false);
    m_captionBar.SetVertical(false);
    place(m_captionBar, 0, 0, width - 23, 20);
    place(m_collapseButton, width - 22, 0, 22, 20);
    place(m_folderLabel, 5, 28, 35, 17);
    place(m_folderLink, 40, 25, width - 40, 20);
    place(m_filterLabel, 5, 53, 30, 20);
    place(m_filterEdit, 35, 50, 80, 20);
    place(m_okButton, 118, 50, 30, 20);
    // A wide panel keeps the animation in the middle and Open Folder at the right edge.
    place(m_busyAnimation, width >= 270 ? width / 2 + 15 : 150, 50, 20, 20);
    place(m_openFolderButton, width >= 270 ? width - 100 : 170, 50, 100, 20);
    place(m_list, 0, kListTop, width, height - kListTop);
}
