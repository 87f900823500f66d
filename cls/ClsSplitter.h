// ClsSplitter: a vertical bar between two panes side by side. It lays out a work area:
// the left pane at the left edge with the width of the splitter's position, the bar
// (4 pixels) after it, the right pane in the rest. The user drags the bar.
#pragma once
#include "cls/ClsWindow.h"

class ClsSplitter : public ClsWindow
{
  public:
    static const int kBarWidth = 4;

    // Creates the bar as a visible child of parent, between the two pane windows.
    bool Create(HWND parent, HWND leftPane, HWND rightPane, int minLeft, int minRight);

    // Sets the position (the left pane's width), clamped to at least the left minimum
    // and at most the area width less the right minimum and the bar. The area is the
    // last one laid out, or the parent's client area before the first layout. The
    // panes are laid out again.
    void SetPosition(int position);
    int GetPosition() const { return m_position; }

    // Places the panes and the bar in area (parent client coordinates). The position
    // is not clamped again.
    void Layout(const RECT& area);
    const RECT& GetArea() const { return m_area; }

  protected:
    LRESULT OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    int Clamp(int position) const;

    HWND m_left = nullptr;
    HWND m_right = nullptr;
    int m_minLeft = 0;
    int m_minRight = 0;
    int m_position = 0;
    RECT m_area = {};
    bool m_dragging = false;
    int m_dragOffset = 0;
};
