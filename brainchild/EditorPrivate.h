// What the control's own tests and benchmarks may ask of it beyond the host's
// interface (BrainchildMessages.h). Hosts never send these.
#pragma once
#include <windows.h>

// The command number that the last key pressed in the control ran through the key
// map, or 0 when the last key ran none. Answers with the number.
const UINT EDM_PRIVATE_LASTKEYCOMMAND = WM_USER + 900;
// Bytes of memory held for the current document's line index; 0 without one.
const UINT EDM_PRIVATE_INDEXBYTES = WM_USER + 901;
// Nonzero while the line index is still being built.
const UINT EDM_PRIVATE_INDEXING = WM_USER + 902;
// wParam nonzero: files loaded from now on index their first piece only, until
// wParam 0 lets the current document's indexer (and later ones) go on; asking for
// the line count lets it go on too.
const UINT EDM_PRIVATE_HOLDINDEXING = WM_USER + 903;
// lParam a zero-terminated pattern: searches forwards from the caret with the
// last search's options (case and whole word as the Find dialog last set them),
// without any dialog or message; answers 1 when found (and selected), else 0.
const UINT EDM_PRIVATE_FIND = WM_USER + 904;
// lParam a PrivatePageRequest: lays the text (or the selection) out on pages of
// the request's printable area in its device context, renders page `page` there
// when it is not negative, and answers the number of pages. The tests render into
// an enhanced metafile, since there is no printer to print on.
const UINT EDM_PRIVATE_RENDERPAGE = WM_USER + 905;
// Bytes of the file the line index covers so far (clamped to the LRESULT's range):
// how far a followed view is behind a writer.
const UINT EDM_PRIVATE_INDEXEDTEXT = WM_USER + 906;
// wParam a row of the view counted from its top row; lParam a PrivateViewRow: what
// that row shows. Answers its kind (0 below the text).
const UINT EDM_PRIVATE_VIEWROW = WM_USER + 907;
const int PRIVATE_ROW_LINE = 1;   // a line of the file
const int PRIVATE_ROW_MARKER = 2; // the marker of hidden lines
struct PrivateViewRow
{
    int kind;
    ULONGLONG line;  // the file line (from 0), or the first hidden one
    ULONGLONG count; // 1, or the hidden lines
    char text[256];  // the start of the row's text
};
// Bytes the filter's index of shown lines holds (0 without a filter).
const UINT EDM_PRIVATE_FILTERBYTES = WM_USER + 908;
struct PrivatePageRequest
{
    HDC dc;
    RECT printable;
    int selectionOnly;
    int page;
};
