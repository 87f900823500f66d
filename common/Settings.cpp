/*
 * Reads and writes DWORD and text values under the current user's registry root. Each public
 * function opens its own SettingsKey for one operation and closes it on return, so nothing is
 * cached between calls. When a key cannot be opened, a load leaves the default, an empty text or
 * an untouched list. The text saves create a missing key, while SaveSettingDwords does not.
 * SetText stores text without its NUL and QueryString puts it back, so the two have to change
 * together.
 */
#include "common/Settings.h"
#include "common/BoundedString.h"
#include <cstring>

const char kSettingsKeyPath[] = "Software\\Velmora\\Quillet\\";
const char kRecentFilesKeyPath[] = "Software\\Velmora\\Quillet\\MRU";

// The exact spelling of these names matters: a changed string no longer finds the value saved
// under the old one.
const char kLastCmdLineValue[] = "LastCmdLine";
const char kFrameMaximizedValue[] = "FrameMaximized";
const char kSplitterWidthValue[] = "SplitterWidth";
const char kAssociateValue[] = "AssiciateWithLogExt";
const char kScrollToEndValue[] = "ScrollToEndOnFileLoad";
const char kFollowEndValue[] = "FollowEndOfFile";
const char kLastLogFolderValue[] = "LastLogFolder";
const char kSortColumnValue[] = "SortColumn";
const char kSortUpValue[] = "SortUp";
const char kLastSearchStringValue[] = "LastSearchString";
const char kLastSearchRegexValue[] = "LastSearchRegex";
const char kLastComputersList[] = "LastComputers";
const char kLastSearchFoldersList[] = "LastSearchFolders";

namespace
{
// Bounds reading only: Value0 to Value9 are looked up, while SaveHistoryList writes as many
// entries as it is given.
const int kHistoryLimit = 10;

// An open key of the current user's registry, closed when it goes. The store's own,
// so that it stands below the window toolkit; it reads and writes as ClsRegKey does.
class SettingsKey
{
  public:
    SettingsKey() = default;
    ~SettingsKey()
    {
        if (m_key != nullptr)
            ::RegCloseKey(m_key);
    }
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;

    // One Open or Create per object: a second would overwrite m_key without closing the first
    // handle.
    LONG Open(LPCSTR path, REGSAM access)
    {
        return ::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access, &m_key);
    }
    LONG Create(LPCSTR path)
    {
        return ::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                 nullptr, &m_key, nullptr);
    }

    // A REG_DWORD of exactly four bytes; anything else leaves value untouched.
    void QueryDword(LPCSTR name, DWORD* value) const
    {
        DWORD type = 0;
        // Read into a local first, so that a value of the wrong type or length never reaches the
        // caller's default; a stored two-byte value gives size 2 and is refused.
        DWORD data = 0;
        DWORD size = sizeof(data);
        if (::RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof(data))
            *value = data;
    }

    // A text value, stored with or without its NUL, terminated here; a text that does
    // not fit the buffer, or a value of another type, is not read (text left empty).
    bool QueryString(LPCSTR name, char* text, DWORD size) const
    {
        text[0] = '\0';
        DWORD type = 0;
        DWORD length = size;
        if (::RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &length) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
        {
            // The call may have copied data of another type into the buffer before the type is
            // checked here, so it is emptied again.
            text[0] = '\0';
            return false;
        }
        if (length > 0 && text[length - 1] == '\0')
            return true;
        // Data that fills the buffer without a NUL leaves no room for one: with size 260, 259
        // bytes are terminated at text[259] and 260 are refused.
        if (length >= size)
        {
            text[0] = '\0';
            return false;
        }
        text[length] = '\0';
        return true;
    }

    LONG SetDword(LPCSTR name, DWORD value)
    {
        return ::RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                sizeof(value));
    }
    // REG_SZ with the data length equal to the text length: no NUL stored.
    LONG SetText(LPCSTR name, LPCSTR text)
    {
        if (text == nullptr)
            text = "";
        return ::RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                static_cast<DWORD>(std::strlen(text)));
    }

  private:
    HKEY m_key = nullptr;
};
} // namespace

DWORD LoadSettingDword(LPCSTR valueName, DWORD defaultValue)
{
    SettingsKey key;
    DWORD value = defaultValue;
    if (key.Open(kSettingsKeyPath, KEY_READ) == ERROR_SUCCESS)
        key.QueryDword(valueName, &value);
    return value;
}

void SaveSettingDwords(std::initializer_list<DwordSetting> values)
{
    SettingsKey key;
    if (key.Open(kSettingsKeyPath, KEY_WRITE) != ERROR_SUCCESS)
        return;
    // A failed write is ignored and the remaining values are still tried.
    for (const DwordSetting& setting : values)
        key.SetDword(setting.valueName, setting.value);
}

void SaveSettingString(LPCSTR valueName, LPCSTR text)
{
    SettingsKey key;
    if (key.Create(kSettingsKeyPath) == ERROR_SUCCESS)
        key.SetText(valueName, text);
}

LONG SaveHistoryList(LPCSTR keyPath, LPCSTR listName, LPCSTR current, const std::vector<std::string>& entries)
{
    char path[MAX_PATH];
    FormatString(path, sizeof(path), "%s%s\\", keyPath, listName);
    SettingsKey key;
    LONG result = key.Create(path);
    if (result != ERROR_SUCCESS)
        return result;
    // The writes stop at the first failure without undoing earlier ones: if Value2 fails, Current,
    // Value0 and Value1 are already new and later values keep their old contents.
    result = key.SetText("Current", current);
    if (result != ERROR_SUCCESS)
        return result;
    char name[16];
    int next = 0;
    for (const std::string& entry : entries)
    {
        FormatString(name, sizeof(name), "Value%i", next);
        result = key.SetText(name, entry.c_str());
        if (result != ERROR_SUCCESS)
            return result;
        ++next;
    }
    return ERROR_SUCCESS;
}

bool LoadHistoryList(LPCSTR keyPath, LPCSTR listName, HistoryList* list)
{
    char path[MAX_PATH];
    FormatString(path, sizeof(path), "%s%s\\", keyPath, listName);
    SettingsKey key;
    if (key.Open(path, KEY_READ) != ERROR_SUCCESS)
        return false;
    char name[16];
    char text[MAX_PATH];
    // The first unreadable number ends the list: with Value0, Value1 and Value3 stored, two
    // entries are added. They are appended, so the caller should hand in an empty list.
    for (int i = 0; i < kHistoryLimit; ++i)
    {
        FormatString(name, sizeof(name), "Value%i", i);
        if (!key.QueryString(name, text, sizeof(text)))
            break;
        list->entries.emplace_back(text);
    }
    // Read independently of the entries, so a list can have a current text and no entries.
    list->hasCurrent = key.QueryString("Current", text, sizeof(text));
    if (list->hasCurrent)
        list->current = text;
    return true;
}

LONG SaveSettingText(LPCSTR keyPath, LPCSTR valueName, LPCSTR text)
{
    SettingsKey key;
    LONG result = key.Create(keyPath);
    if (result != ERROR_SUCCESS)
        return result;
    return key.SetText(valueName, text);
}

bool LoadSettingText(LPCSTR keyPath, LPCSTR valueName, char* text, DWORD size)
{
    // Emptied here as well, since QueryString is not reached when the key cannot be opened.
    text[0] = '\0';
    SettingsKey key;
    if (key.Open(keyPath, KEY_READ) != ERROR_SUCCESS)
        return false;
    return key.QueryString(valueName, text, size);
}

const char kRecentFilterRulesList[] = "RecentFilterRules";
const char kNewDocumentFilterList[] = "FilterForNewDocuments";
const char kApplyFilterToNewDocumentsValue[] = "ApplyFilterToNewDocuments";
