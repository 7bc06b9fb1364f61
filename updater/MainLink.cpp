// Choosing and opening the link, and the Init and Load commands that start a link thread.
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/win/SetupApi.h"
#include "updater/Error.h"
#include "updater/Main.h"
#include "updater/Transtableunit.h"
#include "updater/comunit.h"
#include "updater/linkunitUSB.h"
#include "updater/linkunitUSBGeneral.h"

namespace reprog {

// The interface class of the device's own USB link.
const GUID DeviceInterfaceClass = {0xE6EF7DCD, 0x1795, 0x4A08, {0x9F, 0xBF, 0xAA, 0x78, 0x42, 0x3C, 0x26, 0xF0}};

namespace {

// This must run straight after the failing system call, because later calls can overwrite the
// last-error value it formats.
void ShowLastSystemError() {
    std::string text;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text);
    Application->MessageBox(text, "Error", MB_OK | MB_ICONERROR);
}

// The device path of one interface of the set, or false.
bool InterfacePath(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA& data, std::string& path) {
    DWORD size = 0;
    // This first call has no buffer and only reports the size the detail needs, so its failure is
    // expected.
    SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &size, nullptr);
    // A size no larger than the header leaves no room for any path text.
    if (size < DetailHeaderSize + 1) return false;
    std::vector<uint8_t> detail(size);
    const DWORD header = DetailHeaderSize;
    // The leading size field must hold the header size before the second call will fill in the
    // rest.
    std::memcpy(detail.data(), &header, sizeof header);
    if (!SetupDiGetDeviceInterfaceDetailA(set, &data, detail.data(), size, nullptr, nullptr)) return false;
    path = DetailDevicePath(detail.data());
    return true;
}

}  // namespace

void TMainForm::OpenComPort() {
    // Item index 0 is port 1.
    const int n = PortNumber->ItemIndex() + 1;
    // A read gives up after 1000 ms between bytes, or after 100 ms per byte plus 10 ms. For
    // example, 64 bytes wait at most 64 × 100 + 10 = 6410 ms. A write allows 10 ms per byte plus
    // 10 ms.
    ComHandle = OpenLinkPort(n, {.ReadIntervalTimeout = 1000, .ReadTotalTimeoutMultiplier = 100,
                                 .ReadTotalTimeoutConstant = 10, .WriteTotalTimeoutMultiplier = 10,
                                 .WriteTotalTimeoutConstant = 10},
                             ComDcb);
    // The handle stays INVALID_HANDLE_VALUE, which is not null, so the callers' "if (!ComHandle)"
    // checks do not open it again. A new attempt comes from PortNumberChange.
    if (ComHandle == INVALID_HANDLE_VALUE) ShowMessage(FormatMessage(MsgPortOpenFailed, {int64_t(n)}));
}

bool TMainForm::OpenUsbAdapter() {
    // This opens the first device the D2XX library lists, at index 0.
    FtStatus = FT_Open(0, &FtHandle);
    if (FtStatus != FT_OK) {
        StatusBar1->SetSimpleText(MessageTable[MsgUsbLinkFailed]);
        // The error window appears only if one has been created.
        if (ErrorForm) ErrorForm->ShowError(MessageTable[MsgUsbLinkFailed]);
        return false;
    }
    // The module is reset, then set to 1200 baud, 8 data bits, 1 stop bit, no parity and 5-second
    // read and write timeouts. The method returns true whenever the open itself succeeded.
    FT_ResetDevice(FtHandle);
    FtStatus = FT_SetBaudRate(FtHandle, 1200);
    FtStatus = FT_SetDataCharacteristics(FtHandle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
    FtStatus = FT_SetTimeouts(FtHandle, 5000, 5000);
    return true;
}

int TMainForm::FindUsbDevices() {
    // The set holds only devices that are present and expose this interface class.
    HDEVINFO set = SetupDiGetClassDevsA(&DeviceInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    int count = 0;
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA data;
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInterfaces(set, nullptr, &DeviceInterfaceClass, index, &data)) break;
        // Each interface found replaces the previous one's pipes. It is counted whether or not its
        // pipes opened.
        OpenDevicePipes(set, &data);
        ++count;
    }
    // Only the device list is freed; the pipe handles stay open.
    SetupDiDestroyDeviceInfoList(set);
    return count;
}

bool TMainForm::OpenDevicePipes(void* deviceSet, void* deviceInterface) {
    const auto& data = *static_cast<const SP_DEVICE_INTERFACE_DATA*>(deviceInterface);
    std::string path;
    if (!InterfacePath(deviceSet, data, path)) return false;
    // The pipes of an earlier interface are closed, not leaked: only the last one's stay.
    if (WritePipe && WritePipe != INVALID_HANDLE_VALUE) CloseHandle(WritePipe);
    // PIPE00 is the pipe the window writes to, and PIPE01 the pipe it reads from.
    WritePipe = CreateFileA((path + "\\PIPE00").c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (!InterfacePath(deviceSet, data, path)) return false;
    if (ReadPipe && ReadPipe != INVALID_HANDLE_VALUE) CloseHandle(ReadPipe);
    ReadPipe = CreateFileA((path + "\\PIPE01").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // A failed pipe shows the system's error text, but the method still reports success.
    if (ReadPipe == INVALID_HANDLE_VALUE || WritePipe == INVALID_HANDLE_VALUE) ShowLastSystemError();
    return true;
}

bool TMainForm::OpenUsbDevice() {
    UsbDeviceCount = FindUsbDevices();
    for (HANDLE pipe : {WritePipe, ReadPipe})
        if (pipe != INVALID_HANDLE_VALUE) FlushFileBuffers(pipe);
    // Success means that at least one interface was enumerated.
    return UsbDeviceCount > 0;
}

void TMainForm::ForgetLinkThread(const TUpdateLinkThread* thread) {
    // Each slot is compared separately, so the thread is cleared from whichever slot holds it.
    if (ComThread == thread) ComThread = nullptr;
    if (UsbThread == thread) UsbThread = nullptr;
    if (UsbAtmThread == thread) UsbAtmThread = nullptr;
}

void TMainForm::StopLinkThread() {
    // Every running thread is abandoned before any handle is closed. A call that fails because its
    // handle was closed is then no longer reported to the window.
    TUpdateLinkThread* const running[] = {ComThread, UsbThread, UsbAtmThread};
    for (TUpdateLinkThread* thread : running)
        if (thread) thread->Abandon();
    if (ComThread) {
        // Closing the handle makes a blocked serial read or write return.
        CloseHandle(ComHandle);
        ComHandle = nullptr;
    }
    if (UsbThread) CloseUsbAdapter();
    if (UsbAtmThread) {
        for (HANDLE* pipe : {&WritePipe, &ReadPipe}) {
            CloseHandle(*pipe);
            *pipe = nullptr;
        }
        // Clearing UsbDeviceUsed keeps FormClose from closing the pipes a second time.
        UsbDeviceUsed = 0;
    }
    // Each thread's last call, run here, makes the window forget it.
    while (LinkRunning()) {
        // CheckSynchronize runs the calls that threads have queued for this main thread, including
        // each closing callback that calls ForgetLinkThread. When nothing is queued, the loop
        // sleeps 1 ms instead of spinning.
        if (!Application->CheckSynchronize()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TMainForm::CloseUsbAdapter() {
    FT_Purge(FtHandle, FT_PURGE_RX | FT_PURGE_TX);
    FT_Close(FtHandle);
    // A null handle makes InitButtonClick open the module again next time.
    FtHandle = nullptr;
    UsbAdapterUsed = 0;
}

void TMainForm::StartComThread(int command, std::shared_ptr<const FirmwareImage> image) {
    auto* thread = new TComThread(command, std::move(image));
    ComThread = thread;
    thread->SetPriority(tpTimeCritical);
    // The port is set before Resume, so the thread has its handle in place when it starts running.
    thread->FPort = ComHandle;
    thread->Resume();
}

void TMainForm::StartUsbThread(int command, std::shared_ptr<const FirmwareImage> image) {
    auto* thread = new TUsbThread(FtHandle, command, std::move(image));
    UsbThread = thread;
    thread->SetPriority(tpTimeCritical);
    thread->FPort = FtHandle;
    thread->Resume();
}

void TMainForm::StartUsbAtmThread(int command, std::shared_ptr<const FirmwareImage> image) {
    // The device thread gets both pipes through its constructor instead of FPort.
    auto* thread = new TUsbAtmThread(WritePipe, ReadPipe, command, std::move(image));
    UsbAtmThread = thread;
    thread->SetPriority(tpTimeCritical);
    thread->Resume();
}

TLinkChoice TMainForm::ChosenLink() const {
    using TKind = TLinkChoice::TKind;
    // The port number is 1-based, so item index 2 gives port 3.
    if (COM->Checked()) return {TKind::Serial, PortNumber->ItemIndex() + 1};
    // USBtype item 0 selects the device's own link; any other item selects the module.
    if (USB->Checked()) return {USBtype->ItemIndex() == 0 ? TKind::Device : TKind::Module, 0};
    return {};
}

void TMainForm::LinkChoiceChanged() {
    // Example: a device identified on serial port 3, then port 4 chosen, gives ConnectedType 0,
    // NeedInit 1 and Init enabled again. Choosing port 3 again changes nothing.
    if (ConnectedType == 0 || ChosenLink() == IdentifiedLink) return;
    ConnectedType = 0;
    NeedInit = 1;
    TypeLabel->SetCaption("");
    InitButton->SetEnabled(true);
}

void TMainForm::InitButtonClick(TObject*) {
    if (LinkRunning()) return;   // one link operation at a time
    StatusBar1->SetSimpleText(VersionStatus());
    ClearInfoLabels();
    // The file labels are empty: the image they described is gone with them, so Load sends nothing
    // before a file is opened again.
    Firmware.reset();
    // The device on the link is known again only once this identification succeeds.
    ConnectedType = 0;
    // The link is recorded before identification starts, so LinkChoiceChanged compares later
    // choices against it.
    IdentifiedLink = ChosenLink();
    LoadButton->SetEnabled(false);
    ShowProgress(0);

    if (USB->Checked() && USBtype->ItemIndex() == 0) {
        // If this fails, Init stays enabled so the user can try again.
        if (!OpenUsbDevice()) {
            Application->MessageBox(MessageTable[MsgUsbLinkFailed], MessageTable[MsgInitErrorCaption],
                                    MB_OK | MB_ICONERROR);
            StatusBar1->SetSimpleText(MessageTable[MsgUsbLinkFailed]);
            return;
        }
        UsbDeviceUsed = 1;
        // Command 0 with no image asks the thread to identify the device.
        StartUsbAtmThread(0, nullptr);
        InitButton->SetEnabled(false);
    } else if (USB->Checked()) {
        // The module is opened only while its handle is null, that is, on first use or after
        // CloseUsbAdapter.
        if (!FtHandle) OpenUsbAdapter();
        UsbAdapterUsed = 1;
        StartUsbThread(0, nullptr);
        InitButton->SetEnabled(false);
    } else if (COM->Checked()) {
        ComStarted = 1;
        // The port is opened only while ComHandle is null, that is, when it was never opened or
        // StopLinkThread has cleared it.
        if (!ComHandle) OpenComPort();
        StartComThread(0, nullptr);
        InitButton->SetEnabled(false);
    }
}

void TMainForm::LoadButtonClick(TObject*) {
    if (LinkRunning()) return;
    // Only an image made for the identified device goes out, and only entries that it holds.
    const bool byLengthField = COM->Checked() || USBtype->ItemIndex() != 0;
    // IdentifiedType is 0 while NeedInit is set, so after a change of link every Load is refused
    // until Init succeeds again.
    if (const int refusal = LoadRefusal(Firmware.get(), IdentifiedType(), byLengthField)) {
        ShowMessage(MessageTable[refusal]);
        StatusBar1->SetSimpleText(MessageTable[refusal]);
        LoadButton->SetEnabled(false);
        return;
    }
    StatusBar1->SetSimpleText(VersionStatus());
    ShowProgress(0);

    if (COM->Checked()) {
        if (!ComHandle) OpenComPort();
        // Command 1 sends the image. The thread receives its own shared reference to it, separate
        // from the Firmware member.
        StartComThread(1, Firmware);
        ComStarted = 1;
    } else if (USB->Checked() && USBtype->ItemIndex() == 0) {
        StartUsbAtmThread(1, Firmware);
    } else if (USB->Checked()) {
        StartUsbThread(1, Firmware);
    }
    // The link controls are out of reach once a Load has started.
    PortGroup->SetEnabled(false);
}

}  // namespace reprog
