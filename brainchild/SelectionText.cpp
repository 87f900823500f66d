/*
 * Goes through the selection line by line and checks each line's size against the limit before
 * reading it, so an oversized selection is given up without growing the text past the limit.
 */
#include "brainchild/SelectionText.h"
#include <algorithm>

bool SelectedText(LineSource& source, TextPosition start, TextPosition end, size_t limit, std::string* text)
{
    text->clear();
    if (end < start)
        std::swap(start, end);
    const uint64_t count = source.LineCount();
    for (uint64_t line = start.line; line <= end.line && line < count; ++line)
    {
        const uint64_t length = source.LineLength(line);
        const uint64_t from = line == start.line ? std::min(start.offset, length) : 0;
        const uint64_t to = line == end.line ? std::min(end.offset, length) : length;
        const uint64_t take = to > from ? to - from : 0;
        // Only a selected line with another selected line after it gets a break: "ab" and "cd"
        // give six bytes.
        const uint64_t breakBytes = line < end.line && line + 1 < count ? 2 : 0;
        // The subtraction cannot wrap, since this test has kept the text within limit on each
        // earlier pass.
        if (take + breakBytes > limit - text->size())
        {
            text->clear();
            return false;
        }
        const size_t at = text->size();
        text->resize(at + static_cast<size_t>(take));
        const size_t got =
            take > 0 ? source.ReadLine(line, from, static_cast<size_t>(take), &(*text)[at]) : 0;
        text->resize(at + got); // the file shrank under the view: what is left
        if (breakBytes > 0)
            text->append("\r\n");
    }
    return true;
}
