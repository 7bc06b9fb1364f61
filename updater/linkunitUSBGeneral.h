// The USB device update link: the device's own pipes, 8-byte identification frames with CRC-16/ARC,
// and a programming run in single bytes and 64-byte blocks.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/Thread.h"
#include "platform/win/Handles.h"
#include "updater/Main.h"
#include "updater/comunit.h"

class TUsbAtmThread : public TUpdateLinkThread {
public:
    TUsbAtmThread(HANDLE writePipe, HANDLE readPipe, int32_t command, std::shared_ptr<const FirmwareImage> data);
    ~TUsbAtmThread() override;
    std::string ClassName() const override { return "TUsbAtmThread"; }

    uint16_t FCrc = 0;

    void Crc16Update(uint8_t byte);
    uint8_t ReadByte();
    bool WriteByte(uint8_t byte);
    bool WriteBlock(const uint8_t* block);   // 64 bytes

    void ShowDeviceType();
    void EnableAfterLink();

protected:
    void Execute() override;

private:
    void Identify();
    void Program();
    void ShowSystemError();
    // Flush both pipes, UsbDeviceUsed := 0, close ReadPipe then WritePipe, clear both; on the main thread.
    void CloseLink();
    // The pipes the window gave this run; they stay the window's until the link is closed.
    HANDLE FWritePipe;
    HANDLE FReadPipe;
};

// The device's firmware version as the type label shows it: 45 gives 4_5, 5 gives 0_5, 123 gives 1_23.
std::string DeviceVersionText(uint8_t version);
