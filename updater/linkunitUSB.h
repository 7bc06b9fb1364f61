// The USB interface-module update link: the serial link's operations over the USB-serial adapter,
// without echo, with the module closed by the thread itself.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/D2xx.h"
#include "updater/Main.h"
#include "updater/UpdateLink.h"

namespace reprog {

class TUsbThread : public TUpdateLinkThread {
public:
    // Created suspended; purges the module, and the window's command controls go disabled at once.
    TUsbThread(FT_HANDLE module, int32_t command, std::shared_ptr<const FirmwareImage> data, TMainForm* form = MainForm);
    ~TUsbThread() override;
    std::string ClassName() const override { return "TUsbThread"; }

    FT_HANDLE FPort = nullptr;   // set by the creator before Resume
    FT_STATUS FFtStatus = 0;
    uint8_t FIdentified = 0;

    static uint8_t Crc8(const uint8_t* data, int first, int last);
    // The waits of a programming run for a device type.
    static TPacingTable Pacing(int32_t type);

    void EnableAfterLink() override;

protected:
    void Identify() override;
    void Program() override;

    TTransfer Receive(uint8_t* bytes, DWORD n, DWORD& got) override;
    TTransfer Send(const uint8_t* bytes, DWORD n) override;
    // FT_Close, FtHandle := 0, UsbAdapterUsed := 0, on the main thread.
    void CloseLink() override;
    void ReadMissed(TTransfer outcome) override;
    void WriteFailed(TTransfer) override { Terminate(); }

private:
    void Purge();
    void EnablePortGroup();
};

}  // namespace reprog
