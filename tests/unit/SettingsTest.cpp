#include "common/Settings.h"
#include "common/WindowSettings.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

using testing_support::ScopedSettingsKey;

namespace
{
const char kKey[] = "Software\\Velmora\\Quillet";

// Raw registry writes, as the program or another tool could have left them.
void PutValue(const std::string& subKey, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    ::RegCloseKey(key);
}

void PutText(const std::string& subKey, const char* name, const std::string& text, bool withNul)
{
    PutValue(subKey, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + (withNul ? 1 : 0)));
}

// The raw data of a value: whether it exists, its bytes as stored.
struct RawValue
{
    bool exists = false;
    DWORD type = 0;
    std::string bytes;
};

// The text of a value. The system adds a terminator to REG_SZ data written without
// one through the narrow API (NT does, and Wine with it), so whether the program
// counted the NUL cannot be seen afterwards; the text can.
RawValue GetValue(const std::string& subKey, const char* name)
{
    RawValue value;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    wchar_t wideName[256];
    ::MultiByteToWideChar(CP_ACP, 0, name, -1, wideName, 256);
    wchar_t data[4096];
    DWORD size = sizeof(data);
    if (::RegQueryValueExW(key, wideName, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &size) ==
        ERROR_SUCCESS)
    {
        value.exists = true;
        for (DWORD i = 0; i < size / sizeof(wchar_t); ++i)
            value.bytes += static_cast<char>(data[i]);
        if (!value.bytes.empty() && value.bytes.back() == '\0')
            value.bytes.pop_back();
    }
    ::RegCloseKey(key);
    return value;
}

// A real editable combo box, as the dialogs use.
class ComboBox
{
  public:
    ComboBox()
    {
        m_window = ::CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWN | WS_VSCROLL, 0, 0, 200, 200,
                                     nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    ~ComboBox() { ::DestroyWindow(m_window); }
    operator HWND() const { return m_window; }
    void Add(const char* text) { ::SendMessageA(m_window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        int count = static_cast<int>(::SendMessageA(m_window, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
        {
            char text[1024] = "";
            ::SendMessageA(m_window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    std::string Text() const { return testing_support::WindowText(m_window); }

  private:
    HWND m_window;
};

TEST(Settings, DwordValuesKeepTheirDefaultUnlessStoredAsDword)
{
    ScopedSettingsKey settings;
    EXPECT_EQ(LoadSettingDword(kSplitterWidthValue, 501u), 501u) << "first run: no key";

    const DWORD stored = 320;
    PutValue(kKey, kSplitterWidthValue, REG_DWORD, &stored, sizeof(stored));
    EXPECT_EQ(LoadSettingDword(kSplitterWidthValue, 501u), 320u);
    EXPECT_EQ(LoadSettingDword(kFrameMaximizedValue, 0u), 0u) << "missing value";

    struct WrongType
    {
        DWORD type;
        std::string data;
    };
    const WrongType wrong[] = {
        {REG_SZ, std::string("1\0", 2)},                  // a text, as another tool might write it
        {REG_BINARY, std::string("\x01\x00\x00\x00", 4)}, // four bytes, but not a DWORD
        {REG_QWORD, std::string(8, '\x01')},              // too large for the variable
        {REG_DWORD, std::string("\x05\x00", 2)},          // a truncated DWORD
    };
    for (const WrongType& w : wrong)
    {
        PutValue(kKey, kScrollToEndValue, w.type, w.data.data(), static_cast<DWORD>(w.data.size()));
        EXPECT_EQ(LoadSettingDword(kScrollToEndValue, 7u), 7u) << "type " << w.type;
    }
}

TEST(Settings, DwordsAreSavedOnlyIntoAnExistingKeyWhileTextCreatesIt)
{
    ScopedSettingsKey settings;
    // A first run without the key: the DWORDs are lost, the text creates the key.
    SaveSettingDwords({{kSplitterWidthValue, 320}});
    EXPECT_FALSE(GetValue(kKey, kSplitterWidthValue).exists);
    SaveSettingString(kLastLogFolderValue, "C:\\Logs");
    RawValue folder = GetValue(kKey, kLastLogFolderValue);
    EXPECT_EQ(folder.type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(folder.bytes.c_str(), "C:\\Logs");

    SaveSettingDwords({{kSplitterWidthValue, 320}, {kFrameMaximizedValue, 1}});
    EXPECT_EQ(LoadSettingDword(kSplitterWidthValue, 0), 320u);
    EXPECT_EQ(LoadSettingDword(kFrameMaximizedValue, 0), 1u);
    EXPECT_EQ(GetValue(kKey, kFrameMaximizedValue).type, static_cast<DWORD>(REG_DWORD));
}

TEST(Settings, SaveComboHistoryStoresTextAndItemsWithoutNul)
{
    struct Case
    {
        const char* typed;
        std::vector<const char*> items; // the first one is a fixed entry, never stored
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {"new", {"localhost", "a", "b"}, {"new", "a", "b"}},
        // A typed text that begins an item, or equals one, is not added again.
        {"abc", {"localhost", "abcdef"}, {"abcdef"}},
        {"ABCDEF", {"localhost", "abcdef", "x"}, {"abcdef", "x"}},
        {"pc1", {"localhost"}, {"pc1"}},
    };
    for (const Case& c : cases)
    {
        ScopedSettingsKey settings;
        ComboBox combo;
        for (const char* item : c.items)
            combo.Add(item);
        ::SetWindowTextA(combo, c.typed);
        EXPECT_EQ(SaveComboHistory(combo, kSettingsKeyPath, kLastComputersList, 1), ERROR_SUCCESS);

        std::string list = std::string(kKey) + "\\" + kLastComputersList;
        RawValue current = GetValue(list, "Current");
        EXPECT_TRUE(current.exists);
        EXPECT_EQ(current.bytes, c.typed);
        for (size_t i = 0; i < c.stored.size(); ++i)
        {
            std::string name = "Value" + std::to_string(i);
            EXPECT_EQ(GetValue(list, name.c_str()).bytes, c.stored[i]) << c.typed << " " << name;
        }
        std::string next = "Value" + std::to_string(c.stored.size());
        EXPECT_FALSE(GetValue(list, next.c_str()).exists) << c.typed;
        // The typed text is not put into the box's own list.
        EXPECT_EQ(combo.Items().size(), c.items.size());
    }
}

TEST(Settings, SaveComboHistoryLeavesHigherValuesOfEarlierSaves)
{
    ScopedSettingsKey settings;
    std::string list = std::string(kKey) + "\\" + kLastSearchFoldersList;
    PutText(list, "Value5", "old", false);
    ComboBox combo;
    combo.Add("Current File");
    combo.Add("Log Folder");
    ::SetWindowTextA(combo, "C:\\Logs");
    EXPECT_EQ(SaveComboHistory(combo, kSettingsKeyPath, kLastSearchFoldersList, 2), ERROR_SUCCESS);
    EXPECT_EQ(GetValue(list, "Value0").bytes, "C:\\Logs");
    EXPECT_FALSE(GetValue(list, "Value1").exists);
    EXPECT_EQ(GetValue(list, "Value5").bytes, "old");
}

TEST(Settings, LoadComboHistoryReadsUpToTenEntriesInStoredOrder)
{
    std::string list = std::string(kKey) + "\\" + kLastComputersList;
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> items; // after the fixed "localhost"
        std::string text;
    };
    const Case cases[] = {
        {"no list yet", [] {}, {}, "localhost"},
        {"eleven values",
         [&]
         {
             for (int i = 0; i <= 10; ++i)
                 PutText(list, ("Value" + std::to_string(i)).c_str(), "pc" + std::to_string(i), false);
         },
         {"pc0", "pc1", "pc2", "pc3", "pc4", "pc5", "pc6", "pc7", "pc8", "pc9"},
         "localhost"},
        {"stops at a gap",
         [&]
         {
             PutText(list, "Value0", "a", false);
             PutText(list, "Value1", "b", false);
             PutText(list, "Value3", "d", false);
             PutText(list, "Current", "b", false);
         },
         {"a", "b"},
         "b"},
        {"with and without NUL read the same",
         [&]
         {
             PutText(list, "Value0", "written by us", false);
             PutText(list, "Value1", "written by a tool", true);
             PutText(list, "Current", "typed", true);
         },
         {"written by us", "written by a tool"},
         "typed"},
        {"an over-long value ends the list",
         [&]
         {
             PutText(list, "Value0", "short", false);
             PutText(list, "Value1", std::string(300, 'x'), false);
             PutText(list, "Value2", "after", false);
         },
         {"short"},
         "localhost"},
        {"a value of another type ends the list",
         [&]
         {
             PutText(list, "Value0", "short", false);
             const DWORD number = 5;
             PutValue(list, "Value1", REG_DWORD, &number, sizeof(number));
             PutText(list, "Value2", "after", false);
         },
         {"short"},
         "localhost"},
    };
    for (const Case& c : cases)
    {
        ScopedSettingsKey settings;
        c.arrange();
        ComboBox combo;
        combo.Add("localhost");
        ::SetWindowTextA(combo, "localhost");
        LoadComboHistory(combo, kSettingsKeyPath, kLastComputersList);
        std::vector<std::string> expected = {"localhost"};
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        EXPECT_EQ(combo.Items(), expected) << c.name;
        EXPECT_EQ(combo.Text(), c.text) << c.name;
    }
}

TEST(Settings, HistoryRoundTripKeepsTenMostRecentDistinctEntries)
{
    ScopedSettingsKey settings;
    for (int round = 0; round < 12; ++round)
    {
        ComboBox combo;
        combo.Add("localhost");
        LoadComboHistory(combo, kSettingsKeyPath, kLastComputersList);
        ::SetWindowTextA(combo, ("pc" + std::to_string(round) + "x").c_str());
        SaveComboHistory(combo, kSettingsKeyPath, kLastComputersList, 1);
    }
    ComboBox combo;
    combo.Add("localhost");
    LoadComboHistory(combo, kSettingsKeyPath, kLastComputersList);
    std::vector<std::string> items = combo.Items();
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[1], "pc11x");
    EXPECT_EQ(items[10], "pc2x");
    EXPECT_EQ(combo.Text(), "pc11x");
}

TEST(Settings, WindowTextRoundTrip)
{
    ScopedSettingsKey settings;
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    LoadWindowText(edit, kSettingsKeyPath, kLastSearchStringValue);
    EXPECT_EQ(testing_support::WindowText(edit), "") << "missing value leaves the text";

    ::SetWindowTextA(edit, std::string(400, 'y').c_str());
    EXPECT_EQ(SaveWindowText(edit, kSettingsKeyPath, kLastSearchStringValue), ERROR_SUCCESS);
    RawValue stored = GetValue(kKey, kLastSearchStringValue);
    EXPECT_EQ(stored.bytes, std::string(259, 'y')) << "at most 259 characters";

    ::SetWindowTextA(edit, "");
    LoadWindowText(edit, kSettingsKeyPath, kLastSearchStringValue);
    EXPECT_EQ(testing_support::WindowText(edit), std::string(259, 'y'));
    ::DestroyWindow(edit);
}
} // namespace

// The store itself works on strings alone: no window takes part.
TEST(Settings, HistoryListAndTextValuesAsStrings)
{
    ScopedSettingsKey settings;
    HistoryList missing;
    EXPECT_FALSE(LoadHistoryList(kSettingsKeyPath, kLastComputersList, &missing)) << "no list yet";
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_FALSE(missing.hasCurrent);

    EXPECT_EQ(SaveHistoryList(kSettingsKeyPath, kLastComputersList, "typed", {"pc1", "pc2"}), ERROR_SUCCESS);
    std::string list = std::string(kKey) + "\\" + kLastComputersList;
    EXPECT_EQ(GetValue(list, "Current").bytes, "typed");
    EXPECT_EQ(GetValue(list, "Value1").bytes, "pc2");
    HistoryList loaded;
    ASSERT_TRUE(LoadHistoryList(kSettingsKeyPath, kLastComputersList, &loaded));
    EXPECT_EQ(loaded.entries, (std::vector<std::string>{"pc1", "pc2"}));
    EXPECT_TRUE(loaded.hasCurrent);
    EXPECT_EQ(loaded.current, "typed");

    char text[MAX_PATH] = "untouched";
    EXPECT_FALSE(LoadSettingText(kSettingsKeyPath, kLastSearchStringValue, text, sizeof(text)));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(SaveSettingText(kSettingsKeyPath, kLastSearchStringValue, "needle"), ERROR_SUCCESS);
    EXPECT_TRUE(LoadSettingText(kSettingsKeyPath, kLastSearchStringValue, text, sizeof(text)));
    EXPECT_STREQ(text, "needle");
}
