// The basic types and error codes of the system calls the programs make, declared by us.
#pragma once
#include <cstdint>
#include <string>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using ULONG = uint32_t;
using BOOL = int;
using HANDLE = void*;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;
inline constexpr DWORD MAXDWORD = 0xFFFFFFFFu;
// An opaque value that no open handle ever has.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t(0));

// Error codes of GetLastError.
enum : DWORD {
    ERROR_SUCCESS = 0,
    ERROR_INVALID_FUNCTION = 1,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_GEN_FAILURE = 31,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_SEM_TIMEOUT = 121,
    ERROR_OPERATION_ABORTED = 995,
    ERROR_DEVICE_NOT_CONNECTED = 1167,
};

// The calling thread's last error code, set by the calls that fail.
DWORD GetLastError();
void SetLastError(DWORD code);

// The error code for an errno value of an open, a read or a write.
DWORD ErrorFromErrno(int error);

// The system's text for an error code, one line, as FormatMessageA from the system gives it.
enum : DWORD { FORMAT_MESSAGE_FROM_SYSTEM = 0x1000 };
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, std::string& text);
