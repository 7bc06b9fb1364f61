/*
 * Runs one device operation per thread object: Execute picks, from FCommand, either identification
 * or a command frame followed by sending or receiving the settings image. TLinkThread holds the
 * protocol steps and calls virtual transport and ending steps, which TComThread supplies for the
 * serial port. Command frames are 4 bytes: two sync bytes, a command and a CRC. Data frames are
 * 131 bytes: two sync bytes, 128 values and a CRC. Every change to the main window goes through
 * Synchronize, by way of Report or OnMainThread, and is dropped once Abandon has run. Cancel and
 * Abandon set their flags under FWaitLock and notify FWaitWake, so a pacing Wait ends early.
 */
#include "configurator/linkunit.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "common/Crc8.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Serial.h"
#include "platform/win/SystemClock.h"

namespace relset47x {

// ---- What both links share ----

TLinkThread::TLinkThread(HANDLE port, int32_t command, SettingsImage data, int readFailEntry)
    : TThread(true), FCommand(command), FData(std::move(data)), FPort(port), FReadFailEntry(readFailEntry) {
    // The object is freed once Execute returns; the NotifyEnded call in the derived destructors is
    // how the window learns to forget it.
    SetFreeOnTerminate(true);
}

uint8_t TLinkThread::Crc8(const uint8_t* data, int first, int last) { return ::Crc8(data, first, last); }

TLinkThread::TShortFrame TLinkThread::CommandFrame(int32_t command) {
    // Two 0x55 sync bytes, the command's low byte, then the CRC of bytes 0 to 2; for
    // LinkWriteImage the third byte is 0x51.
    TShortFrame frame = {0x55, 0x55, uint8_t(command), 0};
    frame[3] = Crc8(frame.data(), 0, 2);
    return frame;
}

TLinkThread::TDataFrame TLinkThread::DataFrame(const SettingsImage& image) {
    // Too few values throw before any byte is built; values past the first SettingsImageSize are
    // ignored.
    if (image.size() < size_t(SettingsImageSize))
        throw std::invalid_argument("DataFrame: an image of 128 values expected, " + std::to_string(image.size()) +
                                    " came");
    TDataFrame frame{};
    frame[0] = frame[1] = 0xAA;
    // Each value keeps only its low byte, so 0x1234 goes out as 0x34; the values sit at offsets 2
    // to 129.
    for (int k = 0; k < SettingsImageSize; ++k) frame[k + 2] = uint8_t(image[k] & 0xFF);
    // Offset 130 holds the CRC of offsets 0 to 129, the same range that ReceiveImage checks on a
    // frame coming in.
    frame[130] = Crc8(frame.data(), 0, 129);
    return frame;
}

void TLinkThread::ShowState() {
    // Once the user has broken the link, a transfer tells nothing more, not even a report that was
    // already on its way: the status line keeps saying that the link is broken.
    if (FCancelled && FCommand != LinkIdentify) return;
    TMainForm& w = *MainForm;
    const auto& text = w.MessageTable;
    // After a cancel only an identification gets this far, and it then changes text but no control
    // that the user now owns.
    const bool controls = !FCancelled;
    auto backToIdle = [&] {
        if (!controls) return;
        w.PortNumber->SetEnabled(true);
        w.CancelButton->SetEnabled(false);
        w.ConnectButton->SetEnabled(true);
        w.WorkMode->SetEnabled(true);
    };
    // Only no answer and an unknown model hand the connect controls back; every other state
    // changes text alone.
    switch (FState) {
    case LinkNoAnswer:
        ShowMessage(text[MsgNoAnswer]);
        w.MainStatusBar->SetSimpleText(text[MsgNoAnswer]);
        backToIdle();
        break;
    case LinkUnknownModel:
        ShowMessage(text[MsgUnknownModel]);
        backToIdle();
        break;
    case LinkRefused:
        w.MainStatusBar->SetSimpleText(text[MsgTransferError]);
        break;
    case LinkByteMissing:
        // The entry is chosen by the link: MsgTransferError on the serial line, the adapter's
        // read-failure entry on USB.
        w.MainStatusBar->SetSimpleText(text[FReadFailEntry]);
        break;
    case LinkAttempt:
        w.MainStatusBar->SetSimpleText(w.FormatMessage(MsgAttempt, {int64_t(FAttempt)}));
        break;
    case LinkIdentified:
        w.MainStatusBar->SetSimpleText(text[FModel == 1 ? MsgFound471 : MsgFound472]);
        if (controls) {
            w.Label73->SetCaption(text[FModel == 1 ? MsgModel471 : MsgModel472]);
            w.Label73->SetVisible(true);
        }
        break;
    case LinkImageWritten:
        w.MainStatusBar->SetSimpleText(text[MsgImageWritten]);
        break;
    case LinkImageRead:
        w.MainStatusBar->SetSimpleText(text[MsgImageRead]);
        break;
    case LinkStopped:
        w.MainStatusBar->SetSimpleText(text[MsgStopped]);
        break;
    case LinkTransferFailed:
        w.MainStatusBar->SetSimpleText(text[MsgTransferFailed]);
        break;
    default:
        break;
    }
}

void TLinkThread::ShowProgress() {
    if (!FCancelled) MainForm->pb1->SetPosition(FProgress);
}

void TLinkThread::ApplyReadData() { MainForm->ImageToForm(FData); }

void TLinkThread::EnableAfterConnect() {
    if (FCancelled) return;
    TMainForm& w = *MainForm;
    // FModel 2 becomes DeviceModel 1 and FModel 1 becomes 2; any other value leaves DeviceModel
    // unchanged.
    if (FModel == 2) w.DeviceModel = 1;
    else if (FModel == 1) w.DeviceModel = 2;
    for (TControl* c : std::initializer_list<TControl*>{w.ReadButton, w.WriteButton, w.SaveButton, w.LoadButton})
        c->SetEnabled(true);
    // Tabs 1 to 4 always show; tabs 5 to 8 only for FModel 2.
    for (int r = 1; r <= 8; ++r) w.Rele[r]->SetTabVisible(FModel == 2 || r <= 4);
}

void TLinkThread::Cancel() {
    {
        // The flag is set under FWaitLock so that a Wait between its predicate check and its sleep
        // cannot miss the notify below.
        std::lock_guard lock(FWaitLock);
        FCancelled = true;
    }
    FWaitWake.notify_all();
    Terminate();
}

void TLinkThread::Abandon() {
    {
        std::lock_guard lock(FWaitLock);
        FAbandoned = true;
    }
    FWaitWake.notify_all();
    Terminate();
    // The port is closed after Terminate, so a read or write that is blocked in the driver
    // returns.
    ClosePort();
}

void TLinkThread::Report(void (TLinkThread::*callback)()) {
    // Checked here so an abandoned thread queues nothing; the lambda checks again, because Abandon
    // may run while the call waits for the main thread.
    if (FAbandoned) return;
    // By reference: the call has run when Synchronize returns, and one this small is not copied to
    // the heap (nor is OnMainThread's).
    Synchronize([this, &callback] {
        if (!FAbandoned && MainForm) (this->*callback)();
    });
}

void TLinkThread::ReportState(int32_t state) {
    FState = state;
    Report(&TLinkThread::ShowState);
}

void TLinkThread::ReportProgress(int32_t progress) {
    FProgress = progress;
    Report(&TLinkThread::ShowProgress);
}

void TLinkThread::OnMainThread(const std::function<void(TMainForm&)>& change, bool evenIfCancelled) {
    // Evaluated before queueing and again on the main thread, because Cancel or Abandon may run in
    // between; evenIfCancelled bypasses only the cancel flag, never Abandon.
    auto wanted = [this, evenIfCancelled] { return !FAbandoned && (!FCancelled || evenIfCancelled); };
    if (!wanted()) return;
    Synchronize([&wanted, &change] {
        if (wanted() && MainForm) change(*MainForm);
    });
}

void TLinkThread::Wait(DWORD ms) {
    auto gone = [this] { return FCancelled || FAbandoned; };
    if (gone()) return;
    if (FastClockInstalled()) {
        // With the fast clock installed, a plain Sleep is used, and Cancel or Abandon cannot cut
        // it short.
        Sleep(ms);
        return;
    }
    // Asleep for all but the last moments, then awake until the deadline: a sleep alone ends late by
    // a wake-up delay every time, and over the 131 bytes of a frame that adds up.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    {
        std::unique_lock lock(FWaitLock);
        // For example, Wait(5) sleeps on the condition until 4.7 ms; a true result means a flag
        // was set, and the wait returns at once.
        if (FWaitWake.wait_until(lock, deadline - std::chrono::microseconds(300), gone)) return;
    }
    while (!gone() && Clock::now() < deadline) std::this_thread::yield();
}

bool TLinkThread::SendDataFrame() {
    const TDataFrame frame = DataFrame(FData);
    for (int i = 0; i < int(frame.size()); ++i) {
        // Each of the 131 bytes is written, its echo dropped, then 5 ms pass, so a frame takes at
        // least about 655 ms.
        if (!WriteByte(frame[i])) {
            WriteFailed();
            return false;
        }
        ReadEcho();
        // Progress(1) = 100 / 130 = 0, Progress(65) = 50, Progress(131) = 13100 / 130 = 100.
        ReportProgress(Progress(i + 1));
        Wait(5);
    }
    return true;
}

void TLinkThread::WriteFailed() {
    // A cancelled transfer stays silent, and GiveUpLink is skipped as well.
    if (FCancelled) return;
    ReportState(LinkRefused);
    GiveUpLink();
    TransferFailed();
}

void TLinkThread::SendAnswer(uint8_t byte) {
    WriteByte(byte);
    ReadEcho();
}

void TLinkThread::ReceiveImage() {
    Wait(500);
    ReportProgress(0);
    TDataFrame frame{};
    // Taking FMissed before the loop lets the check below count only bytes lost in this frame.
    const int missedBefore = FMissed;
    for (int i = 0; i < int(frame.size()); ++i) {
        frame[i] = ReadByte();
        // Only the USB ReadByte sets FReadGivenUp; the serial one reads all 131 slots, with
        // missing bytes as 0xFF.
        if (FReadGivenUp) {
            ReportState(LinkRefused);
            TransferFailed();
            return;
        }
        if (ReadTimeoutFlag) {
            ReadTimeoutFlag = false;
            TransferFailed();
        }
        // At 30 ms per byte a full frame takes at least about 3.9 s, after the opening 500 ms.
        Wait(30);
        ReportProgress(Progress(i + 1));
    }
    if (Terminated()) return;

    // A byte that never came reads as 0xFF and could still make the checksum right: such a frame
    // is refused like one with a wrong checksum.
    const bool complete = FMissed == missedBefore;
    if (!complete || Crc8(frame.data(), 0, 129) != frame[130]) {
        ReportState(LinkRefused);
        // 0xFF tells the device that its frame was refused; 0x00 below tells it that the frame was
        // accepted.
        SendAnswer(0xFF);
        TransferFailed();
        return;
    }
    SendAnswer(0x00);
    // 256 zeros, then offsets 2 to 129 fill values 0 to 127; values 128 to 255 stay 0.
    FData.assign(256, 0);
    for (int k = 0; k < SettingsImageSize; ++k) FData[k] = frame[k + 2];
    Report(&TLinkThread::ApplyReadData);
    // Cleared once Report returns, by which time ApplyReadData has run on the main thread.
    FData.clear();
    TransferDone(LinkImageRead);
}

void TLinkThread::TransferFailed() {
    Wait(500);
    ReportProgress(0);
    ReportState(LinkTransferFailed);
    OnMainThread([](TMainForm& w) { w.CancelButton->SetEnabled(true); });
}

void TLinkThread::TransferDone(int32_t state) {
    ReportState(state);
    OnMainThread([](TMainForm& w) {
        w.WriteButton->SetEnabled(true);
        w.ReadButton->SetEnabled(true);
        w.CancelButton->SetEnabled(true);
    });
    ReportProgress(0);
}

void TLinkThread::NotifyEnded() {
    try {
        Synchronize([this] {
            TMainForm* w = MainForm;
            if (!w || !w->ForgetLinkThread(this) || FAbandoned || FCancelled) return;
            // An operation that ended without giving the user a way on (a refused command, a write
            // that the device did not acknowledge over the adapter) leaves Cancel to start again from.
            bool anyLinkButton = w->ConnectButton->Enabled() || w->CancelButton->Enabled() ||
                                 w->WriteButton->Enabled() || w->ReadButton->Enabled();
            if (!anyLinkButton) w->CancelButton->SetEnabled(true);
        });
    } catch (...) {
        // A destructor must not throw; the window is gone or its call failed: nothing left to tell.
    }
}

void TLinkThread::Identify() {
    auto stopped = [this] {
        // Reports LinkStopped each time it finds the stop flag set, then tells the caller to
        // return.
        if (!Terminated()) return false;
        ReportState(LinkStopped);
        return true;
    };
    if (stopped()) return;
    TShortFrame answer{};
    bool answered = false;
    // At most ten attempts; the loop ends at the first Answered.
    for (int attempt = 1; attempt <= 10 && !answered; ++attempt) {
        FAttempt = attempt;
        ReportState(LinkAttempt);
        if (stopped()) return;
        const TAttempt outcome = Attempt(answer);
        if (outcome == TAttempt::Stopped) return;
        answered = outcome == TAttempt::Answered;
    }
    if (!answered) {
        Unanswered();
        return;
    }
    // Only the third answer byte decides: 5 gives FModel 2, 6 gives FModel 1, and anything else is
    // an unknown model.
    if (answer[2] == 5) FModel = 2;
    else if (answer[2] == 6) FModel = 1;
    else {
        ReportState(LinkUnknownModel);
        SendAnswer(0xFF);
        EndIdentification(false);
        return;
    }
    // A known model gets 0x00, where the unknown one above got 0xFF.
    SendAnswer(0x00);
    ReportState(LinkIdentified);
    Report(&TLinkThread::EnableAfterConnect);
    EndIdentification(true);
}

bool TLinkThread::SendCommand() {
    if (Terminated()) return false;
    if (!SendCommandFrame(CommandFrame(FCommand))) {
        WriteFailed();
        return false;
    }
    if (Terminated()) return false;
    // The acknowledgement is read after a 1 s pause; a byte that never came reads as 0xFF and so
    // counts as refused.
    Wait(1000);
    if (ReadByte() != 0x00) {
        ReportState(LinkRefused);
        GiveUpLink();
        return false;
    }
    // True only when no stop request arrived while the acknowledgement was awaited.
    return !Terminated();
}

void TLinkThread::Execute() {
    // Any other command value does nothing, and the thread simply ends.
    switch (FCommand) {
    case LinkIdentify:
        Identify();
        break;
    case LinkWriteImage:
        if (SendCommand()) WriteImage();
        break;
    case LinkReadImage:
        if (SendCommand()) ReceiveImage();
        break;
    default:
        break;
    }
}

// ---- The serial link ----

TComThread::TComThread(HANDLE port, int32_t command, SettingsImage data)
    : TLinkThread(port, command, std::move(data), MsgTransferError) {
    // Pending reads and writes are aborted first, then both buffers are cleared.
    PurgeComm(port, PURGE_RXABORT);
    PurgeComm(port, PURGE_TXABORT);
    PurgeComm(port, PURGE_RXCLEAR);
    PurgeComm(port, PURGE_TXCLEAR);
}

TComThread::~TComThread() {
    PurgeComm(FPort, PURGE_RXCLEAR);
    PurgeComm(FPort, PURGE_TXCLEAR);
    // NotifyEnded comes last, after the port's buffers are cleared.
    NotifyEnded();
}

void TComThread::ClosePort() { CloseHandle(FPort); }

bool TComThread::ReadBytes(uint8_t* buffer, DWORD n, DWORD& got) {
    got = 0;
    // A read that ends by its time-out still returns true, with got below n.
    return ReadFile(FPort, buffer, n, &got) != FALSE;
}

bool TComThread::WriteBytes(const uint8_t* bytes, DWORD n) {
    DWORD written = 0;
    // A write whose time-out passed succeeds with what went: the rest did not go.
    return WriteFile(FPort, bytes, n, &written) != FALSE && written == n;
}

uint8_t TComThread::ReadByte() {
    uint8_t byte = 0;
    DWORD got = 0;
    // A failed call and a time-out with no byte both count as missing and are reported.
    if (ReadBytes(&byte, 1, got) && got == 1) return byte;
    ++FMissed;
    ReportState(LinkByteMissing);
    ReadTimeoutFlag = true;
    return 0xFF;
}

bool TComThread::WriteByte(uint8_t byte) { return WriteBytes(&byte, 1); }

TLinkThread::TAttempt TComThread::Attempt(TShortFrame& answer) {
    const TShortFrame request = IdentifyRequest();
    DWORD got = 0;
    // The four request bytes go out in one call; their echo is read into a buffer and dropped.
    WriteBytes(request.data(), 4);
    TShortFrame echo{};
    ReadBytes(echo.data(), 4, got);
    if (Terminated()) return TAttempt::Stopped;
    // The device is given 2 s before its four-byte answer is read.
    Wait(2000);
    answer.fill(0);
    ReadBytes(answer.data(), 4, got);
    return answer[0] == 0x55 || answer[1] == 0x55 || got == 4 ? TAttempt::Answered : TAttempt::Unanswered;
}

void TComThread::Unanswered() {
    ReportState(LinkNoAnswer);
    WriteByte(0xFF);
    EndIdentification(false);
}

void TComThread::EndIdentification(bool identified) {
    OnMainThread([](TMainForm& w) {
        Screen->SetCursor(crDefault);
        w.PageControl1->SetEnabled(true);
    });
    // This thread's own port: the window may have opened another one since it was cancelled.
    if (!identified) OnMainThread([this](TMainForm&) { CloseHandle(FPort); }, true);
}

bool TComThread::SendCommandFrame(const TShortFrame& frame) {
    // Each of the four bytes is written, followed by 10 ms and the echo read; the first failed
    // write ends the frame.
    for (uint8_t byte : frame) {
        if (!WriteByte(byte)) return false;
        Wait(10);
        ReadEcho();
    }
    return true;
}

void TComThread::WriteImage() {
    ReportProgress(0);
    if (!SendDataFrame()) return;
    // Straight from the port: a missing acknowledgement is no read failure of its own.
    uint8_t ack = 0xFF;
    DWORD got = 0;
    ReadBytes(&ack, 1, got);
    // With nothing read, ack keeps its 0xFF and the transfer fails.
    if (got != 1 || ack != 0x00) {
        ReportState(LinkRefused);
        TransferFailed();
        return;
    }
    TransferDone(LinkImageWritten);
}

}  // namespace relset47x
