/*
 * Wraps one registry key handle and hands back the registry API's own error codes. Open, Create
 * and Connect each close the key held before, so one object can serve several keys in turn. The
 * value methods work on the held key and so need one of these three to have succeeded first.
 */
#include "cls/ClsRegKey.h"
#include <cstring>

LONG ClsRegKey::Open(HKEY parent, LPCSTR subKey, REGSAM access)
{
    Close();
    return ::RegOpenKeyExA(parent, subKey, 0, access, &m_key);
}

LONG ClsRegKey::Create(HKEY parent, LPCSTR subKey, REGSAM access)
{
    Close();
    return ::RegCreateKeyExA(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &m_key,
                             nullptr);
}

LONG ClsRegKey::Connect(LPCSTR computerName, HKEY predefinedKey)
{
    Close();
    LONG result = ::RegConnectRegistryA(computerName, predefinedKey, &m_key);
    m_connected = result == ERROR_SUCCESS;
    return result;
}

void ClsRegKey::Close()
{
    if (m_key != nullptr)
        ::RegCloseKey(m_key);
    // Cleared so that a second Close, or the destructor after it, does nothing.
    m_key = nullptr;
    m_connected = false;
}

LONG ClsRegKey::QueryDword(LPCSTR name, DWORD* value) const
{
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    LONG result = ::RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    if (result != ERROR_SUCCESS)
        return result;
    // Data longer than four bytes already fails in the query with ERROR_MORE_DATA; this catches
    // shorter data and other types of the same size, such as four bytes of REG_BINARY.
    if (type != REG_DWORD || size != sizeof(data))
        return ERROR_INVALID_DATA;
    *value = data;
    return ERROR_SUCCESS;
}

LONG ClsRegKey::QueryString(LPCSTR name, char* buffer, DWORD size, bool anyType) const
{
    if (buffer == nullptr || size == 0)
        return ERROR_INVALID_PARAMETER;
    buffer[0] = '\0';
    DWORD type = 0;
    // Goes in as the room in the buffer and comes back as the bytes stored.
    DWORD length = size;
    LONG result = ::RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length);
    if (result != ERROR_SUCCESS)
    {
        // A failed read may have left part of the data behind.
        buffer[0] = '\0';
        return result;
    }
    if (!anyType && type != REG_SZ && type != REG_EXPAND_SZ)
    {
        buffer[0] = '\0';
        return ERROR_INVALID_DATA;
    }
    // The stored data may or may not count a NUL; terminate after the data, and
    // refuse a text that fills the buffer without leaving room for the terminator.
    if (length > 0 && buffer[length - 1] == '\0')
        return ERROR_SUCCESS;
    // Three bytes "abc" stored without a NUL fit a buffer of 4, with the terminator at index 3,
    // but are refused for a buffer of 3.
    if (length >= size)
    {
        buffer[0] = '\0';
        return ERROR_MORE_DATA;
    }
    // Empty data has length 0 and becomes an empty string here.
    buffer[length] = '\0';
    return ERROR_SUCCESS;
}

LONG ClsRegKey::SetDword(LPCSTR name, DWORD value)
{
    return ::RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

LONG ClsRegKey::SetString(LPCSTR name, LPCSTR text, bool withNul)
{
    if (text == nullptr)
        text = "";
    // "abc" is stored as 4 bytes with the NUL and 3 without; QueryString reads both alike.
    size_t length = std::strlen(text) + (withNul ? 1 : 0);
    return ::RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(length));
}

LONG ClsRegKey::DeleteValue(LPCSTR name)
{
    return ::RegDeleteValueA(m_key, name);
}

LONG ClsRegKey::EnumValue(DWORD index, char* name, DWORD nameSize, BYTE* data, DWORD* dataSize,
                          DWORD* type) const
{
    // The API overwrites the length, so a copy is passed; dataSize is the caller's own and must be
    // set to the buffer's size again before each call.
    DWORD nameLength = nameSize;
    return ::RegEnumValueA(m_key, index, name, &nameLength, nullptr, type, data, dataSize);
}
