// A plain-text stand-in for the pattern engine, for the filter's own work until the
// regular-expression engine is built in: plain texts only, a regular expression is
// refused as not compilable.
#include "search/TextPattern.h"
#include "brainchild/TextMatcher.h"
#include <cstring>

namespace
{
// Finds a fixed text in log lines, with or without regard to case, by handing the byte search to
// one TextMatcher built in the constructor. Compile turns away empty patterns and regular
// expressions, so a PlainPattern holds at least one byte. FindInLine searches a single line,
// NextMatchingLine a block of lines, and both reject a hit that reaches past the line's content.
class PlainPattern : public TextPattern
{
  public:
    PlainPattern(const std::string& text, bool matchCase, const unsigned char* fold)
        : m_text(text), m_matcher(text, Options(matchCase), nullptr, fold)
    {
    }

    std::unique_ptr<PatternScratch> NewScratch() const override
    {
        return std::unique_ptr<PatternScratch>(new PatternScratch());
    }

    bool FindInLine(const char* line, size_t length, size_t from, PatternMatch* match, PatternScratch&,
                    bool* limitHit) const override
    {
        if (limitHit != nullptr)
            *limitHit = false;
        if (length > 0 && line[length - 1] == '\r')
            --length;
        // Dropping the carriage return can leave from beyond the end: "ab\r" with from 3 now has
        // length 2.
        if (from > length)
            return false;
        const size_t at = m_matcher.FindFirst(line, length, from, length);
        if (at == TextMatcher::kNone || at + m_matcher.Length() > length)
            return false;
        match->start = at;
        match->length = m_matcher.Length();
        return true;
    }

    size_t NextMatchingLine(const char* text, size_t length, size_t from, PatternScratch&,
                            uint64_t*) const override
    {
        size_t at = from;
        while (at < length)
        {
            const size_t found = m_matcher.FindFirst(text, length, at, length);
            if (found == TextMatcher::kNone)
                return kNone;
            size_t start = found;
            // from is a line start, so stopping there still gives the hit's true line start.
            while (start > from && text[start - 1] != '\n')
                --start;
            const void* lf = std::memchr(text + found, '\n', length - found);
            const size_t end =
                lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - text) : length;
            size_t shown = end;
            if (shown > start && text[shown - 1] == '\r')
                --shown;
            // With "ab\r\n" and the text "b\r", found is 1 and shown is 2, so 1 + 2 > 2 rejects
            // it. Later hits in this line would end further right still, so the search resumes
            // after the line feed.
            if (found + m_matcher.Length() <= shown)
                return start;
            at = end + 1;
        }
        return kNone;
    }

    // The reference is valid only while this pattern lives.
    const std::string& RequiredLiteral() const override { return m_text; }

  private:
    static SearchOptions Options(bool matchCase)
    {
        SearchOptions options;
        options.matchCase = matchCase;
        return options;
    }

    std::string m_text;
    TextMatcher m_matcher;
};
} // namespace

std::unique_ptr<TextPattern> TextPattern::Compile(const std::string& pattern, unsigned flags,
                                                  PatternError* error, const unsigned char* fold)
{
    if (pattern.empty() || (flags & kRegex) != 0)
    {
        if (error != nullptr)
        {
            // An empty pattern is reported as empty even when kRegex is set.
            error->text = pattern.empty() ? "empty pattern" : "regular expressions are not available";
            error->offset = 0;
        }
        return nullptr;
    }
    return std::unique_ptr<TextPattern>(new PlainPattern(pattern, (flags & kMatchCase) != 0, fold));
}
