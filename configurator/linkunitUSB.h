// The USB-adapter link thread: the same three operations as the serial link, through the adapter
// library. The adapter returns no echo; frames of up to four bytes go out in one write.
#pragma once
#include "configurator/linkunit.h"
#include "platform/win/D2xx.h"

namespace relset47x {

class TUsbThread : public TLinkThread {
public:
    // Created suspended; purges the adapter's buffers.
    TUsbThread(FT_HANDLE port, int32_t command, SettingsImage data = {});
    ~TUsbThread() override;
    std::string ClassName() const override { return "TUsbThread"; }

    uint8_t FFtStatus = 0;   // status of this thread's last driver call

protected:
    // The driver's status of each call goes to FFtStatus.
    bool ReadBytes(uint8_t* buffer, DWORD n, DWORD& got) override;
    bool WriteBytes(const uint8_t* bytes, DWORD n) override;
    uint8_t ReadByte() override;
    bool WriteByte(uint8_t byte) override;
    void ReadEcho() override {}
    void ClosePort() override;

    TAttempt Attempt(TShortFrame& answer) override;
    void Unanswered() override;
    // A known model: the adapter is released; an unknown one leaves it open for the next identification.
    void EndIdentification(bool identified) override;
    bool SendCommandFrame(const TShortFrame& frame) override;
    // The adapter is let go, so that the next operation opens it again.
    void GiveUpLink() override { ReleaseAdapter(false); }
    void WriteImage() override;

private:
    // Purge, then on the main thread close this thread's adapter and forget it in the window.
    void ReleaseAdapter(bool enablePages);
};

}  // namespace relset47x
