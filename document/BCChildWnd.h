// BCChildWnd: the document window of one open log file, an MDI child of the frame.
// It hosts the file's editor control, keeps its title (the full path, with "*" while
// the control reports the text as changed) and icon in step with the control, and
// switches the frame's document commands on and off as it becomes active or inactive.
#pragma once
#include "cls/ClsMDIChildWindow.h"
#include "document/Brainchild.h"

class BCFrameWnd;

class BCChildWnd : public ClsMDIChildWindow
{
public:
    BCChildWnd();
    ~BCChildWnd() override;

    // Set by the frame right after it constructs the document.
    void SetFrame(BCFrameWnd* frame) { m_frame = frame; }
    BCFrameWnd* GetOwnerFrame() const { return m_frame; }
    Brainchild& GetEditor() { return m_editor; }

    // Asks the frame's MDI client to destroy this window (WM_MDIDESTROY).
    void CloseDocument();
    // Takes the file's icon from the control and refreshes the title mark; nothing
    // changes while the control has no file.
    void UpdateIconAndTitle();
    // Adds or removes the trailing "*" of the title as the control reports changes.
    void UpdateTitleMark();
    // The window text without a trailing "*": the document's file.
    bool GetFilePath(char* buffer, size_t size) const;

protected:
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMDIActivate(HWND deactivated) override;
    LRESULT OnMDIDeactivate(HWND activated) override;
    LRESULT OnMDICreate(LPCREATESTRUCTA createStruct) override;

private:
    BCFrameWnd* m_frame = nullptr;
    Brainchild m_editor;
};
