// Brainchild: the editor control of one log document. It remembers the caret
// position the control last reported and tells the document's host of it and of the
// control's status (Copy, bookmarks), hands new file names, the news of its live file
// and of its filter view to its document window, and asks the host for the document
// context menu.
#pragma once
#include "cls/ClsBrainchild.h"

class BCChildWnd;
class DocumentHost;

class Brainchild : public ClsBrainchild
{
  public:
    Brainchild();
    ~Brainchild() override;

    // The document that holds this control; until it is set the handlers change no
    // window.
    void SetOwner(BCChildWnd* owner) { m_owner = owner; }
    BCChildWnd* GetOwner() const { return m_owner; }

    // The caret position last reported by the control, both from 1; 0 before any.
    int GetLine() const { return m_line; }
    int GetColumn() const { return m_column; }

    // The filter view (EDM_SETFILTER): 0 when the control took the filter, n > 0 when
    // rule n - 1 cannot be used and nothing changed.
    LRESULT SetFilter(const EditorFilter* filter) const;
    // EDM_ENABLEFILTER: the filter applies, or every line is shown with the filter kept.
    void EnableFilter(bool enable) const;
    // EDM_GETFILTERSTATE; false when the control did not fill the record.
    bool GetFilterState(EditorFilterState* state) const;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCaretPos(const EditorCaretPosition* position) override;
    LRESULT OnStatus(const EditorStatusRecord* status) override;
    LRESULT OnFileName(const EditorFileName* fileName) override;
    LRESULT OnFollowEnd(const EditorFollowState* state) override;
    LRESULT OnFileChange(const EditorFileChange* change) override;
    // The filter's notifications, which the toolkit leaves to the control's parent.
    LRESULT OnReflectedNotify(LPNMHDR header) override;

  private:
    // The owner's host, or null.
    DocumentHost* Host() const;
    // Shows the host's document context menu at the mouse position.
    void ShowContextMenu() const;

    BCChildWnd* m_owner = nullptr;
    int m_line = 0;
    int m_column = 0;
};
