/*
 * Carries text between windows and the registry store: the save functions copy a control's text or
 * items into strings and hand them on, and the load functions put the stored strings back. The
 * MAX_PATH buffers limit a window's text to 259 characters plus its NUL.
 */
#include "common/WindowSettings.h"
#include "common/Settings.h"
#include <cstring>
#include <string>
#include <utility>
#include <vector>

LONG SaveComboHistory(HWND comboBox, LPCSTR keyPath, LPCSTR listName, int firstItem)
{
    char text[MAX_PATH] = "";
    ::GetWindowTextA(comboBox, text, sizeof(text));
    std::vector<std::string> entries;
    // A text that begins an existing item (or equals one) is not added again; the
    // search covers the fixed items before firstItem too.
    if (::SendMessageA(comboBox, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) ==
        CB_ERR)
        entries.emplace_back(text);
    int count = static_cast<int>(::SendMessageA(comboBox, CB_GETCOUNT, 0, 0));
    for (int item = firstItem; item < count; ++item)
    {
        LRESULT length = ::SendMessageA(comboBox, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
        if (length == CB_ERR)
            continue;
        std::string itemText(static_cast<size_t>(length) + 1, '\0');
        ::SendMessageA(comboBox, CB_GETLBTEXT, static_cast<WPARAM>(item),
                       reinterpret_cast<LPARAM>(&itemText[0]));
        // CB_GETLBTEXTLEN may report more than the real length, so the string is cut at the NUL
        // the control wrote.
        itemText.resize(std::strlen(itemText.c_str()));
        entries.push_back(std::move(itemText));
    }
    // With firstItem 0 and the items alpha and beta, typing gamma stores gamma, alpha, beta as
    // Value0 to Value2; typing al stores just the two items, with al as Current.
    return SaveHistoryList(keyPath, listName, text, entries);
}

void LoadComboHistory(HWND comboBox, LPCSTR keyPath, LPCSTR listName)
{
    HistoryList list;
    if (!LoadHistoryList(keyPath, listName, &list))
        return;
    // Added to what the box already holds, so a second call would list the entries twice.
    for (const std::string& entry : list.entries)
        ::SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (list.hasCurrent)
        ::SetWindowTextA(comboBox, list.current.c_str());
}

LONG SaveWindowText(HWND window, LPCSTR keyPath, LPCSTR valueName)
{
    char text[MAX_PATH] = "";
    ::GetWindowTextA(window, text, sizeof(text));
    return SaveSettingText(keyPath, valueName, text);
}

void LoadWindowText(HWND window, LPCSTR keyPath, LPCSTR valueName)
{
    char text[MAX_PATH];
    if (LoadSettingText(keyPath, valueName, text, sizeof(text)))
        ::SetWindowTextA(window, text);
}
