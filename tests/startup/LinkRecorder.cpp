// Stands in for the programs the shell starts for a link (browser, editor, folder
// window): appends its arguments as one line to the file that QUILLET_LINK_RECORD names.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    const char* record = std::getenv("QUILLET_LINK_RECORD");
    if (record == nullptr)
        return 1;
    const char* line = ::GetCommandLineA();
    // Skip the program's own name, quoted or not.
    if (*line == '"')
        line =
            std::strchr(line + 1, '"') != nullptr ? std::strchr(line + 1, '"') + 1 : line + std::strlen(line);
    else
        while (*line != '\0' && *line != ' ')
            ++line;
    while (*line == ' ')
        ++line;
    // "<what the association names> "<target>"": the target is written without quotes.
    char text[1024];
    std::snprintf(text, sizeof(text), "%s", line);
    char* quote = std::strchr(text, '"');
    if (quote != nullptr)
    {
        std::memmove(quote, quote + 1, std::strlen(quote));
        char* last = std::strrchr(text, '"');
        if (last != nullptr)
            *last = '\0';
    }
    FILE* file = std::fopen(record, "ab");
    if (file == nullptr)
        return 1;
    std::fprintf(file, "%s\n", text);
    std::fclose(file);
    return 0;
}
