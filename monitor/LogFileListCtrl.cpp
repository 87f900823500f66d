/*
 * Runs a report list that a monitor thread fills, and carries the user's folder, filter and sort
 * choices to that thread. A choice goes into the shared model first and an event then wakes the
 * thread; changes come back as batches in a sent message, which WindowProc hands to ExecuteBatch
 * while the sender waits. The thread starts once both StartMonitor has run and a folder is set, in
 * either order. StopMonitor ends it, or leaves it behind with the old model and goes on with a new
 * one.
 */
#include "monitor/LogFileListCtrl.h"
#include "common/Settings.h"
#include "cls/ClsRegKey.h"
#include "cls/ClsString.h"
#include "monitor/MonitorThread.h"
#include <clocale>
#include <process.h>

namespace
{
struct ColumnDefinition
{
    const char* header;
    int width;
    int format;
};
// The position in this table is the column number, so its order has to match the column constants
// that sorting and cell requests use.
const ColumnDefinition kColumns[kColumnCount] = {
    {"File", 180, LVCFMT_LEFT},         {"Modified", 120, LVCFMT_LEFT}, {"Size", 60, LVCFMT_RIGHT},
    {"Significance", 40, LVCFMT_RIGHT}, {"Errors", 40, LVCFMT_RIGHT},   {"Warnings", 40, LVCFMT_RIGHT},
};
} // namespace

CLogFileListCtrl::CLogFileListCtrl() : m_model(std::make_shared<CLogFileListModel>())
{
    // The sort's case-insensitive comparisons (and Find in Files) follow the user's locale.
    std::setlocale(LC_ALL, "");
    DWORD column = 0;
    DWORD up = 1;
    ClsRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ) == ERROR_SUCCESS)
    {
        key.QueryDword(kSortColumnValue, &column);
        key.QueryDword(kSortUpValue, &up);
    }
    // A stored column outside the list sorts by name.
    m_model->sortColumn = column < static_cast<DWORD>(kColumnCount) ? static_cast<int>(column) : kColumnFile;
    // Any stored value but 0 counts as ascending, which keeps the flag at 0 or 1.
    m_model->sortUp = up != 0 ? 1 : 0;
}

CLogFileListCtrl::~CLogFileListCtrl()
{
    ClsRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE) == ERROR_SUCCESS)
    {
        key.SetDword(kSortColumnValue, static_cast<DWORD>(m_model->sortColumn.load()));
        key.SetDword(kSortUpValue, static_cast<DWORD>(m_model->sortUp.load()));
    }
    StopMonitor();
}

void CLogFileListCtrl::SetHost(SidebarHost* host)
{
    m_host = host;
    // The monitor thread sends its busy messages to this window; without a host it is null and
    // SendBusy sends nothing.
    m_model->frameWindow = host != nullptr ? host->GetHostWindow() : nullptr;
}

bool CLogFileListCtrl::StartMonitor(HWND listWindow)
{
    if (m_hWnd == nullptr && !Attach(listWindow))
        return false;
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP,
                     LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // The columns outlast a stop, so a second start must not insert them again.
    if (::SendMessageA(GetHeader(), HDM_GETITEMCOUNT, 0, 0) == 0)
    {
        for (int i = 0; i < kColumnCount; ++i)
            InsertColumn(i, kColumns[i].header, kColumns[i].width, kColumns[i].format);
    }
    UpdateSortArrows();
    m_monitorWanted = true;
    // Having no thread yet for want of a folder counts as success; with a folder set, the result
    // tells whether the thread runs.
    return StartThreadWhenReady() || !m_folderSet;
}

bool CLogFileListCtrl::StartThreadWhenReady()
{
    if (m_thread != nullptr)
        return true;
    if (!m_monitorWanted || !m_folderSet)
        return false;
    // Window and flag are set before the thread exists, because its scans read them. A stop flag
    // left true by StopMonitor would cut each listing short and make WindowProc drop the batches.
    m_model->listWindow = m_hWnd;
    m_model->stop = false;
    // A thread receives one plain pointer, so its share in the model travels in a heap object.
    // When no thread comes to take it, it is deleted below.
    auto* shared = new std::shared_ptr<CLogFileListModel>(m_model);
    uintptr_t thread = _beginthreadex(nullptr, 0, MonitorThreadProc, shared, 0, nullptr);
    if (thread == 0)
    {
        delete shared; // the list stays empty; nothing is reported
        return false;
    }
    m_thread = reinterpret_cast<HANDLE>(thread);
    return true;
}

void CLogFileListCtrl::StopMonitor()
{
    m_monitorWanted = false;
    if (m_thread == nullptr)
        return;
    // The flag breaks off a scan or summary pass under way, the event wakes a sleeping thread. The
    // flag comes first so that a woken thread finds it set.
    m_model->stop = true;
    m_model->Signal(kStopThread);
    // Requests the thread sends meanwhile are taken (and ignored) so it gets to its
    // next check of the stop flag instead of waiting for this thread.
    ULONGLONG deadline = ::GetTickCount64() + kStopWaitMs;
    // Result 1 means a sent message is waiting; the peek delivers it to its window procedure,
    // which releases the sender, and the wait goes on.
    for (;;)
    {
        ULONGLONG now = ::GetTickCount64();
        // The deadline is fixed, so a stream of messages cannot stretch the wait: after 1500 of
        // 2000 ms, 500 are left. Past the deadline the unsigned difference would wrap to a huge
        // wait, hence the 0.
        DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        DWORD result = ::MsgWaitForMultipleObjects(1, &m_thread, FALSE, left, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0 + 1)
        {
            MSG message;
            ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        if (result != WAIT_OBJECT_0)
        {
            // Still busy in a call that does not return (an unreachable network
            // folder): it runs out on its own, and sends nothing more.
            m_model->abandoned = true;
        }
        break;
    }
    ::CloseHandle(m_thread);
    // Closing the handle does not end a thread; the null lets StartThreadWhenReady create the next
    // one.
    m_thread = nullptr;
    // A later start gets a fresh model; an abandoned thread keeps its own.
    if (m_model->abandoned.load())
    {
        // Reusing the old model would clear its stop flag at the next start and set the abandoned
        // thread working again. The rows are not copied, only the choices; the next start sets the
        // list window.
        auto fresh = std::make_shared<CLogFileListModel>();
        fresh->sortColumn = m_model->sortColumn.load();
        fresh->sortUp = m_model->sortUp.load();
        fresh->frameWindow = m_model->frameWindow.load();
        char folder[MAX_PATH];
        char filter[MAX_PATH];
        m_model->GetFolderAndFilter(folder, filter);
        fresh->SetFolder(folder);
        fresh->SetFilter(filter);
        m_model = fresh;
    }
}

void CLogFileListCtrl::SetLogFolder(const char* folder)
{
    m_model->SetFolder(folder);
    m_folderSet = true;
    // The folder is already in the model here, so the woken thread reads the new one.
    if (m_thread != nullptr)
        m_model->Signal(kLogFolderChange);
    else
        StartThreadWhenReady();
}

void CLogFileListCtrl::SetFilter(const char* filter)
{
    m_model->SetFilter(filter);
    // Without a thread the auto-reset event simply stays set until something waits on it or resets
    // it.
    m_model->Signal(kFilterChange);
}

void CLogFileListCtrl::OnColumnClick(int column)
{
    if (column < 0 || column >= kColumnCount)
        return;
    if (column == m_model->sortColumn.load())
        m_model->sortUp = m_model->sortUp.load() != 0 ? 0 : 1;
    else
    {
        m_model->sortColumn = column;
        m_model->sortUp = 1;
    }
    UpdateSortArrows();
    // SortIfNeeded does nothing unless this flag is set, so it has to be set before the signal.
    m_model->needsSort = true;
    m_model->Signal(kTriggerSort);
}

LRESULT CLogFileListCtrl::OnColumnClick(LPNMLISTVIEW listView)
{
    OnColumnClick(listView->iSubItem);
    return 0;
}

void CLogFileListCtrl::UpdateSortArrows() const
{
    HWND header = GetHeader();
    int sortColumn = m_model->sortColumn.load();
    for (int i = 0; i < kColumnCount; ++i)
    {
        HDITEMA item = {};
        item.mask = HDI_FORMAT;
        if (!::SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
            continue;
        // Only the arrow bits change; the rest of the format, such as the alignment, is written
        // back as it was read. Every column is visited, which also clears the arrow of the former
        // sort column.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == sortColumn)
            item.fmt |= m_model->sortUp.load() != 0 ? HDF_SORTUP : HDF_SORTDOWN;
        ::SendMessageA(header, HDM_SETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

bool CLogFileListCtrl::GetSelectedLogPath(char* buffer, size_t size) const
{
    if (size > 0)
        buffer[0] = '\0';
    int index = GetSelectionMark();
    // The mark is checked against the count as well, since rows may have gone since it was set.
    if (index < 0 || index >= GetItemCount())
        return false;
    std::string name = GetItemText(index, kColumnFile);
    char folder[MAX_PATH];
    char filter[MAX_PATH];
    m_model->GetFolderAndFilter(folder, filter);
    if (!FormatString(buffer, size, "%s\\%s", folder, name.c_str()))
    {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

void CLogFileListCtrl::OpenSelectedLogFile() const
{
    if (m_host != nullptr)
        m_host->OpenSelectedLogFile();
}

LRESULT CLogFileListCtrl::OnItemActivate(LPNMITEMACTIVATE)
{
    OpenSelectedLogFile();
    return 0;
}

// Finds where a row stands now. Row numbers stay with their rows as item data while indexes shift:
// with rows 7, 8 and 9 at 0, 1 and 2, deleting 7 moves 8 to index 0. The map is rebuilt only on
// the first lookup after such a move, so a run of cell changes shares one pass. An unknown row
// gives -1.
int CLogFileListCtrl::IndexOfRow(int row)
{
    if (!m_rowIndexValid)
    {
        m_rowIndex.clear();
        int count = GetItemCount();
        for (int i = 0; i < count; ++i)
            m_rowIndex[static_cast<int>(GetItemData(i))] = i;
        m_rowIndexValid = true;
    }
    auto found = m_rowIndex.find(row);
    return found == m_rowIndex.end() ? -1 : found->second;
}

// The two values are row numbers from the item data, not indexes. The model's row maps have no
// lock: the monitor thread is held in its SendMessage call while the sort reads them.
int CALLBACK CLogFileListCtrl::CompareRows(LPARAM first, LPARAM second, LPARAM model)
{
    return reinterpret_cast<const CLogFileListModel*>(model)->CompareRows(first, second);
}

void CLogFileListCtrl::ExecuteBatch(const ListRequestBatch& batch)
{
    // The control repaints after every change while it draws, which makes a batch of
    // hundreds of rows take seconds; such a batch is drawn once, when it is done.
    // (Switching drawing back on costs a pass over all rows, so a batch of a few
    // changes keeps drawing.)
    bool pauseDrawing = m_redraw && batch.requests.size() >= kRequestsForPausedDrawing;
    if (pauseDrawing)
        SetRedraw(false);
    for (const ListRequest& request : batch.requests)
    {
        switch (request.kind)
        {
        case ListRequest::kAddRow:
        {
            bool first = GetItemCount() == 0;
            int index = InsertItem(GetItemCount(), request.text, request.row);
            // A row added at the end moves no other, so the map is extended instead of rebuilt.
            if (index >= 0 && m_rowIndexValid)
                m_rowIndex[request.row] = index;
            if (index >= 0 && first)
            {
                SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                // GetSelectedLogPath reads the selection mark, so the first row can be opened
                // without a click.
                SendMessage(LVM_SETSELECTIONMARK, 0, index);
            }
            break;
        }
        case ListRequest::kSetCell:
        {
            int index = IndexOfRow(request.row);
            if (index >= 0)
                SetItemText(index, request.column, request.text);
            break;
        }
        case ListRequest::kDeleteRow:
        {
            int index = IndexOfRow(request.row);
            if (index >= 0)
            {
                DeleteItem(index);
                m_rowIndexValid = false;
            }
            break;
        }
        case ListRequest::kShowMessage:
            DeleteAllItems();
            ::EnableWindow(m_hWnd, FALSE);
            // The message carries a reserved value instead of a row number; kDeleteMessageRow
            // finds it by that.
            InsertItem(0, request.text, CLogFileListModel::kMessageRowData);
            m_rowIndexValid = false;
            break;
        case ListRequest::kEnable:
            ::EnableWindow(m_hWnd, TRUE);
            break;
        case ListRequest::kDeleteMessageRow:
            // Backwards, so that a deletion does not shift the rows still to be visited.
            for (int i = GetItemCount() - 1; i >= 0; --i)
            {
                if (GetItemData(i) == CLogFileListModel::kMessageRowData)
                {
                    DeleteItem(i);
                    m_rowIndexValid = false;
                }
            }
            break;
        case ListRequest::kRedraw:
            if (request.flag != m_redraw)
            {
                SetRedraw(request.flag);
                if (request.flag)
                {
                    // Drawn now: the next request may switch drawing off again
                    // before this thread would get to a paint message.
                    ::InvalidateRect(m_hWnd, nullptr, TRUE);
                    ::UpdateWindow(m_hWnd);
                }
            }
            m_redraw = request.flag;
            break;
        case ListRequest::kSort:
            SortItems(CompareRows, reinterpret_cast<LPARAM>(batch.model));
            m_rowIndexValid = false;
            break;
        }
    }
    // A batch may itself have switched drawing off. The first batch of a full scan can begin with
    // that request and go on with hundreds of rows: drawing was paused here, m_redraw is now
    // false, and it stays off until a later request.
    if (pauseDrawing && m_redraw)
    {
        SetRedraw(true);
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

LRESULT CLogFileListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CLogFileListModel::RequestMessage())
    {
        // Only this list's own model is listened to, and not while it is stopping.
        auto* batch = reinterpret_cast<const ListRequestBatch*>(lParam);
        // The batch belongs to the blocked sender and is used only during this call. A dropped one
        // is answered too, so the sender can go on to its next check of the stop flag.
        if (batch != nullptr && batch->model == m_model.get() && !m_model->stop.load())
            ExecuteBatch(*batch);
        return 0;
    }
    switch (message)
    {
    case WM_GETDLGCODE:
    {
        auto* key = reinterpret_cast<const MSG*>(lParam);
        if (wParam == VK_RETURN && key != nullptr && key->message == WM_KEYDOWN)
        {
            OpenSelectedLogFile();
            // Claiming the key keeps the dialog from pressing its default button.
            return DefaultProc(message, wParam, lParam) | DLGC_WANTMESSAGE;
        }
        break;
    }
    case WM_KEYDOWN:
        m_pressedKey = static_cast<int>(wParam);
        break;
    case WM_KEYUP:
        m_pressedKey = 0;
        break;
    case WM_CLOSE:
        // The message ends here and does not reach the base class, so closing stops the monitor
        // but leaves the control in place.
        StopMonitor();
        return 0;
    default:
        break;
    }
    return ClsListView::WindowProc(message, wParam, lParam);
}
