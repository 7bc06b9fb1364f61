#include "platform/base/Files.h"

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The file that path leads to through its symbolic links, a dangling last one included: a save
// writes that file and leaves the links as they are. Empty when the chain does not end: a loop, or
// more links than the system itself follows.
std::string LinkTarget(std::string path) {
    constexpr int MaxLinks = 40;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (hops == MaxLinks) return {};
        std::string target(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size()) return {};
        target.resize(size_t(n));
        const size_t slash = path.rfind('/');
        if (target[0] == '/' || slash == std::string::npos) path = target;
        else path = path.substr(0, slash + 1) + target;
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
// keeps its owner, its group, its mode and every name it has. The room for the new length is
// reserved first, so a full disk refuses the save with the old bytes whole; a file system that
// reserves nothing gets nothing reserved.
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

// Gives the new file on fd the owner and group of the file it replaces; false where this user may
// not give them (root may give any; a user may give a group of its own to a file of its own).
bool TakeOwner(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    return (now.st_uid == old.st_uid && now.st_gid == old.st_gid) || ::fchown(fd, old.st_uid, old.st_gid) == 0;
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
        existing.Reset(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (existing.Get() < 0) return FileStatus::Unwritable;
        if (::fstat(existing.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return FileStatus::NotRegular;
    }
    // A new file renamed over the old one must be the same file to everyone else: a file with
    // another name, or one whose owner and group the new file cannot take, or where the folder lets
    // no file be made or renamed beside it, is written in place.
    auto inPlace = [&] { return replacing ? WriteInPlace(existing, bytes) : FileStatus::Unwritable; };
    if (replacing && st.st_nlink > 1) return inPlace();
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Only a way into the folder: making a file in it takes no right to list it.
    TFd dir;
    dir.Reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return inPlace();
    // A short name of our own beside the target, so that it fits wherever the target's name fits;
    // O_EXCL keeps whatever else already has that name. A file being replaced stays private until
    // it has the old one's owner and permissions.
    std::string temp;
    TFd fresh;
    for (int attempt = 0; fresh.Get() < 0 && attempt < 100; ++attempt) {
        temp = ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        fresh.Reset(::openat(dir.Get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                             replacing ? 0600 : 0666));
        if (fresh.Get() < 0 && errno != EEXIST) return inPlace();
    }
    if (fresh.Get() < 0) return FileStatus::Unwritable;
    if (replacing && !TakeOwner(fresh.Get(), st)) {
        fresh.Close();
        ::unlinkat(dir.Get(), temp.c_str(), 0);
        return inPlace();
    }
    bool written = !replacing || ::fchmod(fresh.Get(), st.st_mode & 07777) == 0;
    written = WriteAll(fresh.Get(), bytes) && written;
    written = fresh.Close() && written;
    if (!written) {
        ::unlinkat(dir.Get(), temp.c_str(), 0);
        return FileStatus::Unwritable;
    }
    if (::renameat(dir.Get(), temp.c_str(), dir.Get(), name.c_str()) != 0) {
        // A folder that lets files be made but not replaced by this user (its sticky bit).
        const bool folderRefuses = errno == EACCES || errno == EPERM;
        ::unlinkat(dir.Get(), temp.c_str(), 0);
        return folderRefuses ? inPlace() : FileStatus::Unwritable;
    }
    return FileStatus::Ok;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
