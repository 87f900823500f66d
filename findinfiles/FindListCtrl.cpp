/*
 * Answers the list view's requests for cell text out of a store that a search may still be
 * filling. ShowResults has to supply the store and its lock before a row can be drawn or opened;
 * SetRowCount then tells the control how many rows to ask for, and its notifications reach
 * FillCell. Activating a row looks up its path and line under the same lock and passes them to the
 * host.
 */
#include "findinfiles/FindListCtrl.h"
#include "cls/ClsString.h"
#include <climits>
#include <string>

void CFindListCtrl::ShowResults(const FindResults* results, ClsCriticalSection* lock)
{
    m_results = results;
    m_lock = lock;
}

void CFindListCtrl::SetResultFolder(const char* folder)
{
    CopyString(m_folder, folder);
}

void CFindListCtrl::SetRowCount(uint64_t count)
{
    // The control numbers its items with an int, so a count of 3,000,000,000 becomes
    // 2,147,483,647.
    const int rows = count > INT_MAX ? INT_MAX : static_cast<int>(count);
    SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CFindListCtrl::FillCell(NMLVDISPINFOA* info) const
{
    LVITEMA& item = info->item;
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0 ||
        m_results == nullptr)
        return;
    item.pszText[0] = '\0';
    // Held until the text is copied: the row's pointers lead into the store, where adding a file
    // may move the names.
    ClsLock lock(*m_lock);
    FindResults::Row row;
    if (item.iItem < 0 || !m_results->GetRow(static_cast<uint64_t>(item.iItem), &row))
        return;
    const size_t size = static_cast<size_t>(item.cchTextMax);
    switch (item.iSubItem)
    {
    case 0:
        CopyString(item.pszText, size, row.file);
        break;
    case 1:
        CopyString(item.pszText, size, std::to_string(row.line).c_str());
        break;
    case 2:
        CopyString(item.pszText, size, row.text);
        break;
    default:
        break;
    }
}

LRESULT CFindListCtrl::OnReflectedNotify(LPNMHDR header)
{
    if (header->code == static_cast<UINT>(LVN_GETDISPINFOA))
    {
        FillCell(reinterpret_cast<NMLVDISPINFOA*>(header));
        return 0;
    }
    return ClsListView::OnReflectedNotify(header);
}

bool CFindListCtrl::GetSelectedResult(char* path, size_t size, uint64_t* line) const
{
    const int selected = GetSelectionMark();
    if (selected < 0 || m_results == nullptr)
        return false;
    ClsLock lock(*m_lock);
    FindResults::Row row;
    if (!m_results->GetRow(static_cast<uint64_t>(selected), &row))
        return false;
    // Joined as they stand, so a folder that is not empty must end with its separator.
    FormatString(path, size, "%s%s", m_folder, row.file);
    *line = row.line;
    return true;
}

bool CFindListCtrl::OpenSelectedResult()
{
    char path[MAX_PATH];
    uint64_t line = 0;
    if (m_host == nullptr || !GetSelectedResult(path, sizeof(path), &line))
        return false;
    // The lock is already released here, so opening the document does not hold up the search.
    return m_host->OpenDocumentAtLine(path, line > INT_MAX ? INT_MAX : static_cast<int>(line));
}

LRESULT CFindListCtrl::OnItemActivate(LPNMITEMACTIVATE)
{
    OpenSelectedResult();
    return 0;
}

LRESULT CFindListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog manager asks before it handles a key. The list keeps Enter, so that
    // the key never presses the dialog's default button (a new search) as well; the
    // list answers Enter with an item activation, which opens the result once.
    if (message == WM_GETDLGCODE && wParam == VK_RETURN)
        return ClsListView::WindowProc(message, wParam, lParam) | DLGC_WANTMESSAGE;
    return ClsListView::WindowProc(message, wParam, lParam);
}
