// BCTabStrip: the main window's tab strip of the open documents, kept in step with
// them by the document set. A document's tab shows its file's name and shell icon,
// with the full path as its tooltip.
#pragma once
#include "cls/ClsDotNetTabCtrl.h"
#include "document/DocumentTabs.h"

class BCTabStrip : public ClsDotNetTabCtrl, public DocumentTabs
{
  public:
    void AppendDocumentTab(const char* path) override;
    void RemoveDocumentTab(int index) override { DeleteItem(index); }
    void SelectDocumentTab(int index) override;
    int DocumentTabCount() const override { return GetItemCount(); }
};
