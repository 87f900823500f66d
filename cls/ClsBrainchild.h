// ClsBrainchild: the window object of one Brainchild editor control (window class
// "BrainchildEditControl32" of brainchild.dll). It creates the control, binds itself
// to it by subclassing, so the control's messages pass its WindowProc first, and turns
// the notifications the control sends its parent (EDN_CARETPOS, EDN_STATUS,
// EDN_FILENAME, EDN_FOLLOWEND, EDN_FILECHANGE) into one virtual handler each. The other members are one
// message each.
#pragma once
#include "brainchild/BrainchildMessages.h"
#include "cls/ClsWindow.h"

class ClsBrainchild : public ClsWindow
{
  public:
    ClsBrainchild();
    ~ClsBrainchild() override;

    // Creates the control as a visible child of parent with scroll bars, no text and
    // no extended style. False when the window cannot be made (the library is not
    // loaded, or the control refused to be created).
    bool Create(HWND parent, const RECT& rect, UINT id);

    // EDM_LOADFILE: the text becomes the file's content; reload keeps the control's
    // place. True when the control reports success.
    bool LoadFile(LPCSTR path, bool reload) const;
    // EDM_GOTOLINE: the caret on line (the first is 1), in view.
    void GotoLine(int line) const;
    // EDM_EXECUTE: runs one of the control's command numbers.
    void ExecuteCommand(int command) const;
    // EDM_GETFILEINFO; false when the control has no file.
    bool GetFileInfo(EditorFileInfo* info) const;
    // EDM_SETREADONLY.
    void SetReadOnly(bool readOnly) const;
    // EDM_ISMODIFIED: the text differs from the file.
    bool IsModified() const;
    // EDM_GETLINECOUNT.
    int GetLineCount() const;
    // EDM_SETFOLLOWEND: whether the view may follow the end of its growing file.
    void SetFollowEnd(bool enabled) const;
    // EDM_ISFOLLOWINGEND.
    bool IsFollowingEnd() const;

  protected:
    // One handler per notification; each answers the notification (0).
    virtual LRESULT OnCaretPos(const EditorCaretPosition* position);
    virtual LRESULT OnStatus(const EditorStatusRecord* status);
    virtual LRESULT OnFileName(const EditorFileName* fileName);
    virtual LRESULT OnFollowEnd(const EditorFollowState* state);
    virtual LRESULT OnFileChange(const EditorFileChange* change);

    LRESULT OnReflectedNotify(LPNMHDR header) override;
};
