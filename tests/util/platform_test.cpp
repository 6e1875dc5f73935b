// Tests of the platform layer's file-system services and library loading,
// on a fresh temporary folder per test.
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/missing_tool.h"
#include "util/platform.h"

namespace {

// Each test gets its own folder, made in SetUp and removed with everything in it in TearDown. The
// helpers work on names relative to that folder.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter separates the tests of one process and the process ID separates test
        // programs running at the same time, so no two of them share a folder.
        static int serial = 0;
        folder_ = (std::filesystem::temp_directory_path() /
                   ("zorv-platform-" + std::to_string(getpid()) + "-" + std::to_string(serial++)))
                      .string();
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override
    {
        // The overload with an error code does not throw on a file system error, so a failed
        // clean-up does not turn into a test failure.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Only joins the text and touches no disk, so it also serves for names that must not exist.
    std::string Path(const std::string &name) const { return folder_ + PLAT_PATH_SEPARATOR + name; }

    std::string WriteFile(const std::string &name, const std::string &text) const
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }

    static std::string ReadFile(const std::string &path)
    {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string folder_;
};

TEST_F(PlatformTest, ListsOnlySubdirectoriesSorted)
{
    for (const char *name : {"zeta", "Alpha", "beta", "beta2"})
        std::filesystem::create_directory(Path(name));
    WriteFile("a_file", "x");
    WriteFile("gamma.txt", "x");
    // A link is judged by what it points to: the one to a folder is listed, the one to a file is
    // not.
    std::filesystem::create_directory_symlink(Path("zeta"), Path("link_to_zeta"));
    std::filesystem::create_symlink(Path("a_file"), Path("link_to_file"));

    // The old entry must be gone afterwards, which shows that the list is replaced and not
    // extended. In the expected order capitals come before small letters, and "beta" before the
    // longer "beta2".
    std::vector<std::string> names = {"stale entry"};
    ASSERT_TRUE(PLAT_ListSubdirectories(folder_.c_str(), &names));
    EXPECT_THAT(names, ::testing::ElementsAre("Alpha", "beta", "beta2", "link_to_zeta", "zeta"));
}

TEST_F(PlatformTest, ListingAnEmptyFolderAnswersNoNames)
{
    std::vector<std::string> names = {"stale entry"};
    ASSERT_TRUE(PLAT_ListSubdirectories(folder_.c_str(), &names));
    EXPECT_TRUE(names.empty());
}

TEST_F(PlatformTest, ListingFailsForAMissingFolderOrAFile)
{
    std::vector<std::string> names;
    EXPECT_FALSE(PLAT_ListSubdirectories(Path("missing").c_str(), &names));
    // The path exists here but names a plain file, so being present is not enough to be listed.
    EXPECT_FALSE(PLAT_ListSubdirectories(WriteFile("plain", "x").c_str(), &names));
    EXPECT_FALSE(PLAT_ListSubdirectories(nullptr, &names));
}

TEST_F(PlatformTest, FileExistsForFilesAndFoldersOnly)
{
    EXPECT_TRUE(PLAT_FileExists(WriteFile("present", "x").c_str()));
    EXPECT_TRUE(PLAT_FileExists(folder_.c_str()));
    EXPECT_FALSE(PLAT_FileExists(Path("absent").c_str()));
    EXPECT_FALSE(PLAT_FileExists(nullptr));
}

TEST_F(PlatformTest, ModificationTimeIsTheFilesOwn)
{
    const std::string path = WriteFile("dated", "x");
    // The first member is the access time and the second the modification time. They differ, so
    // answering the wrong one would be noticed.
    struct utimbuf times = {1000000000, 1234567890};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    int64_t seconds = 0;
    ASSERT_TRUE(PLAT_ModificationTime(path.c_str(), &seconds));
    EXPECT_EQ(seconds, 1234567890);

    // The 7 is a marker: a failed question must leave the caller's variable as it was.
    seconds = 7;
    EXPECT_FALSE(PLAT_ModificationTime(Path("absent").c_str(), &seconds));
    EXPECT_EQ(seconds, 7);
}

TEST_F(PlatformTest, RenameMovesAndReplacesTheTarget)
{
    const std::string from = WriteFile("new", "fresh contents");
    // The target already exists, so the rename has to replace it and not refuse.
    const std::string to = WriteFile("old", "stale");
    ASSERT_TRUE(PLAT_RenameFile(from.c_str(), to.c_str()));
    EXPECT_FALSE(PLAT_FileExists(from.c_str()));
    EXPECT_EQ(ReadFile(to), "fresh contents");

    EXPECT_FALSE(PLAT_RenameFile(Path("absent").c_str(), Path("elsewhere").c_str()));
    EXPECT_FALSE(PLAT_FileExists(Path("elsewhere").c_str()));
}

TEST_F(PlatformTest, DeleteRemovesAFileOnce)
{
    const std::string path = WriteFile("doomed", "x");
    EXPECT_TRUE(PLAT_DeleteFile(path.c_str()));
    EXPECT_FALSE(PLAT_FileExists(path.c_str()));
    // The second call finds no file and has to report that as a failure.
    EXPECT_FALSE(PLAT_DeleteFile(path.c_str()));
}

TEST_F(PlatformTest, LibraryLoadFailuresAnswerNullWithAReason)
{
    EXPECT_EQ(PLAT_LoadLibrary(Path("absent.so").c_str()), nullptr);
    EXPECT_THAT(PLAT_LibraryError(), ::testing::HasSubstr("absent.so"));
    // This file exists but is no library, so the load fails at another stage than for the absent
    // one. Only the presence of a reason is checked, not its wording.
    EXPECT_EQ(PLAT_LoadLibrary(WriteFile("garbage.so", "not a library").c_str()), nullptr);
    EXPECT_FALSE(PLAT_LibraryError().empty());
    EXPECT_EQ(PLAT_LoadLibrary(""), nullptr);
    EXPECT_EQ(PLAT_LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(PLAT_GetSymbol(nullptr, "anything"), nullptr);
    // Without a library no name is looked up, not even among the process's own.
    EXPECT_EQ(PLAT_GetSymbol(nullptr, "malloc"), nullptr);
    PLAT_FreeLibrary(nullptr);   // ignored
}

TEST_F(PlatformTest, LoadedLibraryAnswersItsSymbols)
{
    // The visibility attribute exports the function even where the compiler hides symbols by
    // default.
    const std::string source = WriteFile("lib.c", "__attribute__((visibility(\"default\"))) int answer(void) { return 42; }\n");
    const std::string library = Path("libanswer.so");
    // The library must have the word size of this test program or it cannot be loaded into it:
    // pointers of 8 bytes give -m64, pointers of 4 bytes give -m32. The quotes keep a folder name
    // with spaces in one piece.
    const std::string command = "cc -shared -fPIC -m" + std::to_string(8 * sizeof(void *)) + " -o '" + library +
                                "' '" + source + "' >/dev/null 2>&1";
    // A non-zero status covers a missing compiler as well as one that cannot build for this word
    // size.
    if (std::system(command.c_str()) != 0)
        ZORV_MISSING_TOOL("no C compiler for shared libraries");
    PlatLibrary handle = PLAT_LoadLibrary(library.c_str());
    ASSERT_NE(handle, nullptr) << PLAT_LibraryError();
    // The cast must match the signature in the C source above, since the look-up by name checks no
    // types.
    auto answer = reinterpret_cast<int (*)()>(PLAT_GetSymbol(handle, "answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(PLAT_GetSymbol(handle, "no_such_symbol"), nullptr);
    EXPECT_THAT(PLAT_LibraryError(), ::testing::HasSubstr("no_such_symbol"));
    // Freed last, because `answer` points into the library and must not be called once it is
    // unloaded.
    PLAT_FreeLibrary(handle);
}

}  // namespace
