// The program's private window messages.
#pragma once
#include <windows.h>

const UINT WM_FINDINFILES_DONE = WM_USER + 3000; // worker -> Find in Files dialog, posted
// WM_USER + 3001 stays free: the dialog shows the file being searched on a timer.
const UINT WM_FINDINFILES_MATCH = WM_USER + 3002;   // the first rows of a search were kept; posted once
const UINT WM_COMMANDLINE_HANDOFF = WM_USER + 3003; // lParam: length of the stored LastCmdLine; answer 1
const UINT WM_LOGSCAN_BUSY = WM_USER + 3004;        // lParam: 1 busy, 0 done
const UINT WM_PAINTSEPARATORS = WM_APP + 1;         // the toolbar to itself after painting

// The program's own result codes, in the space of the Windows error codes.
const DWORD ERROR_NO_VIDEDEVEDU_SECTION = 1000001;
const DWORD ERROR_REMOTE_REGISTRY_UNAVAILABLE = 1000002;
