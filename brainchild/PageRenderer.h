// Lays a range of a document out on printed pages and draws one page into any
// device context: a printer's, or an enhanced metafile's in the tests. One line a
// row in the printing font (the definition's face and weight, 10 points unless it
// gives a size), in the syntax colours when the definition prints them; no header,
// footer or line numbers unless it asks for them, which the log definition does
// not. A line wider than the page is cut at the right margin.
#pragma once
#include "brainchild/LineSource.h"
#include "brainchild/RangeColouring.h"
#include "brainchild/RowCells.h"
#include "brainchild/SyntaxDefinition.h"
#include "brainchild/TextPainter.h"
#include <windows.h>
#include <cstdint>
#include <vector>

class PageRenderer
{
  public:
    static constexpr int kDefaultPoints = 10;

    // colouring: null for plain text. palette: the colours of the styles.
    PageRenderer(LineSource& source, RangeColouring* colouring, const ViewPalette& palette,
                 const PrintSettings& print, unsigned tabSize);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    // Prepares for dc: printable is the area inside the margins, in dc's units;
    // [start, end) the part of the text to print. Gives the number of pages.
    uint64_t Layout(HDC dc, const RECT& printable, TextPosition start, TextPosition end);
    // Draws page (from 0) into dc, which must be of the kind Layout was given.
    void RenderPage(HDC dc, uint64_t page);

    int LineHeight() const { return m_lineHeight; }
    uint64_t LinesPerPage() const { return m_linesPerPage; }

  private:
    void RenderLine(HDC dc, int top, uint64_t line);

    LineSource& m_source;
    RangeColouring* m_colouring;
    const ViewPalette& m_palette;
    PrintSettings m_print;
    unsigned m_tabSize;

    HFONT m_font = nullptr;
    RECT m_printable = {0, 0, 0, 0};
    TextPosition m_start;
    TextPosition m_end;
    int m_lineHeight = 1;
    int m_charWidth = 1;
    uint64_t m_linesPerPage = 1;
    RowCells m_row;
};
