/*
 * Copies, appends and formats text within a given size: AppendString hands the room left to
 * CopyString, FormatString forwards to FormatStringV, and a null or zero-sized destination yields
 * false with nothing written.
 */
#include "common/BoundedString.h"
#include <cstdio>
#include <cstring>
#include <cctype>

bool CopyString(char* dst, size_t size, const char* src)
{
    if (dst == nullptr || size == 0)
        return false;
    if (src == nullptr)
        src = "";
    size_t length = std::strlen(src);
    bool fits = length < size;
    size_t n = fits ? length : size - 1;
    // memmove allows src to overlap dst. With size 4, "abcdef" leaves "abc" and returns false.
    std::memmove(dst, src, n);
    dst[n] = '\0';
    return fits;
}

bool AppendString(char* dst, size_t size, const char* src)
{
    if (dst == nullptr || size == 0)
        return false;
    size_t used = ::strnlen(dst, size);
    // Without a terminator in dst there is no end to append at, so the last character gives way to
    // one.
    if (used == size)
    {
        dst[size - 1] = '\0';
        return false;
    }
    return CopyString(dst + used, size - used, src);
}

bool FormatStringV(char* dst, size_t size, const char* format, va_list args)
{
    if (dst == nullptr || size == 0)
        return false;
    int written = std::vsnprintf(dst, size, format, args);
    dst[size - 1] = '\0';
    if (written < 0)
    {
        dst[0] = '\0';
        return false;
    }
    // written is the full length needed, without terminator: 4 characters in size 4 count as cut.
    return static_cast<size_t>(written) < size;
}

bool FormatString(char* dst, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool fits = FormatStringV(dst, size, format, args);
    va_end(args);
    return fits;
}

int CompareNoCase(const char* a, const char* b)
{
    return _stricmp(a, b);
}
