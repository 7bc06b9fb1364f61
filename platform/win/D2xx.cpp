/*
 * Implements the USB-serial adapter calls on TPort objects kept in the handle table. FT_Open picks
 * where the port comes from: a descriptor lent by a test (device 0 only), or else a path from
 * AdapterDevicePaths, which is the lent path, then the ports.ini setting, then the sorted ttyUSB
 * list. The port is marked as an adapter, given read and write time-outs of 0, and entered with
 * AddHandle. Every later call finds the port through AdapterOf, so a handle whose port is not an
 * adapter reports FT_INVALID_HANDLE. The lent path, descriptor and watcher share one record
 * guarded by its mutex.
 */
#include "platform/win/D2xx.h"

#include <dirent.h>

#include <algorithm>
#include <mutex>

#include "platform/win/Port.h"

namespace {

// Process-wide test overrides, each read and written only under lock; fd -1 means no descriptor is
// lent.
struct TLentAdapter {
    std::mutex lock;
    std::string path;
    int fd = -1;
    TAdapterCallWatcher watcher;
};

TLentAdapter& Lent() {
    static TLentAdapter lent;
    return lent;
}

// The time-outs of an adapter, kept in the port's own form: a read waits at most the read time-out
// as a whole, a write the write time-out.
COMMTIMEOUTS AdapterTimeouts(ULONG readTimeout, ULONG writeTimeout) {
    COMMTIMEOUTS t;
    t.ReadTotalTimeoutConstant = readTimeout;
    t.WriteTotalTimeoutConstant = writeTimeout;
    return t;
}

// Keeps the object only when it is a TPort opened as an adapter; a plain port handle or any other
// object gives null.
std::shared_ptr<TPort> AdapterOf(FT_HANDLE handle) {
    auto port = FindHandleOf<TPort>(handle);
    return port && port->Adapter() ? port : nullptr;
}

// The watcher is copied under the lock and called after it is released, so a watcher may itself
// call WatchAdapterCalls without blocking on the non-recursive mutex.
void Watched(const char* call, FT_HANDLE handle, ULONG mask) {
    TAdapterCallWatcher watcher;
    {
        std::lock_guard guard(Lent().lock);
        watcher = Lent().watcher;
    }
    if (watcher) watcher(call, handle, mask);
}

// Closed and Failed both become FT_IO_ERROR, so a call woken by FT_Close looks like a failed
// transfer; the last return covers only values outside the enum.
FT_STATUS StatusOf(TPort::TIo io) {
    switch (io) {
    case TPort::TIo::Ok: return FT_OK;
    case TPort::TIo::Closed: return FT_IO_ERROR;
    case TPort::TIo::Failed: return FT_IO_ERROR;
    }
    return FT_IO_ERROR;
}

}  // namespace

void SetAdapterPath(const std::string& path) {
    std::lock_guard guard(Lent().lock);
    Lent().path = path;
}

void SetAdapterDescriptor(int fd) {
    std::lock_guard guard(Lent().lock);
    Lent().fd = fd;
}

void WatchAdapterCalls(TAdapterCallWatcher watcher) {
    std::lock_guard guard(Lent().lock);
    Lent().watcher = std::move(watcher);
}

std::vector<std::string> AdapterDevicePaths() {
    std::string path;
    {
        std::lock_guard guard(Lent().lock);
        path = Lent().path;
    }
    // A lent path takes precedence over ports.ini, and a named path is the only device even when
    // nothing exists there.
    if (path.empty()) path = PortSetting("Adapter", "Path");
    if (!path.empty()) return {path};
    return ListAdapterDevices();
}

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
    if (!handle) return FT_INVALID_PARAMETER;
    *handle = nullptr;
    int lent;
    {
        std::lock_guard guard(Lent().lock);
        lent = Lent().fd;
    }
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<TPort> port;
    // The lent descriptor is read once above, so a change made by another thread during the open
    // is not seen here.
    if (lent >= 0) {
        if (deviceNumber != 0) return FT_DEVICE_NOT_FOUND;
        // Adopt opens a duplicate, so the port closes only its own copy and the lent descriptor
        // stays with the test.
        port = TPort::Adopt(lent, true, error);
    } else {
        auto paths = AdapterDevicePaths();
        if (deviceNumber < 0 || deviceNumber >= (int)paths.size()) return FT_DEVICE_NOT_FOUND;
        port = TPort::Open(paths[deviceNumber], true, error);
        // Open also reports ERROR_FILE_NOT_FOUND for a path that is not a terminal, so such a path
        // reads as FT_DEVICE_NOT_FOUND.
        if (!port) return error == ERROR_FILE_NOT_FOUND ? FT_DEVICE_NOT_FOUND : FT_DEVICE_NOT_OPENED;
    }
    // Reached only by the adopted branch, since the other branch has already returned on failure.
    if (!port) return FT_DEVICE_NOT_OPENED;
    port->SetTimeouts(AdapterTimeouts(0, 0));
    *handle = AddHandle(port);
    return FT_OK;
}

FT_STATUS FT_Close(FT_HANDLE handle) {
    if (!AdapterOf(handle)) return FT_INVALID_HANDLE;
    // The watcher is told before the removal, while the handle still names an open port.
    Watched("FT_Close", handle, 0);
    // Another thread may have closed the handle since the check above, so the removal can still
    // fail.
    return RemoveHandle(handle) ? FT_OK : FT_INVALID_HANDLE;
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesReturned) {
    if (bytesReturned) *bytesReturned = 0;
    auto port = AdapterOf(handle);
    if (!port) return FT_INVALID_HANDLE;
    if (!bytesReturned || (!buffer && bytesToRead > 0)) return FT_INVALID_PARAMETER;
    // The time-outs are fetched on every call, so FT_SetTimeouts made from another thread applies
    // to the next read.
    return StatusOf(port->ReadBytes(static_cast<uint8_t*>(buffer), bytesToRead, port->Timeouts(), *bytesReturned));
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) {
    if (bytesWritten) *bytesWritten = 0;
    auto port = AdapterOf(handle);
    if (!port) return FT_INVALID_HANDLE;
    if (!bytesWritten || (!buffer && bytesToWrite > 0)) return FT_INVALID_PARAMETER;
    COMMTIMEOUTS t = port->Timeouts();
    // Multiplier 0 makes the write constant the whole limit (0: none); drain false returns once
    // the descriptor has taken the bytes, without waiting for the output queue to empty.
    return StatusOf(port->WriteBytes(static_cast<const uint8_t*>(buffer), bytesToWrite, 0,
                                     t.WriteTotalTimeoutConstant, false, *bytesWritten));
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
    auto port = AdapterOf(handle);
    if (!port) return FT_INVALID_HANDLE;
    port->Purge(true, true);
    return FT_OK;
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate) {
    auto port = AdapterOf(handle);
    if (!port) return FT_INVALID_HANDLE;
    DCB dcb = port->State();
    dcb.BaudRate = baudRate;
    // SetState rejects any rate missing from the port's rate table, which is reported as a bad
    // baud rate.
    return port->SetState(dcb) ? FT_OK : FT_INVALID_BAUD_RATE;
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity) {
    auto port = AdapterOf(handle);
    if (!port) return FT_INVALID_HANDLE;
    if ((wordLength != FT_BITS_7 && wordLength != FT_BITS_8) || (stopBits != FT_STOP_BITS_1 && stopBits != FT_STOP_BITS_2) ||
        parity > FT_PARITY_SPACE)
        return FT_INVALID_PARAMETER;
    DCB dcb = port->State();
    dcb.ByteSize = wordLength;
    dcb.StopBits = stopBits == FT_STOP_BITS_2 ? TWOSTOPBITS : ONESTOPBIT;
    // The FT parity numbers 0 to 4 follow the Windows DCB ones, so the value is copied as is.
    dcb.Parity = parity;
    dcb.fParity = parity != FT_PARITY_NONE;
    return port->SetState(dcb) ? FT_OK : FT_IO_ERROR;
}

FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask) {
    auto port = AdapterOf(handle);
    if (!port) return FT_INVALID_HANDLE;
    Watched("FT_Purge", handle, mask);
    // Each mask bit picks one side; a mask with neither bit still reaches the watcher and Purge.
    port->Purge(mask & FT_PURGE_RX, mask & FT_PURGE_TX, true);
    return FT_OK;
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeout, ULONG writeTimeout) {
    auto port = AdapterOf(handle);
    if (!port) return FT_INVALID_HANDLE;
    port->SetTimeouts(AdapterTimeouts(readTimeout, writeTimeout));
    return FT_OK;
}

std::vector<std::string> ListAdapterDevices(const std::string& dir) {
    std::vector<std::pair<long, std::string>> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(d)) {
            std::string name = entry->d_name;
            // The name must be "ttyUSB" followed by at least one character; bare "ttyUSB" fails
            // the size test.
            if (name.size() <= 6 || name.compare(0, 6, "ttyUSB") != 0) continue;
            // Only digits may follow, and at most six of them, so stol below cannot overflow a
            // long.
            if (name.find_first_not_of("0123456789", 6) != std::string::npos || name.size() > 12) continue;
            // A slash is added only when dir lacks one: "/dev" and "ttyUSB1" give "/dev/ttyUSB1".
            found.emplace_back(std::stol(name.substr(6)), (dir.empty() || dir.back() == '/' ? dir : dir + "/") + name);
        }
        ::closedir(d);
    }
    // Sorting by number puts ttyUSB2 before ttyUSB10; equal numbers such as ttyUSB01 and ttyUSB1
    // fall back to path order.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(f.second);
    return paths;
}
