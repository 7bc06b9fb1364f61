#include "updater/linkunitUSBGeneral.h"

#include "platform/vcl/Forms.h"
#include "platform/win/SetupApi.h"
#include "platform/win/SystemClock.h"
#include "updater/Transtableunit.h"
#include "updater/comunit.h"

namespace {

uint8_t AnswerType = 0;
uint8_t AnswerVersion = 0;

constexpr int BlockSize = 64;

}  // namespace

std::string DeviceVersionText(uint8_t v) {
    if (v < 100) return std::to_string(v / 10) + "_" + std::to_string(v % 10);
    return std::to_string(v / 100) + "_" + std::to_string(v % 100 / 10) + std::to_string(v % 10);
}

TUsbAtmThread::TUsbAtmThread(HANDLE writePipe, HANDLE readPipe, int32_t command, std::shared_ptr<const FirmwareImage> data)
    : TUpdateLinkThread(command, std::move(data)), FWritePipe(writePipe), FReadPipe(readPipe) {
    SetFreeOnTerminate(true);
    for (HANDLE pipe : {writePipe, readPipe})
        if (pipe != INVALID_HANDLE_VALUE) FlushFileBuffers(pipe);
    DisableDuringLink();
}

TUsbAtmThread::~TUsbAtmThread() { Synchronize([this] { EnableAfterLink(); }); }

void TUsbAtmThread::Crc16Update(uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit) {
        if ((FCrc ^ byte) & 1) FCrc = uint16_t((FCrc >> 1) ^ 0xA001);
        else FCrc = uint16_t(FCrc >> 1);
        byte >>= 1;
    }
}

void TUsbAtmThread::ShowSystemError() {
    std::string text;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text);
    Synchronize([&text] { Application->MessageBox(text, "Error", MB_OK | MB_ICONERROR); });
}

uint8_t TUsbAtmThread::ReadByte() {
    uint8_t byte = 0;
    DWORD got = 0;
    if (!ReadFile(FReadPipe, &byte, 1, &got)) {
        ShowSystemError();
        Report(LinkByteMissing);
        Terminate();
        return 0xFF;
    }
    return got == 1 ? byte : 0xFF;
}

bool TUsbAtmThread::WriteByte(uint8_t byte) {
    DWORD written = 0;
    if (WriteFile(FWritePipe, &byte, 1, &written)) return true;
    ShowSystemError();
    Terminate();
    return false;
}

bool TUsbAtmThread::WriteBlock(const uint8_t* block) {
    DWORD written = 0;
    if (WriteFile(FWritePipe, block, BlockSize, &written)) return true;
    ShowSystemError();
    Terminate();
    return false;
}


void TUsbAtmThread::ShowDeviceType() {
    if (AnswerType == 18) {
        FForm->ConnectedType = AnswerType;
        FForm->TypeLabel->SetCaption(MessageTable[523]);
    } else if (AnswerType == 11) {
        FForm->ConnectedType = AnswerType;
        FForm->TypeLabel->SetCaption(MessageTable[524] + " " + DeviceVersionText(AnswerVersion) + ")");
    } else {
        ShowLinkDeviceType(FForm, AnswerType);
    }
}

void TUsbAtmThread::EnableAfterLink() {
    if (FForm->NeedInit == 1) FForm->InitButton->SetEnabled(true);
    FForm->PortGroup->SetEnabled(true);
    FForm->pb1->SetPosition(0);
    FForm->PortNumber->SetEnabled(!FForm->USB->Checked());
    FForm->HelpButton->SetEnabled(true);
    if (FForm->UsbAtmThread == this) FForm->UsbAtmThread = nullptr;
}


void TUsbAtmThread::CloseLink() {
    Synchronize([this] {
        FlushFileBuffers(FForm->WritePipe);
        FlushFileBuffers(FForm->ReadPipe);
        FForm->UsbDeviceUsed = 0;
        CloseHandle(FForm->ReadPipe);
        CloseHandle(FForm->WritePipe);
        FForm->ReadPipe = nullptr;
        FForm->WritePipe = nullptr;
    });
}

void TUsbAtmThread::Execute() {
    if (FCommand == CommandIdentify) Identify();
    else if (FCommand == CommandProgram && FData) Program();
}

void TUsbAtmThread::Identify() {
    auto needInit = [this] { FForm->NeedInit = 1; };
    if (Terminated()) return needInit();
    uint8_t request[8] = {0x55, 0x55, 0xA0, 0xAA, 0x00, 0x00, 0, 0};
    FCrc = 0;
    for (int i = 0; i < 6; ++i) Crc16Update(request[i]);
    request[6] = uint8_t(FCrc & 0xFF);
    request[7] = uint8_t(FCrc >> 8);
    if (Terminated()) return needInit();
    for (uint8_t b : request)
        if (!WriteByte(b)) {
            Report(LinkNoAnswer);
            return needInit();
        }
    if (Terminated()) return needInit();

    Sleep(50);
    uint8_t answer[8] = {};
    for (uint8_t& b : answer) b = ReadByte();
    if (answer[0] != 0x55 || answer[1] != 0x55) {
        Report(LinkNoAnswer);
        needInit();
        CloseLink();
        return;
    }
    FCrc = 0;
    for (int i = 0; i < 6; ++i) Crc16Update(answer[i]);
    if (answer[6] != (FCrc & 0xFF) || answer[7] != (FCrc >> 8)) {
        Report(LinkBadChecksum);
        return needInit();
    }
    AnswerType = answer[2];
    AnswerVersion = answer[3];
    Synchronize([this] {
        ShowDeviceType();
        FForm->OpenButton->SetEnabled(true);
        FlushFileBuffers(FForm->WritePipe);
        FlushFileBuffers(FForm->ReadPipe);
    });
    FForm->NeedInit = 0;
}

void TUsbAtmThread::Program() {
    const FirmwareImage& image = *FData;
    const int32_t size = int32_t(image.size()) - FirmwareImageExtra;
    uint8_t block[BlockSize];
    int blocks = 0;
    Progress(0);
    for (int32_t i = 0; i < size; ++i) {
        if (Terminated()) {
            Progress(0);
            Report(LinkNoAnswer);
            CloseLink();
            return;
        }
        const uint8_t byte = uint8_t(image[size_t(i)] & 0xFF);
        if (i < 8) {
            WriteByte(byte);
        } else {
            const int position = (i - 8) % BlockSize;
            block[position] = byte;
            if (position == BlockSize - 1) {
                WriteBlock(block);
                ++blocks;
            }
        }
        if (blocks == 4) {
            blocks = 0;
            Sleep(10);
        }
        if (i == size - 2) {
            WriteByte(byte);
            Sleep(10);
            WriteByte(uint8_t(image[size_t(i) + 1] & 0xFF));
        }
        if ((i + 1) % 8 == 0) Progress((i + 1) * 100 / size);
    }
    Progress(100);
    Sleep(25);
    uint8_t answer[8];
    for (uint8_t& b : answer) b = ReadByte();
    const uint8_t status = answer[3];
    if (status == 0 && !Terminated()) {
        Report(LinkProgrammed);
        Synchronize([this] { FForm->OpenButton->SetEnabled(false); });
        CloseLink();
        Synchronize([this] { FForm->PortGroup->SetEnabled(true); });
        FForm->NeedInit = 1;
    } else if (status == 0) {
        Report(LinkProgramFailed);
        Progress(0);
        CloseLink();
    } else {
        Report(LinkProgramFailed);
        Progress(0);
        CloseLink();
        Synchronize([this] { FForm->PortGroup->SetEnabled(true); });
        FForm->NeedInit = 1;
    }
}
