#include "monitor/LogSummaryFile.h"
#include <windows.h>
#include <vector>

namespace
{
// The first bytes read of a log for its summary; more only for a longer first line,
// up to a limit: a file whose first line runs on for megabytes (a binary file, a
// damaged log) has no summary, rather than being read whole at every summary pass.
const DWORD kSummaryReadSize = 4096;
const size_t kFirstLineLimit = 1024 * 1024;

// Reads the next block into buffer (grown by it); gives the bytes read.
DWORD ReadNextBlock(HANDLE file, std::vector<char>& buffer)
{
    size_t before = buffer.size();
    buffer.resize(before + kSummaryReadSize);
    DWORD got = 0;
    if (!::ReadFile(file, buffer.data() + before, kSummaryReadSize, &got, nullptr))
        got = 0;
    buffer.resize(before + got);
    return got;
}

// The summary in the bytes read so far; false while the first line may go on past
// them and more can be read.
bool SummaryIn(const char* bytes, size_t used, bool endOfFile, const std::atomic<bool>& stop,
               LogSummary* summary)
{
    const char* line = nullptr;
    size_t length = 0;
    bool complete = false;
    bool found = FindSummaryLine(bytes, used, endOfFile, &line, &length, &complete);
    if (!complete && !endOfFile && !stop.load() && used < kFirstLineLimit)
        return false;
    if (found)
        *summary = ParseSummaryLine(line, length);
    return true;
}
} // namespace

LogSummary ReadLogSummaryFile(const char* path, const std::atomic<bool>& stop)
{
    LogSummary summary;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return summary;
    // The first block is read on the stack: the readers run beside the scan, and a
    // heap block per file from several threads makes the heap grow for good.
    char first[kSummaryReadSize];
    DWORD got = 0;
    if (!::ReadFile(file, first, kSummaryReadSize, &got, nullptr))
        got = 0;
    if (!SummaryIn(first, got, got < kSummaryReadSize, stop, &summary))
    {
        // Only a first line longer than the first block gets here.
        std::vector<char> more(first, first + got);
        for (;;)
        {
            got = ReadNextBlock(file, more);
            if (SummaryIn(more.data(), more.size(), got < kSummaryReadSize, stop, &summary))
                break;
        }
    }
    ::CloseHandle(file);
    return summary;
}
