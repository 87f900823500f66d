// The Find in Files engine against the plain line-by-line reference: the first
// byte chooses the case mode, the vector scan and the read size, the next bytes up to a byte 0xFF
// are the search text, the rest is the file.
#include "tests/pure/LineSearchReference.h"
#include "search/ScanWidth.h"
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool matchCase = (data[0] & 1) != 0;
    LimitScanWidth(static_cast<ScanWidth>(((data[0] >> 1) & 7) % 3));
    const size_t chunk = size_t{1} << (data[0] >> 4); // 1 byte to 32 KiB
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + 1, 0xFF, size - 1));
    if (end == nullptr)
        return 0;
    const std::string pattern(reinterpret_cast<const char*>(data + 1), static_cast<size_t>(end - data - 1));
    const std::string file(reinterpret_cast<const char*>(end + 1),
                           static_cast<size_t>(data + size - end - 1));

    unsigned char fold[256];
    for (int i = 0; i < 256; ++i)
        fold[i] = static_cast<unsigned char>(
            (i >= 'A' && i <= 'Z') || (i >= 0xC0 && i <= 0xDE && i != 0xD7) ? i + 32 : i);
    SearchOptions options;
    options.matchCase = matchCase;
    TextMatcher matcher(pattern, options, nullptr, fold);
    CollectingSink sink;
    LineSearcher searcher(matcher, sink);
    FeedFile(searcher, file, chunk);
    if (sink.rows != ReferenceSearch(file, pattern, matchCase, fold))
        std::abort();
    return 0;
}
