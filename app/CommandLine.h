// Command-line helpers shared by the start (which makes relative paths absolute before
// it hands its line over) and the frame's parser.
#pragma once
#include <string>

// What a token stands for while the parser reads options and paths.
enum class CommandLineToken
{
    Path,      // a .log file to open, or a folder
    Computer,  // "-computer" or "/computer": a computer name follows
    Folder,    // "-folder": a folder path follows
    Filter,    // "-filter": a file-name filter follows
    Hyperlink, // "-hyperlink": the text of a link in a log follows
    Ignored,   // any other token that begins with "-" or "/"
};
CommandLineToken ClassifyCommandLineToken(const char* token);

// True when the extension of path (from the last dot of its file name on) is ".log",
// in any case.
bool HasLogExtension(const char* path);

// The path with its file-name part replaced by the name as the folder stores it
// (the first match for a wildcard); unchanged when nothing is found.
std::string CorrectFileNameCase(const char* path);

// The command line with every relative file or folder path (a bare path, the value of
// "-folder") made absolute against the current folder and put in double quotes; all
// else stays as it was written. A start does this before it hands its line to the
// running instance, whose current folder is another.
std::string MakeCommandLinePathsAbsolute(const char* commandLine);
