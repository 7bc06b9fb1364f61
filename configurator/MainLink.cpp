// The main window's side of the device link: opening the serial port or the USB adapter, the four
// link buttons, and starting one link thread per operation.
#include <algorithm>
#include <chrono>
#include <thread>

#include "configurator/Main.h"
#include "configurator/linkunit.h"
#include "configurator/linkunitUSB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/SystemClock.h"

namespace relset47x {

namespace {

// The five steps of every start: created suspended, remembered, raised, given the port, started.
template <class T, class H>
void StartLinkThread(TMainForm& w, T*& slot, H port, int32_t command, SettingsImage image = {}) {
    // Both the slot and LinkThreads point at the new thread. The slot names the form's current
    // thread of this link, and LinkThreads keeps every started thread until ForgetLinkThread
    // removes it, so StopLinkThreads still waits for a thread whose slot a later start overwrote.
    T* thread = new T(port, command, std::move(image));
    slot = thread;
    w.LinkThreads.push_back(thread);
    thread->SetPriority(tpTimeCritical);
    thread->FPort = port;
    thread->Resume();
}

}  // namespace

// The port number is the list's index plus one, so item 0 opens port 1. Failure shows the
// formatted message and clears ComOk; success leaves ComOk as the caller set it, after a 300 ms
// pause.
void TMainForm::OpenComPort() {
    const int n = PortNumber->ItemIndex() + 1;
    // A one-byte read with nothing arriving returns empty after 110 ms.
    ComHandle = OpenLinkPort(n, {.ReadIntervalTimeout = 1000, .ReadTotalTimeoutMultiplier = 100,
                                 .ReadTotalTimeoutConstant = 10, .WriteTotalTimeoutMultiplier = 100,
                                 .WriteTotalTimeoutConstant = 10},
                             ComDcb);
    if (ComHandle == INVALID_HANDLE_VALUE) {
        ShowMessage(FormatMessage(MsgPortOpenFailed, {int64_t(n)}));
        ComOk = false;
        return;
    }
    Sleep(300);
}

void TMainForm::OpenUsbAdapter() {
    // Only the open's status sets UsbOk; the setup calls after it write their statuses into
    // FtStatus, but nothing here checks them. The adapter is left at 1200 baud, 8 data bits, one
    // stop bit and no parity, with 100 ms read and write timeouts.
    FtStatus = uint8_t(FT_Open(0, &FtHandle));
    // Set again on success: a failed open on Write or Read must not fail the next Connect too.
    UsbOk = FtStatus == FT_OK;
    if (!UsbOk) return;
    FtStatus = uint8_t(FT_SetBaudRate(FtHandle, 1200));
    FT_ResetDevice(FtHandle);
    FtStatus = uint8_t(FT_SetDataCharacteristics(FtHandle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE));
    FtStatus = uint8_t(FT_SetTimeouts(FtHandle, 100, 100));
}

void TMainForm::ConnectComPort() {
    // The handle is cleared before every open, so a failed attempt never leaves the previous
    // handle behind. On failure Connect is offered again and Cancel is withdrawn.
    ComHandle = nullptr;
    OpenComPort();
    if (ComOk) {
        StartLinkThread(*this, ComThread, ComHandle, LinkIdentify);
    } else {
        ConnectButton->SetEnabled(true);
        CancelButton->SetEnabled(false);
    }
}

void TMainForm::ShowLinkIdle() {
    CancelButton->SetEnabled(false);
    ConnectButton->SetEnabled(true);
    WriteButton->SetEnabled(false);
    ReadButton->SetEnabled(false);
    PortNumber->SetEnabled(true);
    WorkMode->SetEnabled(true);
}

void TMainForm::ConnectButtonClick(TObject*) {
    PageControl1->SetActivePageIndex(0);
    if (USB->Checked()) {
        // The adapter is opened only while no handle is held. CancelButtonClick and
        // StopLinkThreads clear FtHandle, so the next Connect opens it again.
        if (FtHandle == nullptr) OpenUsbAdapter();
        if (UsbOk) {
            CancelButton->SetEnabled(true);
            ConnectButton->SetEnabled(false);
            WorkMode->SetEnabled(false);
            StartLinkThread(*this, UsbThread, FtHandle, LinkIdentify);
            PageControl1->SetEnabled(false);
        } else {
            // UsbOk goes back to true once the failure is shown, as ComOk does on the serial
            // branch, and the buttons return to their idle state.
            UsbOk = true;
            ShowLinkIdle();
            MainStatusBar->SetSimpleText(MessageTable[MsgAdapterOpenFailed]);
        }
    } else if (COM->Checked()) {
        // The port list stays disabled while connected; ShowLinkIdle or CancelButtonClick enables
        // it again.
        PortNumber->SetEnabled(false);
        ConnectComPort();
        if (ComOk) {
            CancelButton->SetEnabled(true);
            ConnectButton->SetEnabled(false);
            WorkMode->SetEnabled(false);
            PageControl1->SetEnabled(false);
        } else {
            ComOk = true;
            ShowLinkIdle();
        }
    }
}

void TMainForm::WriteButtonClick(TObject*) {
    CancelButton->SetEnabled(false);
    WriteButton->SetEnabled(false);
    ReadButton->SetEnabled(false);
    MainStatusBar->SetSimpleText(MessageTable[MsgWriting]);
    // The image is read from the controls here, on the window's thread, and moved into the link
    // thread. If neither link radio is checked, no thread starts and the three buttons stay
    // disabled.
    SettingsImage image = FormToImage();
    if (USB->Checked()) {
        if (FtHandle == nullptr) OpenUsbAdapter();
        StartLinkThread(*this, UsbThread, FtHandle, LinkWriteImage, std::move(image));
    } else if (COM->Checked()) {
        StartLinkThread(*this, ComThread, ComHandle, LinkWriteImage, std::move(image));
    }
}

void TMainForm::ReadButtonClick(TObject*) {
    CancelButton->SetEnabled(false);
    WriteButton->SetEnabled(false);
    ReadButton->SetEnabled(false);
    MainStatusBar->SetSimpleText(MessageTable[MsgReading]);
    if (USB->Checked()) {
        if (FtHandle == nullptr) OpenUsbAdapter();
        StartLinkThread(*this, UsbThread, FtHandle, LinkReadImage);
    } else if (COM->Checked()) {
        StartLinkThread(*this, ComThread, ComHandle, LinkReadImage);
    }
}

void TMainForm::CancelButtonClick(TObject*) {
    // Both links, whichever is chosen now: the link radios stay usable while a thread works, and a
    // port left open would refuse the next connection.
    if (UsbThread) UsbThread->Cancel();
    // Purging both directions before closing drops any bytes still queued. FtHandle is then
    // cleared, so a later Connect, Write or Read opens the adapter again.
    if (FtHandle != nullptr) {
        FT_Purge(FtHandle, FT_PURGE_RX | FT_PURGE_TX);
        FT_Close(FtHandle);
    }
    FtHandle = nullptr;
    if (COM->Checked()) PortNumber->SetEnabled(true);
    if (ComThread) ComThread->Cancel();
    CloseHandle(ComHandle);
    Screen->SetCursor(crDefault);
    pb1->SetPosition(0);
    MainStatusBar->SetSimpleText("Связь с прибором прервана");
    CancelButton->SetEnabled(false);
    ConnectButton->SetEnabled(true);
    WriteButton->SetEnabled(false);
    ReadButton->SetEnabled(false);
    Label73->SetVisible(true);
    PageControl1->SetEnabled(true);
}

bool TMainForm::ForgetLinkThread(TLinkThread* thread) {
    // The thread always leaves LinkThreads. The result is true only when it was still the current
    // ComThread or UsbThread, whose slot is then cleared; a thread whose slot a later start
    // overwrote returns false and leaves that slot alone.
    LinkThreads.erase(std::remove(LinkThreads.begin(), LinkThreads.end(), thread), LinkThreads.end());
    bool current = false;
    if (ComThread && static_cast<TLinkThread*>(ComThread) == thread) {
        ComThread = nullptr;
        current = true;
    }
    if (UsbThread && static_cast<TLinkThread*>(UsbThread) == thread) {
        UsbThread = nullptr;
        current = true;
    }
    return current;
}

void TMainForm::StopLinkThreads() {
    // Each thread is abandoned and both handles are closed before the wait. The loop ends only
    // when LinkThreads is empty, which in the shown code only ForgetLinkThread brings about.
    // CheckSynchronize runs calls queued by the threads, and when none was waiting the loop sleeps
    // 1 ms instead of spinning.
    for (TLinkThread* thread : LinkThreads) thread->Abandon();
    if (ComHandle != nullptr && ComHandle != INVALID_HANDLE_VALUE) CloseHandle(ComHandle);
    ComHandle = nullptr;
    if (FtHandle != nullptr) FT_Close(FtHandle);
    FtHandle = nullptr;
    while (!LinkThreads.empty())
        if (!Application->CheckSynchronize()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace relset47x
