// The USB device update link: the device's own pipes, 8-byte identification frames with CRC-16/ARC,
// and a programming run in single bytes and 64-byte blocks.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/Handles.h"
#include "updater/Main.h"
#include "updater/UpdateLink.h"

namespace reprog {

class TUsbAtmThread : public TUpdateLinkThread {
public:
    TUsbAtmThread(HANDLE writePipe, HANDLE readPipe, int32_t command, std::shared_ptr<const FirmwareImage> data,
                  TMainForm* form = MainForm);
    ~TUsbAtmThread() override;
    std::string ClassName() const override { return "TUsbAtmThread"; }

    static constexpr int BlockSize = 64;

    uint16_t FCrc = 0;

    void Crc16Update(uint8_t byte);
    bool WriteBlock(const uint8_t* block);   // BlockSize bytes

    void ShowDeviceType() override;
    void EnableAfterLink() override;

protected:
    void Identify() override;
    void Program() override;

    TTransfer Receive(uint8_t* bytes, DWORD n, DWORD& got) override;
    TTransfer Send(const uint8_t* bytes, DWORD n) override;
    // Flush both pipes, UsbDeviceUsed := 0, close ReadPipe then WritePipe, clear both; on the main thread.
    void CloseLink() override;
    void ReadMissed(TTransfer outcome) override;
    void WriteFailed(TTransfer outcome) override;

private:
    // The system's text for the error in the box "Error".
    void ShowSystemError(DWORD error);
    // The pipes the window gave this run; they stay the window's until the link is closed.
    HANDLE FWritePipe;
    HANDLE FReadPipe;
};

// The device's firmware version as the type label shows it: 45 gives 4_5, 5 gives 0_5, 123 gives 1_23.
std::string DeviceVersionText(uint8_t version);

}  // namespace reprog
