#include "tests/sim/SimDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/win/D2xx.h"
#include "platform/win/Serial.h"
#include "platform/win/SystemClock.h"

TSimDevice::TSimDevice(TSimTransport transport, bool echo) : FTransport(transport), FEcho(echo) {
    if (transport == TSimTransport::Memory) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair failed");
        FDeviceFd = ends[0];
        FPortFd = ends[1];
    } else {
        char name[128] = {};
        if (::openpty(&FDeviceFd, &FPortFd, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        FPtyPath = name;
        // The slave stays open here too, so that the platform closing and reopening it never hangs
        // the line up; raw until the platform opens it.
        termios tio {};
        ::tcgetattr(FPortFd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(FPortFd, TCSANOW, &tio);
    }
    ::fcntl(FDeviceFd, F_SETFL, ::fcntl(FDeviceFd, F_GETFL) | O_NONBLOCK);
    FStopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TSimDevice::~TSimDevice() {
    Stop();
    for (int fd : {FDeviceFd, FPortFd, FStopFd})
        if (fd >= 0) ::close(fd);
}

void TSimDevice::AttachAsComPort(int n) {
    if (FTransport == TSimTransport::Memory) SetComPortDescriptor(n, FPortFd);
    else SetComPortPath(n, FPtyPath);
    FComPorts.push_back(n);
}

void TSimDevice::AttachAsAdapter() {
    if (FTransport == TSimTransport::Memory) SetAdapterDescriptor(FPortFd);
    else SetAdapterPath(FPtyPath);
    FAdapter = true;
}

void TSimDevice::SetUnplugged(bool unplugged) {
    WaitIdle();
    // The state lock first, as the device's thread takes them.
    std::lock_guard state(FStateLock);
    std::lock_guard guard(FLock);
    const bool hung = FTakeLeft == 0;
    if (!unplugged && (FUnplugged || hung)) {
        if (hung) DrainLine();
        FTakeLeft = -1;
        Restart();
    }
    FUnplugged = unplugged;
    FHearLeft = -1;
}

void TSimDevice::UnplugAfter(size_t count) {
    WaitIdle();
    std::lock_guard guard(FLock);
    if (count == 0) FUnplugged = true;
    else FHearLeft = int64_t(count);
}

void TSimDevice::StallAfter(size_t count) {
    WaitIdle();
    {
        std::lock_guard guard(FLock);
        FTakeLeft = int64_t(count);
    }
    if (count == 0) FillLine();
}

void TSimDevice::HoldAfter(size_t count) {
    WaitIdle();
    std::lock_guard guard(FLock);
    FHoldLeft = int64_t(count);
}

void TSimDevice::Release() {
    {
        std::lock_guard guard(FLock);
        FHoldLeft = -1;
    }
    FIdle.notify_all();
}

bool TSimDevice::Holding() const {
    std::lock_guard guard(FLock);
    return FHoldLeft == 0;
}

int TSimDevice::WaitingOnHold() const {
    std::lock_guard guard(FLock);
    return FWaitingOnHold;
}

void TSimDevice::WaitWhileHeld() {
    std::unique_lock lock(FLock);
    if (FHoldLeft != 0) return;
    ++FWaitingOnHold;
    FIdle.wait_for(lock, std::chrono::seconds(30), [this] { return FHoldLeft != 0; });
    --FWaitingOnHold;
}

void TSimDevice::FillLine() {
    // The end the platform opens writes towards the device: what it cannot take stays on the line.
    const int flags = ::fcntl(FPortFd, F_GETFL);
    ::fcntl(FPortFd, F_SETFL, flags | O_NONBLOCK);
    const uint8_t filler[256] = {};
    auto fill = [&] {
        size_t went = 0;
        for (;;) {
            const ssize_t k = FTransport == TSimTransport::Memory
                                  ? ::send(FPortFd, filler, sizeof filler, MSG_DONTWAIT | MSG_NOSIGNAL)
                                  : ::write(FPortFd, filler, sizeof filler);
            if (k > 0) went += size_t(k);
            else if (k >= 0 || errno != EINTR) return went;
        }
    };
    // A pty hands what it holds on to the far end's line discipline a moment later, which makes room
    // again, and on a busy machine that moment can be late: full is when ten pauses in a row have
    // made no room. A socketpair makes no room of its own.
    const int pauses = FTransport == TSimTransport::Pty ? 10 : 1;
    for (int quiet = 0; quiet < pauses;) {
        quiet = fill() > 0 ? 0 : quiet + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::fcntl(FPortFd, F_SETFL, flags);
}

void TSimDevice::DrainLine() {
    // As in FillLine, a pty hands bytes on a moment later: empty is when a pause has brought none
    // (nothing more is written to a line that has been filled).
    uint8_t sink[256];
    for (bool drained = true; drained; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
        drained = false;
        while (::read(FDeviceFd, sink, sizeof sink) > 0) drained = true;
    }
}

void TSimDevice::Start() {
    {
        std::lock_guard guard(FLock);
        FStopped = false;
    }
    // What the device has been sent may bring it to its hold; once released, it handles what waited
    // on the line before the time moves on.
    FSettleHook = AddSettleHook([this] {
        WaitIdle();
        WaitWhileHeld();
        WaitIdle();
    });
    FThread = std::thread([this] { Run(); });
}

void TSimDevice::Stop() {
    Release();   // removing the hook waits for a thread held in it
    if (FSettleHook) RemoveSettleHook(FSettleHook);
    FSettleHook = 0;
    if (FThread.joinable()) {
        uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(FStopFd, &one, sizeof one);
        FThread.join();
    }
    {
        std::lock_guard guard(FLock);
        FStopped = true;
    }
    FIdle.notify_all();
    for (int n : FComPorts) {
        SetComPortDescriptor(n, -1);
        SetComPortPath(n, "");
    }
    FComPorts.clear();
    if (FAdapter) {
        SetAdapterDescriptor(-1);
        SetAdapterPath("");
        FAdapter = false;
    }
}

void TSimDevice::Run() {
    // A real device is no process on the PC: on a busy machine it must not wait behind the link
    // thread it answers, which asks for the highest priority. Where that is refused, it stays as it is.
    setpriority(PRIO_PROCESS, id_t(gettid()), -20);
    // How many bytes the device takes from the line now.
    auto taking = [this] {
        std::lock_guard guard(FLock);
        int64_t take = 256;
        for (int64_t left : {FTakeLeft, FHoldLeft})
            if (left >= 0) take = std::min(take, left);
        return size_t(take);
    };
    for (;;) {
        // A stalled or holding device no longer looks at the line, only now and then whether it has
        // been switched on or released again.
        const bool takes = taking() > 0;
        pollfd fds[2] = {{FStopFd, POLLIN, 0}, {takes ? FDeviceFd : -1, POLLIN, 0}};
        if (::poll(fds, 2, takes ? -1 : 5) <= 0) continue;
        if (fds[0].revents) return;
        {
            std::lock_guard guard(FLock);
            FBusy = true;
        }
        uint8_t buffer[256];
        const size_t take = taking();
        ssize_t n = take ? ::read(FDeviceFd, buffer, take) : 0;
        ssize_t heard = 0;
        bool stalls = false;
        {
            std::lock_guard guard(FLock);
            if (n > 0 && !FUnplugged) heard = FHearLeft < 0 ? n : std::min<ssize_t>(n, ssize_t(FHearLeft));
            if (FHearLeft > 0 && (FHearLeft -= heard) == 0) {
                FUnplugged = true;
                FHearLeft = -1;
            }
            for (ssize_t i = 0; i < n; ++i) FLog.push_back({ClockMs(), false, false, buffer[i]});
            if (FTakeLeft >= 0 && n > 0) {
                FTakeLeft -= n;
                stalls = FTakeLeft == 0;
            }
            if (FHoldLeft > 0 && n > 0) FHoldLeft = std::max<int64_t>(0, FHoldLeft - n);
        }
        // Full before the last byte's echo or answer: the PC finds the line full once it has them.
        if (stalls) FillLine();
        for (ssize_t i = 0; i < heard; ++i) {
            if (FEcho) Write(&buffer[i], 1, true);
            std::lock_guard state(FStateLock);
            OnByte(buffer[i]);
        }
        {
            std::lock_guard guard(FLock);
            FBusy = false;
        }
        FIdle.notify_all();
        if (n <= 0 && !(fds[1].revents & POLLIN)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TSimDevice::Send(const std::vector<uint8_t>& bytes) { Write(bytes.data(), bytes.size(), false); }

void TSimDevice::Write(const uint8_t* bytes, size_t n, bool echo) {
    {
        std::lock_guard guard(FLock);
        for (size_t i = 0; i < n; ++i) FLog.push_back({ClockMs(), true, echo, bytes[i]});
    }
    size_t done = 0;
    while (done < n) {
        ssize_t k = ::write(FDeviceFd, bytes + done, n - done);
        if (k > 0) {
            done += (size_t)k;
            continue;
        }
        if (k < 0 && errno != EAGAIN && errno != EINTR) return;   // nobody listens any more
        pollfd p{FDeviceFd, POLLOUT, 0};
        ::poll(&p, 1, 100);
    }
}

bool TSimDevice::Pending() const {
    // poll rather than FIONREAD: a pty holds a written byte in the kernel's buffer for a moment
    // before the master can read it, and FIONREAD does not count it; poll hands it on first.
    pollfd p{FDeviceFd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void TSimDevice::WaitIdle() const {
    // A byte written to the line is pending until the device's thread has read it, which marks it
    // busy first; it is busy until it has handled what it read.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::unique_lock lock(FLock);
    while (!FStopped && std::chrono::steady_clock::now() < deadline) {
        // A stalled or holding device takes nothing more: what waits on the line stays there.
        if (!FBusy && (FTakeLeft == 0 || FHoldLeft == 0 || !Pending())) return;
        FIdle.wait_for(lock, std::chrono::milliseconds(1));
    }
}

std::unique_lock<std::mutex> TSimDevice::Settled() const {
    WaitIdle();
    return std::unique_lock(FStateLock);
}

std::vector<TSimByte> TSimDevice::Log() const {
    WaitIdle();
    std::lock_guard guard(FLock);
    return FLog;
}

std::vector<uint8_t> TSimDevice::Received() const {
    std::vector<uint8_t> bytes;
    for (const TSimByte& b : Log())
        if (!b.Sent) bytes.push_back(b.Value);
    return bytes;
}

std::vector<uint8_t> TSimDevice::Sent(bool withEchoes) const {
    std::vector<uint8_t> bytes;
    for (const TSimByte& b : Log())
        if (b.Sent && (withEchoes || !b.Echo)) bytes.push_back(b.Value);
    return bytes;
}

void TSimDevice::ClearLog() {
    WaitIdle();
    std::lock_guard guard(FLock);
    FLog.clear();
}
