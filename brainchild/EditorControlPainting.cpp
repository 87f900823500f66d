// Painting: the definition's colours resolved against the system's, and the rows
// of the view handed to the TextPainter.
#include "brainchild/EditorControl.h"

namespace
{
COLORREF ToColorRef(const Rgb& rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

COLORREF Resolve(const DefinedColour& colour, COLORREF standard)
{
    return colour.isDefault ? standard : ToColorRef(colour.rgb);
}
} // namespace

// The order matters: text and background come first because the selection, the margin and the
// styles fall back on them. It has to run again when the definition, the read-only state or the
// colourer's styles change.
void EditorControl::ResolvePalette()
{
    const DefinitionColours& colours = m_definition.colours;
    m_palette.text = Resolve(colours.text, ::GetSysColor(COLOR_WINDOWTEXT));
    m_palette.background = Resolve(colours.background, ::GetSysColor(COLOR_WINDOW));
    // Without a read-only colour of its own, a read-only text keeps the ordinary background.
    if (m_readOnly && !colours.backgroundReadOnly.isDefault)
        m_palette.background = ToColorRef(colours.backgroundReadOnly.rgb);
    m_palette.selectionBackground = Resolve(colours.selection, ::GetSysColor(COLOR_HIGHLIGHT));
    // The system's highlight text colour is meant for the system's highlight, so a selection
    // colour from the definition keeps the normal text colour instead.
    m_palette.selectionText =
        colours.selection.isDefault ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : m_palette.text;
    // A plain margin is part of the text's background; a solid one stands apart.
    m_palette.margin = m_definition.screen.solidMargin ? Resolve(colours.margin, ::GetSysColor(COLOR_3DFACE))
                                                       : m_palette.background;
    m_palette.bookmark = Resolve(colours.bookmark, RGB(0, 128, 192));
    m_palette.hyperlink = Resolve(colours.hyperlink, RGB(0, 0, 255));
    m_palette.styleText.clear();
    m_palette.styleBackground.clear();
    // Entry i of both lists belongs to style number i of the colourer, so each style adds exactly
    // one entry to each list.
    for (size_t i = 0; i < m_colourer->StyleCount(); ++i)
    {
        const ColourStyle& style = m_colourer->Style(static_cast<uint16_t>(i));
        m_palette.styleText.push_back(Resolve(style.text, m_palette.text));
        m_palette.styleBackground.push_back(Resolve(style.background, m_palette.background));
    }
}

// The request points into members of the control and owns none of them, so it is built anew for
// each paint and not kept.
PaintRequest EditorControl::MakePaintRequest()
{
    PaintRequest request;
    request.source = m_view;
    request.rows = m_rows.get();
    request.navigator = m_navigator.get();
    request.colouring = m_colourer->Enabled() ? m_colouring.get() : nullptr;
    request.palette = &m_palette;
    request.topLine = m_topLine;
    request.firstColumn = m_firstColumn;
    // Puts the two ends in text order, as the caret stands before the anchor after a backward
    // selection.
    Order(m_anchor, m_caret, &request.selectionStart, &request.selectionEnd);
    request.tabSize = static_cast<unsigned>(m_definition.screen.tabSize);
    request.bookmarks = &m_bookmarks;
    request.hyperlinks = m_definition.screen.hyperlinks;
    return request;
}

void EditorControl::OnPaint()
{
    PAINTSTRUCT paint;
    // BeginPaint also marks the area as painted; without it Windows would go on sending WM_PAINT.
    HDC dc = ::BeginPaint(m_window, &paint);
    if (dc != nullptr)
    {
        RECT client;
        ::GetClientRect(m_window, &client);
        m_painter.Paint(dc, paint.rcPaint, client, MakePaintRequest());
    }
    ::EndPaint(m_window, &paint);
}

void EditorControl::OnPrintClient(HDC dc)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    // No update area exists here, so the whole client area is passed as the part to paint.
    m_painter.Paint(dc, client, client, MakePaintRequest());
}
