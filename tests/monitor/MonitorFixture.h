// A log list in a test window, watching a real folder, and an independent view of
// what the list should show for that folder.
#pragma once
#include "monitor/LogFileListCtrl.h"
#include "tests/monitor/LogListTestAccess.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

// The rows a list shows, in its order (six cells each).
Rows ListRows(const CLogFileListCtrl& list);
// The rows the folder should give, worked out on their own: the system's listing for
// the pattern, the cell formats, and the summary read with the C library's sscanf
// from the second line as fgets gives it. Sorted by name.
Rows ExpectedRows(const std::string& folder, const std::string& filter = "");
// Rows sorted by name (for comparing without regard to the list's sort).
Rows ByName(Rows rows);
std::string Describe(const Rows& rows, size_t limit = 12);

// A log file's text with the given summary counts.
std::string LogText(int significance, int errors, int warnings, int bodyLines = 3);

class LogListTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the list in a window and starts its monitor on folder.
    void StartList(const std::string& folder, const std::string& filter = "");
    // Waits until the list shows what the folder should give; true when it does.
    bool WaitForFolder(DWORD timeoutMs = 15000);
    std::string Folder(const std::string& name) const { return m_dir.File(name); }

    testing_support::ScopedSettingsKey m_settings;
    testing_support::ScopedTempDir m_dir{"ql"};
    std::string m_folder;
    std::string m_filter;
    HWND m_parent = nullptr;
    std::unique_ptr<CLogFileListCtrl> m_list;
};
