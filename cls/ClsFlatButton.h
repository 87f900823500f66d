// ClsFlatButton: a push button drawn flat: no 3D border until the mouse is over it
// (raised) or it is pressed (sunken); the text centred. It draws itself through the
// button's custom draw notification, so the system still does the button's work:
// focus, keyboard, clicks. An optional tooltip shows a text while the mouse rests on it.
#pragma once
#include "cls/ClsButton.h"
#include <string>

class ClsFlatButton : public ClsButton
{
  public:
    ClsFlatButton();
    ~ClsFlatButton() override;

    // Sets the tooltip text (made on first use); an empty text removes the tip.
    bool SetTooltip(const char* text);
    HWND GetTooltip() const { return m_tooltip; }
    // True while the mouse is over the button.
    bool IsHot() const { return m_hot; }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCustomDraw(LPNMCUSTOMDRAW customDraw) override;
    void OnFinalMessage() override;

  private:
    void Draw(HDC dc, const RECT& rect, UINT itemState) const;
    void SetHot(bool hot);
    void DestroyTooltip();

    HWND m_tooltip = nullptr;
    bool m_hot = false;
};
