/*
 * Keeps the process-wide table that maps handle values to shared kernel objects, and implements
 * closing, reading and writing on it. Each object owns its descriptor plus an eventfd that serves
 * as its closed flag. RemoveHandle erases the entry under the table lock, then writes the eventfd,
 * so every Wait that polls it returns Closed. Both descriptors close in the destructor, when the
 * last shared_ptr is dropped, whether that is the table's or one a caller got from FindHandle.
 * ReadFile and WriteFile check their arguments and pass the call to the object's virtual Read or
 * Write.
 */
#include "platform/win/Handles.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/win/SystemClock.h"

namespace {

struct THandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<TKernelObject>> objects;
    // The first handle is 0x100 and the next is 0x104; the counter only grows, so a value never
    // names a second object.
    uintptr_t next = 0x100;   // steps of 4, as the system's handles go; never reused
};

THandleTable& Table() {
    static THandleTable table;
    return table;
}

}  // namespace

// The eventfd starts at 0 and is non-blocking, so it becomes readable only after MarkClosed.
TKernelObject::TKernelObject(int fd) : FFd(fd), FWakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TKernelObject::~TKernelObject() {
    if (FFd >= 0) ::close(FFd);
    if (FWakeFd >= 0) ::close(FWakeFd);
}

bool TKernelObject::Closed() const {
    // A zero time-out makes this a check that never waits; nothing reads the counter back, so once
    // set it stays set.
    pollfd wake{FWakeFd, POLLIN, 0};
    return ::poll(&wake, 1, 0) > 0;
}

void TKernelObject::MarkClosed() {
    uint64_t one = 1;
    // The counter stays readable: every later wait sees the object closed at once.
    [[maybe_unused]] auto n = ::write(FWakeFd, &one, sizeof one);
}

TKernelObject::TWait TKernelObject::Wait(short events, long long ms) {
    // With no events the second entry gets fd -1, which poll ignores, so only closing or the time
    // limit ends the wait.
    pollfd fds[2] = {{FWakeFd, POLLIN, 0}, {events ? FFd : -1, events, 0}};
    bool fast = FastClockInstalled();
    if (fast) SettleFastClock();
    // Under the fast clock a limited wait only checks readiness and then moves virtual time
    // forward by ms; otherwise ms is capped at 2^30 to fit poll's int, and a negative ms waits
    // without limit.
    int timeout = fast && ms >= 0 ? 0 : (ms < 0 ? -1 : (int)std::min(ms, 1LL << 30));
    int n = ::poll(fds, 2, timeout);
    // An interrupted poll counts as a time-out, so callers loop and work out the remaining time
    // again.
    if (n < 0) return errno == EINTR ? TWait::TimedOut : TWait::Failed;
    // Closing is checked before readiness: a closed object reports Closed even when data is
    // waiting.
    if (fds[0].revents) return TWait::Closed;
    if (fds[1].revents & events) return TWait::Ready;
    if (fds[1].revents) return TWait::Failed;   // hung up or in error, with nothing to read or write
    if (fast) AdvanceFastClock(ms);
    return TWait::TimedOut;
}

// The base object offers no file calls; subclasses override the ones they support.
BOOL TKernelObject::Read(void*, DWORD, DWORD* read) {
    if (read) *read = 0;
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

BOOL TKernelObject::Write(const void*, DWORD, DWORD* written) {
    if (written) *written = 0;
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

HANDLE AddHandle(std::shared_ptr<TKernelObject> object) {
    std::lock_guard guard(Table().lock);
    uintptr_t value = Table().next;
    Table().next += 4;
    Table().objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<TKernelObject> FindHandle(HANDLE handle) {
    std::lock_guard guard(Table().lock);
    auto it = Table().objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == Table().objects.end() ? nullptr : it->second;
}

// The object is moved out under the lock but marked after it is released; the local reference
// keeps it alive for MarkClosed, and if it was the last one the descriptors close when this
// returns.
bool RemoveHandle(HANDLE handle) {
    std::shared_ptr<TKernelObject> object;
    {
        std::lock_guard guard(Table().lock);
        auto it = Table().objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == Table().objects.end()) return false;
        object = std::move(it->second);
        Table().objects.erase(it);
    }
    object->MarkClosed();
    return true;
}

BOOL CloseHandle(HANDLE handle) {
    if (RemoveHandle(handle)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void* overlapped) {
    if (read) *read = 0;
    auto object = FindHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Overlapped I/O is refused, and a null buffer is accepted only for a length of 0.
    if (overlapped || (!buffer && toRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return object->Read(buffer, toRead, read);
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped) {
    if (written) *written = 0;
    auto object = FindHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (overlapped || (!buffer && toWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return object->Write(buffer, toWrite, written);
}

BOOL FlushFileBuffers(HANDLE handle) {
    if (FindHandle(handle)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
