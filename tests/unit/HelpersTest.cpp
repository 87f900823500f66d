/*
 * Tests small helpers at their limits: bounded string functions, registry reads, error texts and
 * boxes, and the extraction of an embedded file. The registry and extraction tests work on real
 * system state, which scope objects swap out first and put back when the test ends. The error box
 * tests start a helper thread that answers the modal box while the test thread is blocked showing
 * it.
 */
#include "common/ErrorReport.h"
#include "frame/ResourceFiles.h"
#include "cls/ClsRegKey.h"
#include "cls/ClsString.h"
#include "resource.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
TEST(BoundedStrings, CopyAndFormatAlwaysTerminateAndReportCuts)
{
    // Room for four characters and the nul: "abcd" just fits, while "abcdef" is cut to "abcd" and
    // reported as false.
    char small[5];
    EXPECT_TRUE(CopyString(small, "abcd"));
    EXPECT_STREQ(small, "abcd");
    EXPECT_FALSE(CopyString(small, "abcdef"));
    EXPECT_STREQ(small, "abcd");
    EXPECT_TRUE(CopyString(small, nullptr));
    EXPECT_STREQ(small, "");

    EXPECT_TRUE(AppendString(small, "ab"));
    // "ab" leaves room for two more characters, so only "cd" of "cde" goes in.
    EXPECT_FALSE(AppendString(small, "cde"));
    EXPECT_STREQ(small, "abcd");

    // The full result "12-xyz" has six characters; the first four stay.
    EXPECT_FALSE(FormatString(small, sizeof(small), "%d-%s", 12, "xyz"));
    EXPECT_STREQ(small, "12-x");
    EXPECT_TRUE(FormatString(small, sizeof(small), "%s", ""));
    EXPECT_STREQ(small, "");
}

TEST(RegKey, TextValuesReadTheSameWithOrWithoutNulAndNeverOverrun)
{
    // Declared before key, so it is destroyed after it and removes the test's values last.
    ScopedSettingsKey settings;
    ClsRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Velmora\\Quillet", KEY_ALL_ACCESS), ERROR_SUCCESS);
    // 259 characters and a nul exactly fill the MAX_PATH (260) buffer below. The 260 characters of
    // "tooLong" would leave no place for the nul, so that read has to fail.
    const std::string exact(259, 'p');
    ASSERT_EQ(key.SetString("withNul", "C:\\Logs", true), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("withoutNul", "C:\\Logs", false), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("exact", exact.c_str(), false), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("tooLong", std::string(260, 'q').c_str(), false), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("empty", "", false), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword("number", 42), ERROR_SUCCESS);

    char buffer[MAX_PATH];
    EXPECT_EQ(key.QueryString("withNul", buffer, sizeof(buffer)), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "C:\\Logs");
    EXPECT_EQ(key.QueryString("withoutNul", buffer, sizeof(buffer)), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "C:\\Logs");
    EXPECT_EQ(key.QueryString("exact", buffer, sizeof(buffer)), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer), exact);
    EXPECT_NE(key.QueryString("tooLong", buffer, sizeof(buffer)), ERROR_SUCCESS);
    // The buffer still held the 259 characters of "exact", so this shows that a failed read
    // empties it.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(key.QueryString("empty", buffer, sizeof(buffer)), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(key.QueryString("number", buffer, sizeof(buffer)), ERROR_INVALID_DATA);
    EXPECT_EQ(key.QueryString("missing", buffer, sizeof(buffer)), ERROR_FILE_NOT_FOUND);

    // A marker value: reading text as a number must fail and leave the caller's variable
    // unchanged.
    DWORD value = 7;
    EXPECT_NE(key.QueryDword("withNul", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(key.QueryDword("number", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 42u);
}

TEST(ErrorReport, SystemErrorsShowTheSystemTextOrTheUnknownCodeText)
{
    char text[512];
    FormatSystemErrorText(ERROR_FILE_NOT_FOUND, text, sizeof(text));
    EXPECT_NE(text[0], '\0');
    EXPECT_EQ(std::strchr(text, '\r'), nullptr) << "cut at its first line break";
    EXPECT_EQ(std::strchr(text, '\n'), nullptr);

    // The whole text keeps its line break; a code without text leaves the buffer as it is.
    char whole[512] = "";
    ASSERT_TRUE(GetSystemErrorText(ERROR_FILE_NOT_FOUND, whole, sizeof(whole)));
    EXPECT_EQ(std::strncmp(whole, text, std::strlen(text)), 0);
    EXPECT_NE(std::strchr(whole, '\r'), nullptr);
    char none[16] = "untouched";
    EXPECT_FALSE(GetSystemErrorText(1000002, none, sizeof(none)));
    EXPECT_STREQ(none, "untouched");

    // Has to exist before the call below, which does not return until the box is closed. Wait()
    // comes before the recorded text, icon and buttons are read, because the helper thread fills
    // them in.
    DialogAnswerer box("Error", IDOK);
    EXPECT_EQ(ReportSystemError(nullptr, 1000002), 1000002u);
    ASSERT_TRUE(box.Wait());
    // 1000002 is 0xF4242, shown as eight hexadecimal digits; the number in brackets is its low 16
    // bits, 0x4242 = 16962.
    EXPECT_EQ(box.Text(), "Unknown error code 000f4242 (16962)");
    EXPECT_TRUE(box.HadIcon());
    EXPECT_EQ(box.Buttons(), std::vector<std::string>{"OK"});
}

TEST(ErrorReport, ReportErrorShowsItsTextTitledError)
{
    DialogAnswerer box("Error", IDOK);
    ReportError(nullptr, "Cannot open VidEdevedu section in registry!");
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text(), "Cannot open VidEdevedu section in registry!");
}

// Points the temporary folder of this process at a fresh folder for one test.
class ScopedTempFolder
{
  public:
    // Sets both variables because GetTempPath looks at TMP before TEMP. m_dir is already built
    // when this body runs, so its path is ready to use.
    ScopedTempFolder()
    {
        ::GetEnvironmentVariableA("TMP", m_oldTmp, sizeof(m_oldTmp));
        ::GetEnvironmentVariableA("TEMP", m_oldTemp, sizeof(m_oldTemp));
        ::SetEnvironmentVariableA("TMP", m_dir.Path().c_str());
        ::SetEnvironmentVariableA("TEMP", m_dir.Path().c_str());
    }
    // A saved text that is still empty makes the call pass null, which removes the variable again.
    // The folder itself goes afterwards, when the member m_dir is destroyed.
    ~ScopedTempFolder()
    {
        ::SetEnvironmentVariableA("TMP", m_oldTmp[0] ? m_oldTmp : nullptr);
        ::SetEnvironmentVariableA("TEMP", m_oldTemp[0] ? m_oldTemp : nullptr);
    }
    const std::string& Path() const { return m_dir.Path(); }

  private:
    ScopedTempDir m_dir;
    char m_oldTmp[MAX_PATH] = "";
    char m_oldTemp[MAX_PATH] = "";
};

TEST(ResourceFiles, ExtractResourceToTempWritesTheEmbeddedBytes)
{
    ScopedTempFolder temp;
    const void* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(LoadFileResource(::GetModuleHandleA(nullptr), IDF_MAPIMAIL, &data, &size));
    ExtractResourceToTemp(IDF_MAPIMAIL, "mapimail.exe");
    std::string written = ReadTextFile(temp.Path() + "\\mapimail.exe");
    // Must stop the test on a mismatch, since memcmp below reads size bytes from both buffers.
    ASSERT_EQ(written.size(), size);
    EXPECT_EQ(std::memcmp(written.data(), data, size), 0);
    EXPECT_EQ(ReadTextFile(ProgramFolder() + "mapimail.exe"), written)
        << "the built tool is what is embedded";

    // A missing resource writes nothing.
    ExtractResourceToTemp(4711, "nothing.bin");
    EXPECT_FALSE(FileExists(temp.Path() + "\\nothing.bin"));
}
} // namespace
