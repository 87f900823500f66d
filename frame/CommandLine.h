// Command-line helpers shared by the start (which makes relative paths absolute before
// it hands its line over) and the frame's parser.
#pragma once
#include "frame/SplitCommandLine.h"
#include <string>

// The file name of path: what follows its drive ("C:") and its last separator ("\\"
// or "/"), as _splitpath divides a path, but for a path of any length.
const char* FindFileNamePart(const char* path);

// True when the extension of path (from the last dot of its file name on) is ".log",
// in any case.
bool HasLogExtension(const char* path);

// True when the file name of path matches the log folder's pattern *.log* (it holds
// ".log" in any case), as rotated logs such as Setup.log.1 do.
bool HasLogFileName(const char* path);

// True when a path taken from the command line or from a link is a log file to open
// as a document: a .log file; or a name the log folder lists (*.log*) that is not an
// existing folder, so a missing rotated log is reported as a missing file.
bool IsLogDocumentPath(const char* path);

// The path with its file-name part replaced by the name as the folder stores it
// (the first match for a wildcard); unchanged when nothing is found.
std::string CorrectFileNameCase(const char* path);

// The command line with every relative file or folder path (a bare path, the value of
// "-folder") made absolute against the current folder and put in double quotes; all
// else stays as it was written. A start does this before it hands its line to the
// running instance, whose current folder is another.
std::string MakeCommandLinePathsAbsolute(const char* commandLine);
