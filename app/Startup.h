// The program entry: single-instance hand-off, placing and loading the editor
// library, creating the main window and running the message loop.
#pragma once
#include <windows.h>

// Exit codes of the process.
const int kExitOk = 0;
const int kExitResourceMissing = 1;
const int kExitStartupFailed = -1;
// An instance runs but did not take the command line, and the user chose not to open
// a window of this start's own for it.
const int kExitNotHandedOver = 2;

int QuilletMain(HINSTANCE instance, LPSTR commandLine, int showCommand);
