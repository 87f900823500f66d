#include "common/Settings.h"
#include "cls/ClsMRU.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

using testing_support::ScopedSettingsKey;

namespace
{
const char kMru[] = "Software\\Velmora\\Quillet\\MRU";
const UINT kFirst = 57005;

void PutText(const char* name, const std::string& text, bool withNul)
{
    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExA(HKEY_CURRENT_USER, kMru, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + (withNul ? 1 : 0)));
    ::RegCloseKey(key);
}

std::vector<std::string> Entries(const ClsMRU& mru)
{
    std::vector<std::string> entries;
    for (int i = 0; i < mru.GetCount(); ++i)
        entries.push_back(mru.GetEntry(i));
    return entries;
}

// Every MRU value as stored: name -> raw bytes.
std::vector<std::pair<std::string, std::string>> StoredValues()
{
    std::vector<std::pair<std::string, std::string>> values;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kMru, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i)
    {
        // The wide API gives the data exactly as stored.
        wchar_t name[64];
        DWORD nameSize = 64;
        wchar_t data[1024];
        DWORD dataSize = sizeof(data);
        if (::RegEnumValueW(key, i, name, &nameSize, nullptr, nullptr, reinterpret_cast<BYTE*>(data),
                            &dataSize) != ERROR_SUCCESS)
            break;
        std::string narrowName;
        for (DWORD c = 0; c < nameSize; ++c)
            narrowName += static_cast<char>(name[c]);
        std::string narrowData;
        for (DWORD c = 0; c < dataSize / sizeof(wchar_t); ++c)
            narrowData += static_cast<char>(data[c]);
        values.push_back({narrowName, narrowData});
    }
    ::RegCloseKey(key);
    std::sort(values.begin(), values.end());
    return values;
}

TEST(RecentFiles, LoadSkipsMissingAndEmptyValuesAndKeepsOrder)
{
    ScopedSettingsKey settings;
    PutText("MRU0", "C:\\a.log", true);
    PutText("MRU1", "", true);
    PutText("MRU3", "C:\\b.log", false); // written by another tool, without NUL
    PutText("MRU9", "C:\\c.log", true);
    PutText("MRU10", "C:\\beyond.log", true);
    ClsMRU mru;
    mru.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirst, 10);
    EXPECT_EQ(Entries(mru), (std::vector<std::string>{"C:\\a.log", "C:\\b.log", "C:\\c.log"}));
}

TEST(RecentFiles, AddAndRemoveFollowTheOrderRules)
{
    ScopedSettingsKey settings;
    ClsMRU mru;
    mru.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirst, 10);
    EXPECT_EQ(mru.GetCount(), 0) << "first run";
    mru.AddRecentFile("");
    EXPECT_EQ(mru.GetCount(), 0) << "an empty path is ignored";

    for (int i = 0; i < 10; ++i)
        mru.AddRecentFile(("C:\\f" + std::to_string(i) + ".log").c_str());
    EXPECT_EQ(mru.GetEntry(0), "C:\\f9.log");
    EXPECT_EQ(mru.GetEntry(9), "C:\\f0.log");

    mru.AddRecentFile("c:\\F5.LOG");
    EXPECT_EQ(mru.GetEntry(4), "C:\\f5.log") << "a listed path keeps its place and spelling";
    EXPECT_EQ(mru.GetCount(), 10);

    mru.AddRecentFile("C:\\eleven.log");
    EXPECT_EQ(mru.GetCount(), 10);
    EXPECT_EQ(mru.GetEntry(0), "C:\\eleven.log");
    EXPECT_EQ(mru.GetEntry(9), "C:\\f1.log") << "the oldest entry fell off";

    mru.RemoveRecentFile("C:\\F7.log");
    EXPECT_EQ(mru.GetCount(), 9);
    EXPECT_EQ(mru.GetEntry(2), "C:\\f8.log");
    EXPECT_EQ(mru.GetEntry(3), "C:\\f6.log") << "later entries move up";
    mru.RemoveRecentFile("C:\\not-listed.log");
    EXPECT_EQ(mru.GetCount(), 9);
}

TEST(RecentFiles, CommandIdsNameEntriesByPosition)
{
    ScopedSettingsKey settings;
    ClsMRU mru;
    mru.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirst, 10);
    char path[MAX_PATH];
    EXPECT_TRUE(mru.IsRecentFileCommand(kFirst)) << "the first id counts even with no entries";
    EXPECT_FALSE(mru.GetRecentFile(kFirst, path, sizeof(path)));
    EXPECT_STREQ(path, "");
    mru.AddRecentFile("C:\\old.log");
    mru.AddRecentFile("C:\\new.log");
    EXPECT_TRUE(mru.IsRecentFileCommand(kFirst + 1));
    EXPECT_FALSE(mru.IsRecentFileCommand(kFirst + 2));
    EXPECT_FALSE(mru.IsRecentFileCommand(kFirst - 1));
    EXPECT_TRUE(mru.GetRecentFile(kFirst + 1, path, sizeof(path)));
    EXPECT_STREQ(path, "C:\\old.log");
}

TEST(RecentFiles, SaveReplacesTheStoredListWithNulTerminatedValues)
{
    ScopedSettingsKey settings;
    for (int i = 0; i < 10; ++i)
        PutText(("MRU" + std::to_string(i)).c_str(), "C:\\stale" + std::to_string(i) + ".log", true);
    PutText("Other", "kept", true);
    ClsMRU mru;
    mru.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirst, 10);
    for (int i = 0; i < 8; ++i)
        mru.RemoveRecentFile(("C:\\stale" + std::to_string(i) + ".log").c_str());
    mru.AddRecentFile("C:\\new.log");
    mru.SaveRecentFiles();
    auto values = StoredValues();
    std::vector<std::pair<std::string, std::string>> expected = {
        {"MRU0", std::string("C:\\new.log", 11)},
        {"MRU1", std::string("C:\\stale8.log", 14)},
        {"MRU2", std::string("C:\\stale9.log", 14)},
        {"Other", std::string("kept", 5)},
    };
    EXPECT_EQ(values, expected);

    ClsMRU reread;
    reread.LoadRecentFiles(HKEY_CURRENT_USER, kRecentFilesKeyPath, kFirst, 10);
    EXPECT_EQ(Entries(reread), Entries(mru));
}
} // namespace
