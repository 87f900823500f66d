// LineSearcher: finds every occurrence of a text in the lines of files that are
// read in large blocks. Pure code, so it builds natively for the tests and fuzzers.
//
// A line ends at a line feed; a carriage return just before the line feed is not
// part of it, while NUL, Ctrl+Z and a lone carriage return are ordinary bytes.
// Lines have no length limit and keep the file's real numbers. Occurrences may
// overlap ("aa" is found three times in "aaaa"). The block is scanned with the
// vectorised TextMatcher; line starts and numbers are worked out only around hits
// (line feeds between hits are counted sixteen bytes at a time).
//
// A regular expression (a TextPattern) is matched against whole lines: the unfinished
// last line of a block waits for the rest of it; a line still unfinished after
// kMostPatternLine bytes is given up on, like a line on which the engine reaches its
// limits, and both are counted (LinesGivenUp). Its occurrences are the matches one after
// the other, each starting where the one before ended.
//
// What a hit shows: a line whose text, trailing white space removed and tabs
// expanded to multiples of 8, fits in kShownColumns is shown whole, once for all its
// occurrences. A longer line is shown as a window of that width around each hit,
// starting kContextBytes before it, so the hit is always in the shown part.
#pragma once
#include "search/TextMatcher.h"
#include "search/TextPattern.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OccurrenceSink
{
  public:
    // count occurrences on line (from 1), all shown as text[0, length): no tab, no
    // NUL (shown as a space), at most kShownColumns bytes. false stops the search.
    virtual bool OnOccurrences(uint64_t line, const char* text, size_t length, uint64_t count) = 0;

  protected:
    ~OccurrenceSink() = default;
};

class LineSearcher
{
  public:
    static constexpr size_t kShownColumns = 259;
    static constexpr size_t kContextBytes = 32;
    static constexpr size_t kBlockSize = 256 * 1024;
    static constexpr size_t kMostPatternLine = 16 * 1024 * 1024;

    // All must outlive the searcher. With a pattern, the pattern is searched for and
    // the matcher is not used.
    LineSearcher(const TextMatcher& matcher, OccurrenceSink& sink, const TextPattern* pattern = nullptr);

    void BeginFile();
    // Room for the next bytes of the file: read up to *capacity bytes into it, then
    // call Consume with the number read.
    char* ReadBuffer(size_t* capacity);
    // false when the sink stopped the search.
    bool Consume(size_t count);
    // The end of the file: its last line, if it has no line feed.
    bool EndFile();

    // Over all files since construction.
    uint64_t LinesWithOccurrences() const { return m_linesWithOccurrences; }
    uint64_t Occurrences() const { return m_occurrences; }
    // Lines the pattern's engine gave up on (too complex or too long); they count as
    // not matching, or as matching only as far as the engine got.
    uint64_t LinesGivenUp() const { return m_linesGivenUp; }

    // Shared with the reference of the tests: the shown form of text[0, length):
    // trailing white space removed, tabs expanded, NUL as a space, cut at maxColumns.
    static std::string ShownText(const char* text, size_t length, size_t maxColumns);

  private:
    // Appends the shown form to *shown; false when it had to be cut.
    static bool AppendShown(const char* text, size_t length, size_t maxColumns, std::string* shown);
    bool Process(size_t size, bool final);
    bool ProcessPattern(size_t size, bool final);
    // Every match of the pattern in the line, into m_hits; false when the engine
    // gave up before the end of the line.
    bool CollectMatches(const char* line, size_t length);
    bool ReportHits(const char* data, size_t lineStart, size_t contentEnd, uint64_t line);
    bool ReportLine(const char* data, size_t lineStart, size_t contentEnd, bool startKnown, size_t firstHit,
                    uint64_t line);
    bool ReportWindow(const char* data, size_t lineStart, size_t lineEnd, size_t hit, uint64_t line);

    const TextMatcher& m_matcher;
    OccurrenceSink& m_sink;
    const TextPattern* m_pattern;
    std::unique_ptr<PatternScratch> m_scratch;
    std::vector<size_t> m_hits;  // the pattern's matches in a line, from its start
    bool m_skippingLine = false; // the buffer starts inside a line too long for the pattern
    uint64_t m_linesGivenUp = 0;
    bool m_impossible;  // the text holds a line feed or is empty: never found in a line
    size_t m_lookahead; // bytes a streamed hit needs after its start
    size_t m_carryLimit;
    std::vector<char> m_buffer;
    size_t m_carry = 0;           // bytes kept from the last block at the buffer's start
    size_t m_searchFrom = 0;      // hits starting before this offset were reported already
    uint64_t m_line = 1;          // the number of the line that holds the buffer's first byte
    bool m_lineStartGone = false; // that line began before the buffer (a very long line)
    uint64_t m_linesWithOccurrences = 0;
    uint64_t m_occurrences = 0;
    uint64_t m_countedLine = 0; // the line last counted in m_linesWithOccurrences
    std::string m_shown;        // reused for every row text
};
