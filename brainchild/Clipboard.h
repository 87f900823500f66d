// Puts text on the system clipboard as CF_TEXT (the system code page, as the
// control shows it), replacing what was there or appended to the text there.
#pragma once
#include <windows.h>
#include <string>

bool PutTextOnClipboard(HWND owner, const std::string& text, bool append);
