// One editor control window: holds the text of a file, shows it, scrolls it and
// tells the parent what happened. Bound to its window by the class's window
// procedure (Brainchild.cpp) from WM_NCCREATE to WM_NCDESTROY.
#pragma once
#include "brainchild/TextBuffer.h"
#include "brainchild/TextPainter.h"
#include <windows.h>
#include <string>

class EditorControl
{
  public:
    explicit EditorControl(HWND window);
    ~EditorControl();
    EditorControl(const EditorControl&) = delete;
    EditorControl& operator=(const EditorControl&) = delete;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    LRESULT OnLoadFile(bool reload, const char* path);
    LRESULT OnGotoLine(size_t line);
    LRESULT OnGetFileInfo(void* info);
    void OnPaint();
    void OnSize();
    void OnVScroll(int request);
    void OnHScroll(int request);
    void OnMouseWheel(int delta);
    bool OnKeyDown(WPARAM key);
    void OnSetFocus();
    void OnKillFocus();

    void ScrollTo(size_t topLine, size_t firstColumn);
    void UpdateScrollBars();
    void PlaceCaret();
    size_t VisibleRows() const;
    size_t VisibleColumns() const;
    size_t MaxTopLine() const;
    size_t MaxFirstColumn() const;

    void NotifyCaretPosition();
    void NotifyStatus();
    void NotifyFileName();
    LRESULT Notify(NMHDR& header, UINT code);

    HWND m_window;
    TextBuffer m_text;
    TextPainter m_painter;
    std::string m_path;
    HICON m_icon = nullptr;
    bool m_readOnly = true;
    size_t m_topLine = 0;
    size_t m_firstColumn = 0;
    size_t m_caretLine = 0;
    int m_wheelRemainder = 0;
    bool m_hasCaret = false;
};
