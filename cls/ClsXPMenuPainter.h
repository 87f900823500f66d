// ClsXPMenuPainter: measures and draws one owner-drawn popup menu item in the
// Office XP style: a light gray band at the left with the item's image (or its check
// mark), the text with its mnemonic underlined, the shortcut right-aligned, thin
// separators that start after the band, and a hot item framed in the highlight
// colour and filled with it lightened.
#pragma once
#include <windows.h>
#include <commctrl.h>

// What the painter needs to know of one item besides its state.
struct ClsXPMenuItemLook
{
    const char* text = ""; // "label" or "label\tshortcut"
    bool separator = false;
    bool submenu = false;
    bool radio = false; // a checked item shows a dot instead of a check mark
    int image = -1;     // index in the image list; -1: none
};

class ClsXPMenuPainter
{
  public:
    ClsXPMenuPainter() = default;
    ~ClsXPMenuPainter();
    ClsXPMenuPainter(const ClsXPMenuPainter&) = delete;
    ClsXPMenuPainter& operator=(const ClsXPMenuPainter&) = delete;

    void Measure(const ClsXPMenuItemLook& item, HIMAGELIST images, UINT* width, UINT* height);
    // Only the image of an item the system draws (a plain-style item), in the
    // rectangle the system gives; grayed items show it as a gray silhouette.
    static void MeasureImage(HIMAGELIST images, UINT* width, UINT* height);
    static void DrawImage(const DRAWITEMSTRUCT& draw, HIMAGELIST images, int image);
    // dropButton: the screen rectangle of the button the popup dropped from, or null.
    void Draw(const DRAWITEMSTRUCT& draw, const ClsXPMenuItemLook& item, HIMAGELIST images,
              const RECT* dropButton = nullptr);

    // The brush the popup menus fill their margins with (the background colour).
    HBRUSH GetBackgroundBrush();

    // The colours of the moment, derived from the system colours.
    static COLORREF BackgroundColor();
    static COLORREF BandColor();
    static COLORREF HotFrameColor();
    static COLORREF HotFillColor();
    static COLORREF SilhouetteColor();

    // The width of the image band for images (16 pixels when there is no list).
    static int BandWidth(HIMAGELIST images);

  private:
    HFONT GetFont(bool bold);

    HFONT m_font = nullptr;
    HFONT m_boldFont = nullptr;
    HBRUSH m_background = nullptr;
    COLORREF m_backgroundColor = CLR_INVALID;
};
