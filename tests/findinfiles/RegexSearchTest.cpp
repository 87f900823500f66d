// Find in Files with "Regular expression" checked, as a user does it: the rows and
// counts a pattern finds, a pattern that does not compile (its error beside the text,
// and no search), lines on which the engine gives up (told in the summary), and the
// choice kept for the next dialog.
#include "tests/findinfiles/FindInFilesFixture.h"
#include <algorithm>

using namespace testing_support;
using namespace findinfiles_tests;

namespace
{
class RegexSearchTest : public FindInFilesTest
{
  protected:
    bool RegexChecked() const { return ::IsDlgButtonChecked(*m_dialog, IDC_FIND_REGEX) == BST_CHECKED; }
    void SetRegex(bool on) const
    {
        if (RegexChecked() != on)
            Click(IDC_FIND_REGEX);
    }
    void SetMatchCase(bool on) const
    {
        if ((::IsDlgButtonChecked(*m_dialog, IDC_FIND_MATCHCASE) == BST_CHECKED) != on)
            Click(IDC_FIND_MATCHCASE);
    }
};

TEST_F(RegexSearchTest, RowsAndCountsOfAPattern)
{
    WriteTextFile(m_folder.File("a.log"),
                  "2008 ERROR code 1234 and code 56789\r\nplain\r\n\r\nerror code 12\r\n"
                  "last code 999");
    WriteTextFile(m_folder.File("b.log"), "\tcode 4711 \r\n");
    struct Case
    {
        const char* pattern;
        bool matchCase;
        const char* summary;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"code \\d{3,}",
         true,
         "4 on 3 lines (Searched: 2 files).",
         {"a.log|1|2008 ERROR code 1234 and code 56789", "a.log|1|2008 ERROR code 1234 and code 56789",
          "a.log|5|last code 999", "b.log|1|        code 4711"}},
        {"^error code", false, "1 on 1 lines (Searched: 2 files).", {"a.log|4|error code 12"}},
        {"ERROR code \\d+",
         true,
         "1 on 1 lines (Searched: 2 files).",
         {"a.log|1|2008 ERROR code 1234 and code 56789"}},
        {"\\r$", false, "0 on 0 lines (Searched: 2 files).", {}}, // the CR of a CR LF is not in the line
        {"^$", false, "1 on 1 lines (Searched: 2 files).", {"a.log|3|"}},
        {"(?i)LAST|^\\t",
         true,
         "2 on 2 lines (Searched: 2 files).",
         {"a.log|5|last code 999", "b.log|1|        code 4711"}},
    };
    SetRegex(true);
    for (const Case& c : cases)
    {
        SetMatchCase(c.matchCase);
        EXPECT_EQ(Search(c.pattern, m_folder.Path()), c.summary) << c.pattern;
        std::vector<std::string> rows = Rows();
        std::sort(rows.begin(), rows.end()); // files come in the order the file system lists them
        EXPECT_EQ(rows, c.rows) << c.pattern;
        EXPECT_EQ(Text(IDC_FIND_PATTERNERROR), "") << c.pattern;
    }
    // The same text, not as a pattern, is looked for as it stands.
    SetRegex(false);
    EXPECT_EQ(Search("code \\d{3,}", m_folder.Path()), "0 on 0 lines (Searched: 2 files).");
}

TEST_F(RegexSearchTest, ABadPatternNeverSearches)
{
    WriteTextFile(m_folder.File("a.log"), "abc(def\n");
    SetRegex(true);
    Type(IDC_FIND_TEXT, "abc(d");
    EXPECT_EQ(Text(IDC_FIND_PATTERNERROR), "missing closing parenthesis (at offset 5)") << "told while typed";
    LookIn(m_folder.Path());
    ASSERT_TRUE(StartEnabled());
    Click(IDC_FIND_START);
    EXPECT_FALSE(m_dialog->IsSearching());
    EXPECT_EQ(Text(IDC_FIND_START), "Start");
    EXPECT_EQ(Text(IDC_FIND_COUNT), "0 on 0 lines") << "no search ran";
    EXPECT_EQ(Text(IDC_FIND_PATTERNERROR), "missing closing parenthesis (at offset 5)");
    EXPECT_EQ(::GetFocus(), Item(IDC_FIND_TEXT)) << "the caret goes where the engine stopped";
    DWORD selStart = 0, selEnd = 0;
    ::SendMessageA(Item(IDC_FIND_TEXT), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                   reinterpret_cast<LPARAM>(&selEnd));
    EXPECT_EQ(selStart, 5u);

    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[a-", "missing terminating ] for character class (at offset 3)"},
        {"x{3,2}", "numbers out of order in {} quantifier (at offset 5)"},
        {"*x", "quantifier does not follow a repeatable item (at offset 0)"},
        {"abc\\(d", ""},
    };
    for (const Case& c : cases)
    {
        Type(IDC_FIND_TEXT, c.text);
        EXPECT_EQ(Text(IDC_FIND_PATTERNERROR), c.error) << c.text;
    }
    // Plain text has no error, whatever it holds; the box is cleared at once.
    Type(IDC_FIND_TEXT, "abc(d");
    Click(IDC_FIND_REGEX);
    EXPECT_EQ(Text(IDC_FIND_PATTERNERROR), "");
    EXPECT_EQ(Search("abc(d", m_folder.Path()), "1 on 1 lines (Searched: 1 files).");
}

TEST_F(RegexSearchTest, LinesThePatternGivesUpOnAreTold)
{
    const std::string runaway = std::string(3000, 'a') + " b c d!";
    WriteTextFile(m_folder.File("a.log"), runaway + "\nall good\n" + runaway + "\n");
    SetRegex(true);
    EXPECT_EQ(
        Search("^(\\w+\\s?)*$", m_folder.Path()),
        "1 on 1 lines (Searched: 1 files). The pattern gave up on 2 lines (too complex or too long for it); "
        "they count as not matching.");
    EXPECT_EQ(Rows(), std::vector<std::string>{"a.log|2|all good"});
}

TEST_F(RegexSearchTest, TheChoiceIsRememberedForTheNextDialog)
{
    WriteTextFile(m_folder.File("a.log"), "x\n");
    EXPECT_FALSE(RegexChecked()) << "off by default";
    SetRegex(true);
    Search("x+", m_folder.Path());
    DWORD value = 0;
    DWORD size = sizeof(value);
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, ScopedSettingsKey::Path(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(
        ::RegQueryValueExA(key, "LastSearchRegex", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    ::RegCloseKey(key);
    EXPECT_EQ(value, 1u);

    // A new dialog (the next start of the program) has it checked, and unchecked
    // after a plain search.
    m_dialog = std::make_unique<FastFindDlg>(m_host);
    m_dialog->Show();
    EXPECT_TRUE(RegexChecked());
    EXPECT_EQ(Text(IDC_FIND_TEXT), "x+");
    SetRegex(false);
    Search("x", m_folder.Path());
    m_dialog = std::make_unique<FastFindDlg>(m_host);
    m_dialog->Show();
    EXPECT_FALSE(RegexChecked());
}
} // namespace
