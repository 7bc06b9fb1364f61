#include "platform/base/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/AccessList.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/FileSizeLimit.h"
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

std::string Octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode));
    return text;
}

// Sets one of the flags of the file or folder at path (FS_*_FL); false where its file system has none such.
bool SetFlag(const std::string& path, int flag) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags |= flag, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) ::close(fd);
    return set;
}

// The flags among those the rows set (FS_*_FL) that the file or folder at path carries.
constexpr int RowFlags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL;
int Flags(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
    if (fd >= 0) ::close(fd);
    return flags & RowFlags;
}

// Flags as lsattr names them, each followed by a blank.
std::string FlagNames(int flags) {
    std::string names;
    for (auto [flag, name] : {std::pair{FS_NODUMP_FL, "nodump"}, {FS_NOATIME_FL, "noatime"}, {FS_SYNC_FL, "sync"}})
        if (flags & flag) names += std::string(name) + " ";
    return names;
}

// A save by an ordinary user writes only what that user may write: a file the user could not open
// for writing, a chain of links that never ends, and more bytes than the user's size limit are
// refused, and the file stays as it was. A save never does worse than writing the file in place:
// every name, the owner, group and mode, the access control list and every other attribute by its
// value, the flags the file system keeps and a mount over the file stay as they were, nothing is left beside the file, and the status says
// whether the file holds the new bytes. Each row is checked, as root, in the mount namespace where
// the user saved.
TEST_F(FilesTest, AnOrdinaryUserWritesOnlyWhatThatUserMayWrite) {
    if (!CanActAsAnotherUser()) GTEST_SKIP() << "files of another user can be made only as root";
    const TUser user = UnprivilegedUser();
    ASSERT_EQ(::chmod(Dir.c_str(), 0755), 0);

    const std::string old = "[Lang]\r\n; kept\r\nDefault=Russian\r\n[Other]\r\nx=1\r\n";
    constexpr rlim_t SizeLimit = 1024;   // larger than the old bytes
    const std::string atLimit(SizeLimit, 'n'), pastLimit(SizeLimit + 1, 'n');
    const std::string acl = Acl({{AclUserObj, 6, NoId}, {AclUser, 6, AnotherUser()}, {AclGroupObj, 0, NoId},
                                 {AclMask, 6, NoId}, {AclOther, 0, NoId}});   // ls: -rw-rw----+
    // Refuses the other user what the folder "inheriting" lets it do: read.
    const std::string refusing = Acl({{AclUserObj, 6, NoId}, {AclUser, 0, AnotherUser()}, {AclGroupObj, 4, NoId},
                                      {AclMask, 4, NoId}, {AclOther, 4, NoId}});   // ls: -rw-r--r--+
    enum TOwner { User, Root, Other /* another user, in the user's group */, Nobody /* no file yet */ };
    auto uidOf = [&](TOwner owner) { return owner == Root ? 0 : owner == Other ? AnotherUser() : user.Uid; };
    auto gidOf = [&](TOwner group) { return group == Root ? 0 : user.Gid; };
    // What a row needs beyond the folder: another file mounted over its own, a disk that reserves no
    // room (ramfs), a folder that takes only additions (on a disk of its own). Each needs a mount
    // namespace of the test's own. A file system that keeps a file's no-access-time or synchronous flag.
    enum TNeeds { Nothing, MountedOver, NoReserving, AppendOnly, NoAtimeKept, SyncKept, NeedCount };
    const char* const needNames[] = {"", "a file mounted over another", "a disk that reserves nothing",
                                     "an append-only folder", "a disk that keeps the no-access-time flag",
                                     "a disk that keeps the synchronous flag"};
    struct Case {
        std::string Name;
        TOwner Owner;
        mode_t Mode;        // as ls shows it (a list's mask stands as the group's); a new file's, 0 for none
        FileStatus Status;
        std::string Saved = "new";
        TOwner Group = Owner;
        bool SecondName = false;   // a hard link beside it: <Name>.2
        bool Limited = false;      // the user saves under a size limit of SizeLimit bytes
        std::string Attribute = {};   // the name of an attribute the file has; its value is its name
        std::string FileAcl = {};     // the file's own access control list
        TNeeds Needs = Nothing;
        int Flags = 0;   // flags the file carries (FS_*_FL)
        // Whether the row's file is there after the save (a new one only once saved).
        bool There() const { return Owner != Nobody || Status == FileStatus::Ok; }
    };
    const Case cases[] = {
        {"mine/readonly.cfg", User, 0444, FileStatus::Unwritable},
        {"mine/roots.cfg", Root, 0644, FileStatus::Unwritable},
        {"mine/Reprog.INI", Root, 0444, FileStatus::Unwritable},
        {"mine/hidden.INI", Root, 0000, FileStatus::Unwritable},
        {"mine/own.cfg", User, 0640, FileStatus::Ok},
        {"mine/linked.cfg", User, 0640, FileStatus::Ok, "new", User, true},
        {"mine/grouped.cfg", User, 0660, FileStatus::Ok, "new", Root},   // shared with root's group
        {"mine/limited.cfg", User, 0640, FileStatus::Ok, atLimit, User, false, true},
        {"mine/over.cfg", User, 0640, FileStatus::Unwritable, pastLimit, User, false, true},
        {"mine/listed.cfg", User, 0660, FileStatus::Ok, "new", User, false, false, "", acl},
        {"mine/marked.cfg", User, 0640, FileStatus::Ok, "new", User, false, false, "user.origin"},
        {"mine/writeonly.cfg", User, 0200, FileStatus::Ok, "new", User, false, false, "user.origin"},
        {"mine/undumped.cfg", User, 0640, FileStatus::Ok, "new", User, false, false, "", "", Nothing, FS_NODUMP_FL},
        {"mine/noatime.cfg", User, 0640, FileStatus::Ok, "new", User, false, false, "", "", NoAtimeKept, FS_NOATIME_FL},
        {"mine/synced.cfg", User, 0640, FileStatus::Ok, "new", User, false, false, "", "", SyncKept, FS_SYNC_FL},
        {"mine/mounted.cfg", User, 0640, FileStatus::Ok, "new", User, false, false, "", "", MountedOver},
        {"mine/a.cfg", Nobody, 0, FileStatus::Unwritable},   // a link to b.cfg, which links back
        {"locked/Reprog.INI", Root, 0666, FileStatus::Ok},
        {"locked/own.cfg", User, 0600, FileStatus::Ok},
        {"locked/readonly.cfg", User, 0444, FileStatus::Unwritable},
        {"locked/limited.INI", Root, 0666, FileStatus::Ok, atLimit, Root, false, true},
        {"locked/over.INI", Root, 0666, FileStatus::Unwritable, pastLimit, Root, false, true},
        {"locked/new.cfg", Nobody, 0, FileStatus::Unwritable},
        {"anyone/shared.cfg", Root, 0666, FileStatus::Ok},
        {"sticky/shared.cfg", Root, 0666, FileStatus::Ok},
        {"blind/new.cfg", Nobody, 0644, FileStatus::Ok},
        {"inheriting/plain.cfg", User, 0640, FileStatus::Ok},   // its folder lists another user for new files
        {"inheriting/refusing.cfg", User, 0644, FileStatus::Ok, "new", User, false, false, "", refusing},
        {"group/members.cfg", Other, 0664, FileStatus::Ok, "new", User},   // another member's
        {"ramdisk/Reprog.INI", Root, 0666, FileStatus::Ok, "new", Root, false, false, "", "", NoReserving},
        {"appending/own.cfg", User, 0640, FileStatus::Ok, "new", User, false, false, "", "", AppendOnly},
        {"appending/new.cfg", Nobody, 0644, FileStatus::Ok, "new", Nobody, false, false, "", "", AppendOnly},
    };
    // The folders: the user's; root's where no one else may make files; root's where anyone may, in
    // the last without seeing what is there; root's, shared with the user's group, whose files take
    // its group; the user's with a default list; a disk without room to reserve; one of the user's
    // that takes only additions.
    const std::pair<const char*, mode_t> rootFolders[] = {
        {"locked", 0755}, {"anyone", 0777}, {"sticky", 01777}, {"blind", 0733}, {"group", 02775}};
    const char* const folders[] = {"mine", "locked", "anyone", "sticky", "blind", "group", "inheriting", "ramdisk", "appending"};

    const std::string report = InChildProcess([&]() -> std::string {
        bool met[NeedCount] = {true};
        met[MountedOver] = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        for (const char* folder : folders) std::filesystem::create_directory(Path(folder));
        met[NoReserving] = met[MountedOver] && ::mount("ramfs", Path("ramdisk").c_str(), "ramfs", 0, nullptr) == 0;
        const bool ownDisk = met[MountedOver] && ::mount("tmpfs", Path("appending").c_str(), "tmpfs", 0, "size=64k") == 0;
        for (const char* folder : {"mine", "inheriting", "appending"}) GiveToUnprivilegedUser(Path(folder), 0755);
        // The folder's own owner is given first; files can still be made in it, and given away.
        met[AppendOnly] = ownDisk && SetFlag(Path("appending"), FS_APPEND_FL);
        ::chown(Path("group").c_str(), 0, user.Gid);
        for (auto [folder, mode] : rootFolders) ::chmod(Path(folder).c_str(), mode);
        for (auto [need, flag] : {std::pair{NoAtimeKept, FS_NOATIME_FL}, {SyncKept, FS_SYNC_FL}}) {
            const std::string probe = Write("mine/probe", "");
            met[need] = SetFlag(probe, flag) && Flags(probe) == flag;
            std::filesystem::remove(probe);
        }
        ::chmod(Path("ramdisk").c_str(), 0755);
        for (const Case& c : cases) {
            if (c.Owner == Nobody || !met[c.Needs]) continue;
            // The file of a row mounted over is another file, mounted over a placeholder of root's.
            const std::string file = c.Needs == MountedOver ? Path("mounted-source") : Path(c.Name);
            Write(file, old);
            ::chown(file.c_str(), uidOf(c.Owner), gidOf(c.Group));
            ::chmod(file.c_str(), c.Mode);
            if (c.SecondName) std::filesystem::create_hard_link(file, file + ".2");
            if (!c.Attribute.empty()) SetAttribute(file, c.Attribute.c_str(), c.Attribute);
            if (!c.FileAcl.empty()) SetAttribute(file, "system.posix_acl_access", c.FileAcl);
            if (c.Flags) SetFlag(file, c.Flags);
            if (file != Path(c.Name)) {
                Write(c.Name, "placeholder");
                if (::mount(file.c_str(), Path(c.Name).c_str(), nullptr, MS_BIND, nullptr) != 0)
                    throw std::runtime_error("cannot mount over " + c.Name);
            }
        }
        std::filesystem::create_symlink("b.cfg", Path("mine/a.cfg"));
        std::filesystem::create_symlink("a.cfg", Path("mine/b.cfg"));
        SetAttribute(Path("inheriting"), "system.posix_acl_default",
                     Acl({{AclUserObj, 7, NoId}, {AclUser, 4, AnotherUser()}, {AclGroupObj, 5, NoId},
                          {AclMask, 5, NoId}, {AclOther, 5, NoId}}));
        // The rows that cannot be made here, by their needs.
        std::string left;
        for (int need = MountedOver; need < NeedCount; ++need)
            if (!met[need]) left += std::string(needNames[need]) + "; ";

        const std::string statuses = AsUnprivilegedUser([&] {
            ::umask(022);
            std::string s;
            for (const Case& c : cases) {
                if (!met[c.Needs]) continue;
                std::optional<TFileSizeLimit> limit;
                if (c.Limited) limit.emplace(SizeLimit);
                s += c.Name + ": " + std::to_string(int(WriteRegularFile(Path(c.Name), c.Saved))) + "\n";
            }
            return s;
        });

        // Each row as it stands now: owner, group, mode, names, bytes and attributes.
        std::string s = left + "\n" + statuses;
        for (const Case& c : cases) {
            if (!c.There() || !met[c.Needs]) continue;
            for (const std::string& name : c.SecondName ? std::vector{c.Name, c.Name + ".2"} : std::vector{c.Name}) {
                struct stat st {};
                if (::stat(Path(name).c_str(), &st) != 0) {
                    s += name + " missing\n";
                    continue;
                }
                const std::string bytes = ReadRegularFile(Path(name), 100000).Bytes;
                s += name + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
                     Octal(st.st_mode & 07777) + " " + std::to_string(st.st_nlink) + " " +
                     (bytes == old ? "old" : bytes == c.Saved ? "saved" : "other") + " " + Attributes(Path(name)) +
                     FlagNames(Flags(Path(name))) + "\n";
            }
        }
        // What each folder holds.
        for (const char* folder : folders) {
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(Path(folder)))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            s += folder;
            for (const std::string& name : names) s += " " + name;
            s += "\n";
        }
        return s;
    });

    const std::string left = report.substr(0, report.find('\n'));
    auto made = [&](const Case& c) { return left.find(needNames[c.Needs]) == std::string::npos || c.Needs == Nothing; };
    std::string expected = left + "\n";
    for (const Case& c : cases)
        if (made(c)) expected += c.Name + ": " + std::to_string(int(c.Status)) + "\n";
    std::map<std::string, std::vector<std::string>> held;
    for (const Case& c : cases) {
        if (!made(c)) continue;
        const std::string folder = c.Name.substr(0, c.Name.find('/')), name = c.Name.substr(c.Name.find('/') + 1);
        if (!c.There()) continue;
        held[folder].push_back(name);
        if (c.SecondName) held[folder].push_back(name + ".2");
        std::string attributes;
        if (!c.FileAcl.empty()) attributes += "system.posix_acl_access=" + Hex(c.FileAcl) + " ";
        if (!c.Attribute.empty()) attributes += c.Attribute + "=" + Hex(c.Attribute) + " ";
        const uid_t uid = uidOf(c.Owner);
        const gid_t gid = gidOf(c.Group);
        for (const std::string& n : c.SecondName ? std::vector{c.Name, c.Name + ".2"} : std::vector{c.Name})
            expected += n + " " + std::to_string(uid) + ":" + std::to_string(gid) + " " + Octal(c.Mode) + " " +
                        (c.SecondName ? "2" : "1") + " " + (c.Status == FileStatus::Ok ? "saved" : "old") + " " +
                        attributes + FlagNames(c.Flags) + "\n";
    }
    for (const char* link : {"a.cfg", "b.cfg"}) held["mine"].push_back(link);
    for (const char* folder : folders) {
        std::sort(held[folder].begin(), held[folder].end());
        expected += folder;
        for (const std::string& name : held[folder]) expected += " " + name;
        expected += "\n";
    }
    EXPECT_EQ(report, expected) << "Ok is " << int(FileStatus::Ok) << ", Unwritable " << int(FileStatus::Unwritable);

    // Root may write a read-only file of the user's, which stays the user's, in the user's group, and
    // read-only.
    EXPECT_EQ(WriteRegularFile(Path("mine/readonly.cfg"), "root's"), FileStatus::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(Path("mine/readonly.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user.Uid);
    EXPECT_EQ(st.st_gid, user.Gid);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(ReadRegularFile(Path("mine/readonly.cfg"), 100).Bytes, "root's");
    if (!left.empty()) GTEST_SKIP() << "rows left out: " << left;
}

// A full disk, for an ordinary user: a file written in place (root's, in a folder where the user may
// make no file; or the user's own with a second name) keeps its old bytes whole, and so does one
// that a new file would replace, with nothing left beside it; a new file is not made at all.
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
        s += std::to_string(int(WriteRegularFile(Path("disk/new.cfg"), large))) + " ";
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
    EXPECT_EQ(result, unwritable + " " + unwritable + " " + unwritable + " " + unwritable + " kept kept kept kept 5 1 ");
}

// A save follows a link as the system follows one where it guards shared folders, whether or not
// this machine has that guard on: in a sticky folder that anyone may write to, a link leads somewhere
// only when it is the saving user's or the folder owner's. A link another user planted there is
// refused, and nothing is written or made; a link anywhere else is followed, and stays a link. So
// for root and for an ordinary user alike.
TEST_F(FilesTest, ASaveFollowsOnlyTheLinksTheSystemWouldFollow) {
    if (!CanActAsAnotherUser()) GTEST_SKIP() << "links of another user can be made only as root";
    ASSERT_EQ(::chmod(Dir.c_str(), 0755), 0);
    enum TOwner { Saver, Other };
    struct Case {
        std::string Link;   // in each saver's folder; it leads to files/<folder>-<name>
        TOwner Owner;       // of the link
        bool Dangling;      // its file is not there yet
        bool Followed;
    };
    const Case cases[] = {
        {"shared/planted.cfg", Other, false, false},
        {"shared/dangling.cfg", Other, true, false},
        {"shared/own.cfg", Saver, false, true},
        {"theirs/owners.cfg", Other, false, true},   // the folder is the other user's too
        {"plain/planted.cfg", Other, false, true},
        {"plain/dangling.cfg", Other, true, true},
    };
    // Each saver's folders: root's and the other user's sticky folders that anyone may write to, root's
    // ordinary folder that anyone may write to, and root's folder of the files the links lead to.
    const std::tuple<const char*, uid_t, mode_t> folders[] = {
        {"shared", 0, 01777}, {"theirs", AnotherUser(), 01777}, {"plain", 0, 0777}, {"files", 0, 0777}};
    auto fileOf = [](const std::string& saver, const Case& c) {
        std::string name = c.Link;
        name[name.find('/')] = '-';
        return saver + "/files/" + name;
    };
    const std::string old = "old", saved = "saved";
    std::string expected, got;
    for (const std::string saver : {"root", "user"}) {
        const uid_t saverUid = saver == "root" ? 0 : UnprivilegedUser().Uid;
        std::filesystem::create_directory(Path(saver));
        for (auto [folder, owner, mode] : folders) {
            const std::string path = Path(saver + "/" + folder);
            std::filesystem::create_directory(path);
            ASSERT_EQ(::chown(path.c_str(), owner, -1), 0);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        }
        for (const Case& c : cases) {
            const std::string file = fileOf(saver, c), link = Path(saver + "/" + c.Link);
            if (!c.Dangling) { ASSERT_EQ(::chmod(Write(file, old).c_str(), 0666), 0); }
            std::filesystem::create_symlink(Path(file), link);
            ASSERT_EQ(::lchown(link.c_str(), c.Owner == Saver ? saverUid : AnotherUser(), -1), 0);
        }
        auto saveAll = [&] {
            std::string statuses;
            for (const Case& c : cases)
                statuses += saver + " " + c.Link + ": " + std::to_string(int(WriteRegularFile(Path(saver + "/" + c.Link), saved))) + "\n";
            return statuses;
        };
        got += saver == "root" ? saveAll() : AsUnprivilegedUser(saveAll);
        for (const Case& c : cases) {
            const std::string status = std::to_string(int(c.Followed ? FileStatus::Ok : FileStatus::Unwritable));
            expected += saver + " " + c.Link + ": " + status + "\n";
        }
    }
    // What each link and file holds now.
    for (const std::string saver : {"root", "user"}) {
        for (const Case& c : cases) {
            const std::string file = fileOf(saver, c), link = Path(saver + "/" + c.Link);
            std::error_code error;
            const bool intact = std::filesystem::is_symlink(link) && std::filesystem::read_symlink(link, error) == Path(file);
            const std::string bytes = std::filesystem::exists(Path(file)) ? ReadRegularFile(Path(file), 100).Bytes : "missing";
            got += link + (intact ? " link " : " changed ") + bytes + "\n";
            expected += link + " link " + (c.Followed ? saved : c.Dangling ? "missing" : old) + "\n";
        }
    }
    EXPECT_EQ(got, expected) << "Ok is " << int(FileStatus::Ok) << ", Unwritable " << int(FileStatus::Unwritable);
}

// A new file that cannot be synced, renamed over the old one or closed does not replace it: the old
// file is written in place, nothing is left beside it, and Ok says that it holds the new bytes. A
// file system that cannot sync at all still gets the new file.
TEST_F(FilesTest, ANewFileThatCannotBeSyncedRenamedOrClosedDoesNotReplaceTheOld) {
    struct Case {
        const char* What;
        std::vector<long> Calls;   // made to fail
        int Error;
        FileStatus Status;
        bool Replaced;   // by a new file
    } cases[] = {
        {"nothing fails", {}, 0, FileStatus::Ok, true},
        {"sync", SyncCalls(), EIO, FileStatus::Ok, false},
        {"sync not offered", SyncCalls(), EINVAL, FileStatus::Ok, true},
        {"rename", RenameCalls(), EBUSY, FileStatus::Ok, false},
        {"close", CloseCalls(), EIO, FileStatus::Unwritable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = Write("settings.cfg", "old");
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const std::string status = InChildProcess([&] {
            if (!c.Calls.empty() && !FailCalls(c.Calls, c.Error)) return std::string("no filter");
            return std::to_string(int(WriteRegularFile(path, "new")));
        });
        if (status == "no filter") GTEST_SKIP() << "this machine cannot make system calls fail";
        EXPECT_EQ(status, std::to_string(int(c.Status)));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, c.Replaced);
        EXPECT_EQ(ReadRegularFile(path, 100).Bytes, "new");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
        std::filesystem::remove(path);
    }
}

}  // namespace
