// Brainchild: the editor control of one log document. It remembers the caret
// position the control last reported, feeds it to the frame's status bar, switches
// Copy and the bookmark commands as the control's status says, hands new file names
// to its document window, and shows the frame's document context menu.
#pragma once
#include "cls/ClsBrainchild.h"

class BCChildWnd;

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

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCaretPos(const EditorCaretPosition* position) override;
    LRESULT OnStatus(const EditorStatusRecord* status) override;
    LRESULT OnFileName(const EditorFileName* fileName) override;

private:
    // Shows the frame's document context menu at the mouse position.
    void ShowContextMenu() const;

    BCChildWnd* m_owner = nullptr;
    int m_line = 0;
    int m_column = 0;
};
