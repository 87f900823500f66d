// BCChildWnd: the document window of one open log file, an MDI child of the main
// window. It hosts the file's editor control, keeps the file's path and shows it as
// its title (with "*" while the control reports the text as changed) and the file's
// icon, and tells its host as it becomes active or inactive. Its file is live: while
// it is active the host's status bar tells whether the view follows the end of the
// file and whether the file was reloaded or deleted under it. Above the text it can
// show its filter bar; while the filter hides lines the status bar counts them.
#pragma once
#include "cls/ClsMDIChildWindow.h"
#include "document/Brainchild.h"
#include "document/DocumentHost.h"
#include "document/FilterBar.h"
#include <string>

class BCChildWnd : public ClsMDIChildWindow
{
  public:
    BCChildWnd();
    ~BCChildWnd() override;

    // Set by the host right after it constructs the document.
    void SetHost(DocumentHost* host) { m_host = host; }
    DocumentHost* GetHost() const { return m_host; }
    Brainchild& GetEditor() { return m_editor; }

    // Creates the window for the file at path (its title) in frame's MDI client.
    bool CreateForFile(ClsMDIMainWindow* frame, const char* path, DWORD style);
    // The document's file, as given at creation or last reported by the control.
    const char* GetFilePath() const { return m_path; }
    // The control reported a new file name: it becomes the path and the title.
    void SetFilePath(const char* path);

    // Asks the host's MDI client to destroy this window (WM_MDIDESTROY).
    void CloseDocument();
    // Takes the file's icon from the control and refreshes the title mark; nothing
    // changes while the control has no file.
    void UpdateIconAndTitle();
    // Shows the path as the title, with a trailing "*" while the control reports the
    // text as changed.
    void UpdateTitleMark();

    // What last happened to the file beyond growing; a new load forgets it.
    enum class FileNote
    {
        None,
        Reloaded,
        Deleted,
        DeletedKeptInMemory, // deleted, and no copy could be made: the text is held in memory
        DeletedKeptEnd,      // the same, and only the last lines could be held
    };
    void SetFileNote(FileNote note);
    FileNote GetFileNote() const { return m_fileNote; }
    // The control's view started or stopped following the end of the file.
    void SetFollowing(bool following);
    bool IsFollowing() const { return m_following; }
    // The status bar's note for this document, "" when there is nothing to say.
    void GetNoteText(char* text, size_t size) const;

    // The filter bar: shown or hidden (View > Filter Bar); shown, it takes the focus
    // when focus is set.
    CFilterBar& GetFilterBar() { return m_filterBar; }
    void ShowFilterBar(bool show, bool focus);
    bool IsFilterBarShown() const { return m_filterBarShown; }
    // A new document gets the filter remembered for documents opened later, when
    // that option is on; its bar shows then.
    void ApplyRememberedFilter();
    // The control's news: its filter changed or progressed, the user went to a line
    // the filter hides, the caret moved.
    void FilterProgressed();
    void WentToHiddenLine(int asked, int shown);
    void CaretMoved(int line);

  protected:
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMDIActivate(HWND deactivated) override;
    LRESULT OnMDIDeactivate(HWND activated) override;
    LRESULT OnMDICreate(LPCREATESTRUCTA createStruct) override;

  private:
    bool IsActive() const;
    // Shows the note while this document is the active one.
    void ShowNote() const;

    void LayoutChildren(int width, int height);
    // Takes the shown and total line counts from the control.
    void UpdateFilterCounts();

    DocumentHost* m_host = nullptr;
    Brainchild m_editor;
    CFilterBar m_filterBar;
    bool m_filterBarShown = false;
    // While the filter hides lines: "12,345 of 10,860,000 lines shown".
    std::string m_filterCounts;
    // The line the user went to that the filter hides, and the line the caret went
    // to instead; 0 when there is nothing to say.
    int m_hiddenLine = 0;
    int m_hiddenLineShownAt = 0;
    char m_path[MAX_PATH] = "";
    bool m_following = false;
    FileNote m_fileNote = FileNote::None;
};
