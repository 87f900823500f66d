// ClsRegKey: an open registry key, closed when the object goes.
#pragma once
#include <windows.h>

class ClsRegKey
{
  public:
    ClsRegKey() = default;
    ~ClsRegKey() { Close(); }
    ClsRegKey(const ClsRegKey&) = delete;
    ClsRegKey& operator=(const ClsRegKey&) = delete;

    LONG Open(HKEY parent, LPCSTR subKey, REGSAM access = KEY_READ);
    LONG Create(HKEY parent, LPCSTR subKey, REGSAM access = KEY_WRITE);
    // Connects to a predefined key of another computer's registry.
    LONG Connect(LPCSTR computerName, HKEY predefinedKey);
    void Close();
    bool IsOpen() const { return m_key != nullptr; }
    HKEY GetHandle() const { return m_key; }

    // A REG_DWORD value of exactly four bytes; any other type or size is an error
    // (ERROR_INVALID_DATA) and leaves value untouched.
    LONG QueryDword(LPCSTR name, DWORD* value) const;

    // A text value into a buffer of size bytes, terminated by the reader whether or
    // not the stored data carried its NUL. A text that does not fit is not read
    // (ERROR_MORE_DATA) and the buffer is left empty. Only string types are read
    // unless anyType is set.
    LONG QueryString(LPCSTR name, char* buffer, DWORD size, bool anyType = false) const;

    LONG SetDword(LPCSTR name, DWORD value);
    // Stores a REG_SZ value with its terminating NUL counted (withNul) or without.
    LONG SetString(LPCSTR name, LPCSTR text, bool withNul);
    LONG DeleteValue(LPCSTR name);

    // Reads value number index: its name and raw data.
    LONG EnumValue(DWORD index, char* name, DWORD nameSize, BYTE* data, DWORD* dataSize, DWORD* type) const;

  private:
    HKEY m_key = nullptr;
    bool m_connected = false;
};
