// Command-line helpers that need the file system.
#pragma once
#include <string>

// The path with its file-name part replaced by the name as the folder stores it
// (the first match for a wildcard); unchanged when nothing is found.
std::string CorrectFileNameCase(const char* path);
