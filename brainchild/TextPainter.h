// Draws rows of a TextBuffer in the control's fixed-pitch font, black on white.
#pragma once
#include "brainchild/TextBuffer.h"
#include <windows.h>

class TextPainter
{
  public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    int LineHeight() const { return m_lineHeight; }
    int CharWidth() const { return m_charWidth; }

    // Paints area (client coordinates) of a view whose first row is line topLine
    // and first column firstColumn, through a memory bitmap so the screen never
    // shows a half-drawn state.
    void Paint(HDC target, const RECT& area, const TextBuffer& text, size_t topLine,
               size_t firstColumn) const;

  private:
    void DrawRows(HDC dc, const RECT& area, const TextBuffer& text, size_t topLine, size_t firstColumn) const;

    HFONT m_font = nullptr;
    int m_lineHeight = 16;
    int m_charWidth = 8;
    char m_controlGlyph = '?';
};
