// The log folder of the local VidEdevedu installation.
#pragma once
#include <cstddef>

// VidEdevedu's "ResolvedLogFilePath" of the local machine when it can be read whole
// (used unchanged, whatever it holds), else "<Program Files>\NetInst\NiLogs".
// Writes at most size - 1 characters and a terminator.
void GetDefaultLogFolder(char* folder, size_t size);
