/*
 * Runs the update link to a USB device over a write pipe and a read pipe that the window hands in.
 * Identify sends an 8-byte request whose last two bytes carry a CRC-16 of the first six. It checks
 * the device's 8-byte answer the same way before showing the device type. Program streams the
 * firmware image, then reads an 8-byte status answer, and ends through CloseLink on every path.
 * FCrc is shared state that each frame resets to 0 before summing.
 */
#include "updater/linkunitUSBGeneral.h"

#include "platform/vcl/Forms.h"
#include "platform/win/SetupApi.h"
#include "updater/Transtableunit.h"

namespace reprog {

// Values of 100 and up keep two digits after the underscore, so 200 gives 2_00 and 107 gives 1_07.
std::string DeviceVersionText(uint8_t v) {
    if (v < 100) return std::to_string(v / 10) + "_" + std::to_string(v % 10);
    return std::to_string(v / 100) + "_" + std::to_string(v % 100 / 10) + std::to_string(v % 10);
}

TUsbAtmThread::TUsbAtmThread(HANDLE writePipe, HANDLE readPipe, int32_t command,
                             std::shared_ptr<const FirmwareImage> data, TMainForm* form)
    : TUpdateLinkThread(command, std::move(data), form), FWritePipe(writePipe), FReadPipe(readPipe) {
    // Only valid handles are flushed; the window's command controls are then disabled for the run.
    for (HANDLE pipe : {writePipe, readPipe})
        if (pipe != INVALID_HANDLE_VALUE) FlushFileBuffers(pipe);
    DisableDuringLink();
}

TUsbAtmThread::~TUsbAtmThread() { Finish(); }

// Shifts one byte into FCrc, least significant bit first, with the reflected polynomial 0xA001;
// callers set FCrc to 0 before each frame.
void TUsbAtmThread::Crc16Update(uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit) {
        if ((FCrc ^ byte) & 1) FCrc = uint16_t((FCrc >> 1) ^ 0xA001);
        else FCrc = uint16_t(FCrc >> 1);
        byte >>= 1;
    }
}

TTransfer TUsbAtmThread::Receive(uint8_t* bytes, DWORD n, DWORD& got) { return ReceiveFrom(FReadPipe, bytes, n, got); }

TTransfer TUsbAtmThread::Send(const uint8_t* bytes, DWORD n) { return SendTo(FWritePipe, bytes, n); }

void TUsbAtmThread::ShowSystemError(DWORD error) {
    std::string text;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0, text);
    OnMainThread([&text] { Application->MessageBox(text, "Error", MB_OK | MB_ICONERROR); });
}

void TUsbAtmThread::ReadMissed(TTransfer outcome) {
    // A read that only timed out gives no byte and no report.
    if (outcome != TTransfer::Failed) return;
    ShowSystemError(GetLastError());
    Report(LinkByteMissing);
    Terminate();
}

void TUsbAtmThread::WriteFailed(TTransfer outcome) {
    // A write that went only in part timed out.
    ShowSystemError(outcome == TTransfer::Failed ? GetLastError() : DWORD(ERROR_SEM_TIMEOUT));
    Terminate();
}

bool TUsbAtmThread::WriteBlock(const uint8_t* block) { return WriteBytes(block, BlockSize); }

void TUsbAtmThread::ShowDeviceType() {
    // Only types 18 and 11 set the connected type here; type 11 also adds its version before the
    // closing parenthesis, and any other type goes to the base class.
    if (FAnswerType == 18) {
        FForm->ConnectedType = FAnswerType;
        FForm->TypeLabel->SetCaption(MessageTable[MsgDeviceType18]);
    } else if (FAnswerType == 11) {
        FForm->ConnectedType = FAnswerType;
        FForm->TypeLabel->SetCaption(MessageTable[MsgDeviceType11] + " " + DeviceVersionText(FAnswerVersion) + ")");
    } else {
        TUpdateLinkThread::ShowDeviceType();
    }
}

void TUsbAtmThread::EnableAfterLink() {
    if (FForm->NeedInit == 1) FForm->InitButton->SetEnabled(true);
    FForm->PortGroup->SetEnabled(true);
    FForm->ShowProgress(0);
    // The port number can be edited only while USB is not checked.
    FForm->PortNumber->SetEnabled(!FForm->USB->Checked());
    FForm->HelpButton->SetEnabled(true);
}

void TUsbAtmThread::CloseLink() {
    OnMainThread([this] {
        FlushFileBuffers(FForm->WritePipe);
        FlushFileBuffers(FForm->ReadPipe);
        FForm->UsbDeviceUsed = 0;
        CloseHandle(FForm->ReadPipe);
        CloseHandle(FForm->WritePipe);
        FForm->ReadPipe = nullptr;
        FForm->WritePipe = nullptr;
    });
}

void TUsbAtmThread::Identify() {
    // FNeedInit stays 1 on every early return and is cleared only after a checked answer has been
    // shown.
    FNeedInit = 1;
    if (Terminated()) return;
    uint8_t request[8] = {0x55, 0x55, 0xA0, 0xAA, 0x00, 0x00, 0, 0};
    FCrc = 0;
    for (int i = 0; i < 6; ++i) Crc16Update(request[i]);
    // The CRC follows the six frame bytes, low byte first; the answer is checked in the same
    // order.
    request[6] = uint8_t(FCrc & 0xFF);
    request[7] = uint8_t(FCrc >> 8);
    if (Terminated()) return;
    for (uint8_t b : request)
        if (!WriteByte(b)) {
            Report(LinkNoAnswer);
            return;
        }
    if (Terminated()) return;

    Wait(50);
    uint8_t answer[8];
    // A silent device ends the answer at its first missing byte: the pipe waits 5000 ms for each.
    const bool complete = ReadAnswer(answer, 8, true);
    if (!complete || answer[0] != 0x55 || answer[1] != 0x55) {
        Report(LinkNoAnswer);
        CloseLink();
        return;
    }
    FCrc = 0;
    for (int i = 0; i < 6; ++i) Crc16Update(answer[i]);
    // A bad checksum is reported without closing the link.
    if (answer[6] != (FCrc & 0xFF) || answer[7] != (FCrc >> 8)) {
        Report(LinkBadChecksum);
        return;
    }
    FAnswerType = answer[2];
    FAnswerVersion = answer[3];
    OnMainThread([this] {
        ShowDeviceType();
        FForm->OpenButton->SetEnabled(true);
        FlushFileBuffers(FForm->WritePipe);
        FlushFileBuffers(FForm->ReadPipe);
    });
    FNeedInit = 0;
}

void TUsbAtmThread::Program() {
    const FirmwareImage& image = *FData;
    // The last FirmwareImageExtra bytes of the image are never sent.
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
        // The first 8 bytes go one at a time. From byte 8 on, bytes fill 64-byte blocks, and each
        // block is written when its position reaches 63. After every 4 blocks, which is 256 bytes,
        // the loop pauses 10 ms.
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
            Wait(10);
        }
        // At the second-to-last byte, that byte and the last one are written singly, 10 ms apart.
        // With size 138, bytes 8 to 135 form two blocks; bytes 136 and 137 go singly and also fill
        // positions 0 and 1 of a block that is never written.
        if (i == size - 2) {
            WriteByte(byte);
            Wait(10);
            WriteByte(uint8_t(image[size_t(i) + 1] & 0xFF));
        }
        // Progress is updated after every 8 bytes.
        if ((i + 1) % 8 == 0) Progress(ProgressOf(i + 1, size));
    }
    Progress(100);
    Wait(25);
    uint8_t answer[8];
    // A final answer with a byte missing is no good answer, whatever its byte 3.
    const bool complete = ReadAnswer(answer, 8, true);
    // An incomplete answer gives 0xFF here, which takes the failure branch.
    const uint8_t status = complete ? answer[3] : 0xFF;
    // Status 0 with the thread terminated reports failure and leaves the port group disabled; a
    // nonzero status reports failure and enables the port group again.
    if (status == 0 && !Terminated()) {
        Report(LinkProgrammed);
        OnMainThread([this] { FForm->OpenButton->SetEnabled(false); });
        CloseLink();
        OnMainThread([this] { FForm->PortGroup->SetEnabled(true); });
    } else if (status == 0) {
        Report(LinkProgramFailed);
        Progress(0);
        CloseLink();
    } else {
        Report(LinkProgramFailed);
        Progress(0);
        CloseLink();
        OnMainThread([this] { FForm->PortGroup->SetEnabled(true); });
    }
}

}  // namespace reprog
