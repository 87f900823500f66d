// BCStatus: the main window's status bar; with the caret panes on, its two right-hand
// panes show "Ln %ld" and "Col %ld" of the active document, and its wide first pane
// the active document's note on its live file.
#pragma once
#include "cls/ClsStatusbar.h"

class BCStatus : public ClsStatusbar
{
  public:
    BCStatus();
    ~BCStatus() override;

    // Creates the status bar (size grip) at the bottom of frame; false on failure.
    bool Create(HWND frame);
    // Switches the caret panes on or off; nothing happens when already so.
    void ShowCaretPanes(bool on);
    bool CaretPanesShown() const { return m_caretPanes; }
    // Shows line and column (only while the caret panes are on) and repaints at once.
    void SetLineColumn(long line, long column);
    // The first pane's text (only while the caret panes are on); repainted at once.
    void SetNote(const char* text);
    // Sets the panes' right edges for the current width and switch.
    void LayoutPanes();
    // The height of the status bar window in pixels.
    int GetHeight() const;

  protected:
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    // Runs only for a window bound during its creation; the common control is bound
    // after it, so Create lays the panes out itself.
    LRESULT OnCreate(LPCREATESTRUCTA createStruct) override;

  private:
    bool m_caretPanes = false;
};
