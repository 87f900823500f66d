// What a search or a filter rule looks for in the lines of a log: a plain text or a
// regular expression (PCRE2, compiled to machine code where the processor allows),
// with or without regard to letter case. Pure code, built into the editor library,
// the program and the native tests alike.
//
// A match never spans a line end: a line is the bytes before a line feed, without a
// carriage return just before it. A regular expression with a literal that every
// match must contain is run only on the lines where the vectorised matcher finds
// that literal; other patterns go to the engine line by line. The engine runs with a
// match limit and a depth limit, so no pattern can hang the program: a line on which
// it gives up counts as not matching, and the caller is told.
//
// A compiled pattern is read-only and may be shared by threads; each thread matches
// with a PatternScratch of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Why a pattern cannot be used: the engine's text and the byte offset in the pattern
// where it stopped. Empty text: no error.
struct PatternError
{
    std::string text;
    size_t offset = 0;
};

struct PatternMatch
{
    size_t start = 0;  // from the start of the line
    size_t length = 0; // may be 0 for a regular expression that matches empty
};

// Per-thread working memory of the engine.
class PatternScratch
{
  public:
    virtual ~PatternScratch() = default;
};

class TextPattern
{
  public:
    static constexpr unsigned kRegex = 1;     // the text is a regular expression
    static constexpr unsigned kMatchCase = 2; // letters compare with regard to case
    static constexpr size_t kNone = SIZE_MAX;

    // Null, with *error filled, for an empty pattern or a regular expression that
    // does not compile. fold: as TextMatcher's (the lower-case form of each byte under
    // the user's code page); null folds ASCII letters only.
    static std::unique_ptr<TextPattern> Compile(const std::string& pattern, unsigned flags,
                                                PatternError* error, const unsigned char* fold = nullptr);
    virtual ~TextPattern() = default;

    virtual std::unique_ptr<PatternScratch> NewScratch() const = 0;

    // The first match in the line [line, line + length) that starts at or after from.
    // false when there is none; *limitHit (when given) is set when the engine gave up
    // on the line.
    virtual bool FindInLine(const char* line, size_t length, size_t from, PatternMatch* match,
                            PatternScratch& scratch, bool* limitHit = nullptr) const = 0;

    // In a block of whole lines [text, text + length) (each ending in a line feed, the
    // last one possibly without), the start of the first line at or after from (a line
    // start) that holds a match, or kNone. The fast path of filters and searches: the
    // literal prefilter skips the lines that cannot match. *limitHits (when given) is
    // increased by the lines the engine gave up on.
    virtual size_t NextMatchingLine(const char* text, size_t length, size_t from, PatternScratch& scratch,
                                    uint64_t* limitHits = nullptr) const = 0;

    // In a block of whole lines as for NextMatchingLine, where starts[i] is where line
    // i begins (for lineCount lines, starts[lineCount] == length): sets (or, with
    // clear, clears) bit i of bits for every line i that holds a match. The same
    // verdicts as NextMatchingLine, found over the whole block at once.
    virtual void MarkMatchingLines(const char* text, size_t length, const size_t* starts, size_t lineCount,
                                   uint64_t* bits, bool clear, PatternScratch& scratch,
                                   uint64_t* limitHits = nullptr) const;

    // The literal every match contains (the prefilter's), empty when there is none.
    virtual const std::string& RequiredLiteral() const = 0;
};
