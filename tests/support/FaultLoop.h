// Fault injection in the tests: an operation run again and again, its Nth wrapped
// file, registry or message call failing in run N, until a run completes without
// reaching the Nth call. The seam is this test program's (common/FaultInjection.h).
#pragma once
#include "common/FaultInjection.h"
#include <functional>

namespace testing_support
{
// For N = 1, 2, ...: prepare(N) sets the scene, the seam is armed so that from the
// Nth wrapped call on count calls fail with error (count 0: every call from the Nth
// on), operation(N) runs, the seam is disarmed and check(N) judges what the run left.
// Ends after the first run whose operation made fewer than N wrapped calls, or at
// limit runs. Gives the number of runs.
inline long ForEachInjectedFault(DWORD error, long count, const std::function<void(long)>& prepare,
                                 const std::function<void(long)>& operation,
                                 const std::function<void(long)>& check, long limit = 2000)
{
    long n = 1;
    for (; n <= limit; ++n)
    {
        prepare(n);
        FaultInjection::FailCall(n, error, count);
        operation(n);
        const long calls = FaultInjection::Calls();
        FaultInjection::Disarm();
        check(n);
        if (calls < n)
            break;
    }
    return n;
}
} // namespace testing_support
