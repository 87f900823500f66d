// Hyperlinks found in log lines: each kind, where a link ends (quotes, control
// bytes, spaces, punctuation, brackets) and the parameters that hand one over to the
// program, read back by the program's own command-line splitter.
#include "frame/SplitCommandLine.h"
#include "brainchild/LinkDetector.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Links(const std::string& line)
{
    std::vector<std::string> found;
    for (const LinkSpan& link : LinkDetector::FindAll(line.data(), line.size()))
        found.push_back(line.substr(link.start, link.length));
    return found;
}

using List = std::vector<std::string>;
struct Case
{
    std::string line;
    List links;
};
// Log lines and the links in them, in order.
const Case kCases[] = {
    {"see http://example.com/a?b=1&c=2 now", {"http://example.com/a?b=1&c=2"}},
    {"HTTPS://Example.com/x and ftp://files/y.zip", {"HTTPS://Example.com/x", "ftp://files/y.zip"}},
    {"file://server/share/a.log mailto:admin@example.com",
     {"file://server/share/a.log", "mailto:admin@example.com"}},
    {"visit www.example.com.", {"www.example.com"}},                // sentence ends
    {"(see http://x.org/wiki/A_(b))", {"http://x.org/wiki/A_(b)"}}, // own bracket kept
    {"[http://x.org/a]", {"http://x.org/a"}},                       // unopened bracket dropped
    {"'http://x.org/a',", {"http://x.org/a"}},
    {"open \\\\server\\share\\logs\\a.log now", {"\\\\server\\share\\logs\\a.log"}},
    {"at C:\\Program Files\\x", {"C:\\Program"}}, // a space ends a path
    {"copied d:\\dir\\file.ext;", {"d:\\dir\\file.ext"}},
    {"quote http://x.org/a\"b -evil", {"http://x.org/a"}}, // a quote ends it
    {std::string("tab http://x.org/a\tb"), {"http://x.org/a"}},
    {std::string("nul http://x.org/a\0b", 21), {"http://x.org/a"}},
    {"cr http://x.org/a\rb", {"http://x.org/a"}},
    {"<http://x.org/a>", {"http://x.org/a"}},
    {"xhttp://x.org awww.x.org AC:\\x", {}},           // not at a word start
    {"http:// www. C:\\ \\\\server \\\\server\\", {}}, // nothing after the start
    {"2008-11-03 12:00:00,123 [7] INFO  Reved.Net - done", {}},
    {"moved to \\\\srv\\logs\\ and C:\\Logs\\\\ today", {"\\\\srv\\logs\\", "C:\\Logs\\\\"}},
    {"www.x\\..\\tool.exe, file:///C:/a%20b/x.log", {"www.x\\..\\tool.exe", "file:///C:/a%20b/x.log"}},
};
} // namespace

TEST(EditorLinks, TableOfLinesAndTheirLinks)
{
    for (const Case& c : kCases)
        EXPECT_EQ(Links(c.line), c.links) << c.line;
}

TEST(EditorLinks, LinkUnderAClickAndItsLengthLimit)
{
    const std::string line = "a http://x.org/b c";
    LinkSpan link = {0, 0};
    EXPECT_TRUE(LinkDetector::FindAt(line.data(), line.size(), 2, &link));
    EXPECT_EQ(link.start, 2u);
    EXPECT_EQ(link.length, 14u);
    EXPECT_TRUE(LinkDetector::FindAt(line.data(), line.size(), 15, &link));
    EXPECT_FALSE(LinkDetector::FindAt(line.data(), line.size(), 16, &link));
    EXPECT_FALSE(LinkDetector::FindAt(line.data(), line.size(), 0, &link));

    const std::string longLink = "http://x.org/" + std::string(5000, 'a');
    const std::vector<LinkSpan> links = LinkDetector::FindAll(longLink.data(), longLink.size());
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links[0].length, LinkDetector::kMaxLength);
}

TEST(EditorLinks, EveryLinkComesBackUnchangedThroughTheProgramsCommandLine)
{
    for (const Case& c : kCases)
        for (const std::string& link : Links(c.line))
        {
            SCOPED_TRACE(link);
            std::string line = LinkDetector::CommandLineParameters(link);
            EXPECT_EQ(line, "-hyperlink \"" + link + "\"");
            std::vector<char> buffer(line.begin(), line.end());
            buffer.push_back('\0');
            std::vector<char*> tokens;
            SplitCommandLine(buffer.data(), tokens);
            ASSERT_EQ(tokens.size(), 2u);
            EXPECT_EQ(ClassifyCommandLineToken(tokens[0]), CommandLineToken::Hyperlink);
            EXPECT_EQ(std::string(RemoveSurroundingQuotes(tokens[1])), link);
        }
}
