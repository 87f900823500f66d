// Splitting a command line into tokens and telling what each token is. Pure code: no
// Windows dependency, so it is also built natively for sanitizers and fuzzing.
#pragma once
#include <vector>

// Splits line in place (separators and closing quotes become NULs) and appends a
// pointer to each token. White space is blank, tab, LF, VT, FF and CR. A token that
// starts with a double quote runs to the first double quote followed by white space
// or by the end of the line; quotes elsewhere belong to the token, and backslashes
// are plain characters everywhere.
void SplitCommandLine(char* line, std::vector<char*>& tokens);

// Removes every double quote at the start and at the end of token, in place, and
// gives the start of what remains.
char* RemoveSurroundingQuotes(char* token);

// What a token stands for while the parser reads options and paths.
enum class CommandLineToken
{
    Path,      // a log file to open, or a folder
    Computer,  // "-computer" or "/computer": a computer name follows
    Folder,    // "-folder": a folder path follows
    Filter,    // "-filter": a file-name filter follows
    Hyperlink, // "-hyperlink": the text of a link in a log follows
    Ignored,   // any other token that begins with "-" or "/"
};
// Options are compared with the whole token, without regard to case.
CommandLineToken ClassifyCommandLineToken(const char* token);
