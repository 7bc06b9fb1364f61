/*
 * Provides a serial port on a POSIX descriptor, which may be a real tty, a pseudo-terminal slave,
 * or a socket lent by tests. The constructor records which kind it has and puts a tty into raw
 * mode; Open and Adopt create ports from a path or a lent descriptor. ReadBytes and WriteBytes
 * follow Windows COMMTIMEOUTS rules on a non-blocking descriptor, looping over raw reads or writes
 * and TKernelObject::Wait, so a close wakes them. State and SetState translate between a DCB and
 * termios, with FLock guarding FState and FTimeouts. Purge and Escape map onto tcflush, tcflow and
 * ioctls, and count as done where the descriptor is not a tty.
 */
#include "platform/win/Port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/base/IniText.h"
#include "platform/base/Paths.h"
#include "platform/win/SystemClock.h"

namespace {

struct TRate { DWORD rate; speed_t speed; };
const TRate rates[] = {
    {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300},
    {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    {460800, B460800}, {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

const TRate* RateOf(DWORD rate) {
    for (const TRate& r : rates)
        if (r.rate == rate) return &r;
    return nullptr;
}

// Gives 0 for a speed missing from the table; State then keeps the stored rate.
DWORD RateOfSpeed(speed_t speed) {
    for (const TRate& r : rates)
        if (r.speed == speed) return r.rate;
    return 0;
}

// A pty or a socket rejects some of the requests a serial device takes: those count as done.
bool Unsupported(int error) { return error == ENOTTY || error == EINVAL; }

// Microseconds: real monotonic time, or the fast clock's.
int64_t NowUs() {
    // The fast clock counts whole milliseconds, so times it gives are multiples of 1000 µs.
    if (FastClockInstalled()) return ClockMs() * 1000;
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Rounds up, so 1500 µs waits 2 ms and 1 µs waits 1 ms: a wait never ends before the remaining
// time.
long long CeilMs(int64_t us) { return (us + 999) / 1000; }

// The slave side of a pseudo-terminal (Unix 98 or legacy), by its device number.
bool IsPtySlave(const struct stat& st) {
    if (!S_ISCHR(st.st_mode)) return false;
    unsigned major = ::major(st.st_rdev);
    // Linux majors 136 to 143 are Unix 98 pty slaves and 3 is the legacy pty slave.
    return (major >= 136 && major <= 143) || major == 3;
}

}  // namespace

TPort::TPort(int fd, bool adapter) : TKernelObject(fd), FAdapter(adapter) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        FSocket = S_ISSOCK(st.st_mode);
        FPty = IsPtySlave(st);
    }
    termios tio {};
    // Only a terminal accepts tcgetattr; sockets fail it, so FTty is false for them.
    FTty = ::tcgetattr(fd, &tio) == 0;
    if (FTty) {
        // Raw 8-bit bytes both ways: no echo, no line editing, no translation, no flow control.
        ::cfmakeraw(&tio);
        // CLOCAL ignores the modem status lines and CREAD enables the receiver; VMIN 1 and VTIME 0
        // matter only for blocking reads, and Open and Adopt make the descriptor non-blocking.
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    // For a non-tty, State returns FState unchanged, so this keeps its initial value.
    FState = State();
}

std::shared_ptr<TPort> TPort::Open(const std::string& path, bool adapter, DWORD& error) {
    // Only a terminal is a port: anything else named as one is as good as missing. Looked at before
    // opening (opening a FIFO would release a writer waiting at its other end) and again after.
    struct stat st {};
    // A path that does not exist passes this test; the open below then fails and its errno becomes
    // the error.
    if (::stat(path.c_str(), &st) == 0 && !S_ISCHR(st.st_mode)) {
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // Non-blocking so that reads and writes never block inside the kernel: all waiting goes
    // through Wait, which a close can end. O_NOCTTY keeps the terminal from becoming the process's
    // controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorFromErrno(errno);
        return nullptr;
    }
    // Checked again on the open descriptor, since the path may have changed after the stat above.
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd)) {
        ::close(fd);
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // A lock held elsewhere gives ERROR_ACCESS_DENIED; any other flock failure is ignored and the
    // port opens.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    return std::shared_ptr<TPort>(new TPort(fd, adapter));
}

std::shared_ptr<TPort> TPort::Adopt(int lent, bool adapter, DWORD& error) {
    int fd = ::fcntl(lent, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        error = ErrorFromErrno(errno);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return std::shared_ptr<TPort>(new TPort(fd, adapter));
}

ssize_t TPort::RawRead(uint8_t* buffer, size_t n) {
    return FSocket ? ::recv(Fd(), buffer, n, MSG_DONTWAIT) : ::read(Fd(), buffer, n);
}

ssize_t TPort::RawWrite(const uint8_t* buffer, size_t n) {
    // MSG_NOSIGNAL makes a vanished peer give EPIPE instead of raising SIGPIPE.
    return FSocket ? ::send(Fd(), buffer, n, MSG_DONTWAIT | MSG_NOSIGNAL) : ::write(Fd(), buffer, n);
}

TPort::TIo TPort::ReadBytes(uint8_t* buffer, DWORD n, const COMMTIMEOUTS& t, DWORD& got) {
    got = 0;
    if (Closed()) return TIo::Closed;
    if (n == 0) return TIo::Ok;
    // All three values at their marked settings mean that a read returns at once with whatever is
    // already there.
    const bool returnAvailable = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
                                 t.ReadTotalTimeoutConstant == 0;
    // This setting waits up to the constant for the first byte and returns as soon as any byte
    // arrives.
    const bool firstByteEnds = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
                               t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != MAXDWORD;
    int64_t totalUs = -1;
    // The total limit is multiplier × n + constant ms: multiplier 10, constant 100 and n 5 give
    // 150000 µs; with both at 0 there is no total limit.
    if (firstByteEnds)
        totalUs = int64_t(t.ReadTotalTimeoutConstant) * 1000;
    else if (t.ReadTotalTimeoutMultiplier || t.ReadTotalTimeoutConstant)
        totalUs = (int64_t(t.ReadTotalTimeoutMultiplier) * n + t.ReadTotalTimeoutConstant) * 1000;
    const int64_t intervalUs =
        t.ReadIntervalTimeout == 0 || t.ReadIntervalTimeout == MAXDWORD ? -1 : int64_t(t.ReadIntervalTimeout) * 1000;
    const int64_t start = NowUs();
    int64_t lastByte = start;
    for (;;) {
        ssize_t k = RawRead(buffer + got, n - got);
        if (k > 0) {
            got += (DWORD)k;
            lastByte = NowUs();
            if (got == n || firstByteEnds) return TIo::Ok;
            continue;
        }
        // A read of 0 means end of file: the peer of a socket or pty has closed.
        if (k == 0) {   // the other end is gone
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return TIo::Failed;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) {
            SetLastError(ErrorFromErrno(errno));
            return TIo::Failed;
        }
        if (returnAvailable) return TIo::Ok;
        int64_t now = NowUs(), waitUs = -1;
        if (totalUs >= 0) waitUs = std::max<int64_t>(0, start + totalUs - now);
        // The gap limit starts only after the first byte: with an interval of 20 ms, the last byte
        // at 100 ms and now at 110 ms, w is 10 ms.
        if (intervalUs >= 0 && got > 0) {
            int64_t w = std::max<int64_t>(0, lastByte + intervalUs - now);
            waitUs = waitUs < 0 ? w : std::min(waitUs, w);
        }
        // A passed deadline is a success that reports what came, possibly nothing.
        if (waitUs == 0) return TIo::Ok;
        // Both Ready and TimedOut go back to RawRead; after a time-out it finds no data, waitUs is
        // then 0, and the call returns.
        switch (Wait(POLLIN, waitUs < 0 ? -1 : CeilMs(waitUs))) {
        case TWait::Ready:
        case TWait::TimedOut: break;
        case TWait::Closed: return TIo::Closed;
        case TWait::Failed:
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return TIo::Failed;
        }
    }
}

TPort::TIo TPort::WriteBytes(const uint8_t* buffer, DWORD n, DWORD multiplier, DWORD constant, bool drain,
                             DWORD& written) {
    written = 0;
    if (Closed()) return TIo::Closed;
    // The write limit is multiplier × n + constant ms: multiplier 2, constant 50 and n 100 give
    // 250 ms; both at 0 give no limit.
    const int64_t totalUs = multiplier || constant ? (int64_t(multiplier) * n + constant) * 1000 : -1;
    const int64_t start = NowUs();
    auto remaining = [&]() -> int64_t { return totalUs < 0 ? -1 : std::max<int64_t>(0, start + totalUs - NowUs()); };
    while (written < n) {
        ssize_t k = RawWrite(buffer + written, n - written);
        if (k > 0) {
            written += (DWORD)k;
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && errno != EAGAIN) {
            SetLastError(ErrorFromErrno(errno));
            return TIo::Failed;
        }
        int64_t waitUs = remaining();
        if (waitUs == 0) return TIo::Ok;   // timed out: a success with what went
        switch (Wait(POLLOUT, waitUs < 0 ? -1 : CeilMs(waitUs))) {
        case TWait::Ready:
        case TWait::TimedOut: break;
        case TWait::Closed: return TIo::Closed;
        case TWait::Failed:
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return TIo::Failed;
        }
    }
    // With drain, a tty then waits until its output queue reports empty, within the same total
    // limit; only a close ends it early.
    while (drain && FTty && !Drained()) {
        int64_t waitUs = remaining();
        if (waitUs == 0) return TIo::Ok;
        // The queue is polled in slices of at most 2 ms, or of the remaining time when that is
        // shorter.
        long long slice = waitUs < 0 ? 2 : std::min<long long>(2, CeilMs(waitUs));
        if (Wait(0, slice) == TWait::Closed) return TIo::Closed;
    }
    return TIo::Ok;
}

bool TPort::Drained() {
    int pending = 0;
    // A failing ioctl counts as drained, so a descriptor without TIOCOUTQ cannot keep the loop
    // running.
    return ::ioctl(Fd(), TIOCOUTQ, &pending) != 0 || pending <= 0;
}

void TPort::Purge(bool input, bool output, bool finishSending) {
    if (FTty) {
        // A pty's output flush would drop bytes the far end has been sent but not yet read.
        if (FPty) output = false;
        // FinishSending runs before the flush, so bytes already on their way leave before the rest
        // is dropped.
        if (output && finishSending) FinishSending();
        if (input || output) ::tcflush(Fd(), input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH);
        return;
    }
    uint8_t sink[256];
    // A non-tty has no queue to flush: the input side is read away 256 bytes at a time until a
    // read returns nothing or fails, and the output side is left as it is.
    while (input && RawRead(sink, sizeof sink) > 0) {
    }
}

// Waits until the output queue is shorter than it was at the start, meaning the head bytes have
// gone, or until the write constant passes (0: no limit), or until a close, checking every 1 ms.
void TPort::FinishSending() {
    int before = 0;
    // Nothing is queued, or the queue cannot be read: there is nothing to wait for.
    if (::ioctl(Fd(), TIOCOUTQ, &before) != 0 || before <= 0) return;
    const DWORD limit = Timeouts().WriteTotalTimeoutConstant;
    const int64_t end = limit ? NowUs() + int64_t(limit) * 1000 : -1;
    // The queue shrinking shows that the bytes at its head have gone on to the line.
    for (;;) {
        int pending = 0;
        if (::ioctl(Fd(), TIOCOUTQ, &pending) != 0 || pending < before) return;
        if (end >= 0 && NowUs() >= end) return;
        if (Wait(0, 1) == TWait::Closed) return;
    }
}

bool TPort::SetModemLine(int line, bool on) {
    // A non-tty has no modem lines, so setting one counts as done.
    if (!FTty) return true;
    if (::ioctl(Fd(), on ? TIOCMBIS : TIOCMBIC, &line) == 0 || Unsupported(errno)) return true;
    SetLastError(ErrorFromErrno(errno));
    return false;
}

bool TPort::Escape(DWORD function) {
    int result = 0;
    switch (function) {
    case SETDTR: return SetModemLine(TIOCM_DTR, true);
    case CLRDTR: return SetModemLine(TIOCM_DTR, false);
    case SETRTS: return SetModemLine(TIOCM_RTS, true);
    case CLRRTS: return SetModemLine(TIOCM_RTS, false);
    // On a non-tty, break and flow requests leave result 0 and count as done.
    case SETBREAK: result = FTty ? ::ioctl(Fd(), TIOCSBRK) : 0; break;
    case CLRBREAK: result = FTty ? ::ioctl(Fd(), TIOCCBRK) : 0; break;
    case SETXOFF: result = FTty ? ::tcflow(Fd(), TCOOFF) : 0; break;
    case SETXON: result = FTty ? ::tcflow(Fd(), TCOON) : 0; break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // errno is consulted only when result is non-zero, because the first test short-circuits.
    if (result == 0 || Unsupported(errno)) return true;
    SetLastError(ErrorFromErrno(errno));
    return false;
}

// Copied under FLock, so a caller gets a whole set of time-outs even while another thread replaces
// them.
COMMTIMEOUTS TPort::Timeouts() {
    std::lock_guard guard(FLock);
    return FTimeouts;
}

void TPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    std::lock_guard guard(FLock);
    FTimeouts = timeouts;
}

// Starts from the last stored DCB and overlays what a tty's termios reports: rate (when in the
// table), data bits, parity, stop bits and flow control; every other field is the one last given
// to SetState.
DCB TPort::State() {
    std::lock_guard guard(FLock);
    DCB dcb = FState;
    termios tio {};
    if (!FTty || ::tcgetattr(Fd(), &tio) != 0) return dcb;
    if (DWORD rate = RateOfSpeed(::cfgetospeed(&tio))) dcb.BaudRate = rate;
    switch (tio.c_cflag & CSIZE) {
    case CS5: dcb.ByteSize = 5; break;
    case CS6: dcb.ByteSize = 6; break;
    case CS7: dcb.ByteSize = 7; break;
    default: dcb.ByteSize = 8; break;
    }
    if (!(tio.c_cflag & PARENB))
        dcb.Parity = NOPARITY;
    else if (tio.c_cflag & CMSPAR)
        dcb.Parity = (tio.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        dcb.Parity = (tio.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    dcb.fParity = dcb.Parity != NOPARITY;
    // CSTOPB with 5 data bits gives 1.5 stop bits on the line, so that case reads back as
    // ONE5STOPBITS.
    if (tio.c_cflag & CSTOPB) dcb.StopBits = dcb.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    else dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = (tio.c_cflag & CRTSCTS) ? 1 : 0;
    dcb.fOutX = (tio.c_iflag & IXON) ? 1 : 0;
    dcb.fInX = (tio.c_iflag & IXOFF) ? 1 : 0;
    return dcb;
}

bool TPort::SetState(const DCB& dcb) {
    const TRate* rate = RateOf(dcb.BaudRate);
    // These bounds rely on the Windows numbering, parity 0 to 4 and stop bits 0 to 2.
    bool valid = rate && dcb.ByteSize >= 5 && dcb.ByteSize <= 8 && dcb.Parity <= SPACEPARITY && dcb.StopBits <= TWOSTOPBITS;
    // One and a half stop bits go only with 5 data bits, two only with more.
    if (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) valid = false;
    if (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5) valid = false;
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // FLock is held across the termios change and the FState update, so State on another thread
    // sees either the old settings or the new ones.
    std::lock_guard guard(FLock);
    termios tio {};
    if (FTty && ::tcgetattr(Fd(), &tio) == 0) {
        ::cfsetispeed(&tio, rate->speed);
        ::cfsetospeed(&tio, rate->speed);
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        // ByteSize was checked to be 5 to 8, so the index runs from 0 to 3; 7 selects CS7.
        tio.c_cflag = (tio.c_cflag & ~CSIZE) | sizes[dcb.ByteSize - 5];
        // Every flag is cleared before being set again, so parity or flow control from an earlier
        // state never lingers.
        tio.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
        if (dcb.Parity != NOPARITY) tio.c_cflag |= PARENB;
        if (dcb.Parity == ODDPARITY || dcb.Parity == MARKPARITY) tio.c_cflag |= PARODD;
        if (dcb.Parity == MARKPARITY || dcb.Parity == SPACEPARITY) tio.c_cflag |= CMSPAR;
        if (dcb.StopBits != ONESTOPBIT) tio.c_cflag |= CSTOPB;
        // CTS output flow and RTS handshaking both map to CRTSCTS, which controls both directions
        // together.
        if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) tio.c_cflag |= CRTSCTS;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        if (dcb.fOutX) tio.c_iflag |= IXON;
        if (dcb.fInX) tio.c_iflag |= IXOFF;
        // A refusal with ENOTTY or EINVAL counts as done, and FState is still updated.
        if (::tcsetattr(Fd(), TCSANOW, &tio) != 0 && !Unsupported(errno)) {
            SetLastError(ErrorFromErrno(errno));
            return false;
        }
    }
    FState = dcb;
    return true;
}

BOOL TPort::Read(void* buffer, DWORD toRead, DWORD* read) {
    DWORD got = 0;
    // An adapter port refuses the plain file calls with ERROR_INVALID_HANDLE; FT_Read and FT_Write
    // use ReadBytes and WriteBytes directly.
    TIo io = FAdapter ? (SetLastError(ERROR_INVALID_HANDLE), TIo::Failed)
                      : ReadBytes(static_cast<uint8_t*>(buffer), toRead, Timeouts(), got);
    if (read) *read = got;
    if (io == TIo::Closed) SetLastError(ERROR_OPERATION_ABORTED);
    return io == TIo::Ok ? TRUE : FALSE;
}

BOOL TPort::Write(const void* buffer, DWORD toWrite, DWORD* written) {
    DWORD went = 0;
    COMMTIMEOUTS t = Timeouts();
    TIo io = FAdapter ? (SetLastError(ERROR_INVALID_HANDLE), TIo::Failed)
                      : WriteBytes(static_cast<const uint8_t*>(buffer), toWrite, t.WriteTotalTimeoutMultiplier,
                                   t.WriteTotalTimeoutConstant, true, went);
    if (written) *written = went;
    if (io == TIo::Closed) SetLastError(ERROR_OPERATION_ABORTED);
    return io == TIo::Ok ? TRUE : FALSE;
}

std::string PortSettingsFile() { return ApplicationFolder() + "ports.ini"; }

// A missing file or key gives "", which AdapterDevicePaths takes as no path.
std::string PortSetting(const std::string& section, const std::string& key) {
    return IniFileValue(PortSettingsFile(), section, key, "");
}
