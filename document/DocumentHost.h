// DocumentHost: what a log document needs from the window that holds it. The main
// window implements it; the document knows nothing else of it.
#pragma once
#include <windows.h>

class BCChildWnd;
class CFilterMemory;

class DocumentHost
{
  public:
    // The main window: it owns the document context menu, so the menu's commands
    // arrive at its command handler, and shows a maximized document's icon in its
    // menu bar.
    virtual HWND GetHostWindow() const = 0;
    // The MDI client, which destroys document windows (WM_MDIDESTROY).
    virtual HWND GetDocumentClient() const = 0;
    // A document became active (true) or inactive (false): the document commands of
    // the menus and the toolbar follow.
    virtual void SwitchDocumentCommands(bool active) = 0;
    // The active document's control reported what it can do: Copy and the bookmark
    // navigation follow.
    virtual void ShowEditorStatus(bool canCopy, bool hasBookmarks) = 0;
    // Switches the status bar's line and column panes on.
    virtual void ShowCaretPanes() = 0;
    // Shows the caret's line and column (while the caret panes are on).
    virtual void ShowCaretPosition(int line, int column) = 0;
    // Selects the tab of a document that has just become active.
    virtual void SelectDocumentTab(BCChildWnd* document) = 0;
    // Shows the active document's note on its live file in the status bar (whether
    // it follows the end, was reloaded or deleted); an empty text clears it.
    virtual void ShowDocumentNote(const char* text) = 0;
    // Shows the document context menu at a point of the screen.
    virtual void ShowDocumentContextMenu(POINT screen) = 0;
    // The active document's filter bar is shown (true) or hidden: View > Filter Bar
    // follows.
    virtual void ShowFilterBarState(bool shown) = 0;
    // What the documents' filter bars share: the recent rules and the filter for
    // documents opened later; null when there is nothing to share.
    virtual CFilterMemory* GetFilterMemory() = 0;

  protected:
    ~DocumentHost() = default;
};
