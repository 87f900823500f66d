// One search of a document's text for a TextMatcher's pattern, from a byte offset
// forwards or backwards, going on from the other end of the text when it reaches
// one (a wrap). The text is read in pieces of kPiece bytes; between pieces the
// caller's progress callback may cancel.
//
// A regular expression (a TextPattern) is matched within lines: the pieces are cut
// at line ends, and a line's matches are the ones found one after the other, each
// starting where the one before ended. Backwards, the last of them before the place
// is found. A line longer than kMostLine bytes, or one on which the engine reaches
// its limits, is given up on (LinesGivenUp) and counts as not matching.
#pragma once
#include "brainchild/TextDocument.h"
#include "search/TextMatcher.h"
#include "search/TextPattern.h"
#include <cstdint>
#include <functional>
#include <memory>

class FileSearch
{
  public:
    static constexpr size_t kPiece = 4 * 1024 * 1024;
    static constexpr size_t kMostLine = 16 * 1024 * 1024;

    enum class Outcome
    {
        Found,
        FoundAfterWrap,
        NotFound,
        Cancelled,
    };

    // progress(done, total) in bytes; false cancels the search.
    using Progress = std::function<bool(uint64_t done, uint64_t total)>;

    FileSearch(TextDocument& document, const TextMatcher& matcher);
    FileSearch(TextDocument& document, const TextPattern& pattern);

    // forward: the first match that starts at or after from, else the first of the
    // text; an empty match of a regular expression right at from does not count, so
    // that a search repeated from where it stopped moves on. Backward: the last match
    // that starts before from, else the last of the text. *found: the match's byte
    // offset.
    Outcome Run(uint64_t from, bool forward, const Progress& progress, uint64_t* found);
    // The length of the match found.
    uint64_t FoundLength() const { return m_foundLength; }
    // Lines the regular expression gave up on during the search.
    uint64_t LinesGivenUp() const { return m_linesGivenUp; }

  private:
    struct Range
    {
        uint64_t begin; // match starts in [begin, end)
        uint64_t end;
    };
    Outcome RunPattern(uint64_t from, bool forward, const Progress& progress, uint64_t* found);
    bool PatternForward(const Range& range, uint64_t skipEmptyAt, const Progress& progress, uint64_t* found,
                        bool* cancelled);
    bool PatternBackward(const Range& range, const Progress& progress, uint64_t* found, bool* cancelled);
    // Whole lines from pos into the buffer: their length, or 0 for a line longer than
    // kMostLine (or a text that ended meanwhile).
    size_t ReadLinesForward(uint64_t pos);
    // Whole lines ending at end (a line start or the text's end) and starting no
    // earlier than low (a line start), into the buffer: *start, or false for a line
    // longer than kMostLine.
    bool ReadLinesBackward(uint64_t low, uint64_t end, uint64_t* start, size_t* length);
    // The start of the line that holds offset, and of the line after it.
    uint64_t LineStartOf(uint64_t offset);
    uint64_t NextLineStart(uint64_t offset);
    // The matches of one line, one after the other, from its start.
    void LineMatches(const char* line, size_t length, std::vector<PatternMatch>* matches);
    bool Report(uint64_t done, const Progress& progress, bool* cancelled);

    // The first (or last) match that starts in [begin, end).
    bool SearchRange(uint64_t begin, uint64_t end, bool forward, const Progress& progress, uint64_t* found,
                     bool* cancelled);

    TextDocument& m_document;
    const TextMatcher* m_matcher = nullptr;
    const TextPattern* m_pattern = nullptr;
    std::unique_ptr<PatternScratch> m_scratch;
    std::vector<char> m_buffer;
    uint64_t m_done = 0;
    uint64_t m_foundLength = 0;
    uint64_t m_linesGivenUp = 0;
};
