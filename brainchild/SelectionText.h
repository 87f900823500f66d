// The text of a selection as it goes to the clipboard: the bytes of its lines
// joined by CR LF. A selection may span a file of gigabytes, so the text is
// bounded: beyond limit bytes nothing is given. Pure code.
#pragma once
#include "brainchild/LineSource.h"
#include <cstddef>
#include <string>

// Fills *text with [start, end) of source and gives true, or gives false when the
// text would be longer than limit bytes (*text is then empty).
bool SelectedText(LineSource& source, TextPosition start, TextPosition end, size_t limit, std::string* text);
