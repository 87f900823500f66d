/*
 * Cuts a writable command line into tokens in place. The tokens point into the line itself, so its
 * buffer has to outlive them, and the vector is appended to, not cleared.
 */
#include "app/SplitCommandLine.h"
#include <cstring>

namespace
{
// The C library's white space in the "C" locale, independent of the current locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

void SplitCommandLine(char* line, std::vector<char*>& tokens)
{
    if (line == nullptr)
        return;
    char* p = line;
    for (;;)
    {
        while (IsSpace(*p))
            ++p;
        if (*p == '\0')
            return;
        bool quoted = *p == '"';
        if (quoted)
            ++p;
        // A lone quote at the end of the line gives no token.
        if (*p == '\0')
            return;
        tokens.push_back(p);
        if (quoted)
        {
            char* end = p;
            // A quote before any other character is content: "a"b" c gives a"b and c.
            while (*end != '\0' && !(*end == '"' && (end[1] == '\0' || IsSpace(end[1]))))
                ++end;
            // Without a closing quote the rest of the line, blanks included, is one token.
            if (*end == '\0')
                return;
            bool last = end[1] == '\0';
            *end = '\0';
            // Skips the quote and the white space after it; at the end of the line it stops on the
            // NUL instead of stepping past it.
            p = last ? end + 1 : end + 2;
        }
        else
        {
            while (*p != '\0' && !IsSpace(*p))
                ++p;
            if (*p == '\0')
                return;
            *p++ = '\0';
        }
    }
}

char* RemoveSurroundingQuotes(char* token)
{
    while (*token == '"')
        ++token;
    size_t length = std::strlen(token);
    while (length > 0 && token[length - 1] == '"')
        token[--length] = '\0';
    return token;
}
