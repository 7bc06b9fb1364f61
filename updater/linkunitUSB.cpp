#include "updater/linkunitUSB.h"

#include "common/Crc8.h"

namespace reprog {

TUsbThread::TUsbThread(FT_HANDLE module, int32_t command, std::shared_ptr<const FirmwareImage> data, TMainForm* form)
    : TUpdateLinkThread(command, std::move(data), form) {
    FIdentified = 0;
    FT_Purge(module, FT_PURGE_RX | FT_PURGE_TX);
    DisableDuringLink();
}

TUsbThread::~TUsbThread() { Finish(); }

uint8_t TUsbThread::Crc8(const uint8_t* data, int first, int last) { return ::Crc8(data, first, last); }

TPacingTable TUsbThread::Pacing(int32_t type) {
    if (type == 20) return {{2, 2, 15, true}, {70, 64, 75}};
    return {{8, 8, 5}};
}

TTransfer TUsbThread::Receive(uint8_t* bytes, DWORD n, DWORD& got) {
    got = 0;
    FFtStatus = FT_Read(FPort, bytes, n, &got);
    if (FFtStatus != FT_OK) return TTransfer::Failed;
    return got == n ? TTransfer::Done : TTransfer::TimedOut;
}

TTransfer TUsbThread::Send(const uint8_t* bytes, DWORD n) {
    DWORD written = 0;
    FFtStatus = FT_Write(FPort, bytes, n, &written);
    if (FFtStatus != FT_OK) return TTransfer::Failed;
    // The write time-out passed with bytes still waiting: they did not go.
    return written == n ? TTransfer::Done : TTransfer::TimedOut;
}

void TUsbThread::ReadMissed(TTransfer outcome) {
    // The module's read time-out alone is no report of its own.
    if (outcome == TTransfer::Failed) Report(LinkByteMissing);
    Terminate();
}

void TUsbThread::EnableAfterLink() {
    FForm->ShowProgress(0);
    const bool identified = FIdentified == 1;
    FForm->InitButton->SetEnabled(!identified);
    FForm->PortGroup->SetEnabled(!identified);
    FForm->OpenButton->SetEnabled(identified);
    FForm->LoadButton->SetEnabled(identified);
    FForm->PortNumber->SetEnabled(!FForm->USB->Checked());
    FForm->HelpButton->SetEnabled(true);
}

void TUsbThread::Purge() { FT_Purge(FPort, FT_PURGE_RX | FT_PURGE_TX); }

void TUsbThread::CloseLink() {
    OnMainThread([this] {
        FT_Close(FPort);
        FForm->FtHandle = nullptr;
        FForm->UsbAdapterUsed = 0;
    });
}

void TUsbThread::EnablePortGroup() {
    OnMainThread([this] { FForm->PortGroup->SetEnabled(true); });
}

void TUsbThread::Identify() {
    FNeedInit = 1;
    FIdentified = 0;
    if (Terminated()) return;
    uint8_t request[4];
    std::copy(std::begin(IdentifyRequest), std::end(IdentifyRequest), request);
    if (Terminated()) return;
    Send(request, 4);   // its status is not acted on
    if (Terminated()) return;

    Wait(400);
    uint8_t answer[4];
    const bool complete = ReadAnswerAtOnce(answer, 4);
    if (const int32_t fault = JudgeAnswer(answer, complete)) {
        Report(fault);
        WriteByte(0xFF);
        // A module that gave no answer is closed; a wrong checksum keeps it open.
        if (fault == LinkNoAnswer) {
            Purge();
            CloseLink();
        }
        return;
    }
    // The device counts as identified only once the verdict went out whole; a module that cannot
    // send it is closed, as one that gave no answer, so that the next Init opens it afresh.
    if (!WriteByte(0x00)) {
        Report(LinkNoAnswer);
        Purge();
        CloseLink();
        return;
    }
    Purge();
    FAnswerType = answer[2];
    OnMainThread([this] { ShowDeviceType(); });
    FNeedInit = 0;
    FIdentified = 1;
}

void TUsbThread::Program() {
    const FirmwareImage& image = *FData;
    if (!ImageHoldsLength(image)) return;   // the window refuses such a file; nothing beyond the image is read
    Progress(0);
    const int32_t total = SendCount(image);
    Purge();
    if (!SendImage(image, total, Pacing(image[2]))) {
        Progress(0);
        Report(LinkNoAnswer);
        Purge();
        CloseLink();
        return;
    }
    Progress(100);
    Wait(25);
    const uint8_t status = ReadByte();
    const bool stopped = Terminated();
    if (status != 0 || stopped) {
        Report(LinkProgramFailed);
        Progress(0);
    } else {
        Report(LinkProgrammed);
    }
    Purge();
    CloseLink();
    if (status != 0 || !stopped) EnablePortGroup();
}

}  // namespace reprog
