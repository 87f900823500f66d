// Finds the hyperlinks in a piece of a line: http, https, ftp, file and mailto
// URLs, "www." addresses, UNC paths (\\server\share\...) and drive paths
// (C:\dir\file.ext). Pure code.
//
// A link is later handed to a program as one quoted parameter, so it never holds a
// double quote, a control byte (tab, CR, LF, NUL...) or a space: the link ends at
// the first of them, and a log line cannot smuggle further parameters into that
// command line. Punctuation that ends a sentence ("see http://x/a.") is not part of
// the link, nor is a closing bracket that was not opened inside it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct LinkSpan
{
    size_t start;
    size_t length;
};

class LinkDetector
{
  public:
    // Links longer than this are cut here: no real address is longer, and the
    // command line that follows a link has a limit.
    static constexpr size_t kMaxLength = 2048;

    // Every link of text[0, length), in order, none overlapping.
    static std::vector<LinkSpan> FindAll(const char* text, size_t length);
    // The link that covers offset (a click), if any.
    static bool FindAt(const char* text, size_t length, size_t offset, LinkSpan* link);
    // The parameters that hand a link to the program: -hyperlink "link". The
    // program's splitter ends a quoted token at the first quote followed by white
    // space or the end, and takes backslashes as they stand; a link holds neither a
    // quote nor white space, so it comes back exactly as found, a trailing
    // backslash (\\server\share\ ) included.
    static std::string CommandLineParameters(const std::string& link);

  private:
    // The length of the link that starts at text[at], or 0 when none starts there.
    static size_t LinkLengthAt(const char* text, size_t length, size_t at);
};
