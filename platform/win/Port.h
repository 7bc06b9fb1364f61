// The port object behind a serial-port handle and an adapter handle: a tty (or, in tests, a socket)
// with the system's read and write time-out rules. Serial.cpp and D2xx.cpp share it.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/Serial.h"

class TPort : public TKernelObject {
public:
    enum class TIo { Ok, Closed, Failed };

    // Opens a device path for reading and writing, raw, not shared. Null with the error code set when
    // it cannot be opened; a path that is no terminal (a file, a FIFO, a folder, /dev/null) fails
    // with ERROR_FILE_NOT_FOUND, as a missing one does, without being written.
    static std::shared_ptr<TPort> Open(const std::string& path, bool adapter, DWORD& error);
    // A port on a duplicate of a lent descriptor.
    static std::shared_ptr<TPort> Adopt(int fd, bool adapter, DWORD& error);

    // Opened through the adapter library (its handles are not the serial interface's, and back).
    bool Adapter() const { return FAdapter; }

    // Reads up to n bytes by the time-out rules; got is what came.
    TIo ReadBytes(uint8_t* buffer, DWORD n, const COMMTIMEOUTS& timeouts, DWORD& got);
    // Writes n bytes within multiplier x n + constant (0 and 0: no limit); written is what went.
    // drain: also wait, within the same time, until the bytes have left the tty.
    TIo WriteBytes(const uint8_t* buffer, DWORD n, DWORD multiplier, DWORD constant, bool drain, DWORD& written);
    // Drops received bytes not yet read (input) and bytes written but not yet sent (output). With
    // finishSending, what the transmitter has begun to send first leaves, within the write
    // time-out, as a real adapter sends the byte that reached its transmitter. A pty or a socket
    // hands each written byte straight on to the far end: none waits here to be dropped.
    void Purge(bool input, bool output, bool finishSending = false);
    bool SetModemLine(int line, bool on);
    bool Escape(DWORD function);

    COMMTIMEOUTS Timeouts();
    void SetTimeouts(const COMMTIMEOUTS& timeouts);
    DCB State();
    // False (ERROR_INVALID_PARAMETER) for a setting the line cannot take.
    bool SetState(const DCB& dcb);

    BOOL Read(void* buffer, DWORD toRead, DWORD* read) override;
    BOOL Write(const void* buffer, DWORD toWrite, DWORD* written) override;

private:
    TPort(int fd, bool adapter);
    ssize_t RawRead(uint8_t* buffer, size_t n);
    ssize_t RawWrite(const uint8_t* buffer, size_t n);
    bool Drained();
    void FinishSending();

    bool FAdapter;
    bool FTty = false;
    bool FSocket = false;
    bool FPty = false;
    std::mutex FLock;
    COMMTIMEOUTS FTimeouts;
    DCB FState;
};

// The settings file beside the program that says where COM numbers and the adapter lead, and one
// of its values ("" when absent).
std::string PortSettingsFile();
std::string PortSetting(const std::string& section, const std::string& key);
