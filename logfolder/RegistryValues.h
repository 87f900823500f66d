// Reading every value of a registry key, however long its name or data: the buffers
// take the size the key reports, and grow when a value grew meanwhile.
#pragma once
#include <windows.h>
#include <functional>

// Calls visit(name, type, data, size) for each value of key in the key's order until
// visit gives false. The data always has two zero bytes after size, so strings that
// were stored without their terminator end too. Gives 0 when every value was
// visited (or visit stopped), else the error that ended the reading; a value that
// keeps growing while it is read is skipped.
LONG ForEachRegistryValue(
    HKEY key, const std::function<bool(const char* name, DWORD type, const char* data, DWORD size)>& visit);
