// The summary line of a VidEdevedu log file (its second line) and the text of a count
// in the sidebar's columns. Pure code: no Windows dependency, so it is also built
// natively for sanitizers and fuzzing.
//
// The line has the form (scanf-style)
//     "%20s : %20s [Significance: %i] --- [Errors: %i] --- [Warnings: %i]"
// Only its first 199 characters are examined; matching stops at the first character
// that does not fit, and the counts read before that point are kept.
#pragma once
#include <cstddef>
#include <cstdint>

struct LogSummary
{
    int32_t significance = 0;
    int32_t errors = 0;
    int32_t warnings = 0;
};

// Characters of the second line that are examined.
const size_t kSummaryLineLimit = 199;

// Matches line (length bytes, no terminator needed) against the summary form.
LogSummary ParseSummaryLine(const char* line, size_t length);

// The cell text of a count: empty for 0, otherwise signed decimal. buffer holds at
// least 12 bytes.
void FormatSummaryCount(int32_t count, char* buffer, size_t size);

// Finds the second line in the first bytes of a file: skips the first line (through
// its line feed) and gives the start and length of at most kSummaryLineLimit
// characters of the second one, as a text-mode read would see them (a carriage return
// before a line feed is dropped, a Ctrl+Z ends the file). False when the bytes hold
// no second line. complete tells whether the bytes reached past the first line's end
// or the file's end, so the caller can read more when it is false.
bool FindSummaryLine(const char* bytes, size_t length, bool endOfFile, const char** line, size_t* lineLength,
                     bool* complete);
