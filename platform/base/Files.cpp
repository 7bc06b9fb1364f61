#include "platform/base/Files.h"

#include <cerrno>
#include <string>
#include <fcntl.h>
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
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileStatus::NotRegular;
    // A name of our own beside the target; O_EXCL keeps whatever else already has that name.
    std::string temp;
    int raw = -1;
    for (int attempt = 0; raw < 0 && attempt < 100; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST) return FileStatus::Unwritable;
    }
    if (raw < 0) return FileStatus::Unwritable;
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(raw, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) written = false;
        else done += size_t(n);
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(raw) != 0) written = false;
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return FileStatus::Unwritable;
    }
    return FileStatus::Ok;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
