// The serial update link: identify the device and program it over the serial port, reading back the
// line's echo of every byte written.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/Serial.h"
#include "updater/Main.h"
#include "updater/UpdateLink.h"

namespace reprog {

class TComThread : public TUpdateLinkThread {
public:
    // Created suspended; purges the window's port, and the window's command controls go disabled at once.
    TComThread(int32_t command, std::shared_ptr<const FirmwareImage> data, TMainForm* form = MainForm);
    ~TComThread() override;
    std::string ClassName() const override { return "TComThread"; }

    HANDLE FPort = nullptr;   // set by the creator before Resume

    static uint8_t Crc8(const uint8_t* data, int first, int last);
    // The waits of a programming run for a device type.
    static TPacingTable Pacing(int32_t type);

    void EnableAfterLink() override;

protected:
    void Identify() override;
    void Program() override;

    TTransfer Receive(uint8_t* bytes, DWORD n, DWORD& got) override;
    TTransfer Send(const uint8_t* bytes, DWORD n) override;
    void ReadEcho() override { ReadByte(); }
    void ReadMissed(TTransfer outcome) override;
    // A byte that did not go ends the operation; its missing echo reports it.
    void WriteFailed(TTransfer) override { Terminate(); }

private:
    // The verdict after an answer, and its echo; true when the echo came back.
    bool SendVerdict(uint8_t verdict);
};

}  // namespace reprog
