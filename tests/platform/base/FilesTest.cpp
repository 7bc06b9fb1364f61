#include "platform/base/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"

namespace {

// Each test in a folder of its own.
class FilesTest : public ::testing::Test, protected TTempFolder {
protected:
    FilesTest() : TTempFolder("files_test") {}
};

TEST_F(FilesTest, AWholeFileIsReadOnlyWhenItIsRegularAndWithinTheLimit) {
    const std::string path = Write("ten", "0123456789");
    ::mkfifo(Path("fifo").c_str(), 0600);
    std::filesystem::create_directory(Path("folder"));
    struct Case {
        std::string Path;
        size_t Limit;
        FileStatus Status;
        std::string Bytes;
    } cases[] = {
        {path, 10, FileStatus::Ok, "0123456789"},
        {path, 9, FileStatus::TooLarge, ""},
        {Write("empty", ""), 0, FileStatus::Ok, ""},
        {Path("none"), 100, FileStatus::Missing, ""},
        {Path("folder"), 100, FileStatus::NotRegular, ""},
        {Path("fifo"), 100, FileStatus::NotRegular, ""},   // would block a plain open for ever
        {"/dev/null", 100, FileStatus::NotRegular, ""},
    };
    for (const Case& c : cases) {
        const FileBytes got = ReadRegularFile(c.Path, c.Limit);
        EXPECT_EQ(got.Status, c.Status) << c.Path;
        EXPECT_EQ(got.Bytes, c.Bytes) << c.Path;
    }
}

TEST_F(FilesTest, TheLinesOfAFileStopAtTheLastLineAsked) {
    struct Case {
        std::string Text;
        size_t Lines, Limit;
        FileStatus Status;
        std::string Bytes;
    } cases[] = {
        {"1\r\n2\r\n3\r\n", 2, 100, FileStatus::Ok, "1\r\n2\r\n"},
        {"1\n2\n3\n", 2, 100, FileStatus::Ok, "1\n2\n"},
        {"1\r2\r3\r", 2, 100, FileStatus::Ok, "1\r2\r"},
        {"1\r\n2", 5, 100, FileStatus::Ok, "1\r\n2"},            // fewer lines: the whole file
        {"1\r", 1, 100, FileStatus::Ok, "1\r"},                   // a CR at the end of the file
        {"123456\n7\n", 2, 4, FileStatus::TooLarge, "1234"},      // lines longer than the limit
        {"12\n" + std::string(1 << 20, 'x'), 1, 16, FileStatus::Ok, "12\n"},
    };
    for (const Case& c : cases) {
        const FileBytes got = ReadRegularFileLines(Write("lines", c.Text), c.Lines, c.Limit);
        EXPECT_EQ(got.Status, c.Status) << c.Text.substr(0, 20);
        EXPECT_EQ(got.Bytes, c.Bytes) << c.Text.substr(0, 20);
    }
}

TEST_F(FilesTest, AFifoInAFilesPlaceDoesNotHoldTheCaller) {
    ::mkfifo(Path("fifo").c_str(), 0600);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadRegularFileLines(Path("fifo"), 129, 4096).Status, FileStatus::NotRegular);
    EXPECT_FALSE(IsRegularFile(Path("fifo")));
    EXPECT_TRUE(IsRegularFile(Write("plain", "x")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(FilesTest, AWriteReplacesOnlyARegularFileAndLeavesNothingElse) {
    const std::string path = Write("plain", "old");
    EXPECT_EQ(WriteRegularFile(path, "new\r\n"), FileStatus::Ok);
    EXPECT_EQ(ReadRegularFile(path, 100).Bytes, "new\r\n");
    EXPECT_EQ(WriteRegularFile(Path("fresh"), ""), FileStatus::Ok);
    EXPECT_TRUE(IsRegularFile(Path("fresh")));

    ::mkfifo(Path("fifo").c_str(), 0600);
    std::filesystem::create_directory(Path("folder"));
    EXPECT_EQ(WriteRegularFile(Path("fifo"), "x"), FileStatus::NotRegular);
    EXPECT_EQ(WriteRegularFile(Path("folder"), "x"), FileStatus::NotRegular);
    EXPECT_EQ(WriteRegularFile("/dev/null", "x"), FileStatus::NotRegular);
    EXPECT_EQ(WriteRegularFile(Path("none/x"), "x"), FileStatus::Unwritable);
    EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
    EXPECT_TRUE(std::filesystem::is_empty(Path("folder")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 4);
}

// A save keeps what the user had: a private file stays private, a link keeps leading to the file
// it names (which gets the new bytes), and every name the system allows can be written.
TEST_F(FilesTest, AWriteKeepsThePermissionsTheLinksAndAnyNameTheSystemAllows) {
    auto mode = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    for (mode_t kept : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
        const std::string path = Write("private", "old");
        ASSERT_EQ(::chmod(path.c_str(), kept), 0);
        EXPECT_EQ(WriteRegularFile(path, "new"), FileStatus::Ok);
        EXPECT_EQ(ReadRegularFile(path, 100).Bytes, "new");
        EXPECT_EQ(mode(path), kept) << std::oct << kept;
    }

    std::filesystem::create_directory(Path("kept"));
    const std::string real = Write("kept/real.cfg", "old");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink("kept/real.cfg", Path("link.cfg"));        // relative
    std::filesystem::create_symlink(Path("link.cfg"), Path("chain.cfg"));       // absolute, to a link
    std::filesystem::create_symlink("kept/later.cfg", Path("dangling.cfg"));   // to no file yet
    for (const char* link : {"link.cfg", "chain.cfg"}) {
        EXPECT_EQ(WriteRegularFile(Path(link), link), FileStatus::Ok);
        EXPECT_TRUE(std::filesystem::is_symlink(Path(link)));
        EXPECT_EQ(ReadRegularFile(real, 100).Bytes, link);
        EXPECT_EQ(mode(real), 0600u);
    }
    EXPECT_EQ(WriteRegularFile(Path("dangling.cfg"), "later"), FileStatus::Ok);
    EXPECT_TRUE(std::filesystem::is_symlink(Path("dangling.cfg")));
    EXPECT_EQ(ReadRegularFile(Path("kept/later.cfg"), 100).Bytes, "later");

    for (size_t length : {size_t(252), size_t(255)}) {
        const std::string name = std::string(length - 4, 'n') + ".cfg";
        EXPECT_EQ(WriteRegularFile(Path(name), "first"), FileStatus::Ok) << length;
        EXPECT_EQ(WriteRegularFile(Path(name), "second"), FileStatus::Ok) << length;
        EXPECT_EQ(ReadRegularFile(Path(name), 100).Bytes, "second");
    }
    // Nothing is left beside the files: private, the folder, three links, two long names.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 7);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("kept")), std::filesystem::directory_iterator()), 2);
}

}  // namespace
