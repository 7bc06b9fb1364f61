// A fuzzer's input as a file that exists only in memory, for targets that go through a program's own
// file reading: the program opens it by its name like any file, and nothing is left on disk however
// the fuzzer ends (a crash or a time-out leaves no clean-up to run).
#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

class TMemoryFile {
public:
    TMemoryFile() : FFd(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
        if (FFd < 0) std::abort();
        FPath = "/proc/self/fd/" + std::to_string(FFd);
    }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    const std::string& Path() const { return FPath; }
    // The file's whole content becomes data.
    void Write(const uint8_t* data, size_t size) {
        if (::ftruncate(FFd, 0) != 0) std::abort();
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::pwrite(FFd, data + done, size - done, off_t(done));
            if (n <= 0) std::abort();
            done += size_t(n);
        }
    }

private:
    int FFd;
    std::string FPath;
};
