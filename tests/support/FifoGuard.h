// A FIFO in a file's place, for tests of readers that must not block on it. Should a reader block in
// open() anyway, the guard lets it go after a while (it opens the FIFO's other end and closes it
// again, so the reader sees an empty file) and remembers that it had to: a test then fails instead
// of hanging.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

class TFifoGuard {
public:
    explicit TFifoGuard(std::string path, std::chrono::milliseconds patience = std::chrono::seconds(10))
        : FPath(std::move(path)) {
        if (::mkfifo(FPath.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + FPath);
        FThread = std::thread([this, patience] {
            const auto until = std::chrono::steady_clock::now() + patience;
            while (!FDone && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // From now on every reader that blocks is let go, until the code under test returns.
            while (!FDone) {
                // Opened for both ends, the FIFO never blocks this thread, and it wakes a blocked reader.
                const int fd = ::open(FPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
                FReleased = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~TFifoGuard() {
        Done();
        ::unlink(FPath.c_str());
    }
    TFifoGuard(const TFifoGuard&) = delete;
    TFifoGuard& operator=(const TFifoGuard&) = delete;

    const std::string& Path() const { return FPath; }
    // The code under test has returned: true when it had to be let go.
    bool Done() {
        FDone = true;
        if (FThread.joinable()) FThread.join();
        return FReleased;
    }

private:
    std::string FPath;
    std::atomic<bool> FDone{false};
    std::atomic<bool> FReleased{false};
    std::thread FThread;
};
