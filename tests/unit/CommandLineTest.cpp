/*
 * Checks that CorrectFileNameCase puts the stored spelling of a file's name into a path, and
 * leaves the path alone when nothing matches.
 */
#include "frame/CommandLine.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

namespace
{
TEST(CorrectFileNameCase, TakesTheNameAsTheFolderStoresIt)
{
    testing_support::ScopedTempDir dir;
    // The mixed case differs from both arguments below, so an echoed argument would fail.
    ASSERT_TRUE(testing_support::WriteTextFile(dir.File("Setup.Log"), "x"));
    EXPECT_EQ(CorrectFileNameCase((dir.Path() + "\\SETUP.LOG").c_str()), dir.Path() + "\\Setup.Log");
    // A wildcard takes the first matching file's name.
    EXPECT_EQ(CorrectFileNameCase((dir.Path() + "\\set*").c_str()), dir.Path() + "\\Setup.Log");
    // Nothing found: unchanged.
    EXPECT_EQ(CorrectFileNameCase((dir.Path() + "\\missing.log").c_str()), dir.Path() + "\\missing.log");
}
} // namespace
