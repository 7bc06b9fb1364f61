// The serial update link (TComThread), and what the updater's three link threads share: the report
// codes and the callbacks that show them on the main window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/Thread.h"
#include "platform/win/Serial.h"
#include "updater/Main.h"

// Link report codes (FState).
enum : int32_t {
    LinkNoAnswer = 1,       // answer without its header, a failed write, a stopped run
    LinkBadChecksum = 3,    // answer with a wrong checksum
    LinkByteMissing = 6,    // an expected byte did not arrive
    LinkProgrammed = 7,     // the device took the firmware
    LinkProgramFailed = 8,  // the device refused it, or gave no good final answer
};

enum : int32_t { CommandIdentify = 0, CommandProgram = 1 };

// The callbacks' work, on the main thread; each thread class calls them from its own copies.
void ShowLinkState(TMainForm* form, int32_t state);
void ShowLinkProgress(TMainForm* form, int32_t progress);
// ConnectedType := type; TypeLabel by the serial and module links' names table.
void ShowLinkDeviceType(TMainForm* form, uint8_t type);
// The MessageTable entry that names a device type on TypeLabel; 0 for the code in decimal, -1 to
// leave the label unchanged.
int DeviceTypeEntry(uint8_t type);
void DisableControlsDuringLink(TMainForm* form);
// "%x" of the byte taken as a signed 8-bit value widened to 32 bits: 0x55 "55", 0xAA "ffffffaa".
std::string SignedHex(uint8_t byte);
// How many image entries a serial or module run sends: n + 7 from the length field, but never
// more than the file's own bytes.
int32_t SendCount(const FirmwareImage& image);

// What the three link threads share: the operation, the report fields that the callbacks read on the
// main thread while the thread waits, and the synchronised reports.
class TUpdateLinkThread : public TThread {
public:
    int32_t FCommand = 0;
    int32_t FState = 0;
    std::shared_ptr<const FirmwareImage> FData;
    int32_t FProgress = 0;

    void ShowState();
    void ShowProgress();
    void DisableDuringLink();

protected:
    TUpdateLinkThread(int32_t command, std::shared_ptr<const FirmwareImage> data);
    void Report(int32_t state);
    void Progress(int32_t progress);
    // A line of the received-bytes log (the hidden memo).
    void Log(const std::string& line);
    TMainForm* FForm;
};

class TComThread : public TUpdateLinkThread {
public:
    // Created suspended; the window's command controls go disabled at once.
    TComThread(int32_t command, std::shared_ptr<const FirmwareImage> data);
    ~TComThread() override;
    std::string ClassName() const override { return "TComThread"; }

    HANDLE FPort = nullptr;   // set by the creator before Resume

    uint8_t ReadByte();
    bool WriteByte(uint8_t byte);
    static uint8_t Crc8(const uint8_t* data, int first, int last);

    void ShowDeviceType();
    void EnableAfterLink();

protected:
    void Execute() override;

private:
    void Identify();
    void Program();
};
