// DocumentTabs: the tab strip as the document set sees it, one tab per open document
// in the set's order. The main window's tab strip implements it; the set only says
// which tab comes, goes or is selected, by its place.
#pragma once

class DocumentTabs
{
  public:
    // Appends the tab of a new document's file (full path) and selects it.
    virtual void AppendDocumentTab(const char* path) = 0;
    virtual void RemoveDocumentTab(int index) = 0;
    // Selects a tab unless it is the selected one already.
    virtual void SelectDocumentTab(int index) = 0;
    virtual int DocumentTabCount() const = 0;

  protected:
    ~DocumentTabs() = default;
};
