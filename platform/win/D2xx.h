// The USB-serial adapter library, on Linux: an adapter is a kernel USB-serial tty. Device index i is
// the i-th /dev/ttyUSB<number> by number, unless the settings file ports.ini beside the program
// names the adapter's path, which is then device 0 and the only one:
//     [Adapter]
//     Path=/dev/ttyUSB1
// A path that leads to no terminal is no adapter: FT_Open reports FT_DEVICE_NOT_FOUND.
// Adapter handles share the safe-closing rules of Handles.h: FT_Close wakes a call blocked on the
// handle, which then reports FT_IO_ERROR; later calls report FT_INVALID_HANDLE.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinDef.h"

using FT_HANDLE = void*;
using FT_STATUS = ULONG;
using UCHAR = uint8_t;

enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
};

enum : UCHAR { FT_BITS_8 = 8, FT_BITS_7 = 7 };
enum : UCHAR { FT_STOP_BITS_1 = 0, FT_STOP_BITS_2 = 2 };
enum : UCHAR { FT_PARITY_NONE = 0, FT_PARITY_ODD = 1, FT_PARITY_EVEN = 2, FT_PARITY_MARK = 3, FT_PARITY_SPACE = 4 };
enum : ULONG { FT_PURGE_RX = 1, FT_PURGE_TX = 2 };

// On failure the handle is set to 0.
FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle);
FT_STATUS FT_Close(FT_HANDLE handle);
// Waits until all bytes came or the read time-out passed: FT_OK either way, with what came.
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesReturned);
// Hands the bytes to the adapter within the write time-out: FT_OK with what went.
FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten);
// Drops whatever the adapter holds in both directions.
FT_STATUS FT_ResetDevice(FT_HANDLE handle);
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate);
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity);
// The receive side is dropped at once. On the transmit side the bytes already on their way out
// leave first (within the write time-out); what still waits behind them is dropped.
FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask);
// Milliseconds; 0 means no time-out (the call waits for every byte). Both start at 0.
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeout, ULONG writeTimeout);

// Tests lend the adapter a path or an open descriptor (one end of a socketpair); "" or -1 gives it
// back to the settings.
void SetAdapterPath(const std::string& path);
void SetAdapterDescriptor(int fd);
// Tests watch the purges and closes made on open adapters, in order: "FT_Purge" with its mask, or
// "FT_Close" with 0. Null stops watching. The watcher runs on the calling thread.
using TAdapterCallWatcher = std::function<void(const std::string& call, FT_HANDLE handle, ULONG mask)>;
void WatchAdapterCalls(TAdapterCallWatcher watcher);
// The device paths the indices count, in order.
std::vector<std::string> AdapterDevicePaths();
// The USB-serial ttys of a device folder (ttyUSB<number>), by number.
std::vector<std::string> ListAdapterDevices(const std::string& dir = "/dev");
