/*
 * Turns COM-port names into open ports and passes the serial functions on to them. CreateFileA
 * takes the COM number from the name, then either adopts a descriptor that tests lent or opens the
 * path ComPortPath gives, and adds the port to the handle table. Every other function here finds
 * its port through PortOf and forwards the call. The lent paths and descriptors are shared under
 * one mutex.
 */
#include "platform/win/Serial.h"

#include <cctype>
#include <map>
#include <mutex>

#include "platform/win/Port.h"
#include "platform/win/SetupApi.h"

namespace {

// What tests lent: COM numbers led to a path or to a descriptor.
struct TLentPorts {
    std::mutex lock;
    std::map<int, std::string> paths;
    std::map<int, int> descriptors;
};

TLentPorts& Lent() {
    static TLentPorts lent;
    return lent;
}

// The port number of "//./COMn", "\\.\COMn" or "COMn"; 0 for any other name.
int ComNumber(std::string name) {
    // Both prefixes are four characters long, so the same cut serves either.
    for (const char* prefix : {"//./", "\\\\.\\"})
        if (name.rfind(prefix, 0) == 0) name = name.substr(4);
    // "COM" plus one to three digits: "com12" gives 12, and the number is 1 to 999.
    if (name.size() < 4 || name.size() > 6) return 0;
    for (int i = 0; i < 3; ++i)
        if (std::toupper((unsigned char)name[i]) != "COM"[i]) return 0;
    // A leading zero ("COM01") gives 0, and only digits remain, so std::stoi cannot throw here.
    if (name[3] == '0' || name.find_first_not_of("0123456789", 3) != std::string::npos) return 0;
    return std::stoi(name.substr(3));
}

std::shared_ptr<TPort> PortOf(HANDLE handle) {
    auto port = FindHandleOf<TPort>(handle);
    // Ports opened for the adapter library are refused here, so its handles cannot drive these
    // calls.
    if (port && !port->Adapter()) return port;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

}  // namespace

void SetComPortPath(int n, const std::string& path) {
    std::lock_guard guard(Lent().lock);
    if (path.empty()) Lent().paths.erase(n);
    else Lent().paths[n] = path;
}

void SetComPortDescriptor(int n, int fd) {
    std::lock_guard guard(Lent().lock);
    if (fd < 0) Lent().descriptors.erase(n);
    else Lent().descriptors[n] = fd;
}

std::string ComPortPath(int n) {
    {
        std::lock_guard guard(Lent().lock);
        auto it = Lent().paths.find(n);
        if (it != Lent().paths.end()) return it->second;
    }
    std::string path = PortSetting("Ports", "COM" + std::to_string(n));
    // The default counts from zero: COM1 leads to /dev/ttyS0.
    return path.empty() ? "/dev/ttyS" + std::to_string(n - 1) : path;
}

HANDLE CreateFileA(const char* fileName, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
    // Device pipe names are checked before COM parsing, so they never reach a port.
    if (fileName && IsDevicePipeName(fileName)) return OpenDevicePipe(fileName);
    int n = fileName ? ComNumber(fileName) : 0;
    if (n == 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<TPort> port;
    int lent = -1;
    {
        std::lock_guard guard(Lent().lock);
        auto it = Lent().descriptors.find(n);
        // Only the descriptor is copied under the lock; opening happens after it is released, and
        // a lent descriptor takes precedence over any path.
        if (it != Lent().descriptors.end()) lent = it->second;
    }
    port = lent >= 0 ? TPort::Adopt(lent, false, error) : TPort::Open(ComPortPath(n), false, error);
    if (!port) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    return AddHandle(port);
}

BOOL PurgeComm(HANDLE handle, DWORD flags) {
    auto port = PortOf(handle);
    if (!port) return FALSE;
    // The masks become bools; the abort flags are ignored and finishSending keeps its false
    // default.
    port->Purge(flags & PURGE_RXCLEAR, flags & PURGE_TXCLEAR);
    return TRUE;
}

BOOL EscapeCommFunction(HANDLE handle, DWORD function) {
    auto port = PortOf(handle);
    return port && port->Escape(function) ? TRUE : FALSE;
}

BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) {
    auto port = PortOf(handle);
    if (!port) return FALSE;
    if (!timeouts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *timeouts = port->Timeouts();
    return TRUE;
}

BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts) {
    auto port = PortOf(handle);
    if (!port) return FALSE;
    if (!timeouts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    port->SetTimeouts(*timeouts);
    return TRUE;
}

BOOL GetCommState(HANDLE handle, DCB* dcb) {
    auto port = PortOf(handle);
    if (!port) return FALSE;
    if (!dcb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *dcb = port->State();
    return TRUE;
}

BOOL SetCommState(HANDLE handle, const DCB* dcb) {
    auto port = PortOf(handle);
    if (!port) return FALSE;
    if (!dcb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return port->SetState(*dcb) ? TRUE : FALSE;
}

HANDLE OpenLinkPort(int n, const COMMTIMEOUTS& timeouts, DCB& dcb) {
    const std::string name = "//./COM" + std::to_string(n);
    HANDLE port = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return port;
    // The results are not checked: a port whose lines or settings cannot be set is still returned
    // open.
    EscapeCommFunction(port, SETDTR);
    EscapeCommFunction(port, SETRTS);
    SetCommTimeouts(port, &timeouts);   // all five values: nothing of the port's own is kept
    // Reading first keeps the DCB fields not set below as the port had them.
    GetCommState(port, &dcb);
    dcb.BaudRate = 1200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    SetCommState(port, &dcb);
    return port;
}
