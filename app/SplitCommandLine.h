// Splitting a command line into tokens. Pure code: no Windows dependency, so it is
// also built natively for sanitizers and fuzzing.
#pragma once
#include <vector>

// Splits line in place (separators and closing quotes become NULs) and appends a
// pointer to each token. White space is blank, tab, LF, VT, FF and CR. A token that
// starts with a double quote runs to the first double quote followed by white space
// or by the end of the line; quotes elsewhere belong to the token.
void SplitCommandLine(char* line, std::vector<char*>& tokens);

// Removes every double quote at the start and at the end of token, in place, and
// gives the start of what remains.
char* RemoveSurroundingQuotes(char* token);
