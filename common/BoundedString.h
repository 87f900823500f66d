// Bounded string helpers: every copy into the program's fixed buffers goes through
// these, so a buffer is never overrun and always ends with a terminator.
#pragma once
#include <cstdarg>
#include <cstddef>

// Copies at most size - 1 characters of src into dst and terminates it.
// Returns false when src had to be cut. A null src copies an empty text.
bool CopyString(char* dst, size_t size, const char* src);

// Appends src to the text in dst, cut to fit. Returns false when cut.
bool AppendString(char* dst, size_t size, const char* src);

// snprintf that always terminates. Returns false when the result was cut.
bool FormatString(char* dst, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool FormatStringV(char* dst, size_t size, const char* format, va_list args);

template <size_t N> inline bool CopyString(char (&dst)[N], const char* src)
{
    return CopyString(dst, N, src);
}
template <size_t N> inline bool AppendString(char (&dst)[N], const char* src)
{
    return AppendString(dst, N, src);
}

// Case-insensitive comparison that follows the C run-time locale.
int CompareNoCase(const char* a, const char* b);
