// Device interfaces and their pipes: the system's device-interface enumeration, and files named by an
// interface's device path followed by "\PIPE00" (the PC writes) or "\PIPE01" (the PC reads), opened
// with CreateFileA (Serial.h) and used with ReadFile, WriteFile, FlushFileBuffers and CloseHandle.
//
// Which interfaces a class has:
// - real USB devices, through libusb: the settings file ports.ini beside the program names, per
//   interface class, the devices that belong to it by vendor and product id:
//       [DeviceInterfaces]
//       {E6EF7DCD-1795-4A08-9FBF-AA78423C26F0}=1234:5678,1234:5679
//   PIPE00 is the device's first bulk OUT endpoint, PIPE01 its first bulk IN endpoint;
// - devices that tests plug in (PlugDeviceInterface), whose pipes are descriptors they lend.
// A pipe read waits at most PipeTimeout for data and then succeeds with no byte. A write waits at
// most PipeTimeout for all its data to move and then fails with ERROR_SEM_TIMEOUT, written telling
// how much went. Closing the handle wakes both (Handles.h).
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/win/Handles.h"

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    bool operator==(const GUID&) const = default;
};
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string GuidText(const GUID& guid);

constexpr DWORD PipeTimeout = 5000;   // ms, for a read and for a write

using HDEVINFO = void*;
inline HDEVINFO const INVALID_DEVINFO_HANDLE = reinterpret_cast<HDEVINFO>(~uintptr_t(0));

enum : DWORD { DIGCF_DEFAULT = 0x1, DIGCF_PRESENT = 0x2, DIGCF_ALLCLASSES = 0x4, DIGCF_DEVICEINTERFACE = 0x10 };
enum : DWORD { ERROR_NO_MORE_ITEMS = 259, ERROR_INSUFFICIENT_BUFFER = 122 };

struct SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize = 0;   // set by the caller to sizeof(SP_DEVICE_INTERFACE_DATA)
    GUID InterfaceClassGuid;
    DWORD Flags = 0;
    uintptr_t Reserved = 0;   // which interface of the set
};

// The detail record is a byte buffer: a DWORD cbSize (set by the caller to DetailHeaderSize) and
// the zero-terminated device path after it.
constexpr DWORD DetailHeaderSize = sizeof(DWORD);
const char* DetailDevicePath(const void* detail);

// A set of the interfaces of one class present now; INVALID_DEVINFO_HANDLE for a flag set that asks
// for something else than present device interfaces of one class.
HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, void* parent, DWORD flags);
// Interface index of the set; FALSE with ERROR_NO_MORE_ITEMS past the last.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, void* deviceInfo, const GUID* classGuid, DWORD index,
                                 SP_DEVICE_INTERFACE_DATA* data);
// The interface's detail record into detail (detailSize bytes; null and 0 to ask for the size, which
// fails with ERROR_INSUFFICIENT_BUFFER and gives requiredSize).
BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* data, void* detail,
                                      DWORD detailSize, DWORD* requiredSize, void* deviceInfo);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

// CreateFileA's way to an interface's pipe: the handle, or INVALID_HANDLE_VALUE with the last
// error set (ERROR_FILE_NOT_FOUND for a name that no present interface's pipe has).
HANDLE OpenDevicePipe(const std::string& fileName);
// Whether the name ends in "\PIPE" and two digits.
bool IsDevicePipeName(const std::string& fileName);

// Tests: a device interface of the class at path; each pipe opens as a duplicate of the descriptor
// that openPipe(pipe number) lends (or -1: the open fails with ERROR_ACCESS_DENIED). Interfaces are
// enumerated in the order they were plugged in, after the real ones. Returns an id for unplugging.
int PlugDeviceInterface(const GUID& interfaceClass, const std::string& path, std::function<int(int pipe)> openPipe);
void UnplugDeviceInterface(int id);
