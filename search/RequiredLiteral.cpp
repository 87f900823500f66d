#include "search/RequiredLiteral.h"
#include <cstddef>

namespace
{
bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads the pattern once, left to right, the way the engine's parser does, but only
// as far as literals go: every construct it does not know ends the analysis with no
// literal. A run is a sequence of literal bytes that must appear one after the other;
// the longest run of a sequence is its literal.
class LiteralScanner
{
  public:
    explicit LiteralScanner(const std::string& pattern) : m_pattern(pattern) {}

    RequiredLiteral Scan(bool caseless)
    {
        m_caseless = caseless;
        bool alternation = false;
        std::string literal = Sequence(&alternation);
        RequiredLiteral result;
        if (m_giveUp || alternation || m_at != m_pattern.size())
            return result;
        result.text = literal;
        result.caseless = m_caseless;
        return result;
    }

  private:
    enum class Atom
    {
        None,  // nothing a quantifier could apply to, or something that gave no literal
        Byte,  // the last byte of the run
        Group, // a group whose literal waits to see whether a quantifier makes it optional
    };

    bool AtEnd() const { return m_at >= m_pattern.size(); }
    char Peek(size_t ahead = 0) const
    {
        return m_at + ahead < m_pattern.size() ? m_pattern[m_at + ahead] : '\0';
    }

    // A sequence up to the ')' that closes it (not consumed) or the end. *alternation:
    // a '|' at this level, which leaves the sequence without a literal of its own.
    std::string Sequence(bool* alternation)
    {
        std::string best;
        std::string run;
        std::string pendingGroup;
        Atom last = Atom::None;
        auto endRun = [&]()
        {
            if (run.size() > best.size())
                best = run;
            run.clear();
        };
        auto commitGroup = [&]()
        {
            if (last == Atom::Group && pendingGroup.size() > best.size())
                best = pendingGroup;
            pendingGroup.clear();
        };
        while (!AtEnd() && !m_giveUp)
        {
            // \E outside \Q...\E, and an empty \Q\E, are nothing at all: what came
            // before stays the item a quantifier applies to.
            if (Peek() == '\\' && Peek(1) == 'E')
            {
                m_at += 2;
                continue;
            }
            if (Peek() == '\\' && Peek(1) == 'Q' && Peek(2) == '\\' && Peek(3) == 'E')
            {
                m_at += 4;
                continue;
            }
            const char c = Peek();
            size_t minimum = 0;
            if (Quantifier(&minimum))
            {
                if (last == Atom::Byte)
                {
                    // The byte may be missing (minimum 0) or repeated: either way the
                    // run ends with it or before it.
                    if (minimum == 0)
                        run.pop_back();
                }
                else if (last == Atom::Group && minimum == 0)
                {
                    pendingGroup.clear();
                }
                endRun();
                commitGroup();
                last = Atom::None;
                continue;
            }
            commitGroup();
            if (c == ')')
                break;
            if (c == '|')
            {
                *alternation = true;
                ++m_at;
                endRun();
                last = Atom::None;
                continue;
            }
            if (c == '\\')
            {
                Escape(&run, &last, endRun);
                continue;
            }
            if (c == '[')
            {
                SkipClass();
                endRun();
                last = Atom::None;
                continue;
            }
            if (c == '(')
            {
                endRun();
                last = Atom::None;
                if (Group(&pendingGroup))
                    last = Atom::Group;
                continue;
            }
            if (c == '.' || c == '^' || c == '$' || c == '{')
            {
                // '{' that is no quantifier is a literal to the engine; taking it for
                // an unknown item only loses a literal.
                ++m_at;
                endRun();
                last = Atom::None;
                continue;
            }
            run += c;
            ++m_at;
            last = Atom::Byte;
        }
        commitGroup();
        endRun();
        return best;
    }

    // A quantifier at the current place, consumed with its lazy or possessive mark;
    // *minimum: the fewest repeats it allows.
    bool Quantifier(size_t* minimum)
    {
        const char c = Peek();
        if (c == '*' || c == '?' || c == '+')
        {
            *minimum = c == '+' ? 1 : 0;
            ++m_at;
        }
        else if (c == '{')
        {
            // {n}, {n,}, {n,m}, and {,m} as later versions of the engine read it; in
            // doubt the repeat counts as optional.
            size_t at = m_at + 1;
            while (at < m_pattern.size() && m_pattern[at] == ' ')
                ++at;
            size_t digits = 0;
            size_t value = 0;
            while (at < m_pattern.size() && IsDigit(m_pattern[at]))
            {
                if (value < 1000000)
                    value = value * 10 + static_cast<size_t>(m_pattern[at] - '0');
                ++at;
                ++digits;
            }
            while (at < m_pattern.size() && m_pattern[at] == ' ')
                ++at;
            bool comma = false;
            if (at < m_pattern.size() && m_pattern[at] == ',')
            {
                comma = true;
                ++at;
                while (at < m_pattern.size() && (IsDigit(m_pattern[at]) || m_pattern[at] == ' '))
                    ++at;
            }
            if (at >= m_pattern.size() || m_pattern[at] != '}' || (digits == 0 && !comma))
                return false;
            *minimum = value;
            m_at = at + 1;
        }
        else
        {
            return false;
        }
        if (Peek() == '?' || Peek() == '+')
            ++m_at;
        return true;
    }

    template <class EndRun> void Escape(std::string* run, Atom* last, EndRun endRun)
    {
        const char d = Peek(1);
        if (m_at + 1 >= m_pattern.size())
        {
            m_giveUp = true;
            return;
        }
        if (d == 'Q')
        {
            m_at += 2;
            const size_t end = m_pattern.find("\\E", m_at);
            const size_t stop = end == std::string::npos ? m_pattern.size() : end;
            if (stop > m_at)
            {
                *run += m_pattern.substr(m_at, stop - m_at);
                *last = Atom::Byte;
            }
            m_at = end == std::string::npos ? stop : stop + 2;
            return;
        }
        if (!IsAsciiAlnum(d))
        {
            *run += d;
            m_at += 2;
            *last = Atom::Byte;
            return;
        }
        SkipLetterEscape();
        endRun();
        *last = Atom::None;
    }

    // A backslash and a letter or digit: a class, an assertion, a reference or a
    // character by its code. Skipped whole; it gives no literal.
    void SkipLetterEscape()
    {
        const char d = Peek(1);
        m_at += 2;
        switch (d)
        {
        case 'x':
            if (Peek() == '{')
                SkipTo('}');
            else
                for (int i = 0; i < 2 && IsHexDigit(Peek()); ++i)
                    ++m_at;
            break;
        case 'o':
        case 'N':
        case 'p':
        case 'P':
            if (Peek() == '{')
                SkipTo('}');
            else if (d == 'p' || d == 'P')
                ++m_at;
            break;
        case 'c':
            ++m_at;
            break;
        case 'g':
        case 'k':
            if (Peek() == '{')
                SkipTo('}');
            else if (Peek() == '<')
                SkipTo('>');
            else if (Peek() == '\'')
            {
                ++m_at;
                SkipTo('\'');
            }
            else
            {
                if (Peek() == '+' || Peek() == '-')
                    ++m_at;
                while (IsDigit(Peek()))
                    ++m_at;
            }
            break;
        default:
            // Octal codes and back references: every digit that follows.
            if (IsDigit(d))
                while (IsDigit(Peek()))
                    ++m_at;
            break;
        }
    }

    // Past the next close, which must come.
    void SkipTo(char close)
    {
        const size_t end = m_pattern.find(close, m_at);
        if (end == std::string::npos)
        {
            m_giveUp = true;
            m_at = m_pattern.size();
            return;
        }
        m_at = end + 1;
    }

    // Past a character class, as the engine reads it: \E and \Q\E before or after a
    // leading '^' are nothing, and the first member may be ']'.
    void SkipClass()
    {
        ++m_at; // '['
        bool negated = false;
        for (;;)
        {
            if (Peek() == '\\' && Peek(1) == 'E')
                m_at += 2;
            else if (Peek() == '\\' && Peek(1) == 'Q' && Peek(2) == '\\' && Peek(3) == 'E')
                m_at += 4;
            else if (Peek() == '^' && !negated)
            {
                negated = true;
                ++m_at;
            }
            else
                break;
        }
        if (Peek() == ']')
            ++m_at; // first, it is a member
        while (!AtEnd())
        {
            const char c = Peek();
            if (c == ']')
            {
                ++m_at;
                return;
            }
            if (c == '\\')
            {
                if (Peek(1) == 'Q')
                {
                    const size_t end = m_pattern.find("\\E", m_at + 2);
                    m_at = end == std::string::npos ? m_pattern.size() : end + 2;
                    continue;
                }
                // \c takes the byte after it, whatever it is (also ']').
                m_at += Peek(1) == 'c' ? 3 : 2;
                continue;
            }
            if (c == '[' && (Peek(1) == ':' || Peek(1) == '.' || Peek(1) == '='))
            {
                const size_t end = PosixClassEnd();
                if (end != std::string::npos)
                {
                    m_at = end;
                    continue;
                }
            }
            ++m_at;
        }
        m_giveUp = true; // never closed
    }

    // At "[:" (or "[." or "[="): past its closing ":]" when the engine takes it for a
    // named class, which it does only when no ']' or new "[:" comes first; npos
    // otherwise (the '[' is then a member like any other).
    size_t PosixClassEnd() const
    {
        const char terminator = Peek(1);
        for (size_t at = m_at + 2; at + 2 <= m_pattern.size(); ++at)
        {
            const char c = m_pattern[at];
            const char next = m_pattern[at + 1];
            if (c == '\\' && (next == ']' || next == '\\'))
                ++at;
            else if ((c == '[' && next == terminator) || c == ']')
                return std::string::npos;
            else if (c == terminator && next == ']')
                return at + 2;
        }
        return std::string::npos;
    }

    // A group from its '('. true when it may be quantified and its literal is in
    // *literal (empty: none).
    bool Group(std::string* literal)
    {
        literal->clear();
        ++m_at; // '('
        bool keep = true;
        if (Peek() == '*')
        {
            m_giveUp = true; // verbs and start-of-pattern options
            return false;
        }
        if (Peek() == '?')
        {
            const char d = Peek(1);
            if (d == ':' || d == '>' || d == '|')
            {
                m_at += 2;
            }
            else if (d == '=' || d == '!' ||
                     (d == '<' && (Peek(2) == '=' || Peek(2) == '!' || Peek(2) == '*')))
            {
                // Lookaround (also the non-atomic (?<*...)): what it looks at is not
                // consumed, or must be missing.
                m_at += d == '<' ? 3 : 2;
                keep = false;
            }
            else if (d == '<' || d == '\'' || (d == 'P' && Peek(2) == '<'))
            {
                m_at += d == 'P' ? 3 : 2;
                SkipTo(d == '\'' ? '\'' : '>');
            }
            else if (!InlineOptions())
            {
                m_giveUp = true;
                return false;
            }
            else if (Peek() == ')')
            {
                // An option setting for the rest of the enclosing group, no item.
                ++m_at;
                if (Peek() == '*' || Peek() == '+' || Peek() == '?' || Peek() == '{')
                    m_giveUp = true;
                return false;
            }
            else
            {
                ++m_at; // ':' of (?i:...)
            }
        }
        bool alternation = false;
        std::string inner = Sequence(&alternation);
        if (Peek() != ')')
        {
            m_giveUp = true;
            return false;
        }
        ++m_at;
        if (keep && !alternation)
            *literal = inner;
        return true;
    }

    // From "(?": option letters up to ')' or ':' (left there). false for any other
    // kind of group (conditionals, recursion, callouts, comments).
    bool InlineOptions()
    {
        size_t at = m_at + 1;
        bool caseless = false;
        for (; at < m_pattern.size(); ++at)
        {
            const char c = m_pattern[at];
            if (c == ')' || c == ':')
                break;
            if (c == 'i')
                caseless = true;
            else if (c != 'm' && c != 'n' && c != 's' && c != 'J' && c != 'U' && c != '^' && c != '-')
                return false; // 'x' (spaces and comments ignored) among them
        }
        if (at >= m_pattern.size() || at == m_at + 1)
            return false;
        if (caseless)
            m_caseless = true;
        m_at = at;
        return true;
    }

    const std::string& m_pattern;
    size_t m_at = 0;
    bool m_giveUp = false;
    bool m_caseless = false;
};
} // namespace

RequiredLiteral FindRequiredLiteral(const std::string& pattern, bool caseless)
{
    return LiteralScanner(pattern).Scan(caseless);
}
