// DocumentSet: the open log documents of the main window, in the order of their tabs.
// It creates every document, object and window, and deletes the object once the
// window is gone and its last message has returned; it keeps the tab strip in step
// with the order and tells the recent-files list which files were opened. At most
// ten documents stay open.
#pragma once
#include "document/DocumentTabs.h"
#include <windows.h>
#include <cstddef>
#include <functional>
#include <vector>

class BCChildWnd;
class ClsMDIMainWindow;
class ClsWindow;
class DocumentHost;

class DocumentSet
{
  public:
    static const size_t kMaxDocuments = 10;
    // Hears the full path of every file loaded into a new document.
    using OpenedCallback = std::function<void(const char* path)>;

    DocumentSet(DocumentTabs& tabs, OpenedCallback opened);
    // Deletes the objects still held; their windows are expected gone.
    ~DocumentSet();
    DocumentSet(const DocumentSet&) = delete;
    DocumentSet& operator=(const DocumentSet&) = delete;

    // A new document for the file at path (full), last in the order: its window is
    // created maximized in frame's MDI client with host as its host, and its tab is
    // appended and selected. Null when the window cannot be made. Throws
    // std::bad_alloc when memory runs out, leaving no document behind.
    BCChildWnd* Add(ClsMDIMainWindow* frame, DocumentHost* host, const char* path);
    // The new document's file is loaded: the recent-files list hears of it.
    void Loaded(const BCChildWnd* document);
    // Beyond the limit, closes the document of the leftmost tab.
    void CloseBeyondLimit();
    // Closes every document, the first in the order first; one whose window does not
    // go (or never came) leaves the order all the same.
    void CloseAll();

    // A document window is being destroyed: the document leaves the order and its tab
    // goes. True when it was one of the set's; its object then waits for
    // ReleaseClosed, since the window's own messages are still running.
    bool Remove(const ClsWindow* window);
    // Deletes the objects of closed documents whose windows are gone.
    void ReleaseClosed();

    // The user moved a tab: its document moves to the same place.
    void Move(int from, int to);
    // Selects the tab of a document.
    void SelectTabOf(const BCChildWnd* document);

    // The document at a place in the order, or null.
    BCChildWnd* At(int index) const;
    BCChildWnd* FindByWindow(HWND window) const;
    // The open document of a file (full path, compared without regard to case), or
    // null.
    BCChildWnd* FindByPath(const char* path) const;
    // The open documents in tab order.
    const std::vector<BCChildWnd*>& Documents() const { return m_open; }
    size_t Count() const { return m_open.size(); }
    bool IsEmpty() const { return m_open.empty(); }

  private:
    int IndexOf(const ClsWindow* window) const;
    void RemoveAt(size_t index);

    DocumentTabs& m_tabs;
    OpenedCallback m_opened;
    std::vector<BCChildWnd*> m_open;
    // Documents whose windows have been destroyed, deleted once their last message
    // has returned.
    std::vector<BCChildWnd*> m_closed;
};
