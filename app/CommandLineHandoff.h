// The single-instance hand-off of a command line: a later start stores its command
// line as LastCmdLine and sends the running instance WM_COMMANDLINE_HANDOFF with its
// length; the running instance reads it back and acts on it.
#pragma once
#include <windows.h>
#include <string>

// Stores the command line as LastCmdLine when the settings key exists (it is not
// created here).
void StoreCommandLine(const char* commandLine);

// Offers the command line to a running instance; true when it took it over.
bool HandCommandLineOver(const char* commandLine);

// The receiving side: LastCmdLine as the sender stored it, expected to be storedLength
// characters long (at most 9999 are read). Empty when it cannot be read.
std::string ReadHandedOverCommandLine(LPARAM storedLength);
