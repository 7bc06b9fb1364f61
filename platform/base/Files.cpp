#include "platform/base/Files.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/base/Paths.h"

namespace {

// A descriptor closed on every path out.
class TFd {
public:
    TFd() = default;
    ~TFd() { if (FFd >= 0) ::close(FFd); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    void Reset(int fd) { FFd = fd; }
    int Get() const { return FFd; }
    // Closes now; false when the close reported an error (some file systems report a failed
    // write only then).
    bool Close() {
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0;
    }

private:
    int FFd = -1;
};

// Opens without blocking, then checks the kind of file before anything is read from it.
FileStatus OpenRegular(const std::string& path, TFd& fd, off_t& size) {
    fd.Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) return FileStatus::Missing;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return FileStatus::Unreadable;
    if (!S_ISREG(st.st_mode)) return FileStatus::NotRegular;
    size = st.st_size;
    return FileStatus::Ok;
}

// Reads until end of file or until stop(bytes) says enough; at most limit + 1 bytes are read, so
// the caller can tell a file that exceeds the limit.
template <typename Stop>
FileStatus ReadUpTo(int fd, size_t limit, std::string& bytes, Stop stop) {
    char block[65536];
    for (;;) {
        const size_t room = limit + 1 - bytes.size();
        const ssize_t got = ::read(fd, block, room < sizeof block ? room : sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileStatus::Unreadable;
        if (got == 0) return FileStatus::Ok;
        bytes.append(block, size_t(got));
        if (stop(bytes)) return FileStatus::Ok;
        if (bytes.size() > limit) return FileStatus::TooLarge;
    }
}

// The folder that holds what path names, as the system calls take it.
std::string FolderOf(const std::string& path) {
    const std::string folder = ExtractFilePath(path);
    return folder.empty() ? "." : folder;
}

// Whether the system would follow the link at path (its lstat given) where it guards shared folders:
// in a sticky folder that others may write to, only a link of this process's user or of the folder's
// owner is followed, so no one can plant a link there that leads another user's save elsewhere.
// Applied whether or not the machine has that guard on.
bool MayFollow(const std::string& path, const struct stat& link) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) != 0) return false;
    constexpr mode_t Shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & Shared) != Shared || folder.st_uid == link.st_uid;
}

// The file that path leads to through its symbolic links, a dangling last one included: a save
// writes that file and leaves the links as they are. Empty when the chain does not end (a loop, or
// more links than the system itself follows) or passes a link that the system would not follow.
std::string LinkTarget(std::string path) {
    constexpr int MaxLinks = 40;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (hops == MaxLinks || !MayFollow(path, st)) return {};
        std::string target(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size()) return {};
        target.resize(size_t(n));
        path = target[0] == '/' ? target : ExtractFilePath(path) + target;
    }
}

// Writes bytes all through fd from where it stands.
bool WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Whether this process may make a file of size bytes: past its size limit the system would stop the
// write part-way, and end the program with a signal.
bool WithinSizeLimit(size_t size) {
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}

// Writes bytes over the file open for writing on fd, from its start, and cuts it there: the file
// keeps its owner, its group, its mode, its attributes and every name it has. The room for the new
// length is reserved first, so a full disk refuses the save with the old bytes whole; a file system
// that reserves nothing gets nothing reserved.
FileStatus WriteInPlace(TFd& fd, const std::string& bytes) {
    int reserved = 0;
    if (!bytes.empty()) {
        do reserved = ::fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size()));
        while (reserved != 0 && errno == EINTR);
    }
    if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS) return FileStatus::Unwritable;
    const bool written = WriteAll(fd.Get(), bytes) && ::ftruncate(fd.Get(), off_t(bytes.size())) == 0;
    return fd.Close() && written ? FileStatus::Ok : FileStatus::Unwritable;
}

// The flags of the file or folder on fd that statx shows (append-only, immutable, no dump, a mount
// over it, ...); false when they cannot be read.
bool FileFlags(int fd, uint64_t& flags) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &sx) != 0) return false;
    flags = sx.stx_attributes & sx.stx_attributes_mask;
    return true;
}

// The flags of the file on fd that its file system keeps and a user sets (as chattr sets and lsattr
// shows them: no access time, synchronous, secure deletion, ...), not those it manages itself;
// none on a file system that keeps none. False when they cannot be read.
bool KeptFlags(int fd, int& flags) {
    constexpr int Settable = FS_FL_USER_MODIFIABLE | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOCOW_FL | FS_DAX_FL |
                             FS_PROJINHERIT_FL;
    flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL;
    flags &= Settable;
    return true;
}

// The extended attributes of the file on fd, its access control list among them, by name; false
// when they cannot all be read.
bool ExtendedAttributes(int fd, std::map<std::string, std::string>& attributes) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;   // a file system that keeps none
    std::string names(size_t(size), '\0');
    const ssize_t listed = ::flistxattr(fd, names.data(), names.size());
    if (listed < 0) return false;
    names.resize(size_t(listed));
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        const ssize_t length = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (length < 0) return false;
        std::string value(size_t(length), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0) return false;
        value.resize(size_t(got));
        attributes[name] = value;
    }
    return true;
}

// Whether the new file on fresh is to everyone what the old one (on old, with its stat) was: the same
// owner, group and mode, the same flags, and exactly the same extended attributes and access control
// list (none inherited from the folder, none missing).
bool StandsFor(int fresh, int old, const struct stat& was) {
    struct stat now {};
    uint64_t flagsNow = 0, flagsWas = 0;
    int keptNow = 0, keptWas = 0;
    std::map<std::string, std::string> attributesNow, attributesWas;
    return ::fstat(fresh, &now) == 0 && now.st_uid == was.st_uid && now.st_gid == was.st_gid &&
           now.st_mode == was.st_mode && FileFlags(fresh, flagsNow) && FileFlags(old, flagsWas) &&
           flagsNow == flagsWas && KeptFlags(fresh, keptNow) && KeptFlags(old, keptWas) && keptNow == keptWas &&
           ExtendedAttributes(fresh, attributesNow) && ExtendedAttributes(old, attributesWas) &&
           attributesNow == attributesWas;
}

// Whether the bytes written on fd are on the disk, so that a rename kept after a power loss cannot
// stand for an empty file. A file system that cannot sync at all counts as synced.
bool Synced(int fd) {
    int synced;
    do synced = ::fsync(fd);
    while (synced != 0 && errno == EINTR);
    return synced == 0 || errno == EINVAL;
}

// Whether a new file beside the old one may be tried at all: the old one has no other name, and the
// folder lets a file made in it be removed again. (A file mounted over refuses the rename itself.)
bool MayReplaceBeside(int dir, const struct stat* old) {
    uint64_t flags = 0;
    if (!FileFlags(dir, flags) || (flags & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE))) return false;
    return !old || old->st_nlink == 1;
}

// Writes bytes into a new file beside the target (in folder dir, by its name) and renames it over the
// target, where the new file can stand for the old one on old (none: the target is new). True once
// renamed; false with the new file gone and the target untouched otherwise, whatever failed.
bool ReplaceBeside(int dir, const std::string& name, const TFd* old, const struct stat& st, const std::string& bytes) {
    if (!MayReplaceBeside(dir, old ? &st : nullptr)) return false;
    // A short name of our own, so that it fits wherever the target's name fits; O_EXCL keeps whatever
    // else already has that name. A file that replaces one stays private until it stands for it.
    std::string temp;
    TFd fresh;
    for (int attempt = 0; fresh.Get() < 0 && attempt < 100; ++attempt) {
        temp = ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        fresh.Reset(::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, old ? 0600 : 0666));
        if (fresh.Get() < 0 && errno != EEXIST) return false;
    }
    if (fresh.Get() < 0) return false;
    // Root may give any owner and group, a user only a group of its own; what did not take shows
    // when the two are compared. The owner goes first, as giving it clears the set-id bits.
    bool same = !old || ((::fchown(fresh.Get(), st.st_uid, st.st_gid) == 0 || errno == EPERM) &&
                         ::fchmod(fresh.Get(), st.st_mode & 07777) == 0 && StandsFor(fresh.Get(), old->Get(), st));
    same = same && WriteAll(fresh.Get(), bytes) && Synced(fresh.Get());
    same = fresh.Close() && same;
    if (same && ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0) return true;
    ::unlinkat(dir, temp.c_str(), 0);
    return false;
}

}  // namespace

FileBytes ReadRegularFile(const std::string& path, size_t maxBytes) {
    FileBytes result;
    TFd fd;
    off_t size = 0;
    if ((result.Status = OpenRegular(path, fd, size)) != FileStatus::Ok) return result;
    if (uintmax_t(size) > maxBytes) {
        result.Status = FileStatus::TooLarge;
        return result;
    }
    result.Bytes.reserve(size_t(size));
    result.Status = ReadUpTo(fd.Get(), maxBytes, result.Bytes, [](const std::string&) { return false; });
    if (result.Status != FileStatus::Ok) result.Bytes.clear();
    return result;
}

FileBytes ReadRegularFileLines(const std::string& path, size_t maxLines, size_t maxBytes) {
    FileBytes result;
    TFd fd;
    off_t size = 0;
    if ((result.Status = OpenRegular(path, fd, size)) != FileStatus::Ok) return result;
    // Where the maxLines-th line ends in what has been read, or npos. A CR at the very end of what
    // has been read may still be followed by its LF, so it counts only once more has come.
    size_t scanned = 0, lines = 0, end = std::string::npos;
    auto linesEnd = [&](const std::string& bytes) {
        for (; scanned < bytes.size() && lines < maxLines; ++scanned) {
            const char c = bytes[scanned];
            if (c == '\n' || (c == '\r' && scanned + 1 < bytes.size() && bytes[scanned + 1] != '\n')) {
                if (++lines == maxLines) end = scanned + 1;
            } else if (c == '\r' && scanned + 1 == bytes.size()) {
                break;
            }
        }
        return end != std::string::npos;
    };
    result.Status = ReadUpTo(fd.Get(), maxBytes, result.Bytes, linesEnd);
    if (result.Status == FileStatus::Unreadable) {
        result.Bytes.clear();
    } else if (end != std::string::npos) {
        result.Bytes.resize(end);
    } else if (result.Bytes.size() > maxBytes) {
        result.Bytes.resize(maxBytes);
    }
    return result;
}

FileStatus WriteRegularFile(const std::string& path, const std::string& bytes) {
    const std::string target = LinkTarget(path);
    if (target.empty() || !WithinSizeLimit(bytes.size())) return FileStatus::Unwritable;
    struct stat st {};
    const bool replacing = ::stat(target.c_str(), &st) == 0;
    if (replacing && !S_ISREG(st.st_mode)) return FileStatus::NotRegular;
    // The file itself says whether this user may write it, as the system decides it (root may):
    // a read-only file, or another user's, stays as it is. Opening it for writing changes nothing.
    TFd existing;
    if (replacing) {
        // Not through a link made there since the chain was followed.
        existing.Reset(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
        if (existing.Get() < 0) return FileStatus::Unwritable;
        if (::fstat(existing.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return FileStatus::NotRegular;
    }
    // Only a way into the folder: making a file in it takes no right to list it.
    TFd dir;
    dir.Reset(::open(FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0 && ReplaceBeside(dir.Get(), ExtractFileName(target), replacing ? &existing : nullptr, st, bytes))
        return FileStatus::Ok;
    if (replacing) return WriteInPlace(existing, bytes);
    // A new file made under its own name; one that could not be written in full is removed again.
    TFd made;
    made.Reset(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    if (made.Get() < 0) return FileStatus::Unwritable;
    const FileStatus status = WriteInPlace(made, bytes);
    if (status != FileStatus::Ok) ::unlink(target.c_str());
    return status;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
