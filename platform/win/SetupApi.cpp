/*
 * Emulates the system's device-interface enumeration and its pipe files, on top of libusb and of
 * descriptors that tests lend. SetupDiGetClassDevsA snapshots the paths of a class into a
 * TDeviceSet. Those paths are real USB devices whose vendor:product ids the settings list for the
 * class, then plugged test interfaces. The set is stored in a table under a numeric handle, which
 * SetupDiEnumDeviceInterfaces and SetupDiGetDeviceInterfaceDetailA index and
 * SetupDiDestroyDeviceInfoList drops. OpenDevicePipe splits a "...\PIPEnn" name into path and pipe
 * number and prefers a plugged interface, whose lent descriptor becomes a TDescriptorPipe.
 * Otherwise it opens the real device and shares it between TUsbPipe handles. Both pipe kinds wait
 * in bounded steps, so a closed handle and PipeTimeout are both noticed.
 */
#include "platform/win/SetupApi.h"

#include <fcntl.h>
#include <libusb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/win/Port.h"
#include "platform/win/SystemClock.h"

namespace {

// A pipe on a lent descriptor: plain blocking reads and writes that closing the handle wakes.
class TDescriptorPipe : public TKernelObject {
public:
    // The descriptor is the duplicate that OpenDevicePipe makes, so the handle closes its own copy
    // and never the test's.
    explicit TDescriptorPipe(int fd) : TKernelObject(fd) {}

    // A zero-length read succeeds at once. Otherwise it waits for input until PipeTimeout after
    // the call, then takes what one recv or read returns, so it may hand back fewer bytes than
    // toRead.
    BOOL Read(void* buffer, DWORD toRead, DWORD* read) override {
        if (toRead == 0) return TRUE;
        const int64_t deadline = ClockMs() + PipeTimeout;
        for (;;) {
            // The remaining time is clamped at 0, so a late wakeup polls once instead of passing a
            // negative time-out.
            switch (Wait(POLLIN, std::max<int64_t>(deadline - ClockMs(), 0))) {
            case TWait::Closed: SetLastError(ERROR_OPERATION_ABORTED); return FALSE;
            case TWait::Failed: SetLastError(ERROR_DEVICE_NOT_CONNECTED); return FALSE;
            case TWait::TimedOut:
                // A time-out reported before the deadline waits again for the rest of the time.
                if (ClockMs() < deadline) continue;
                return TRUE;   // nothing came: no byte
            case TWait::Ready: break;
            }
            // MSG_DONTWAIT keeps a spurious readiness from blocking; EAGAIN and EINTR go back to
            // waiting.
            ssize_t n = ::recv(Fd(), buffer, toRead, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // Any other recv failure, as on a descriptor that is not a socket, retries with read.
            if (n < 0) n = ::read(Fd(), buffer, toRead);   // not a socket
            // A zero result means the other end closed, reported as a disconnected device.
            if (n <= 0) {
                SetLastError(n == 0 ? ERROR_DEVICE_NOT_CONNECTED : ErrorFromErrno(errno));
                return FALSE;
            }
            *read = DWORD(n);
            return TRUE;
        }
    }

    // Each send may move only part of the data, so done accumulates across sends and every failure
    // path reports in written what went before it.
    BOOL Write(const void* buffer, DWORD toWrite, DWORD* written) override {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        const int64_t deadline = ClockMs() + PipeTimeout;
        DWORD done = 0;
        while (done < toWrite) {
            switch (Wait(POLLOUT, std::max<int64_t>(deadline - ClockMs(), 0))) {
            case TWait::Closed: SetLastError(ERROR_OPERATION_ABORTED); *written = done; return FALSE;
            case TWait::Failed: SetLastError(ERROR_DEVICE_NOT_CONNECTED); *written = done; return FALSE;
            case TWait::TimedOut:
                if (ClockMs() < deadline) continue;
                // The device takes nothing more: a write must not hold its caller for ever.
                SetLastError(ERROR_SEM_TIMEOUT);
                *written = done;
                return FALSE;
            case TWait::Ready: break;
            }
            // MSG_NOSIGNAL keeps a closed socket peer from raising SIGPIPE during send.
            ssize_t n = ::send(Fd(), bytes + done, toWrite - done, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n < 0) n = ::write(Fd(), bytes + done, toWrite - done);
            if (n < 0) {
                SetLastError(ErrorFromErrno(errno));
                *written = done;
                return FALSE;
            }
            done += DWORD(n);
        }
        *written = done;
        return TRUE;
    }
};

// ---- Real devices through libusb ----

libusb_context* UsbContext() {
    // libusb is initialised once, on first use; if that fails this stays null for the whole run
    // and no real device is ever listed or opened.
    static libusb_context* context = [] {
        libusb_context* c = nullptr;
        return libusb_init(&c) == 0 ? c : nullptr;
    }();
    return context;
}

// One open device, shared by its two pipes.
struct TUsbDevice {
    // Handle stays null until libusb_open succeeds, and Interface stays -1 until the claim
    // succeeds, so the destructor releases only what was really obtained.
    libusb_device_handle* Handle = nullptr;
    int Interface = -1;
    uint8_t OutEndpoint = 0, InEndpoint = 0;
    // Maximum packet size of the IN endpoint, 64 when the descriptor gives 0; every read transfer
    // asks for exactly this many bytes.
    int InPacket = 64;
    // Runs when the last TUsbPipe holding the device goes; the table in OpenRealDevice holds only
    // weak references.
    ~TUsbDevice() {
        if (!Handle) return;
        if (Interface >= 0) libusb_release_interface(Handle, Interface);
        libusb_close(Handle);
    }
};

// A pipe of a real device: transfers in short slices so that closing the handle is seen soon.
class TUsbPipe : public TKernelObject {
public:
    // No descriptor (-1): a close is seen through Closed(). in is true for PIPE01 and makes the
    // pipe read-only; otherwise it is write-only.
    TUsbPipe(std::shared_ptr<TUsbDevice> device, bool in) : TKernelObject(-1), FDevice(std::move(device)), FIn(in) {}

    // Under FLock it runs Slice-long bulk transfers until bytes are buffered, the handle closes or
    // PipeTimeout passes. It then hands out at most toRead bytes and keeps the rest; with a
    // 64-byte packet and toRead 10, 54 bytes wait and the next read needs no transfer.
    BOOL Read(void* buffer, DWORD toRead, DWORD* read) override {
        if (!FIn) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
        std::lock_guard guard(FLock);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PipeTimeout);
        while (FPending.empty()) {
            if (Closed()) { SetLastError(ERROR_OPERATION_ABORTED); return FALSE; }
            if (std::chrono::steady_clock::now() >= deadline) return TRUE;   // nothing came: no byte
            // A whole-packet buffer, so any packet the device sends fits.
            std::vector<uint8_t> packet(size_t(FDevice->InPacket));
            int got = 0;
            int rc = libusb_bulk_transfer(FDevice->Handle, FDevice->InEndpoint, packet.data(), int(packet.size()), &got, Slice);
            // A timed-out slice is no error, and got may still be non-zero; those bytes are kept.
            if (rc != 0 && rc != LIBUSB_ERROR_TIMEOUT) { SetLastError(ERROR_DEVICE_NOT_CONNECTED); return FALSE; }
            FPending.insert(FPending.end(), packet.begin(), packet.begin() + got);
        }
        DWORD n = std::min<DWORD>(toRead, DWORD(FPending.size()));
        std::memcpy(buffer, FPending.data(), n);
        FPending.erase(FPending.begin(), FPending.begin() + n);
        *read = n;
        return TRUE;
    }

    // A timed-out slice may still have moved bytes, so sent is added before the error check and
    // written stays exact.
    BOOL Write(const void* buffer, DWORD toWrite, DWORD* written) override {
        if (FIn) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
        // libusb_bulk_transfer takes a non-const buffer for both directions; an OUT transfer only
        // reads it.
        auto* bytes = static_cast<uint8_t*>(const_cast<void*>(buffer));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PipeTimeout);
        DWORD done = 0;
        while (done < toWrite) {
            if (Closed()) { SetLastError(ERROR_OPERATION_ABORTED); *written = done; return FALSE; }
            if (std::chrono::steady_clock::now() >= deadline) { SetLastError(ERROR_SEM_TIMEOUT); *written = done; return FALSE; }
            int sent = 0;
            int rc = libusb_bulk_transfer(FDevice->Handle, FDevice->OutEndpoint, bytes + done, int(toWrite - done), &sent, Slice);
            done += DWORD(sent);
            if (rc != 0 && rc != LIBUSB_ERROR_TIMEOUT) { SetLastError(ERROR_DEVICE_NOT_CONNECTED); *written = done; return FALSE; }
        }
        *written = done;
        return TRUE;
    }

private:
    // The longest one transfer blocks, and so the longest before a close or the deadline is
    // noticed.
    static constexpr unsigned Slice = 100;   // ms
    std::shared_ptr<TUsbDevice> FDevice;
    bool FIn;
    // Serialises readers so their transfers do not interleave into FPending.
    std::mutex FLock;
    std::vector<uint8_t> FPending;
};

struct TIds { uint16_t Vendor, Product; };

// Reads the class's comma-separated hex "vendor:product" list from the settings, keyed by
// GuidText; items that do not parse as two numbers are skipped. "1234:5678, x" gives one id,
// 0x1234:0x5678.
std::vector<TIds> ClassIds(const GUID& guid) {
    std::vector<TIds> ids;
    std::stringstream list(PortSetting("DeviceInterfaces", GuidText(guid)));
    for (std::string item; std::getline(list, item, ',');) {
        unsigned v = 0, p = 0;
        if (std::sscanf(item.c_str(), " %x:%x", &v, &p) == 2) ids.push_back({uint16_t(v), uint16_t(p)});
    }
    return ids;
}

std::string UsbPath(uint16_t vendor, uint16_t product, int bus, int address) {
    char text[96];
    std::snprintf(text, sizeof text, "\\\\?\\usb#vid_%04x&pid_%04x#%d-%d", vendor, product, bus, address);
    return text;
}

// Present devices of the class, by their paths.
std::vector<std::string> RealInterfaces(const GUID& guid) {
    std::vector<std::string> paths;
    const std::vector<TIds> ids = ClassIds(guid);
    // With no ids or no libusb nothing is scanned.
    if (ids.empty() || !UsbContext()) return paths;
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(UsbContext(), &list);
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(list[i], &d) != 0) continue;
        for (const TIds& id : ids)
            if (id.Vendor == d.idVendor && id.Product == d.idProduct)
                paths.push_back(UsbPath(d.idVendor, d.idProduct, libusb_get_bus_number(list[i]), libusb_get_device_address(list[i])));
    }
    // Freeing with 1 also drops the references the list held on each device.
    if (list) libusb_free_device_list(list, 1);
    return paths;
}

// Returns the device already open under path if a pipe still holds it. Otherwise it finds the
// device with this path, picks the first interface whose first alternate setting has both bulk
// directions, then opens and claims it. error stays ERROR_FILE_NOT_FOUND unless opening or
// claiming failed, which gives ERROR_ACCESS_DENIED.
std::shared_ptr<TUsbDevice> OpenRealDevice(const std::string& path, DWORD& error) {
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<TUsbDevice>> open;
    std::lock_guard guard(lock);
    // Once the last pipe of a device closes, lock() yields null and the next open starts from
    // enumeration again.
    if (auto device = open[path].lock()) return device;
    error = ERROR_FILE_NOT_FOUND;
    if (!UsbContext()) return nullptr;
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(UsbContext(), &list);
    std::shared_ptr<TUsbDevice> device;
    for (ssize_t i = 0; i < n && !device; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(list[i], &d) != 0) continue;
        if (UsbPath(d.idVendor, d.idProduct, libusb_get_bus_number(list[i]), libusb_get_device_address(list[i])) != path)
            continue;
        libusb_config_descriptor* config = nullptr;
        if (libusb_get_active_config_descriptor(list[i], &config) != 0) continue;
        auto candidate = std::make_shared<TUsbDevice>();
        for (int f = 0; f < config->bNumInterfaces && candidate->Interface < 0; ++f) {
            const libusb_interface_descriptor& alt = config->interface[f].altsetting[0];
            uint8_t out = 0, in = 0;
            int inPacket = 64;
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                // The low two bits of bmAttributes are the transfer type.
                if ((ep.bmAttributes & 3) != LIBUSB_TRANSFER_TYPE_BULK) continue;
                if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) {
                    // Only the first endpoint of each direction is kept.
                    if (!in) { in = ep.bEndpointAddress; inPacket = ep.wMaxPacketSize ? ep.wMaxPacketSize : 64; }
                } else if (!out) {
                    out = ep.bEndpointAddress;
                }
            }
            if (in && out) {
                candidate->Interface = alt.bInterfaceNumber;
                candidate->InEndpoint = in;
                candidate->OutEndpoint = out;
                candidate->InPacket = inPacket;
            }
        }
        libusb_free_config_descriptor(config);
        if (candidate->Interface < 0) continue;
        if (libusb_open(list[i], &candidate->Handle) != 0) { error = ERROR_ACCESS_DENIED; continue; }
        // Auto-detach lets the claim succeed while a kernel driver is bound to the interface.
        libusb_set_auto_detach_kernel_driver(candidate->Handle, 1);
        int claimed = candidate->Interface;
        // Held at -1 until the claim succeeds, so destroying a failed candidate closes its handle
        // without releasing an unclaimed interface.
        candidate->Interface = -1;
        if (libusb_claim_interface(candidate->Handle, claimed) != 0) { error = ERROR_ACCESS_DENIED; continue; }
        candidate->Interface = claimed;
        device = candidate;
    }
    if (list) libusb_free_device_list(list, 1);
    // Only a successful open is recorded.
    if (device) open[path] = device;
    return device;
}

// ---- Interfaces that tests plug in ----

struct TPlugged {
    int Id;
    GUID Class;
    std::string Path;
    // Given the pipe number, returns a descriptor the test keeps owning, or -1.
    std::function<int(int)> OpenPipe;
};

struct TPluggedList {
    std::mutex lock;
    std::vector<TPlugged> items;
    // Ids start at 1 and only grow, so an id is not handed out twice.
    int next = 1;
};

TPluggedList& Plugged() {
    static TPluggedList list;
    return list;
}

// An enumeration: the paths present when it was made.
struct TDeviceSet {
    GUID Class;
    // Real paths first, then plugged ones; an enumeration index, kept in Reserved, indexes this.
    std::vector<std::string> Paths;
};

struct TSets {
    std::mutex lock;
    std::map<uintptr_t, std::shared_ptr<TDeviceSet>> sets;
    // Handles are counters, not addresses. They start well away from null and from
    // INVALID_DEVINFO_HANDLE and grow by 4 per set.
    uintptr_t next = 0x1000;
};

TSets& Sets() {
    static TSets sets;
    return sets;
}

// The shared_ptr keeps the set alive for the caller even if it is destroyed meanwhile.
std::shared_ptr<TDeviceSet> SetOf(HDEVINFO set) {
    std::lock_guard guard(Sets().lock);
    auto it = Sets().sets.find(reinterpret_cast<uintptr_t>(set));
    if (it != Sets().sets.end()) return it->second;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// ASCII case-insensitive equality, used for device paths and the PIPE suffix.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

}  // namespace

// This upper-case text is the key of the class in the settings file.
std::string GuidText(const GUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

// detail must have been filled by a successful SetupDiGetDeviceInterfaceDetailA.
const char* DetailDevicePath(const void* detail) { return static_cast<const char*>(detail) + DetailHeaderSize; }

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char*, void*, DWORD flags) {
    // Only interface sets of one class are offered; DIGCF_PRESENT and DIGCF_DEFAULT change
    // nothing, since only present devices are listed.
    if (!classGuid || (flags & DIGCF_DEVICEINTERFACE) == 0 || (flags & DIGCF_ALLCLASSES)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_DEVINFO_HANDLE;
    }
    auto set = std::make_shared<TDeviceSet>();
    set->Class = *classGuid;
    // A snapshot: later plugs, unplugs or USB changes do not alter this set.
    set->Paths = RealInterfaces(*classGuid);
    {
        // The Plugged lock is released before the Sets lock is taken, so the two are never held
        // together.
        std::lock_guard guard(Plugged().lock);
        for (const TPlugged& p : Plugged().items)
            if (p.Class == *classGuid) set->Paths.push_back(p.Path);
    }
    std::lock_guard guard(Sets().lock);
    uintptr_t value = Sets().next;
    Sets().next += 4;
    Sets().sets.emplace(value, std::move(set));
    return reinterpret_cast<HDEVINFO>(value);
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, void*, const GUID* classGuid, DWORD index, SP_DEVICE_INTERFACE_DATA* data) {
    auto s = SetOf(set);
    if (!s) return FALSE;
    if (!classGuid || !data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A class other than the set's ends enumeration like an index past the last.
    if (!(*classGuid == s->Class) || index >= s->Paths.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    data->InterfaceClassGuid = s->Class;
    data->Flags = 1;   // active
    data->Reserved = index;
    return TRUE;
}

// Two calls: null and 0 first yield requiredSize. A 30-character path needs 4 + 30 + 1 = 35 bytes.
// The size is given before cbSize is checked, so the size query needs no header.
BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* data, void* detail,
                                      DWORD detailSize, DWORD* requiredSize, void*) {
    auto s = SetOf(set);
    if (!s) return FALSE;
    // Reserved is checked against this set, so data from a larger set fails here.
    if (!data || data->Reserved >= s->Paths.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string& path = s->Paths[data->Reserved];
    const DWORD needed = DetailHeaderSize + DWORD(path.size()) + 1;
    if (requiredSize) *requiredSize = needed;
    if (!detail || detailSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    DWORD cbSize = 0;
    // memcpy reads cbSize from a buffer that need not be aligned.
    std::memcpy(&cbSize, detail, sizeof cbSize);
    if (cbSize != DetailHeaderSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(static_cast<char*>(detail) + DetailHeaderSize, path.c_str(), path.size() + 1);
    return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
    std::lock_guard guard(Sets().lock);
    if (Sets().sets.erase(reinterpret_cast<uintptr_t>(set))) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// True when the name ends in "\PIPE" (any case) plus two digits and something comes before them:
// "x\pipe01" qualifies, "\PIPE01" alone does not.
bool IsDevicePipeName(const std::string& name) {
    return name.size() > 7 && EqualsNoCase(name.substr(name.size() - 7, 5), "\\PIPE") &&
           std::isdigit((unsigned char)name[name.size() - 2]) && std::isdigit((unsigned char)name[name.size() - 1]);
}

HANDLE OpenDevicePipe(const std::string& fileName) {
    if (!IsDevicePipeName(fileName)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The device path is the name without its seven-character suffix; pipe is 0 to 99.
    const std::string path = fileName.substr(0, fileName.size() - 7);
    const int pipe = std::stoi(fileName.substr(fileName.size() - 2));
    std::function<int(int)> lend;
    {
        std::lock_guard guard(Plugged().lock);
        for (const TPlugged& p : Plugged().items)
            if (EqualsNoCase(p.Path, path)) lend = p.OpenPipe;
    }
    if (lend) {
        // The callback runs outside the Plugged lock, so it may itself plug or unplug.
        int fd = lend(pipe);
        // The handle owns a close-on-exec duplicate; a -1 from the callback fails as
        // ERROR_ACCESS_DENIED.
        int copy = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
        if (copy < 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        return AddHandle(std::make_shared<TDescriptorPipe>(copy));
    }
    // A real device has only pipe 00 (OUT) and pipe 01 (IN).
    if (pipe > 1) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DWORD error = ERROR_FILE_NOT_FOUND;
    auto device = OpenRealDevice(path, error);
    if (!device) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    return AddHandle(std::make_shared<TUsbPipe>(device, pipe == 1));
}

// The interface shows in sets made after this call.
int PlugDeviceInterface(const GUID& interfaceClass, const std::string& path, std::function<int(int pipe)> openPipe) {
    std::lock_guard guard(Plugged().lock);
    int id = Plugged().next++;
    Plugged().items.push_back({id, interfaceClass, path, std::move(openPipe)});
    return id;
}

// An unknown id does nothing. Sets made earlier keep the path, but opening its pipes then needs a
// real device with that path.
void UnplugDeviceInterface(int id) {
    std::lock_guard guard(Plugged().lock);
    auto& items = Plugged().items;
    std::erase_if(items, [id](const TPlugged& p) { return p.Id == id; });
}
