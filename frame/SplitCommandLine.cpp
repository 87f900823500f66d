/*
 * Cuts a command line into tokens inside the caller's own buffer and classifies each as an option
 * or a path. The token pointers lead into that buffer, so it must be writable and outlive them.
 * Classification works on one token at a time and keeps no state, so a caller must itself pair an
 * option with the token after it.
 */
#include "frame/SplitCommandLine.h"
#include <cstring>

namespace
{
// The C library's white space in the "C" locale, independent of the current locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// ASCII comparison without regard to case: option names are plain ASCII, and the
// locale must not change what an option is.
bool EqualsNoCase(const char* text, const char* name)
{
    // Only text is folded, so name must be given in lower case.
    for (; *text != '\0' && *name != '\0'; ++text, ++name)
    {
        char c = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text - 'A' + 'a') : *text;
        if (c != *name)
            return false;
    }
    return *text == *name;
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
        // A lone quote at the end of the line adds no token, whereas a closed pair "" adds an
        // empty one.
        if (*p == '\0')
            return;
        tokens.push_back(p);
        if (quoted)
        {
            char* end = p;
            // A quote inside the token does not end it: "a"b" c gives a"b and then c.
            while (*end != '\0' && !(*end == '"' && (end[1] == '\0' || IsSpace(end[1]))))
                ++end;
            if (*end == '\0')
                return;
            bool last = end[1] == '\0';
            *end = '\0';
            // Normally this skips the quote and the white space after it; after a last quote, two
            // steps would pass the line's terminator.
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

CommandLineToken ClassifyCommandLineToken(const char* token)
{
    // An empty token has neither prefix and so counts as a path.
    if (token[0] != '-' && token[0] != '/')
        return CommandLineToken::Path;
    const char* name = token + 1;
    if (EqualsNoCase(name, "computer"))
        return CommandLineToken::Computer;
    if (EqualsNoCase(name, "folder"))
        return CommandLineToken::Folder;
    if (EqualsNoCase(name, "filter"))
        return CommandLineToken::Filter;
    if (EqualsNoCase(name, "hyperlink"))
        return CommandLineToken::Hyperlink;
    return CommandLineToken::Ignored;
}
