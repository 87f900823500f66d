// CFindListCtrl: the result list of Find in Files, a virtual (owner-data) list view:
// it asks FindResults for the rows it draws, so a million rows cost no insertions.
// Enter or a double-click opens the selected result at its line.
#pragma once
#include "cls/ClsCriticalSection.h"
#include "cls/ClsListView.h"
#include "findinfiles/FindInFilesHost.h"
#include "findinfiles/FindResults.h"
#include <windows.h>

class CFindListCtrl : public ClsListView
{
  public:
    void Initialise(FindInFilesHost* host) { m_host = host; }
    // The rows to show and the lock that guards them; the dialog keeps them alive while
    // the list shows them.
    void ShowResults(const FindResults* results, ClsCriticalSection* lock);
    void SetResultFolder(const char* folder);
    const char* GetResultFolder() const { return m_folder; }
    // Shows count rows (the rows already shown keep their places).
    void SetRowCount(uint64_t count);
    // The result of the selected row: its full path and line; false with no selection.
    bool GetSelectedResult(char* path, size_t size, uint64_t* line) const;
    bool OpenSelectedResult();

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnReflectedNotify(LPNMHDR header) override;
    LRESULT OnItemActivate(LPNMITEMACTIVATE item) override;

  private:
    void FillCell(NMLVDISPINFOA* info) const;

    FindInFilesHost* m_host = nullptr;
    const FindResults* m_results = nullptr;
    ClsCriticalSection* m_lock = nullptr;
    char m_folder[MAX_PATH] = {};
};
