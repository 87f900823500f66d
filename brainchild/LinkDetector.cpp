#include "brainchild/LinkDetector.h"
#include <cstring>

namespace
{
bool IsAlnum(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

unsigned char Lower(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 32) : byte;
}

bool StartsWithNoCase(const char* text, size_t length, size_t at, const char* prefix)
{
    const size_t size = std::strlen(prefix);
    if (length - at < size)
        return false;
    for (size_t i = 0; i < size; ++i)
        if (Lower(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

// The bytes that end every link: they would break the quoted parameter or are not
// part of any address written in a log.
bool EndsLink(unsigned char byte)
{
    return byte <= ' ' || byte == 0x7F || byte == '"' || byte == '<' || byte == '>';
}

// How far the link body runs from at: to the first byte that ends a link, at most
// kMaxLength bytes from start.
size_t BodyEnd(const char* text, size_t length, size_t start, size_t at)
{
    size_t limit = start + LinkDetector::kMaxLength;
    if (limit > length)
        limit = length;
    while (at < limit && !EndsLink(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// Drops sentence punctuation and unmatched closing brackets from the end.
size_t TrimEnd(const char* text, size_t start, size_t end)
{
    while (end > start)
    {
        const char last = text[end - 1];
        if (std::strchr(".,;:!?'*", last) != nullptr)
        {
            --end;
            continue;
        }
        const char* closers = ")]}";
        const char* openers = "([{";
        const char* which = std::strchr(closers, last);
        if (which != nullptr && last != '\0')
        {
            const char opener = openers[which - closers];
            int balance = 0;
            for (size_t i = start; i < end; ++i)
            {
                if (text[i] == opener)
                    ++balance;
                else if (text[i] == last)
                    --balance;
            }
            if (balance < 0)
            {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}
} // namespace

size_t LinkDetector::LinkLengthAt(const char* text, size_t length, size_t at)
{
    // A link begins a word: "xhttp://" or "awww." are not links, nor is "AC:\".
    if (at > 0 && (IsAlnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '\\'))
        return 0;
    static const char* const kSchemes[] = {"http://", "https://", "ftp://", "file://", "mailto:", "www."};
    size_t bodyStart = 0;
    for (const char* scheme : kSchemes)
        if (StartsWithNoCase(text, length, at, scheme))
        {
            bodyStart = at + std::strlen(scheme);
            break;
        }
    if (bodyStart == 0)
    {
        const unsigned char first = static_cast<unsigned char>(text[at]);
        if (first == '\\' && length - at >= 3 && text[at + 1] == '\\' &&
            IsAlnum(static_cast<unsigned char>(text[at + 2])))
        {
            // \\server\share: the server name, then a backslash and at least one more byte.
            size_t i = at + 2;
            while (i < length && (IsAlnum(static_cast<unsigned char>(text[i])) || text[i] == '-' ||
                                  text[i] == '.' || text[i] == '_' || text[i] == '$'))
                ++i;
            if (i + 1 >= length || text[i] != '\\' || EndsLink(static_cast<unsigned char>(text[i + 1])))
                return 0;
            bodyStart = i + 1;
        }
        else if (((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) && length - at >= 3 &&
                 text[at + 1] == ':' && text[at + 2] == '\\')
            bodyStart = at + 3;
        else
            return 0;
    }
    const size_t end = TrimEnd(text, at, BodyEnd(text, length, at, bodyStart));
    // A scheme or a drive without anything after it is no link.
    if (end <= bodyStart)
        return 0;
    return end - at;
}

std::vector<LinkSpan> LinkDetector::FindAll(const char* text, size_t length)
{
    std::vector<LinkSpan> links;
    for (size_t at = 0; at < length;)
    {
        const size_t size = LinkLengthAt(text, length, at);
        if (size == 0)
        {
            ++at;
            continue;
        }
        links.push_back(LinkSpan{at, size});
        at += size;
    }
    return links;
}

bool LinkDetector::FindAt(const char* text, size_t length, size_t offset, LinkSpan* link)
{
    for (const LinkSpan& found : FindAll(text, length))
        if (offset >= found.start && offset < found.start + found.length)
        {
            *link = found;
            return true;
        }
    return false;
}

std::string LinkDetector::CommandLineParameters(const std::string& link)
{
    return "-hyperlink \"" + link + "\"";
}
