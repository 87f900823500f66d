#include "monitor/LogSummary.h"
#include <cstdio>
#include <cstring>

namespace
{
// The white space of scanf: blank, tab, LF, VT, FF, CR.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class Cursor
{
public:
    Cursor(const char* text, size_t length) : m_text(text), m_end(text + length) {}

    bool AtEnd() const { return m_text >= m_end; }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(*m_text))
            ++m_text;
    }
    // A literal, letter case included.
    bool Literal(const char* literal)
    {
        size_t n = std::strlen(literal);
        if (static_cast<size_t>(m_end - m_text) < n || std::memcmp(m_text, literal, n) != 0)
            return false;
        m_text += n;
        return true;
    }
    // %20s: leading white space skipped, then 1 to 20 characters without white space.
    bool Word()
    {
        SkipSpace();
        size_t n = 0;
        while (!AtEnd() && !IsSpace(*m_text) && n < 20)
        {
            ++m_text;
            ++n;
        }
        return n > 0;
    }
    // %i: leading white space, an optional sign, then "0x" and hexadecimal digits, a
    // leading 0 and octal digits, or decimal digits. A value beyond 32 bits is clamped
    // to the 32-bit range (the C library's conversion leaves it undefined).
    bool Integer(int32_t* value)
    {
        SkipSpace();
        bool negative = false;
        if (!AtEnd() && (*m_text == '+' || *m_text == '-'))
        {
            negative = *m_text == '-';
            ++m_text;
        }
        int base = 10;
        if (!AtEnd() && *m_text == '0')
        {
            base = 8;
            if (m_end - m_text >= 3 && (m_text[1] == 'x' || m_text[1] == 'X') && Digit(m_text[2], 16) >= 0)
            {
                base = 16;
                m_text += 2;
            }
        }
        uint64_t magnitude = 0;
        size_t digits = 0;
        const uint64_t kCap = uint64_t(1) << 32; // beyond any 32-bit value, so the clamp below holds
        while (!AtEnd())
        {
            int digit = Digit(*m_text, base);
            if (digit < 0)
                break;
            magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
            if (magnitude > kCap)
                magnitude = kCap;
            ++m_text;
            ++digits;
        }
        if (digits == 0)
            return false;
        if (negative)
            *value = magnitude >= (uint64_t(1) << 31) ? INT32_MIN : -static_cast<int32_t>(magnitude);
        else
            *value = magnitude > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(magnitude);
        return true;
    }

private:
    static int Digit(char c, int base)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        return digit < base ? digit : -1;
    }

    const char* m_text;
    const char* m_end;
};

// One bracketed count: white space, "[Name:", white space, an integer, "]".
bool Count(Cursor& cursor, const char* opening, int32_t* value)
{
    cursor.SkipSpace();
    if (!cursor.Literal(opening))
        return false;
    int32_t read = 0;
    if (!cursor.Integer(&read))
        return false;
    *value = read; // stored as soon as converted, like scanf
    return cursor.Literal("]");
}

bool Separator(Cursor& cursor)
{
    cursor.SkipSpace();
    return cursor.Literal("---");
}
} // namespace

LogSummary ParseSummaryLine(const char* line, size_t length)
{
    LogSummary summary;
    if (line == nullptr)
        return summary;
    if (length > kSummaryLineLimit)
        length = kSummaryLineLimit;
    Cursor cursor(line, length);
    if (!cursor.Word())
        return summary;
    cursor.SkipSpace();
    if (!cursor.Literal(":") || !cursor.Word())
        return summary;
    if (!Count(cursor, "[Significance:", &summary.significance))
        return summary;
    if (!Separator(cursor) || !Count(cursor, "[Errors:", &summary.errors))
        return summary;
    if (!Separator(cursor))
        return summary;
    Count(cursor, "[Warnings:", &summary.warnings);
    return summary;
}

void FormatSummaryCount(int32_t count, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    if (count == 0)
        buffer[0] = '\0';
    else
        std::snprintf(buffer, size, "%ld", static_cast<long>(count));
}

bool FindSummaryLine(const char* bytes, size_t length, bool endOfFile, const char** line, size_t* lineLength,
                     bool* complete)
{
    *line = nullptr;
    *lineLength = 0;
    *complete = true;
    // Text mode ends the file at a Ctrl+Z.
    const void* eof = std::memchr(bytes, 0x1A, length);
    if (eof != nullptr)
    {
        length = static_cast<size_t>(static_cast<const char*>(eof) - bytes);
        endOfFile = true;
    }
    const void* newline = std::memchr(bytes, '\n', length);
    if (newline == nullptr)
    {
        *complete = endOfFile; // the first line may go on past what was read
        return false;
    }
    const char* start = static_cast<const char*>(newline) + 1;
    size_t rest = length - static_cast<size_t>(start - bytes);
    if (rest == 0)
    {
        *complete = endOfFile;
        return false; // no second line (yet)
    }
    // A text-mode read drops a carriage return before a line feed; within the first
    // 199 characters that only matters for the characters kept.
    size_t n = 0;
    size_t taken = 0;
    while (taken < rest && n < kSummaryLineLimit)
    {
        char c = start[taken];
        if (c == '\n')
            break;
        if (c == '\r' && taken + 1 < rest && start[taken + 1] == '\n')
            break;
        ++taken;
        ++n;
    }
    if (n < kSummaryLineLimit && taken == rest && !endOfFile)
        *complete = false; // the line may go on: read more if the caller can
    *line = start;
    *lineLength = n;
    return true;
}
