// ClsInfoBar: a caption bar: a text in the system's caption font on a horizontal
// gradient between two colours, or on one colour. When the bar stands upright it can
// draw its text turned by 90 degrees, reading from bottom to top; the gradient then
// runs from the bottom up, along the text. As a one-line display it can shorten a
// path that does not fit by leaving out its middle ("C:\Logs\...\build.log").
// It attaches to any window that only shows its window text: a static control or a
// window of the kit's class "ClsWindowClass".
#pragma once
#include "cls/ClsWindow.h"
#include <string>

class ClsInfoBar : public ClsWindow
{
  public:
    ClsInfoBar();
    ~ClsInfoBar() override;

    // A gradient from colorFrom at the start of the text to colorTo at its end.
    void SetGradient(COLORREF colorFrom, COLORREF colorTo);
    // One colour instead of the gradient.
    void SetBackgroundColor(COLORREF color);
    // The text colour; until set, the caption text colour of an active window or,
    // after SetInactiveCaption(true), of an inactive one (read when drawn).
    void SetTextColor(COLORREF color);
    void SetInactiveCaption(bool inactive);
    // Upright text, reading from bottom to top.
    void SetVertical(bool vertical);
    bool IsVertical() const { return m_vertical; }
    // Path mode: a text wider than the bar is shortened with PathCompactPath.
    void SetPathMode(bool pathMode);
    bool IsPathMode() const { return m_pathMode; }
    // A font of the caller's (not owned) instead of the caption font; null for the
    // caption font again.
    void SetFont(HFONT font);

    // The text as last drawn (after shortening); for tests.
    const std::string& GetDrawnText() const { return m_drawnText; }
    // The colour the text is drawn in now.
    COLORREF GetTextColor() const;

    // Draws the bar into dc, whose origin is the bar's client origin.
    void Draw(HDC dc);

    // The space left free around the text, in pixels.
    static constexpr int kMargin = 4;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override;

  private:
    void DrawBackground(HDC dc, const RECT& rect) const;
    void DrawHorizontalText(HDC dc, const RECT& rect, char* text, int length);
    void DrawVerticalText(HDC dc, const RECT& rect, const char* text, int length);
    HFONT CaptionFont(bool vertical);
    void DeleteFonts();
    void Redraw() const;

    COLORREF m_colorFrom;
    COLORREF m_colorTo;
    bool m_gradient = true;
    COLORREF m_textColor = 0;
    bool m_hasTextColor = false;
    bool m_inactive = false;
    bool m_vertical = false;
    bool m_pathMode = false;
    HFONT m_userFont = nullptr;
    HFONT m_captionFont = nullptr;
    HFONT m_verticalFont = nullptr;
    std::string m_drawnText;
};
