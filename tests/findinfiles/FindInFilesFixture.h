// The Find in Files dialog as the tests drive it: a recording host, large logs that
// keep a search busy, and the dialog typed into, started and read as a user would.
#pragma once
#include "findinfiles/FastFindDlg.h"
#include "tests/support/TestSupport.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace findinfiles_tests
{
using namespace testing_support;

class RecordingHost : public FindInFilesHost
{
  public:
    HWND GetHostWindow() const override { return nullptr; }
    const char* GetLogFolder() const override { return logFolder.c_str(); }
    bool GetActiveDocumentPath(char* buffer, size_t size) const override
    {
        if (document.empty() || document.size() >= size)
            return false;
        document.copy(buffer, document.size());
        buffer[document.size()] = '\0';
        return true;
    }
    bool OpenDocumentAtLine(const char* path, int line) override
    {
        opened.push_back(std::string(path) + ":" + std::to_string(line));
        return true;
    }

    std::string logFolder;
    std::string document;
    std::vector<std::string> opened;
};

// A long search: 200 MB of lines full of occurrences, more than a search gets
// through before the test presses Stop.
const int kBusyLines = 1300000;
const int kBusyWidth = 150;
// A log of lines of width 'a's each, written in large blocks.
inline void WriteLinesOfA(const std::string& path, int lines, int width)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string line = std::string(static_cast<size_t>(width), 'a') + "\n";
    std::string block;
    for (int i = 0; i < 10000; ++i)
        block += line;
    for (int written = 0; written < lines; written += 10000)
    {
        const size_t size = line.size() * static_cast<size_t>(std::min(lines - written, 10000));
        DWORD done = 0;
        ::WriteFile(file, block.data(), static_cast<DWORD>(size), &done, nullptr);
    }
    ::CloseHandle(file);
}
inline void WriteBusyLog(const std::string& path)
{
    WriteLinesOfA(path, kBusyLines, kBusyWidth);
}
// Handles one message at a time until condition() holds, so that a test can act the
// moment the first rows are shown, while the search still runs.
inline bool PumpEachUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const double deadline = NowMs() + timeoutMs;
    while (!condition())
    {
        MSG message;
        if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (message.message != WM_QUIT)
                ProcessMessage(&message);
            continue;
        }
        if (NowMs() > deadline)
            return condition();
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return true;
}

class FindInFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_settings.Create();
        m_dialog = std::make_unique<FastFindDlg>(m_host);
        m_dialog->Show();
        ASSERT_TRUE(m_dialog->IsBound());
        PumpPending();
    }
    void TearDown() override
    {
        m_dialog.reset();
        PumpPending();
    }

    HWND Item(int id) const { return ::GetDlgItem(*m_dialog, id); }
    std::string Text(int id) const { return WindowText(Item(id)); }
    bool StartEnabled() const { return ::IsWindowEnabled(Item(IDC_FIND_START)) != FALSE; }
    void Type(int id, const std::string& text) const { ::SetWindowTextA(Item(id), text.c_str()); }
    void LookIn(const std::string& text) const
    {
        ::SetWindowTextA(Item(IDC_FIND_LOOKIN), text.c_str());
        ::SendMessageA(*m_dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_LOOKIN, CBN_EDITCHANGE),
                       reinterpret_cast<LPARAM>(Item(IDC_FIND_LOOKIN)));
    }
    void Click(int id) const { ::SendMessageA(Item(id), BM_CLICK, 0, 0); }
    // Types the text and the place, presses Start and waits for the end.
    std::string Search(const std::string& text, const std::string& lookIn, DWORD timeoutMs = 60000)
    {
        Type(IDC_FIND_TEXT, text);
        LookIn(lookIn);
        Click(IDC_FIND_START);
        EXPECT_TRUE(PumpUntil([this] { return !m_dialog->IsSearching(); }, timeoutMs));
        return Text(IDC_FIND_COUNT);
    }
    int RowCount() const { return ListView_GetItemCount(Item(IDC_FIND_RESULTS)); }
    std::string Row(int row) const
    {
        std::string cells;
        for (int column = 0; column < 3; ++column)
        {
            char text[300] = {};
            ListView_GetItemText(Item(IDC_FIND_RESULTS), row, column, text, sizeof(text));
            cells += (column > 0 ? "|" : "") + std::string(text);
        }
        return cells;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < RowCount(); ++row)
            rows.push_back(Row(row));
        return rows;
    }
    // Starts a search for "a" in a log long enough for the test to act while it runs.
    void StartBusySearch()
    {
        WriteBusyLog(m_folder.File("busy.log"));
        Type(IDC_FIND_TEXT, "a");
        LookIn(m_folder.Path());
        Click(IDC_FIND_START);
    }
    // Waits message by message for the first rows; true when the search still runs then.
    bool FirstRowsListedWhileSearching()
    {
        return PumpEachUntil([this] { return RowCount() > 0; }, 60000) && m_dialog->IsSearching();
    }

    ScopedSettingsKey m_settings;
    ScopedTempDir m_folder{"qf"};
    RecordingHost m_host;
    std::unique_ptr<FastFindDlg> m_dialog;
};
} // namespace findinfiles_tests
