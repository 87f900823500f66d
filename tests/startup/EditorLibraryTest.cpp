#include "tests/startup/StartupFixture.h"

using namespace testing_support;

namespace
{
// Something at the place where the editor library is written, possibly held open by
// another process so that the start cannot replace it.
class EditorLibraryTest : public QuilletProcessTest
{
  protected:
    std::string LibraryPath() const { return BrainchildFolder() + "\\brainchild.dll"; }

    void PlantFile(const std::string& content)
    {
        ::CreateDirectoryA(BrainchildFolder().c_str(), nullptr);
        ASSERT_TRUE(WriteTextFile(LibraryPath(), content));
    }
    // Holds the planted file open for reading only, as a running program would hold a
    // library it has loaded: nobody can write or delete it meanwhile.
    void Hold()
    {
        m_held = ::CreateFileA(LibraryPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(m_held, INVALID_HANDLE_VALUE);
    }
    void TearDown() override
    {
        if (m_held != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_held);
    }

    // Starts an instance, checks it runs with a working editor library, and gives
    // the private folders seen while it ran; then closes it.
    std::vector<std::string> RunInstance()
    {
        ChildProcess quillet;
        EXPECT_TRUE(Start(quillet, ""));
        HWND frame = WaitForFrame(quillet);
        EXPECT_NE(frame, nullptr) << "exit code " << quillet.ExitCode();
        if (frame == nullptr)
            return {};
        std::vector<std::string> folders = PrivateFolders();
        EXPECT_EQ(Close(quillet, frame), 0u);
        EXPECT_TRUE(PrivateFolders().empty()) << "a private copy is removed at exit";
        EXPECT_FALSE(FileExists(m_temp.File("planted-library-loaded.txt")))
            << "the planted library was loaded";
        return folders;
    }

    std::string EmbeddedLibrary() const { return ReadTextFile(ProgramFolder() + "brainchild.dll"); }

    HANDLE m_held = INVALID_HANDLE_VALUE;
};

TEST_F(EditorLibraryTest, ACopyThatCanBeReplacedIsReplaced)
{
    PlantFile("junk that is no library");
    EXPECT_TRUE(RunInstance().empty());
    EXPECT_EQ(ReadTextFile(LibraryPath()), EmbeddedLibrary());
}

TEST_F(EditorLibraryTest, AnIdenticalCopyHeldByAnotherProgramIsUsed)
{
    PlantFile(EmbeddedLibrary());
    Hold();
    EXPECT_TRUE(RunInstance().empty());
}

TEST_F(EditorLibraryTest, JunkThatCannotBeReplacedIsNeverLoaded)
{
    PlantFile("junk that is no library");
    Hold();
    EXPECT_EQ(RunInstance().size(), 1u) << "the library went to a private folder";
    EXPECT_EQ(ReadTextFile(LibraryPath()), "junk that is no library");
}

TEST_F(EditorLibraryTest, AForeignLibraryThatCannotBeReplacedIsNeverLoaded)
{
    PlantFile(ReadTextFile(ProgramFolder() + "planted.dll"));
    Hold();
    EXPECT_EQ(RunInstance().size(), 1u);
}

TEST_F(EditorLibraryTest, AFolderInTheLibrarysPlaceIsNeverLoaded)
{
    ::CreateDirectoryA(BrainchildFolder().c_str(), nullptr);
    ASSERT_TRUE(::CreateDirectoryA(LibraryPath().c_str(), nullptr));
    EXPECT_EQ(RunInstance().size(), 1u);
}
} // namespace
