#include "search/TextPattern.h"
#include "search/TextMatcher.h"
#include "search/RequiredLiteral.h"
#include <pcre2.h>
#include <cstring>
#include <vector>

namespace
{
// The engine gives up on a line after this many steps of its matching. Sane log
// patterns need a few thousand at most, also on lines of 64 KiB (".*error.*timeout"
// 5, "(\w+\s?)+timeout$" under 2,000); patterns that backtrack without end, like
// ^(\w+\s?)*$ on a long word that does not fit, reach it within 2 to 5 ms in
// machine code and 25 ms in the interpreter.
const uint32_t kMatchLimit = 1000000;
// The interpreter's nesting of backtracking points (where the machine-code
// compiler is not available): deep enough for one per byte of a long line; the
// engine's own heap limit (20 MB) bounds its memory before that.
const uint32_t kDepthLimit = 200000;
// The machine code's own stack per thread, grown on demand up to this size: room
// for patterns that nest repeats over lines of many kilobytes.
const size_t kJitStackStart = 32 * 1024;
const size_t kJitStackMost = 1024 * 1024;

const char kEmpty[1] = {'\0'};

// Where the line that holds at begins, looking back no further than low.
size_t LineStartOf(const char* text, size_t low, size_t at)
{
    while (at > low && text[at - 1] != '\n')
        --at;
    return at;
}

size_t LineEndOf(const char* text, size_t at, size_t length)
{
    const void* feed = std::memchr(text + at, '\n', length - at);
    return feed == nullptr ? length : static_cast<size_t>(static_cast<const char*>(feed) - text);
}

// The end of a line's content: a carriage return before its line feed is no part of it.
size_t ContentEnd(const char* text, size_t start, size_t end, size_t length)
{
    if (end < length && end > start && text[end - 1] == '\r')
        return end - 1;
    return end;
}

void MarkLine(uint64_t* bits, size_t line, bool clear)
{
    const uint64_t bit = uint64_t(1) << (line % 64);
    if (clear)
        bits[line / 64] &= ~bit;
    else
        bits[line / 64] |= bit;
}

// The line of starts that holds at, from line on (at is not before starts[line]).
size_t LineOf(const size_t* starts, size_t lineCount, size_t line, size_t at)
{
    while (line + 1 < lineCount && starts[line + 1] <= at)
        ++line;
    return line;
}

// The end of line's content: before its line feed and a carriage return before that.
size_t LineContentEnd(const char* text, size_t length, const size_t* starts, size_t line)
{
    size_t end = starts[line + 1];
    if (end > starts[line] && text[end - 1] == '\n')
    {
        --end;
        return ContentEnd(text, starts[line], end, length);
    }
    return end;
}

class PlainScratch : public PatternScratch
{
};

class PlainPattern : public TextPattern
{
  public:
    PlainPattern(const std::string& pattern, bool matchCase, const unsigned char* fold)
        : m_text(pattern), m_matcher(pattern, Options(matchCase), nullptr, fold)
    {
    }

    std::unique_ptr<PatternScratch> NewScratch() const override { return std::make_unique<PlainScratch>(); }

    bool FindInLine(const char* line, size_t length, size_t from, PatternMatch* match, PatternScratch&,
                    bool* limitHit) const override
    {
        if (limitHit != nullptr)
            *limitHit = false;
        const size_t hit =
            from < length ? m_matcher.FindFirst(line, length, from, length) : TextMatcher::kNone;
        if (hit == TextMatcher::kNone)
            return false;
        match->start = hit;
        match->length = m_matcher.Length();
        return true;
    }

    size_t NextMatchingLine(const char* text, size_t length, size_t from, PatternScratch&,
                            uint64_t*) const override
    {
        size_t at = from;
        while (at < length)
        {
            const size_t hit = m_matcher.FindFirst(text, length, at, length);
            if (hit == TextMatcher::kNone)
                return kNone;
            const size_t start = LineStartOf(text, at, hit);
            const size_t end = LineEndOf(text, hit, length);
            // A hit that takes in the line feed or the carriage return before it lies
            // beyond the line; a later one in the same line would too.
            if (hit + m_matcher.Length() <= ContentEnd(text, start, end, length))
                return start;
            if (end >= length)
                return kNone;
            at = end + 1;
        }
        return kNone;
    }

    void MarkMatchingLines(const char* text, size_t length, const size_t* starts, size_t lineCount,
                           uint64_t* bits, bool clear, PatternScratch&, uint64_t*) const override
    {
        size_t line = 0;
        size_t at = 0;
        while (line < lineCount && at < length)
        {
            const size_t hit = m_matcher.FindFirst(text, length, at, length);
            if (hit == TextMatcher::kNone)
                return;
            line = LineOf(starts, lineCount, line, hit);
            // A hit that takes in the line end lies beyond the line; a later one in it would too.
            if (hit + m_matcher.Length() <= LineContentEnd(text, length, starts, line))
                MarkLine(bits, line, clear);
            at = starts[++line];
        }
    }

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

class RegexScratch : public PatternScratch
{
  public:
    RegexScratch()
    {
        m_data = pcre2_match_data_create(1, nullptr);
        m_context = pcre2_match_context_create(nullptr);
        m_stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMost, nullptr);
        if (m_context != nullptr)
        {
            pcre2_set_match_limit(m_context, kMatchLimit);
            pcre2_set_depth_limit(m_context, kDepthLimit);
            // Without its own stack the machine code has 32 KiB of the thread's.
            if (m_stack != nullptr)
                pcre2_jit_stack_assign(m_context, nullptr, m_stack);
        }
    }
    ~RegexScratch() override
    {
        pcre2_match_data_free(m_data);
        pcre2_match_context_free(m_context);
        pcre2_jit_stack_free(m_stack);
    }
    RegexScratch(const RegexScratch&) = delete;
    RegexScratch& operator=(const RegexScratch&) = delete;

    bool Usable() const { return m_data != nullptr && m_context != nullptr; }

    pcre2_match_data* m_data = nullptr;
    pcre2_match_context* m_context = nullptr;
    pcre2_jit_stack* m_stack = nullptr;
};

class RegexPattern : public TextPattern
{
  public:
    RegexPattern() = default;
    ~RegexPattern() override { pcre2_code_free(m_code); }
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    bool Compile(const std::string& pattern, bool matchCase, const unsigned char* fold, PatternError* error)
    {
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        if (context == nullptr)
        {
            error->text = "not enough memory";
            return false;
        }
        if (fold != nullptr)
            UseFold(fold, context);
        // The text is in the system's code page, not UTF-8: a (*UTF) at the start
        // would make the engine refuse every line that is not valid UTF-8.
        uint32_t options = PCRE2_NEVER_UTF;
        if (!matchCase)
            options |= PCRE2_CASELESS;
        int code = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.empty() ? kEmpty : pattern.data()),
                               pattern.size(), options, &code, &offset, context);
        pcre2_compile_context_free(context);
        if (m_code == nullptr)
        {
            PCRE2_UCHAR text[256] = {};
            if (pcre2_get_error_message(code, text, sizeof(text)) < 0)
                error->text = "the pattern cannot be used";
            else
                error->text = reinterpret_cast<const char*>(text);
            error->offset = offset;
            return false;
        }
        // Machine code where the processor and the system allow it; the interpreter
        // otherwise, with the same results.
        m_jit = pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) == 0;

        const ::RequiredLiteral literal = FindRequiredLiteral(pattern, !matchCase);
        m_literal = literal.text;
        if (!m_literal.empty())
        {
            SearchOptions literalOptions;
            literalOptions.matchCase = !literal.caseless;
            m_literalMatcher = std::make_unique<TextMatcher>(m_literal, literalOptions, nullptr, fold);
        }
        return true;
    }

    std::unique_ptr<PatternScratch> NewScratch() const override { return std::make_unique<RegexScratch>(); }

    bool FindInLine(const char* line, size_t length, size_t from, PatternMatch* match,
                    PatternScratch& scratch, bool* limitHit) const override
    {
        if (limitHit != nullptr)
            *limitHit = false;
        if (from > length)
            return false;
        // Every match holds the literal at or after its start.
        if (m_literalMatcher && m_literalMatcher->FindFirst(line, length, from, length) == TextMatcher::kNone)
            return false;
        const Outcome outcome = Match(line, length, from, static_cast<RegexScratch&>(scratch), match);
        if (outcome == Outcome::GaveUp && limitHit != nullptr)
            *limitHit = true;
        return outcome == Outcome::Found;
    }

    size_t NextMatchingLine(const char* text, size_t length, size_t from, PatternScratch& scratch,
                            uint64_t* limitHits) const override
    {
        RegexScratch& own = static_cast<RegexScratch&>(scratch);
        PatternMatch match;
        size_t at = from;
        while (at < length)
        {
            size_t start = at;
            size_t end = 0;
            if (m_literalMatcher)
            {
                // Only the lines that hold the literal can match.
                const size_t hit = m_literalMatcher->FindFirst(text, length, at, length);
                if (hit == TextMatcher::kNone)
                    return kNone;
                start = LineStartOf(text, at, hit);
                end = LineEndOf(text, hit, length);
            }
            else
            {
                end = LineEndOf(text, at, length);
            }
            const size_t content = ContentEnd(text, start, end, length);
            const Outcome outcome = Match(text + start, content - start, 0, own, &match);
            if (outcome == Outcome::Found)
                return start;
            if (outcome == Outcome::GaveUp && limitHits != nullptr)
                ++*limitHits;
            if (end >= length)
                return kNone;
            at = end + 1;
        }
        return kNone;
    }

    void MarkMatchingLines(const char* text, size_t length, const size_t* starts, size_t lineCount,
                           uint64_t* bits, bool clear, PatternScratch& scratch,
                           uint64_t* limitHits) const override
    {
        RegexScratch& own = static_cast<RegexScratch&>(scratch);
        PatternMatch match;
        size_t line = 0;
        while (line < lineCount)
        {
            if (m_literalMatcher)
            {
                // Only the lines that hold the literal can match.
                const size_t hit = m_literalMatcher->FindFirst(text, length, starts[line], length);
                if (hit == TextMatcher::kNone)
                    return;
                line = LineOf(starts, lineCount, line, hit);
            }
            const size_t start = starts[line];
            const Outcome outcome =
                Match(text + start, LineContentEnd(text, length, starts, line) - start, 0, own, &match);
            if (outcome == Outcome::Found)
                MarkLine(bits, line, clear);
            else if (outcome == Outcome::GaveUp && limitHits != nullptr)
                ++*limitHits;
            ++line;
        }
    }

    const std::string& RequiredLiteral() const override { return m_literal; }

  private:
    enum class Outcome
    {
        Found,
        NotFound,
        GaveUp, // a limit, or no memory for the engine's work
    };

    Outcome Match(const char* line, size_t length, size_t from, RegexScratch& scratch,
                  PatternMatch* match) const
    {
        if (!scratch.Usable())
            return Outcome::GaveUp;
        const PCRE2_SPTR subject = reinterpret_cast<PCRE2_SPTR>(line != nullptr ? line : kEmpty);
        const int result =
            m_jit ? pcre2_jit_match(m_code, subject, length, from, 0, scratch.m_data, scratch.m_context)
                  : pcre2_match(m_code, subject, length, from, 0, scratch.m_data, scratch.m_context);
        if (result == PCRE2_ERROR_NOMATCH || result == PCRE2_ERROR_PARTIAL)
            return Outcome::NotFound;
        if (result < 0)
            return Outcome::GaveUp;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(scratch.m_data);
        match->start = ovector[0];
        // \K in a lookahead can put the start after the end.
        match->length = ovector[1] > ovector[0] ? ovector[1] - ovector[0] : 0;
        return Outcome::Found;
    }

    // The engine's character tables from the user's code page as the fold table
    // gives it: lower case and the other case of each byte.
    void UseFold(const unsigned char* fold, pcre2_compile_context* context)
    {
        const uint8_t* made = pcre2_maketables(nullptr);
        if (made == nullptr)
            return;
        // Lower case at 0, the other case at 256, then the classes and types.
        const size_t kLength = 1088;
        m_tables.assign(made, made + kLength);
        pcre2_maketables_free(nullptr, made);
        for (int i = 0; i < 256; ++i)
        {
            m_tables[static_cast<size_t>(i)] = fold[i];
            m_tables[256 + static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        }
        for (int i = 0; i < 256; ++i)
        {
            if (fold[i] == i)
                continue;
            m_tables[256 + static_cast<size_t>(i)] = fold[i];
            m_tables[256 + static_cast<size_t>(fold[i])] = static_cast<uint8_t>(i);
        }
        pcre2_set_character_tables(context, m_tables.data());
    }

    pcre2_code* m_code = nullptr;
    bool m_jit = false;
    std::vector<uint8_t> m_tables; // outlives the code, which points into it
    std::string m_literal;
    std::unique_ptr<TextMatcher> m_literalMatcher;
};
} // namespace

void TextPattern::MarkMatchingLines(const char* text, size_t length, const size_t* starts, size_t lineCount,
                                    uint64_t* bits, bool clear, PatternScratch& scratch,
                                    uint64_t* limitHits) const
{
    size_t line = 0;
    while (line < lineCount)
    {
        const size_t found = NextMatchingLine(text, length, starts[line], scratch, limitHits);
        if (found == kNone || found >= length)
            return;
        line = LineOf(starts, lineCount, line, found);
        MarkLine(bits, line, clear);
        ++line;
    }
}

std::unique_ptr<TextPattern> TextPattern::Compile(const std::string& pattern, unsigned flags,
                                                  PatternError* error, const unsigned char* fold)
{
    PatternError ignored;
    if (error == nullptr)
        error = &ignored;
    *error = PatternError();
    if (pattern.empty())
    {
        error->text = "the pattern is empty";
        return nullptr;
    }
    const bool matchCase = (flags & kMatchCase) != 0;
    if ((flags & kRegex) == 0)
        return std::make_unique<PlainPattern>(pattern, matchCase, fold);
    auto regex = std::make_unique<RegexPattern>();
    if (!regex->Compile(pattern, matchCase, fold, error))
        return nullptr;
    return regex;
}
