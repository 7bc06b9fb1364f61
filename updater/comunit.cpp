/*
 * Serial link: every written byte is followed by a read of its echo, and any missing byte or echo
 * sets the stop flag through ReadMissed or WriteFailed. Identify sends the four-byte request,
 * judges the four-byte answer and sends a verdict byte, 0x00 for good and 0xFF otherwise. Program
 * sends the paced image and reads one status byte, where 0 means success.
 */
#include "updater/comunit.h"

#include "common/Crc8.h"
#include "platform/win/SystemClock.h"

namespace reprog {

TComThread::TComThread(int32_t command, std::shared_ptr<const FirmwareImage> data, TMainForm* form)
    : TUpdateLinkThread(command, std::move(data), form) {
    // FPort is set by the creator only after construction, so the constructor purges the window's
    // handle and the destructor purges FPort.
    const HANDLE port = FForm ? FForm->ComHandle : nullptr;
    PurgeComm(port, PURGE_RXCLEAR);
    PurgeComm(port, PURGE_TXCLEAR);
    DisableDuringLink();
}

TComThread::~TComThread() {
    PurgeComm(FPort, PURGE_RXCLEAR);
    PurgeComm(FPort, PURGE_TXCLEAR);
    Finish();
}

uint8_t TComThread::Crc8(const uint8_t* data, int first, int last) { return ::Crc8(data, first, last); }

TPacingTable TComThread::Pacing(int32_t type) {
    // Type 20 waits 50 ms after byte 70 and every 64th byte after it; other types wait 5 ms after
    // every 8th byte.
    if (type == 20) return {{70, 64, 50}};
    return {{8, 8, 5}};
}

TTransfer TComThread::Receive(uint8_t* bytes, DWORD n, DWORD& got) { return ReceiveFrom(FPort, bytes, n, got); }

TTransfer TComThread::Send(const uint8_t* bytes, DWORD n) { return SendTo(FPort, bytes, n); }

void TComThread::ReadMissed(TTransfer) {
    // A time-out and a failure are both reported and both stop the run.
    Report(LinkByteMissing);
    Terminate();
}

void TComThread::EnableAfterLink() {
    // Finish has already copied FNeedInit to the window, so Init is enabled only after a run that
    // left the device needing identification.
    if (FForm->NeedInit == 1) FForm->InitButton->SetEnabled(true);
    FForm->ShowProgress(0);
    for (TControl* c : std::initializer_list<TControl*>{FForm->LoadButton, FForm->OpenButton, FForm->PortGroup,
                                                       FForm->PortNumber, FForm->HelpButton})
        c->SetEnabled(true);
}

bool TComThread::SendVerdict(uint8_t verdict) {
    WriteByte(verdict);
    ReadEcho();
    // A byte that did not go, or whose echo did not come back, has set the stop flag.
    return !Terminated();
}

void TComThread::Identify() {
    // Set first, so that any early return leaves the device needing Init; only the full path below
    // clears it.
    FNeedInit = 1;
    if (Terminated()) return;
    for (uint8_t b : IdentifyRequest) {
        WriteByte(b);
        ReadEcho();
        if (Terminated()) return;
    }
    uint8_t answer[4];
    const bool complete = ReadAnswer(answer, 4, false);
    if (const int32_t fault = JudgeAnswer(answer, complete)) {
        Report(fault);
        // The refusal goes out even after a fault, and its outcome does not change the report.
        SendVerdict(0xFF);
        return;
    }
    // The device counts as identified only once it has heard that its answer was good.
    if (!SendVerdict(0x00)) return;
    FAnswerType = answer[2];
    OnMainThread([this] { ShowDeviceType(); });
    FNeedInit = 0;
}

void TComThread::Program() {
    const FirmwareImage& image = *FData;
    if (!ImageHoldsLength(image)) return;   // the window refuses such a file; nothing beyond the image is read
    Progress(0);
    const int32_t total = SendCount(image);
    if (!SendImage(image, total, Pacing(image[2]))) return;
    Progress(100);
    Wait(25);
    const uint8_t status = ReadByte();
    // A missed status byte reads as 0xFF and sets the stop flag, so it is reported as a failure.
    if (status == 0 && !Terminated()) {
        Report(LinkProgrammed);
    } else {
        Report(LinkProgramFailed);
        Progress(0);
    }
}

}  // namespace reprog
