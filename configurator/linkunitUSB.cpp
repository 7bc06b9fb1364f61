#include "configurator/linkunitUSB.h"

namespace relset47x {

TUsbThread::TUsbThread(FT_HANDLE port, int32_t command, SettingsImage data)
    : TLinkThread(port, command, std::move(data), MsgAdapterReadFailed) {
    FT_Purge(port, FT_PURGE_RX | FT_PURGE_TX);
}

TUsbThread::~TUsbThread() { NotifyEnded(); }

void TUsbThread::ClosePort() { FT_Close(FPort); }

bool TUsbThread::ReadBytes(uint8_t* buffer, DWORD n, DWORD& got) {
    got = 0;
    FFtStatus = uint8_t(FT_Read(FPort, buffer, n, &got));
    return FFtStatus == FT_OK;
}

bool TUsbThread::WriteBytes(const uint8_t* bytes, DWORD n) {
    DWORD written = 0;
    FFtStatus = uint8_t(FT_Write(FPort, bytes, n, &written));
    // The write time-out passed with bytes still waiting: they did not go.
    return FFtStatus == FT_OK && written == n;
}

uint8_t TUsbThread::ReadByte() {
    uint8_t byte = 0;
    DWORD got = 0;
    if (!ReadBytes(&byte, 1, got)) {
        ++FMissed;
        ReportState(LinkByteMissing);
        ReadTimeoutFlag = true;
        Terminate();
        return 0xFF;
    }
    if (got == 1) return byte;
    // The read time-out passed: the operation is over, without a report of its own; a read of the
    // data frame reports it as failed.
    ++FMissed;
    FReadGivenUp = true;
    Terminate();
    return 0xFF;
}

bool TUsbThread::WriteByte(uint8_t byte) {
    if (WriteBytes(&byte, 1)) return true;
    Terminate();
    return false;
}

void TUsbThread::ReleaseAdapter(bool enablePages) {
    FT_Purge(FPort, FT_PURGE_RX | FT_PURGE_TX);
    // This thread's own adapter: after a cancel the window may have opened it again under a new handle.
    OnMainThread(
        [this](TMainForm& w) {
            FT_Close(FPort);
            if (w.FtHandle == FPort) w.FtHandle = nullptr;
        },
        true);
    if (enablePages) OnMainThread([](TMainForm& w) { w.PageControl1->SetEnabled(true); });
}

TLinkThread::TAttempt TUsbThread::Attempt(TShortFrame& answer) {
    const TShortFrame request = IdentifyRequest();
    WriteBytes(request.data(), 4);
    if (Terminated()) {
        ReportState(LinkStopped);
        return TAttempt::Stopped;
    }
    Wait(500);
    answer.fill(0);
    DWORD got = 0;
    ReadBytes(answer.data(), 4, got);
    return answer[0] == 0x55 && answer[1] == 0x55 && got == 4 ? TAttempt::Answered : TAttempt::Unanswered;
}

void TUsbThread::Unanswered() {
    OnMainThread([](TMainForm& w) {
        w.ShowLinkIdle();
        w.PageControl1->SetEnabled(true);
    });
    ReportState(LinkNoAnswer);
    ReleaseAdapter(false);
}

void TUsbThread::EndIdentification(bool identified) {
    if (identified) ReleaseAdapter(true);
    else OnMainThread([](TMainForm& w) { w.PageControl1->SetEnabled(true); });
}

bool TUsbThread::SendCommandFrame(const TShortFrame& frame) { return WriteBytes(frame.data(), 4); }

void TUsbThread::WriteImage() {
    ReportProgress(0);
    if (!SendDataFrame()) return;
    Wait(1000);
    if (ReadByte() != 0x00) {
        ReportState(LinkRefused);
        ReleaseAdapter(false);
        return;
    }
    if (Terminated()) return;
    TransferDone(LinkImageWritten);
}

}  // namespace relset47x
