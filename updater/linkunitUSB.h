// The USB interface-module update link: the serial link's operations over the USB-serial adapter,
// without echo, with the module closed by the thread itself.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/Thread.h"
#include "platform/win/D2xx.h"
#include "updater/Main.h"
#include "updater/comunit.h"

class TUsbThread : public TUpdateLinkThread {
public:
    TUsbThread(FT_HANDLE module, int32_t command, std::shared_ptr<const FirmwareImage> data);
    ~TUsbThread() override;
    std::string ClassName() const override { return "TUsbThread"; }

    FT_HANDLE FPort = nullptr;   // set by the creator before Resume
    FT_STATUS FFtStatus = 0;
    uint8_t FIdentified = 0;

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
    // FT_Close, FtHandle := 0, UsbAdapterUsed := 0; the window's fields change on the main thread.
    void CloseModule();
    void EnablePortGroup();
};
