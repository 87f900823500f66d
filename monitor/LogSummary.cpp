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
        bool negative = Sign();
        int base = Base();
        uint64_t magnitude = 0;
        if (Digits(base, &magnitude) == 0)
            return false;
        *value = Clamped(magnitude, negative);
        return true;
    }

  private:
    // An optional sign; true for a minus.
    bool Sign()
    {
        if (AtEnd() || (*m_text != '+' && *m_text != '-'))
            return false;
        return *m_text++ == '-';
    }
    // The base the digits ahead are read in; "0x" before a hexadecimal digit is passed.
    int Base()
    {
        if (AtEnd() || *m_text != '0')
            return 10;
        if (m_end - m_text >= 3 && (m_text[1] == 'x' || m_text[1] == 'X') && Digit(m_text[2], 16) >= 0)
        {
            m_text += 2;
            return 16;
        }
        return 8;
    }
    // Reads the digits of base into magnitude, held just past the 32-bit range so the
    // clamp holds; gives how many there were.
    size_t Digits(int base, uint64_t* magnitude)
    {
        const uint64_t kCap = uint64_t(1) << 32;
        size_t digits = 0;
        for (; !AtEnd(); ++m_text, ++digits)
        {
            int digit = Digit(*m_text, base);
            if (digit < 0)
                break;
            *magnitude = *magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
            if (*magnitude > kCap)
                *magnitude = kCap;
        }
        return digits;
    }
    static int32_t Clamped(uint64_t magnitude, bool negative)
    {
        if (negative)
            return magnitude >= (uint64_t(1) << 31) ? INT32_MIN : -static_cast<int32_t>(magnitude);
        return magnitude > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(magnitude);
    }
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

// The characters of the line at start (rest bytes read) up to its line break, at
// most kSummaryLineLimit. A text-mode read drops a carriage return before a line
// feed; within the first 199 characters that only matters for the characters kept.
size_t SecondLineLength(const char* start, size_t rest)
{
    size_t n = 0;
    for (; n < rest && n < kSummaryLineLimit; ++n)
    {
        if (start[n] == '\n' || (start[n] == '\r' && n + 1 < rest && start[n + 1] == '\n'))
            break;
    }
    return n;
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
    size_t n = SecondLineLength(start, rest);
    if (n < kSummaryLineLimit && n == rest && !endOfFile)
        *complete = false; // the line may go on: read more if the caller can
    *line = start;
    *lineLength = n;
    return true;
}
