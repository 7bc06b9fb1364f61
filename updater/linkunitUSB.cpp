#include "updater/linkunitUSB.h"

#include "common/Crc8.h"
#include "platform/win/SystemClock.h"
#include "updater/comunit.h"

namespace {

uint8_t AnswerType = 0;

const uint8_t IdentifyRequest[4] = {0x55, 0x55, 0xA0, 0xAA};

}  // namespace

TUsbThread::TUsbThread(FT_HANDLE module, int32_t command, std::shared_ptr<const FirmwareImage> data)
    : TUpdateLinkThread(command, std::move(data)) {
    SetFreeOnTerminate(true);
    FIdentified = 0;
    FT_Purge(module, FT_PURGE_RX | FT_PURGE_TX);
    DisableDuringLink();
}

TUsbThread::~TUsbThread() { Synchronize([this] { EnableAfterLink(); }); }

uint8_t TUsbThread::Crc8(const uint8_t* data, int first, int last) { return ::Crc8(data, first, last); }

uint8_t TUsbThread::ReadByte() {
    uint8_t byte = 0;
    DWORD got = 0;
    FFtStatus = FT_Read(FPort, &byte, 1, &got);
    if (FFtStatus == FT_OK && got == 1) return byte;
    if (FFtStatus != FT_OK) Report(LinkByteMissing);
    Terminate();
    return 0xFF;
}

bool TUsbThread::WriteByte(uint8_t byte) {
    DWORD written = 0;
    FFtStatus = FT_Write(FPort, &byte, 1, &written);
    if (FFtStatus == FT_OK) return true;
    Terminate();
    return false;
}

void TUsbThread::ShowDeviceType() { ShowLinkDeviceType(FForm, AnswerType); }

void TUsbThread::EnableAfterLink() {
    FForm->pb1->SetPosition(0);
    const bool identified = FIdentified == 1;
    FForm->InitButton->SetEnabled(!identified);
    FForm->PortGroup->SetEnabled(!identified);
    FForm->OpenButton->SetEnabled(identified);
    FForm->LoadButton->SetEnabled(identified);
    FForm->PortNumber->SetEnabled(!FForm->USB->Checked());
    FForm->HelpButton->SetEnabled(true);
    if (FForm->UsbThread == this) FForm->UsbThread = nullptr;
}

void TUsbThread::CloseModule() {
    Synchronize([this] {
        FT_Close(FPort);
        FForm->FtHandle = nullptr;
        FForm->UsbAdapterUsed = 0;
    });
}

void TUsbThread::EnablePortGroup() {
    Synchronize([this] { FForm->PortGroup->SetEnabled(true); });
}

void TUsbThread::Execute() {
    if (FCommand == CommandIdentify) Identify();
    else if (FCommand == CommandProgram && FData) Program();
}

void TUsbThread::Identify() {
    auto stop = [this] {
        FForm->NeedInit = 1;
        FIdentified = 0;
    };
    if (Terminated()) return stop();
    uint8_t request[4];
    std::copy(std::begin(IdentifyRequest), std::end(IdentifyRequest), request);
    if (Terminated()) return stop();
    DWORD written = 0;
    FFtStatus = FT_Write(FPort, request, 4, &written);
    if (Terminated()) return stop();

    Sleep(400);
    uint8_t answer[4] = {0, 0, 0, 0};
    DWORD got = 0;
    FFtStatus = FT_Read(FPort, answer, 4, &got);
    for (uint8_t b : answer) Log(SignedHex(b));

    if (answer[0] != 0x55 || answer[1] != 0x55) {
        Report(LinkNoAnswer);
        WriteByte(0xFF);
        FT_Purge(FPort, FT_PURGE_RX | FT_PURGE_TX);
        CloseModule();
        return stop();
    }
    const uint8_t crc = Crc8(answer, 0, 2);
    Log("CRC - " + SignedHex(crc));
    if (answer[3] != crc) {
        Report(LinkBadChecksum);
        WriteByte(0xFF);
        return stop();
    }
    AnswerType = answer[2];
    Synchronize([this] { ShowDeviceType(); });
    WriteByte(0x00);
    FT_Purge(FPort, FT_PURGE_RX | FT_PURGE_TX);
    FForm->NeedInit = 0;
    FIdentified = 1;
}

void TUsbThread::Program() {
    const FirmwareImage& image = *FData;
    Progress(0);
    const int32_t total = SendCount(image);
    const int32_t type = image[2];
    FT_Purge(FPort, FT_PURGE_RX | FT_PURGE_TX);
    for (int32_t i = 0; i < total; ++i) {
        const int32_t k = i + 1;
        WriteByte(uint8_t(image[size_t(i)] & 0xFF));
        if (type == 20 && k % 2 == 0) Sleep(15);
        if (Terminated()) {
            Progress(0);
            Report(LinkNoAnswer);
            FT_Purge(FPort, FT_PURGE_RX | FT_PURGE_TX);
            FForm->NeedInit = 1;
            CloseModule();
            return;
        }
        if (type == 20) {
            if (k >= 70 && (k - 70) % 64 == 0) Sleep(75);
        } else if (k % 8 == 0) {
            Sleep(5);
        }
        if (k % 8 == 0) Progress(k * 100 / total);
    }
    Progress(100);
    Sleep(25);
    const uint8_t status = ReadByte();
    if (status == 0 && !Terminated()) {
        Report(LinkProgrammed);
        FT_Purge(FPort, FT_PURGE_RX | FT_PURGE_TX);
        CloseModule();
        EnablePortGroup();
        FForm->NeedInit = 1;
    } else if (status == 0) {
        Report(LinkProgramFailed);
        Progress(0);
        FT_Purge(FPort, FT_PURGE_RX | FT_PURGE_TX);
        FForm->NeedInit = 1;
        CloseModule();
    } else {
        Report(LinkProgramFailed);
        Progress(0);
        FT_Purge(FPort, FT_PURGE_RX | FT_PURGE_TX);
        CloseModule();
        EnablePortGroup();
        FForm->NeedInit = 1;
    }
}
