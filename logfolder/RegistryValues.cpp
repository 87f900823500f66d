/*
 * Walks through the values of a registry key by index and hands each to a callback. One pair of
 * buffers serves all values, so the pointers given to the callback hold only until it returns.
 * When a value does not fit, the buffers grow and the same index is read again.
 */
#include "logfolder/RegistryValues.h"
#include <vector>

namespace
{
// How often one value is read again after it outgrew the buffers.
const int kRetries = 4;
const DWORD kTerminatorBytes = 2;
} // namespace

LONG ForEachRegistryValue(
    HKEY key, const std::function<bool(const char* name, DWORD type, const char* data, DWORD size)>& visit)
{
    DWORD longestName = 0;
    DWORD largestData = 0;
    LONG result = ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     &longestName, &largestData, nullptr, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    // The reported length leaves out the terminating zero.
    std::vector<char> name(longestName + 1);
    std::vector<char> data(largestData + kTerminatorBytes);
    int retries = 0;
    for (DWORD index = 0;;)
    {
        // The call overwrites both sizes, so they are set afresh on each pass. The data size holds
        // back two bytes, which leaves room for the zeros written below.
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size() - kTerminatorBytes);
        DWORD type = REG_NONE;
        result = ::RegEnumValueA(key, index, name.data(), &nameSize, nullptr, &type,
                                 reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (result == ERROR_MORE_DATA)
        {
            // The value outgrew what the key reported: measure again (the data's
            // size is given back; a name's is not).
            if (++retries <= kRetries)
            {
                ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   &longestName, &largestData, nullptr, nullptr);
                // As the needed name size is unknown, the buffer at least doubles: from 16 with a
                // reported length of 20 it grows to 32, not 21.
                size_t nameNeeded = longestName + 1 > name.size() * 2 ? longestName + 1 : name.size() * 2;
                name.resize(nameNeeded);
                size_t dataNeeded = (dataSize > largestData ? dataSize : largestData) + kTerminatorBytes;
                if (dataNeeded > data.size())
                    data.resize(dataNeeded);
                continue;
            }
            // After four repeats the fifth failure gives this value up and moves on.
            retries = 0;
            ++index;
            continue;
        }
        if (result == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (result != ERROR_SUCCESS)
            return result;
        retries = 0;
        ++index;
        data[dataSize] = '\0';
        data[dataSize + 1] = '\0';
        if (!visit(name.data(), type, data.data(), dataSize))
            return ERROR_SUCCESS;
    }
}
