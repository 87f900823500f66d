// The plain form of the Find in Files line rules, for comparing with LineSearcher:
// the whole file in memory, line by line, every start position tried.
#pragma once
#include "search/TextMatcher.h"
#include "search/LineSearcher.h"
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct FoundRow
{
    uint64_t line;
    std::string text;
    // All hits of the line when it is shown whole, 1 when a long line gives a row for each hit.
    uint64_t count;
    bool operator==(const FoundRow& other) const
    {
        return line == other.line && text == other.text && count == other.count;
    }
};

// fold: 256 lower-case forms, used when case does not matter.
inline std::vector<FoundRow> ReferenceSearch(const std::string& file, const std::string& pattern,
                                             bool matchCase, const unsigned char* fold)
{
    // The unsigned char parameters keep bytes from 0x80 up from becoming negative indexes into
    // fold.
    auto same = [&](unsigned char a, unsigned char b) { return matchCase ? a == b : fold[a] == fold[b]; };
    std::vector<FoundRow> rows;
    uint64_t line = 0;
    size_t start = 0;
    while (start < file.size())
    {
        ++line;
        size_t end = file.find('\n', start);
        const bool fed = end != std::string::npos;
        if (!fed)
            end = file.size();
        size_t content = end;
        // A CR belongs to the line end only before a feed, and only one is dropped. Without
        // content > start, a file that begins with a feed would read before its first byte.
        if (fed && content > start && file[content - 1] == '\r')
            --content;
        std::vector<size_t> hits;
        // Moving on by one byte finds overlapping hits; an empty pattern would hit at every
        // position, so it is kept out.
        for (size_t at = start; !pattern.empty() && at + pattern.size() <= content; ++at)
        {
            size_t i = 0;
            while (i < pattern.size() &&
                   same(static_cast<unsigned char>(file[at + i]), static_cast<unsigned char>(pattern[i])))
                ++i;
            if (i == pattern.size())
                hits.push_back(at);
        }
        if (!hits.empty())
        {
            // No column limit here, so that the size tells whether the whole line fits.
            const std::string whole = LineSearcher::ShownText(file.data() + start, content - start, SIZE_MAX);
            if (whole.size() <= LineSearcher::kShownColumns)
            {
                rows.push_back({line, whole, hits.size()});
            }
            else
            {
                for (size_t hit : hits)
                {
                    // A hit at 5000 in a line from 0 starts its row at 4968, with the 32 bytes of
                    // context that the tests expect; the min stops at the line start for a nearer
                    // hit.
                    const size_t from = hit - std::min(hit - start, LineSearcher::kContextBytes);
                    const size_t to = std::min(content, from + LineSearcher::kShownColumns);
                    rows.push_back(
                        {line,
                         LineSearcher::ShownText(file.data() + from, to - from, LineSearcher::kShownColumns),
                         1});
                }
            }
        }
        start = end + 1;
    }
    return rows;
}

class CollectingSink : public OccurrenceSink
{
  public:
    bool OnOccurrences(uint64_t line, const char* text, size_t length, uint64_t count) override
    {
        rows.push_back({line, std::string(text, length), count});
        return true;
    }
    std::vector<FoundRow> rows;
};

// Feeds file to searcher in reads of at most chunk bytes, as a file reader would.
inline void FeedFile(LineSearcher& searcher, const std::string& file, size_t chunk)
{
    searcher.BeginFile();
    size_t at = 0;
    while (at < file.size())
    {
        size_t capacity = 0;
        // Each read asks for room anew, and Consume is told just the bytes copied there; the loop
        // needs a capacity above 0 to move on.
        char* room = searcher.ReadBuffer(&capacity);
        const size_t count = std::min({capacity, chunk, file.size() - at});
        file.copy(room, count, at);
        searcher.Consume(count);
        at += count;
    }
    // Only now can the searcher know that a last line without a feed is complete.
    searcher.EndFile();
}
