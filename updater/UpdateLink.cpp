/*
 * Implements the base of the link threads: free helpers for image length, progress and transfer
 * outcomes; the main-thread callbacks that show state, progress and device type; and the byte
 * reading, answer checking and paced image sending that the serial and module links call from
 * Identify and Program. Reports from the running thread reach the window through OnMainThread or
 * Finish, which test the abandoned flag before and again inside the synchronized call, so after
 * Abandon they no longer touch the window. Execute dispatches on the command fixed at
 * construction; a program command without image data does nothing.
 */
#include "updater/UpdateLink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "common/Crc8.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/SystemClock.h"
#include "updater/Transtableunit.h"

namespace reprog {

// Multiplies in 64 bits before dividing, so 300 of 1031 gives 29, and a zero total gives 0 instead
// of dividing.
int32_t ProgressOf(int64_t done, int64_t total) { return total > 0 ? int32_t(done * 100 / total) : 0; }

int32_t SendCount(const FirmwareImage& image) {
    if (image.size() < 6) return 0;
    // Bytes 4 and 5 form a big-endian length n; bytes 0x01 0x00 give 256 + 7 = 263 entries to
    // send.
    return (image[4] & 0xFF) * 256 + (image[5] & 0xFF) + 7;
}

bool ImageHoldsLength(const FirmwareImage& image) {
    return image.size() >= 6 && size_t(SendCount(image)) <= image.size();
}

TTransfer ReceiveFrom(HANDLE handle, uint8_t* bytes, DWORD n, DWORD& got) {
    got = 0;
    if (!ReadFile(handle, bytes, n, &got)) return TTransfer::Failed;
    // A read that succeeds with fewer bytes than asked was cut by the handle's time-out, so it
    // counts as TimedOut.
    return got == n ? TTransfer::Done : TTransfer::TimedOut;
}

TTransfer SendTo(HANDLE handle, const uint8_t* bytes, DWORD n) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes, n, &written)) return TTransfer::Failed;
    // A write whose time-out passed succeeds with what went: the rest did not go.
    return written == n ? TTransfer::Done : TTransfer::TimedOut;
}

std::string SignedHex(uint8_t byte) {
    char text[12];
    // The byte is sign-extended before printing: 0x7F gives "7f", 0x80 gives "ffffff80".
    std::snprintf(text, sizeof text, "%x", unsigned(int32_t(int8_t(byte))));
    return text;
}

int DeviceTypeEntry(uint8_t type) {
    // Codes 1 to 4 give -1; codes without a case, such as 6, 11 or 30, give 0 and show as decimal.
    switch (type) {
    case 1: case 2: case 3: case 4: return -1;
    case 5: return MsgDeviceType5and6;
    case 7: return MsgDeviceType7;
    case 8: return MsgDeviceType8;
    case 9: case 10: return MsgDeviceType9and10;
    case 12: return MsgDeviceType12;
    case 14: return MsgDeviceType14;
    case 20: return MsgDeviceType20;
    case 21: return MsgDeviceType21;
    case 23: return MsgDeviceType23;
    case 24: return MsgDeviceType24;
    case 25: return MsgDeviceType25;
    default: return 0;
    }
}

TUpdateLinkThread::TUpdateLinkThread(int32_t command, std::shared_ptr<const FirmwareImage> data, TMainForm* form)
    : TThread(true), FCommand(command), FData(std::move(data)), FForm(form) {
    // The object deletes itself when Execute returns, which is why Finish has the window forget
    // it.
    SetFreeOnTerminate(true);
}

// ---- Callbacks, on the main thread ----

void TUpdateLinkThread::ShowState() {
    // ShowMessage blocks inside the synchronized call until the box is closed, so the link thread
    // waits meanwhile; a bad checksum shows only a box, a missing byte sets the status bar before
    // its box.
    auto boxThenStatus = [this](int entry) {
        ShowMessage(MessageTable[entry]);
        FForm->StatusBar1->SetSimpleText(MessageTable[entry]);
    };
    switch (FState) {
    case LinkNoAnswer: boxThenStatus(MsgNoAnswer); break;
    case LinkBadChecksum: ShowMessage(MessageTable[MsgBadChecksum]); break;
    case LinkByteMissing:
        FForm->StatusBar1->SetSimpleText(MessageTable[MsgByteMissing]);
        ShowMessage(MessageTable[MsgByteMissing]);
        break;
    case LinkProgrammed: boxThenStatus(MsgProgrammed); break;
    case LinkProgramFailed: boxThenStatus(MsgProgramFailed); break;
    default: break;
    }
}

void TUpdateLinkThread::ShowProgress() {
    FForm->ShowProgress(FProgress);
}

void TUpdateLinkThread::ShowDeviceType() {
    // ConnectedType is recorded for every code, including those that leave the label unchanged.
    FForm->ConnectedType = FAnswerType;
    const int entry = DeviceTypeEntry(FAnswerType);
    if (entry > 0) FForm->TypeLabel->SetCaption(MessageTable[entry]);
    else if (entry == 0) FForm->TypeLabel->SetCaption(std::to_string(FAnswerType));
}

void TUpdateLinkThread::DisableDuringLink() {
    if (!FForm) return;
    for (TControl* c : std::initializer_list<TControl*>{FForm->LoadButton, FForm->InitButton, FForm->OpenButton,
                                                       FForm->PortGroup, FForm->PortNumber, FForm->HelpButton})
        c->SetEnabled(false);
}

void TUpdateLinkThread::Abandon() {
    {
        // The flag is set under the wait lock before the notify, so a Wait testing its predicate
        // between the two cannot miss the wake-up.
        std::lock_guard lock(FWaitLock);
        FAbandoned = true;
    }
    FWaitWake.notify_all();
    Terminate();
}

// ---- The operation ----

void TUpdateLinkThread::Execute() {
    if (FCommand == CommandIdentify) {
        Identify();
    } else if (FCommand == CommandProgram && FData) {
        // Whatever ends a run, the device must be identified again before the next one: after a
        // good end it may be the next device, after a broken one it may be swapped, or still
        // waiting for the rest of an image.
        FNeedInit = 1;
        Program();
    }
}

bool TUpdateLinkThread::ReceiveByte(uint8_t& byte) {
    DWORD got = 0;
    const TTransfer outcome = Receive(&byte, 1, got);
    if (outcome == TTransfer::Done && got == 1) return true;
    // A read reported Done but with no byte is passed on as TimedOut, so ReadMissed sees only a
    // time-out or a failure.
    ReadMissed(outcome == TTransfer::Done ? TTransfer::TimedOut : outcome);
    return false;
}

uint8_t TUpdateLinkThread::ReadByte() {
    uint8_t byte = 0;
    return ReceiveByte(byte) ? byte : 0xFF;
}

bool TUpdateLinkThread::WriteBytes(const uint8_t* bytes, DWORD n) {
    const TTransfer outcome = Send(bytes, n);
    if (outcome == TTransfer::Done) return true;
    WriteFailed(outcome);
    return false;
}

bool TUpdateLinkThread::WriteByte(uint8_t byte) { return WriteBytes(&byte, 1); }

bool TUpdateLinkThread::ReadAnswer(uint8_t* answer, int k, bool endAtMissing) {
    // Without endAtMissing every slot is read even after a gap, so a late byte still lands in
    // place; with it, the loop returns at the index after the first miss.
    std::fill(answer, answer + k, uint8_t(0xFF));
    bool complete = true;
    for (int i = 0; i < k; ++i) {
        if (FAbandoned || (endAtMissing && (!complete || Terminated()))) return false;
        uint8_t byte = 0;
        if (ReceiveByte(byte)) answer[i] = byte;
        else complete = false;
    }
    return complete;
}

int32_t TUpdateLinkThread::JudgeAnswer(const uint8_t (&answer)[4], bool complete) {
    // Bytes are logged before the verdict, so a missing byte read as 0xFF logs as "ffffffff".
    for (uint8_t b : answer) Log(SignedHex(b));
    if (!complete || answer[0] != 0x55 || answer[1] != 0x55) return LinkNoAnswer;
    const uint8_t crc = Crc8(answer, 0, 2);
    Log("CRC - " + SignedHex(crc));
    return answer[3] != crc ? LinkBadChecksum : 0;
}

bool TUpdateLinkThread::ReadAnswerAtOnce(uint8_t* answer, int k) {
    std::fill(answer, answer + k, uint8_t(0));
    DWORD got = 0;
    // All or nothing: 3 of 4 bytes counts as no answer, though the 3 bytes stay in the buffer.
    return Receive(answer, DWORD(k), got) == TTransfer::Done && got == DWORD(k);
}

bool TUpdateLinkThread::SendImage(const FirmwareImage& image, int32_t count, const TPacingTable& pacing) {
    const TPacing* const waits = pacing.data();
    const size_t waitCount = pacing.size();
    auto pace = [&](int32_t k, bool beforeStopCheck) {
        // A row waits after byte k when k is First plus a multiple of Every: row {70, 64, 50}
        // waits 50 ms after bytes 70, 134 and 198.
        for (const TPacing* p = waits; p != waits + waitCount; ++p)
            if (p->BeforeStopCheck == beforeStopCheck && k >= p->First && (k - p->First) % p->Every == 0) Wait(p->Ms);
    };
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = i + 1;
        // The write outcome is left to WriteFailed and the echo read; the stop check below is what
        // ends the loop.
        WriteByte(uint8_t(image[size_t(i)] & 0xFF));
        ReadEcho();
        pace(k, true);
        if (Terminated()) return false;
        pace(k, false);
        // 8 bytes of 263 reports 3 percent.
        if (k % 8 == 0) Progress(ProgressOf(k, count));
    }
    return true;
}

// ---- Waits and reports ----

void TUpdateLinkThread::Wait(DWORD ms) {
    if (FAbandoned) return;
    if (FastClockInstalled()) {
        // With the fast clock installed this plain Sleep is not cut short by Abandon.
        Sleep(ms);
        return;
    }
    std::unique_lock lock(FWaitLock);
    // The predicate is tested on every wake, so a spurious wake does not end the wait early.
    FWaitWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FAbandoned.load(); });
}

void TUpdateLinkThread::OnMainThread(const std::function<void()>& call) {
    if (!FForm || FAbandoned) return;
    // call and line are taken by reference because the synchronized call completes before these
    // methods return.
    Synchronize([this, &call] {
        if (!FAbandoned) call();
    });
}

void TUpdateLinkThread::Report(int32_t state) {
    FState = state;
    OnMainThread([this] { ShowState(); });
}

void TUpdateLinkThread::Progress(int32_t progress) {
    FProgress = progress;
    OnMainThread([this] { ShowProgress(); });
}

void TUpdateLinkThread::Log(const std::string& line) {
    OnMainThread([this, &line] { FForm->Memo1->Lines().Add(line); });
}

void TUpdateLinkThread::Finish() {
    if (!FForm) return;
    try {
        Synchronize([this] {
            if (!FAbandoned) {
                // -1 leaves the window's NeedInit as it was; ForgetLinkThread runs even for an
                // abandoned thread, so the window keeps no pointer to a thread that frees itself.
                if (FNeedInit >= 0) FForm->NeedInit = uint8_t(FNeedInit);
                EnableAfterLink();
            }
            FForm->ForgetLinkThread(this);
        });
    } catch (...) {
        // A destructor must not throw: the window's call failed and nothing is left to tell.
    }
}

}  // namespace reprog
