// Serial ports: the system's serial interface, on termios.
//
// "//./COM" + n (also "\\.\COM" + n and "COM" + n) opens the tty that COM number n leads to: the
// path named in the settings file ports.ini beside the program, else /dev/ttyS(n-1):
//     [Ports]
//     COM3=/dev/ttyUSB0
// Ports open in raw mode, not shared (a second open of the same device fails with
// ERROR_ACCESS_DENIED), never for overlapped I/O. A path that leads to no terminal fails as a
// missing one does (ERROR_FILE_NOT_FOUND). ReadFile and WriteFile (Handles.h) follow the
// system's time-out rules:
// - read: the interval time-out bounds the gap between two bytes once the first has come, the total
//   time-out is multiplier x bytes asked + constant; when either expires the call returns TRUE with
//   the bytes that came (maybe none). Zero disables a time-out; with all three zero a read waits for
//   every byte. Interval MAXDWORD with both total values 0 returns at once with what is there;
//   interval and multiplier MAXDWORD with a constant returns as soon as a byte is there, or after the
//   constant.
// - write: total time-out = multiplier x bytes + constant; the call returns when the bytes have left
//   the port or the time-out expires, TRUE either way.
// Modem-line and line-setting requests that the device does not support (a pty, a socket) succeed.
#pragma once
#include <string>

#include "platform/win/Handles.h"

// CreateFileA's arguments as the programs pass them; a serial port takes any access and sharing
// values and never creates anything.
enum : DWORD {
    GENERIC_READ = 0x80000000u,
    GENERIC_WRITE = 0x40000000u,
    FILE_SHARE_READ = 1,
    FILE_SHARE_WRITE = 2,
    OPEN_EXISTING = 3,
    FILE_ATTRIBUTE_NORMAL = 0x80,
};

HANDLE CreateFileA(const char* fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                   DWORD flags, HANDLE templateFile);

enum : DWORD { PURGE_TXABORT = 1, PURGE_RXABORT = 2, PURGE_TXCLEAR = 4, PURGE_RXCLEAR = 8 };
// Clearing drops what the port holds; aborting concerns overlapped operations, which these ports
// never have.
BOOL PurgeComm(HANDLE port, DWORD flags);

enum : DWORD { SETXOFF = 1, SETXON = 2, SETRTS = 3, CLRRTS = 4, SETDTR = 5, CLRDTR = 6, SETBREAK = 8, CLRBREAK = 9 };
BOOL EscapeCommFunction(HANDLE port, DWORD function);

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout = 0;
    DWORD ReadTotalTimeoutMultiplier = 0;
    DWORD ReadTotalTimeoutConstant = 0;
    DWORD WriteTotalTimeoutMultiplier = 0;
    DWORD WriteTotalTimeoutConstant = 0;
};
BOOL GetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts);
BOOL SetCommTimeouts(HANDLE port, const COMMTIMEOUTS* timeouts);

enum : BYTE { NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4 };
enum : BYTE { ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2 };
enum : DWORD { DTR_CONTROL_DISABLE = 0, DTR_CONTROL_ENABLE = 1, DTR_CONTROL_HANDSHAKE = 2 };
enum : DWORD { RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2, RTS_CONTROL_TOGGLE = 3 };

// The line settings of a port. BaudRate, ByteSize, Parity, StopBits and the flow-control flags go to
// the tty; the other fields are kept as they were set.
struct DCB {
    DWORD DCBlength = sizeof(DCB);
    DWORD BaudRate = 9600;
    DWORD fBinary = 1;
    DWORD fParity = 0;
    DWORD fOutxCtsFlow = 0;
    DWORD fOutxDsrFlow = 0;
    DWORD fDtrControl = DTR_CONTROL_ENABLE;
    DWORD fOutX = 0;
    DWORD fInX = 0;
    DWORD fRtsControl = RTS_CONTROL_ENABLE;
    BYTE ByteSize = 8;
    BYTE Parity = NOPARITY;
    BYTE StopBits = ONESTOPBIT;
};
BOOL GetCommState(HANDLE port, DCB* dcb);
// Fails with ERROR_INVALID_PARAMETER for a rate, byte size, parity or stop-bit setting the line
// cannot take.
BOOL SetCommState(HANDLE port, const DCB* dcb);

// The opening both programs make for their device link: "//./COM" + n for reading and writing, not
// shared; DTR set, then RTS; the port's time-outs set to those given; its DCB read into dcb
// and set to 1200 baud, 8 data bits, no parity, one stop bit, its other fields as the port had them.
// INVALID_HANDLE_VALUE, with nothing set, when the port cannot be opened.
HANDLE OpenLinkPort(int n, const COMMTIMEOUTS& timeouts, DCB& dcb);

// Where COM number n leads. Tests lend a path, or an open descriptor (one end of a socketpair) that
// every open duplicates; an empty path or -1 gives the number back to the settings file.
void SetComPortPath(int n, const std::string& path);
void SetComPortDescriptor(int n, int fd);
// The device path of COM n as the settings give it (the lent path, ports.ini, /dev/ttyS(n-1)).
std::string ComPortPath(int n);
