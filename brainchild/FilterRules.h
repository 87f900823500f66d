// The rules of a filter view, compiled: which lines of a text it shows. A line is
// shown when it matches one of the switched-on include rules (or there is none),
// no switched-on exclude rule, and has the level asked for; the lines around a
// shown line (the context) are the builder's (FilterBuilder.h). Rules are matched
// through TextPattern, plain or regular, with or without regard to case; the level
// of a line is told by the marks its definition colours the levels with
// ("ERROR Reved." and so on, case ignored). Pure code.
#pragma once
#include "search/TextPattern.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FilterRuleText
{
    std::string text;
    bool exclude = false;
    bool regex = false;
    bool matchCase = false;
    bool off = false; // kept, but not applied
};

enum class FilterLevel
{
    All,
    Warnings, // warnings, errors and fatal errors
    Errors,   // errors and fatal errors
};

struct FilterChoice
{
    std::vector<FilterRuleText> rules;
    FilterLevel level = FilterLevel::All;
    uint64_t context = 0; // lines shown before and after each line that passes
};

// The texts that give a line its level, anywhere in the line, case ignored.
struct LevelMarks
{
    std::vector<std::string> warnings;
    std::vector<std::string> errors; // errors and fatal errors
};

// The marks of the log definition's levels, for texts whose definition has none.
LevelMarks DefaultLevelMarks();

class FilterRules
{
  public:
    // The most lines of context around a line: a bound on what one line can show.
    static constexpr uint64_t kMaxContext = 100000;

    // Working memory of one thread.
    class Scratch
    {
      public:
        std::vector<std::unique_ptr<PatternScratch>> patterns;
        std::vector<uint64_t> levelBits;
    };

    // Null when a switched-on rule cannot be used: *badRule is its place in the choice
    // and *error says why.
    static std::unique_ptr<FilterRules> Compile(const FilterChoice& choice, const LevelMarks& marks,
                                                int* badRule, PatternError* error);

    // True when the rules show every line (none applies and every level passes).
    bool ShowsAll() const
    {
        return m_includes.empty() && m_excludes.empty() && m_levels.empty() && !m_noLevel;
    }
    uint64_t Context() const { return m_context; }
    std::unique_ptr<Scratch> NewScratch() const;

    // Judges the lines of text[0, length), which holds whole lines (the last one
    // possibly without its line break): starts[i] is where line i begins, for
    // lineCount lines, and starts[lineCount] == length. Sets bit i of pass (which has
    // room for lineCount bits) for every line that passes. *limitHits grows by the
    // lines on which a regular expression gave up (they count as not matching).
    void Judge(const char* text, size_t length, const size_t* starts, size_t lineCount, uint64_t* pass,
               Scratch& scratch, uint64_t* limitHits) const;

  private:
    // The lines that hold a match of pattern: their bits set in (or, with clear,
    // taken from) bits.
    static void MarkMatches(const TextPattern& pattern, PatternScratch& scratch, const char* text,
                            size_t length, const size_t* starts, size_t lineCount, uint64_t* bits, bool clear,
                            uint64_t* limitHits);

    std::vector<std::unique_ptr<TextPattern>> m_includes;
    std::vector<std::unique_ptr<TextPattern>> m_excludes;
    std::vector<std::unique_ptr<TextPattern>> m_levels; // any of them gives the level asked for
    bool m_noLevel = false;
    uint64_t m_context = 0;
};
