// Splitting a command line: run by the native and the Windows builds.
#include "frame/SplitCommandLine.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Split(const std::string& line)
{
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    std::vector<char*> tokens;
    SplitCommandLine(buffer.data(), tokens);
    std::vector<std::string> result;
    for (char* token : tokens)
        result.push_back(token);
    return result;
}

struct SplitCase
{
    const char* line;
    std::vector<std::string> tokens;
};

TEST(SplitCommandLine, SplitsAsTheShellPassesArguments)
{
    const SplitCase cases[] = {
        {"", {}},
        {"   \t\r\n", {}},
        {"a", {"a"}},
        {"  -folder   C:\\Logs  ", {"-folder", "C:\\Logs"}},
        {"\"C:\\My Logs\\a.log\"", {"C:\\My Logs\\a.log"}},
        {"\"C:\\My Logs\\a.log\" -x", {"C:\\My Logs\\a.log", "-x"}},
        // An empty quoted token is still a token.
        {"\"\" b", {"", "b"}},
        // A quote not followed by white space belongs to the quoted token.
        {"\"a\"b c\" d", {"a\"b c", "d"}},
        // Without a closing quote the token runs to the end of the line.
        {"\"a b", {"a b"}},
        // A lone quote at the end is no token.
        {"a \"", {"a"}},
        // Quotes inside an unquoted token belong to it.
        {"ab\"cd\" e", {"ab\"cd\"", "e"}},
        {"a\vb\fc", {"a", "b", "c"}},
        {"-filter \"\" -folder x", {"-filter", "", "-folder", "x"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(Split(c.line), c.tokens) << "line: [" << c.line << "]";
}

TEST(SplitCommandLine, RemovesOnlySurroundingQuotes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\"\"a\"b\"\"", "a\"b"}, {"plain", "plain"}, {"\"\"\"", ""}, {"", ""}, {"a\"", "a"}};
    for (const auto& c : cases)
    {
        std::string copy = c.first;
        std::vector<char> buffer(copy.begin(), copy.end());
        buffer.push_back('\0');
        EXPECT_STREQ(RemoveSurroundingQuotes(buffer.data()), c.second) << c.first;
    }
}

} // namespace
