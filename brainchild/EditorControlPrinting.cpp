// Printing: the page margins (Page Setup), the printer's dialog, and the text or
// the selection laid out on pages by the PageRenderer.
#include "brainchild/EditorControl.h"
#include "brainchild/PageRenderer.h"
#include <commdlg.h>

// Returns false both when the user cancels and when the dialog fails. CommDlgExtendedError is 0
// after a cancel, so only a failure shows the message, and the margins change only on OK.
bool EditorControl::ShowPageSetup()
{
    PAGESETUPDLGA setup = {};
    setup.lStructSize = sizeof(setup);
    setup.hwndOwner = m_window;
    // Margins are kept in thousandths of an inch; PrintableArea divides by 1000 to match, so the
    // two must change together.
    setup.Flags = PSD_INTHOUSANDTHSOFINCHES | PSD_MARGINS;
    setup.rtMargin = m_pageMargins;
    if (!::PageSetupDlgA(&setup))
    {
        if (::CommDlgExtendedError() != 0)
            ::MessageBoxA(m_window, "The page cannot be set up: no printer is installed.", "Page Setup",
                          MB_OK | MB_ICONWARNING);
        return false;
    }
    m_pageMargins = setup.rtMargin;
    // The dialog leaves both memory blocks to its caller. Only the margins are kept, so a printer
    // or paper chosen here does not carry over to Print.
    if (setup.hDevMode != nullptr)
        ::GlobalFree(setup.hDevMode);
    if (setup.hDevNames != nullptr)
        ::GlobalFree(setup.hDevNames);
    return true;
}

// Lays out the whole range on every call and returns its number of pages. A page below 0 or past
// the end draws nothing, which is how PrintPages counts with -1.
uint64_t EditorControl::RenderPage(HDC dc, const RECT& printable, bool selectionOnly, int64_t page)
{
    // Both waits come before the ends of the text are asked for, as an unfinished index or filter
    // would cut the printout short.
    m_document->WaitForIndex();
    WaitForFilter();
    TextPosition start = m_navigator->TextStart();
    TextPosition end = m_navigator->TextEnd();
    if (selectionOnly && m_anchor != m_caret)
        Order(m_anchor, m_caret, &start, &end);
    // A filtered view prints its shown lines, without the markers of the hidden ones.
    LineSource* source = m_view;
    // Declared outside the block below because the renderer uses it through a plain pointer until
    // the method ends.
    std::unique_ptr<RangeColouring> shownColouring;
    RangeColouring* colouring = m_colouring.get();
    if (m_rows != nullptr)
    {
        ShownRange(start, end, &start, &end);
        source = m_shownLines.get();
        shownColouring.reset(new RangeColouring(*source, *m_colourer));
        colouring = shownColouring.get();
    }
    PageRenderer renderer(*source, m_colourer->Enabled() ? colouring : nullptr, m_palette, m_definition.print,
                          static_cast<unsigned>(m_definition.screen.tabSize));
    const uint64_t pages = renderer.Layout(dc, printable, start, end);
    if (page >= 0 && static_cast<uint64_t>(page) < pages)
        renderer.RenderPage(dc, static_cast<uint64_t>(page));
    return pages;
}

RECT EditorControl::PrintableArea(HDC dc) const
{
    // The margins are measured from the paper's edge; the device draws from its printable corner.
    const int dpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    const int offsetX = ::GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = ::GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int paperWidth = ::GetDeviceCaps(dc, PHYSICALWIDTH);
    const int paperHeight = ::GetDeviceCaps(dc, PHYSICALHEIGHT);
    // At 600 dpi with an unprintable edge of 100 dots, a left margin of 1000 gives 600 - 100 =
    // 500. On paper 5100 dots wide, the same right margin gives 5100 - 600 - 100 = 4400.
    return RECT{::MulDiv(m_pageMargins.left, dpiX, 1000) - offsetX,
                ::MulDiv(m_pageMargins.top, dpiY, 1000) - offsetY,
                paperWidth - ::MulDiv(m_pageMargins.right, dpiX, 1000) - offsetX,
                paperHeight - ::MulDiv(m_pageMargins.bottom, dpiY, 1000) - offsetY};
}

// The first step that fails clears printed, which ends the loop and drops the job through AbortDoc
// instead of EndDoc.
bool EditorControl::PrintPages(HDC dc, const RECT& printable, bool selectionOnly)
{
    DOCINFOA document = {};
    document.cbSize = sizeof(document);
    document.lpszDocName = m_path.empty() ? "Untitled" : m_path.c_str();
    bool printed = ::StartDocA(dc, &document) > 0;
    const uint64_t pages = printed ? RenderPage(dc, printable, selectionOnly, -1) : 0;
    for (uint64_t page = 0; printed && page < pages; ++page)
    {
        printed = ::StartPage(dc) > 0;
        if (printed)
        {
            // Takes the same area and selection flag as the counting call, so that the page
            // numbers mean the same pages.
            RenderPage(dc, printable, selectionOnly, static_cast<int64_t>(page));
            printed = ::EndPage(dc) > 0;
        }
    }
    if (printed)
        ::EndDoc(dc);
    else
        ::AbortDoc(dc);
    return printed;
}

bool EditorControl::Print()
{
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_window;
    // PD_RETURNDC hands over a device context that is deleted below. Copies are left to the
    // printer driver, so PrintPages sends each page once.
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE |
                   (m_anchor != m_caret ? PD_SELECTION : PD_NOSELECTION);
    if (!::PrintDlgA(&dialog))
    {
        if (::CommDlgExtendedError() != 0)
            ::MessageBoxA(m_window, "The file cannot be printed: no printer is installed.", "Print",
                          MB_OK | MB_ICONWARNING);
        return false;
    }
    HDC dc = dialog.hDC;
    // The dialog writes the user's choice back into Flags, so this is read only after it has
    // returned.
    const bool selectionOnly = (dialog.Flags & PD_SELECTION) != 0;
    // Freed before the check of dc, so that the early return does not leave them allocated.
    if (dialog.hDevMode != nullptr)
        ::GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames != nullptr)
        ::GlobalFree(dialog.hDevNames);
    if (dc == nullptr)
        return false;
    const bool printed = PrintPages(dc, PrintableArea(dc), selectionOnly);
    ::DeleteDC(dc);
    return printed;
}
