/*
 * Yields the narrower of the processor's scan width, detected on first use, and a process-wide
 * limit that is read afresh on each call.
 */
#include "search/ScanWidth.h"
#include <atomic>

namespace
{
std::atomic<int> g_limit{static_cast<int>(ScanWidth::Avx2)};

ScanWidth DetectScanWidth()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // The check includes the system's support for the wide registers.
    if (__builtin_cpu_supports("avx2"))
        return ScanWidth::Avx2;
    return ScanWidth::Sse2;
#else
    return ScanWidth::Bytes;
#endif
}
} // namespace

ScanWidth CurrentScanWidth()
{
    static const ScanWidth detected = DetectScanWidth();
    const int limit = g_limit.load(std::memory_order_relaxed);
    // Needs the enumerators ordered narrowest to widest: with Avx2 (2) detected and a limit of
    // Sse2 (1), 2 < 1 fails and Sse2 is returned.
    return static_cast<int>(detected) < limit ? detected : static_cast<ScanWidth>(limit);
}

void LimitScanWidth(ScanWidth widest)
{
    g_limit = static_cast<int>(widest);
}
