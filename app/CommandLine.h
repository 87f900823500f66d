// Command-line helpers that need the file system.
#pragma once
#include <string>

// The path with its file-name part replaced by the name as the folder stores it
// (the first match for a wildcard); unchanged when nothing is found.
std::string CorrectFileNameCase(const char* path);

// When QUILLET_COMMANDLINE_LOG names a file, appends the command line to it as one
// line: a diagnostic that lets an administrator (and the tests) see what a running
// instance was handed.
void TraceCommandLine(const char* commandLine);
