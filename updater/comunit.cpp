#include "updater/comunit.h"

#include <cstdio>

#include "common/Crc8.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/SystemClock.h"
#include "updater/Transtableunit.h"

namespace {

// The device type of the last good identification over this link.
uint8_t AnswerType = 0;

const uint8_t IdentifyRequest[4] = {0x55, 0x55, 0xA0, 0xAA};

}  // namespace

// ---- Shared by the three link threads ----

void ShowLinkState(TMainForm* form, int32_t state) {
    auto boxThenStatus = [form](int entry) {
        ShowMessage(MessageTable[entry]);
        form->StatusBar1->SetSimpleText(MessageTable[entry]);
    };
    switch (state) {
    case LinkNoAnswer: boxThenStatus(25); break;
    case LinkBadChecksum: ShowMessage(MessageTable[64]); break;
    case LinkByteMissing:
        form->StatusBar1->SetSimpleText(MessageTable[65]);
        ShowMessage(MessageTable[65]);
        break;
    case LinkProgrammed: boxThenStatus(66); break;
    case LinkProgramFailed: boxThenStatus(63); break;
    default: break;
    }
}

void ShowLinkProgress(TMainForm* form, int32_t progress) {
    form->pb1->SetPosition(progress);
    form->Plabel->SetCaption(std::to_string(progress) + "%");
}

int DeviceTypeEntry(uint8_t type) {
    switch (type) {
    case 1: case 2: case 3: case 4: return -1;
    case 5: return 516;
    case 7: return 513;
    case 8: return 514;
    case 9: case 10: return 525;
    case 12: return 517;
    case 14: return 518;
    case 20: return 515;
    case 21: return 519;
    case 23: return 521;
    case 24: return 520;
    case 25: return 522;
    default: return 0;
    }
}

void ShowLinkDeviceType(TMainForm* form, uint8_t type) {
    form->ConnectedType = type;
    const int entry = DeviceTypeEntry(type);
    if (entry > 0) form->TypeLabel->SetCaption(MessageTable[entry]);
    else if (entry == 0) form->TypeLabel->SetCaption(std::to_string(type));
}

void DisableControlsDuringLink(TMainForm* form) {
    for (TControl* c : std::initializer_list<TControl*>{form->LoadButton, form->InitButton, form->OpenButton,
                                                       form->PortGroup, form->PortNumber, form->HelpButton})
        c->SetEnabled(false);
}

std::string SignedHex(uint8_t byte) {
    char text[12];
    std::snprintf(text, sizeof text, "%x", unsigned(int32_t(int8_t(byte))));
    return text;
}

int32_t SendCount(const FirmwareImage& image) {
    const int32_t fileSize = int32_t(image.size()) - FirmwareImageExtra;
    const int32_t n = (image[4] & 0xFF) * 256 + (image[5] & 0xFF);
    return std::min(n + 7, fileSize);
}

TUpdateLinkThread::TUpdateLinkThread(int32_t command, std::shared_ptr<const FirmwareImage> data)
    : TThread(true), FCommand(command), FData(std::move(data)), FForm(MainForm) {}

void TUpdateLinkThread::ShowState() { ShowLinkState(FForm, FState); }
void TUpdateLinkThread::ShowProgress() { ShowLinkProgress(FForm, FProgress); }
void TUpdateLinkThread::DisableDuringLink() { DisableControlsDuringLink(FForm); }

void TUpdateLinkThread::Report(int32_t state) {
    FState = state;
    Synchronize([this] { ShowState(); });
}

void TUpdateLinkThread::Progress(int32_t progress) {
    FProgress = progress;
    Synchronize([this] { ShowProgress(); });
}

void TUpdateLinkThread::Log(const std::string& line) {
    Synchronize([this, &line] { FForm->Memo1->Lines().Add(line); });
}

// ---- TComThread ----

TComThread::TComThread(int32_t command, std::shared_ptr<const FirmwareImage> data)
    : TUpdateLinkThread(command, std::move(data)) {
    PurgeComm(FForm->ComHandle, PURGE_RXCLEAR);
    PurgeComm(FForm->ComHandle, PURGE_TXCLEAR);
    SetFreeOnTerminate(true);
    DisableDuringLink();
}

TComThread::~TComThread() {
    PurgeComm(FPort, PURGE_RXCLEAR);
    PurgeComm(FPort, PURGE_TXCLEAR);
    Synchronize([this] { EnableAfterLink(); });
}

uint8_t TComThread::Crc8(const uint8_t* data, int first, int last) { return ::Crc8(data, first, last); }

uint8_t TComThread::ReadByte() {
    uint8_t byte = 0;
    DWORD got = 0;
    if (ReadFile(FPort, &byte, 1, &got) && got == 1) return byte;
    Report(LinkByteMissing);
    Terminate();
    return 0xFF;
}

bool TComThread::WriteByte(uint8_t byte) {
    DWORD written = 0;
    return WriteFile(FPort, &byte, 1, &written) != FALSE;
}

void TComThread::ShowDeviceType() { ShowLinkDeviceType(FForm, AnswerType); }

void TComThread::EnableAfterLink() {
    if (FForm->NeedInit == 1) FForm->InitButton->SetEnabled(true);
    FForm->pb1->SetPosition(0);
    for (TControl* c : std::initializer_list<TControl*>{FForm->LoadButton, FForm->OpenButton, FForm->PortGroup,
                                                       FForm->PortNumber, FForm->HelpButton})
        c->SetEnabled(true);
    if (FForm->ComThread == this) FForm->ComThread = nullptr;
}

void TComThread::Execute() {
    if (FCommand == CommandIdentify) Identify();
    else if (FCommand == CommandProgram && FData) Program();
}

void TComThread::Identify() {
    auto needInit = [this] { FForm->NeedInit = 1; };
    if (Terminated()) return needInit();
    for (uint8_t b : IdentifyRequest) {
        WriteByte(b);
        ReadByte();   // the line's echo
        if (Terminated()) return needInit();
    }
    uint8_t answer[4];
    for (uint8_t& b : answer) {
        b = ReadByte();
        Log(SignedHex(b));
    }
    if (answer[0] != 0x55 || answer[1] != 0x55) {
        Report(LinkNoAnswer);
        WriteByte(0xFF);
        ReadByte();
        return needInit();
    }
    const uint8_t crc = Crc8(answer, 0, 2);
    Log("CRC - " + SignedHex(crc));
    if (answer[3] != crc) {
        Report(LinkBadChecksum);
        WriteByte(0xFF);
        ReadByte();
        return needInit();
    }
    AnswerType = answer[2];
    Synchronize([this] { ShowDeviceType(); });
    WriteByte(0x00);
    ReadByte();
    FForm->NeedInit = 0;
}

void TComThread::Program() {
    const FirmwareImage& image = *FData;
    Progress(0);
    const int32_t total = SendCount(image);
    const int32_t type = image[2];
    for (int32_t i = 0; i < total; ++i) {
        const int32_t k = i + 1;
        WriteByte(uint8_t(image[size_t(i)] & 0xFF));
        ReadByte();   // the line's echo
        if (Terminated()) return;
        if (type == 20) {
            if (k >= 70 && (k - 70) % 64 == 0) Sleep(50);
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
        FForm->NeedInit = 1;
    } else if (status == 0) {
        Report(LinkProgramFailed);
        Progress(0);
    } else {
        Report(LinkProgramFailed);
        Progress(0);
        FForm->NeedInit = 1;
    }
}
