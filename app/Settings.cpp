/*
 * Keeps settings, window texts and combo box histories in the registry under HKEY_CURRENT_USER.
 * Each function opens its own key and lets it go at the end, so no state is shared between calls.
 * A load that finds no key leaves the default or the control as it was. SaveSettingDwords writes
 * only if the key exists already, while the string, window text and history savers create it.
 */
#include "app/Settings.h"
#include "cls/ClsRegKey.h"
#include "cls/ClsString.h"

// The history functions put no separator between keyPath and listName, so a key path given to them
// has to end in a backslash as this one does.
const char kSettingsKeyPath[] = "Software\\Velmora\\Quillet\\";
const char kRecentFilesKeyPath[] = "Software\\Velmora\\Quillet\\MRU";

// These strings are the names in the registry, letter for letter; a changed spelling would no
// longer find values saved earlier.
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
// Applies to loading, which reads Value0 to Value9; SaveComboHistory does not use it.
const int kHistoryLimit = 10;
}

DWORD LoadSettingDword(LPCSTR valueName, DWORD defaultValue)
{
    ClsRegKey key;
    DWORD value = defaultValue;
    if (key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ) == ERROR_SUCCESS)
        key.QueryDword(valueName, &value);
    return value;
}

// Opens the key once for the whole list. Without the key nothing is stored and the caller is not
// told.
void SaveSettingDwords(std::initializer_list<DwordSetting> values)
{
    ClsRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE) != ERROR_SUCCESS)
        return;
    for (const DwordSetting& setting : values)
        key.SetDword(setting.valueName, setting.value);
}

void SaveSettingString(LPCSTR valueName, LPCSTR text)
{
    ClsRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE) == ERROR_SUCCESS)
        key.SetString(valueName, text, false);
}

// Writes the edit text as "Current" and the list as Value0, Value1 and so on in a subkey named
// after the list. It stops at the first error and returns it; values written before that stay.
LONG SaveComboHistory(HWND comboBox, LPCSTR keyPath, LPCSTR listName, int firstItem)
{
    char path[MAX_PATH];
    FormatString(path, sizeof(path), "%s%s\\", keyPath, listName);
    ClsRegKey key;
    LONG result = key.Create(HKEY_CURRENT_USER, path, KEY_WRITE);
    if (result != ERROR_SUCCESS)
        return result;

    char text[MAX_PATH] = "";
    ::GetWindowTextA(comboBox, text, sizeof(text));
    result = key.SetString("Current", text, false);
    if (result != ERROR_SUCCESS)
        return result;

    char name[16];
    // Next free number. With items srv1 and srv2 and firstItem 0, a typed "host9" becomes Value0
    // and the items Value1 and Value2; a typed "srv1" is found in the list, so the items start at
    // Value0.
    int next = 0;
    // A text that begins an existing item (or equals one) is not added again.
    if (::SendMessageA(comboBox, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) ==
        CB_ERR)
    {
        result = key.SetString("Value0", text, false);
        if (result != ERROR_SUCCESS)
            return result;
        next = 1;
    }
    int count = static_cast<int>(::SendMessageA(comboBox, CB_GETCOUNT, 0, 0));
    for (int item = firstItem; item < count; ++item)
    {
        LRESULT length = ::SendMessageA(comboBox, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
        // A skipped item uses up no number, because LoadComboHistory stops at the first gap.
        if (length == CB_ERR)
            continue;
        // One more than the length, for the NUL that CB_GETLBTEXT writes.
        std::string itemText(static_cast<size_t>(length) + 1, '\0');
        ::SendMessageA(comboBox, CB_GETLBTEXT, static_cast<WPARAM>(item),
                       reinterpret_cast<LPARAM>(&itemText[0]));
        // Drops that NUL again, and whatever follows it.
        itemText.resize(std::strlen(itemText.c_str()));
        FormatString(name, sizeof(name), "Value%i", next);
        result = key.SetString(name, itemText.c_str(), false);
        if (result != ERROR_SUCCESS)
            return result;
        ++next;
    }
    return ERROR_SUCCESS;
}

// Appends to the list without clearing it, so a second call on the same box would add the items
// twice.
void LoadComboHistory(HWND comboBox, LPCSTR keyPath, LPCSTR listName)
{
    char path[MAX_PATH];
    FormatString(path, sizeof(path), "%s%s\\", keyPath, listName);
    ClsRegKey key;
    if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS)
        return;
    char name[16];
    char text[MAX_PATH];
    for (int i = 0; i < kHistoryLimit; ++i)
    {
        FormatString(name, sizeof(name), "Value%i", i);
        if (key.QueryString(name, text, sizeof(text)) != ERROR_SUCCESS)
            break;
        ::SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // "Current" fills the edit field only, and does so even if no numbered value was found.
    if (key.QueryString("Current", text, sizeof(text)) == ERROR_SUCCESS)
        ::SetWindowTextA(comboBox, text);
}

// Stores at most 259 characters of the window text; a longer text is cut.
LONG SaveWindowText(HWND window, LPCSTR keyPath, LPCSTR valueName)
{
    ClsRegKey key;
    LONG result = key.Create(HKEY_CURRENT_USER, keyPath, KEY_WRITE);
    if (result != ERROR_SUCCESS)
        return result;
    char text[MAX_PATH] = "";
    ::GetWindowTextA(window, text, sizeof(text));
    return key.SetString(valueName, text, false);
}

// The window keeps its text when the key or the value is absent.
void LoadWindowText(HWND window, LPCSTR keyPath, LPCSTR valueName)
{
    ClsRegKey key;
    if (key.Open(HKEY_CURRENT_USER, keyPath, KEY_READ) != ERROR_SUCCESS)
        return;
    char text[MAX_PATH];
    if (key.QueryString(valueName, text, sizeof(text)) == ERROR_SUCCESS)
        ::SetWindowTextA(window, text);
}

const char kRecentFilterRulesList[] = "RecentFilterRules";
const char kNewDocumentFilterList[] = "FilterForNewDocuments";
const char kApplyFilterToNewDocumentsValue[] = "ApplyFilterToNewDocuments";
