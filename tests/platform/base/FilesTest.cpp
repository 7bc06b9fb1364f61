#include "platform/base/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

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

// A save by an ordinary user writes only what that user may write: a file the user could not open
// for writing, a chain of links that never ends, and a file larger than the user's size limit are
// refused and stay as they were, with nothing left beside them. A saved file stays the same file to
// everyone else: where the new file could not take the old one's owner and group, where the file has
// another name, or where the folder lets no file be made beside it, it is written in place and keeps
// its owner, group, mode and names.
TEST_F(FilesTest, AnOrdinaryUserWritesOnlyWhatThatUserMayWrite) {
    if (!CanActAsAnotherUser()) GTEST_SKIP() << "files of another user can be made only as root";
    const TUser user = UnprivilegedUser();
    ASSERT_EQ(::chmod(Dir.c_str(), 0755), 0);
    std::filesystem::create_directory(Path("mine"));
    GiveToUnprivilegedUser(Path("mine"), 0755);
    // root's folders: no one else may make files in the first; anyone may in the others, and in the
    // last without seeing what is there.
    const std::pair<const char*, mode_t> folders[] = {{"locked", 0755}, {"anyone", 0777}, {"sticky", 01777}, {"blind", 0733}};
    for (auto [folder, mode] : folders) {
        std::filesystem::create_directory(Path(folder));
        ASSERT_EQ(::chmod(Path(folder).c_str(), mode), 0);
    }

    const std::string old = "[Lang]\r\n; kept\r\nDefault=Russian\r\n[Other]\r\nx=1\r\n";
    const std::string large(4096, 'n');   // more than the size limit below, which the old bytes are not
    constexpr rlim_t SizeLimit = 1024;
    enum TOwner { User, Root };
    struct Case {
        std::string Name;
        TOwner Owner;
        mode_t Mode;
        FileStatus Status;
        bool SecondName = false;   // a hard link beside it: <Name>.2
        bool Limited = false;      // the user saves the large bytes under the size limit
    };
    const Case cases[] = {
        {"mine/readonly.cfg", User, 0444, FileStatus::Unwritable},
        {"mine/roots.cfg", Root, 0644, FileStatus::Unwritable},
        {"mine/Reprog.INI", Root, 0444, FileStatus::Unwritable},
        {"mine/hidden.INI", Root, 0000, FileStatus::Unwritable},
        {"mine/own.cfg", User, 0640, FileStatus::Ok},
        {"mine/linked.cfg", User, 0640, FileStatus::Ok, true},
        {"mine/limited.cfg", User, 0640, FileStatus::Unwritable, false, true},
        {"locked/Reprog.INI", Root, 0666, FileStatus::Ok},
        {"locked/own.cfg", User, 0600, FileStatus::Ok},
        {"locked/readonly.cfg", User, 0444, FileStatus::Unwritable},
        {"locked/limited.INI", Root, 0666, FileStatus::Unwritable, false, true},
        {"anyone/shared.cfg", Root, 0666, FileStatus::Ok},
        {"sticky/shared.cfg", Root, 0666, FileStatus::Ok},
    };
    for (const Case& c : cases) {
        Write(c.Name, old);
        if (c.Owner == User) GiveToUnprivilegedUser(Path(c.Name), c.Mode);
        else ASSERT_EQ(::chmod(Path(c.Name).c_str(), c.Mode), 0);
        if (c.SecondName) std::filesystem::create_hard_link(Path(c.Name), Path(c.Name + ".2"));
    }
    std::filesystem::create_symlink("b.cfg", Path("mine/a.cfg"));
    std::filesystem::create_symlink("a.cfg", Path("mine/b.cfg"));

    const std::string statuses = AsUnprivilegedUser([&] {
        // Past the limit the system refuses a write; its signal would end the process.
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit unlimited {};
        ::getrlimit(RLIMIT_FSIZE, &unlimited);
        std::string s;
        for (const Case& c : cases) {
            struct rlimit limited = unlimited;
            if (c.Limited) limited.rlim_cur = SizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limited);
            s += std::to_string(int(WriteRegularFile(Path(c.Name), c.Limited ? large : "new"))) + " ";
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
        }
        s += std::to_string(int(WriteRegularFile(Path("mine/a.cfg"), "new"))) + " ";
        s += std::to_string(int(WriteRegularFile(Path("locked/new.cfg"), "new"))) + " ";
        s += std::to_string(int(WriteRegularFile(Path("blind/new.cfg"), "new")));
        return s;
    });
    std::string expected;
    for (const Case& c : cases) expected += std::to_string(int(c.Status)) + " ";
    expected += std::to_string(int(FileStatus::Unwritable)) + " " + std::to_string(int(FileStatus::Unwritable)) + " " +
                std::to_string(int(FileStatus::Ok));
    EXPECT_EQ(statuses, expected) << "Ok is " << int(FileStatus::Ok) << ", Unwritable " << int(FileStatus::Unwritable);

    for (const Case& c : cases) {
        for (const std::string& name : c.SecondName ? std::vector{c.Name, c.Name + ".2"} : std::vector{c.Name}) {
            struct stat st {};
            ASSERT_EQ(::stat(Path(name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_uid, c.Owner == User ? user.Uid : 0u) << name;
            EXPECT_EQ(st.st_gid, c.Owner == User ? user.Gid : 0u) << name;
            EXPECT_EQ(st.st_mode & 07777, c.Mode) << name;
            EXPECT_EQ(st.st_nlink, c.SecondName ? 2u : 1u) << name;
            EXPECT_EQ(ReadRegularFile(Path(name), 100).Bytes, c.Status == FileStatus::Ok ? "new" : old) << name;
        }
    }
    EXPECT_EQ(std::filesystem::read_symlink(Path("mine/a.cfg")), "b.cfg");
    EXPECT_EQ(std::filesystem::read_symlink(Path("mine/b.cfg")), "a.cfg");
    EXPECT_EQ(ReadRegularFile(Path("blind/new.cfg"), 100).Bytes, "new");
    struct stat made {};
    ASSERT_EQ(::stat(Path("blind/new.cfg").c_str(), &made), 0);
    EXPECT_EQ(made.st_uid, user.Uid);
    // Nothing beside them: in mine seven files, a second name and two links; in the others their files.
    const std::pair<const char*, int> counts[] = {{"mine", 10}, {"locked", 4}, {"anyone", 1}, {"sticky", 1}, {"blind", 1}};
    for (auto [folder, count] : counts)
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path(folder)), std::filesystem::directory_iterator()),
                  count)
            << folder;

    // Root may write a read-only file of the user's, which stays the user's and read-only.
    EXPECT_EQ(WriteRegularFile(Path("mine/readonly.cfg"), "root's"), FileStatus::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(Path("mine/readonly.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user.Uid);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(ReadRegularFile(Path("mine/readonly.cfg"), 100).Bytes, "root's");
}

// A full disk, for an ordinary user: a file written in place (root's, in a folder where the user may
// make no file; or the user's own with a second name) keeps its old bytes whole, and so does one
// that a new file would replace, with nothing left beside it.
TEST_F(FilesTest, AFullDiskRefusesASaveWithTheOldBytesWhole) {
    if (!CanActAsAnotherUser()) GTEST_SKIP() << "a small disk of its own can be mounted only as root";
    ASSERT_EQ(::chmod(Dir.c_str(), 0755), 0);
    std::filesystem::create_directory(Path("disk"));
    const std::string old = "[Lang]\r\nDefault=Russian\r\n";
    const char* const names[] = {"disk/locked/Reprog.INI", "disk/linked.cfg", "disk/own.cfg"};
    const std::string result = InChildProcess([&]() -> std::string {
        // A disk of 64 KiB in a mount namespace of this process alone, the user's.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", Path("disk").c_str(), "tmpfs", 0, "size=64k") != 0)
            return "no disk";
        GiveToUnprivilegedUser(Path("disk"), 0755);
        std::filesystem::create_directory(Path("disk/locked"));
        for (const char* name : names) Write(name, old);
        ::chmod(Path("disk/locked/Reprog.INI").c_str(), 0666);
        for (const char* name : {"disk/linked.cfg", "disk/own.cfg"}) GiveToUnprivilegedUser(Path(name), 0644);
        std::filesystem::create_hard_link(Path("disk/linked.cfg"), Path("disk/linked.cfg.2"));
        {
            std::ofstream filler(Path("disk/filler"), std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
            }
        }
        if (!BecomeUnprivilegedUser()) return "cannot drop to the unprivileged user";
        const std::string large(16384, 'n');
        std::string s;
        for (const char* name : names) s += std::to_string(int(WriteRegularFile(Path(name), large))) + " ";
        for (const char* name : {"disk/locked/Reprog.INI", "disk/linked.cfg", "disk/linked.cfg.2", "disk/own.cfg"})
            s += ReadRegularFile(Path(name), 100000).Bytes == old ? "kept " : "changed ";
        for (const char* folder : {"disk", "disk/locked"})
            s += std::to_string(std::distance(std::filesystem::directory_iterator(Path(folder)),
                                              std::filesystem::directory_iterator())) + " ";
        return s;
    });
    if (result == "no disk") GTEST_SKIP() << "this machine lets no disk be mounted";
    const std::string unwritable = std::to_string(int(FileStatus::Unwritable));
    // On the disk: the folder, the two names of one file, the user's own file and the filler.
    EXPECT_EQ(result, unwritable + " " + unwritable + " " + unwritable + " kept kept kept kept 5 1 ");
}

}  // namespace
