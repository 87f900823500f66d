// The program entry: single-instance hand-off, placing and loading the editor
// library, creating the main window and running the message loop.
#pragma once
#include <windows.h>

// Exit codes of the process.
const int kExitOk = 0;
const int kExitResourceMissing = 1;
const int kExitStartupFailed = -1;

int QuilletMain(HINSTANCE instance, LPSTR commandLine, int showCommand);

// Stores the command line as LastCmdLine when the settings key exists (it is not
// created here).
void StoreCommandLine(const char* commandLine);

// Offers the command line to a running instance; true when it took it over.
bool HandCommandLineOver(const char* commandLine);
