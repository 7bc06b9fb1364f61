// What the updater's three link threads share. One thread object runs one operation (identify or
// program) and reports to the main window only through calls run on the main thread. Each link
// implements the byte I/O of its transport (a bounded read, a write, the echo, closing) and its
// frames and steps; this base owns what they repeat: reading an answer, where a byte that did not
// come makes the answer bad; sending an image paced by the link's table of waits, with progress and
// the stop flag looked at between bytes; and the reports.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vcl/Thread.h"
#include "platform/win/Handles.h"
#include "updater/Main.h"

namespace reprog {

// Link report codes (FState), shown by ShowState.
enum : int32_t {
    LinkNoAnswer = 1,       // identification without a good answer, a failed write, a stopped run
    LinkBadChecksum = 3,    // answer with a wrong checksum
    LinkByteMissing = 6,    // an expected byte did not arrive
    LinkProgrammed = 7,     // the device took the firmware
    LinkProgramFailed = 8,  // the device refused it, or gave no good final answer
};

enum : int32_t { CommandIdentify = 0, CommandProgram = 1 };

// What one bounded transfer of a link's transport gave.
enum class TTransfer {
    Done,       // every byte moved
    TimedOut,   // the bound passed first; fewer bytes moved
    Failed,     // the system call failed
};

// One wait of a programming run: after the k-th byte sent, for k = First + m × Every (m = 0, 1, ...).
// A wait before the stop check comes right after the byte; the others after the check.
struct TPacing {
    int32_t First;
    int32_t Every;
    DWORD Ms;
    bool BeforeStopCheck = false;
};
using TPacingTable = std::vector<TPacing>;

// Progress in percent after done of total, without overflow.
int32_t ProgressOf(int64_t done, int64_t total);
// How many image entries the serial and module links send: n + 7, n from the length field.
int32_t SendCount(const FirmwareImage& image);
// Whether those entries lie within the image: n is no more than the file's size.
bool ImageHoldsLength(const FirmwareImage& image);
// A bounded transfer on a handle of the system's file calls (a serial port, a USB device's pipe).
TTransfer ReceiveFrom(HANDLE handle, uint8_t* bytes, DWORD n, DWORD& got);
TTransfer SendTo(HANDLE handle, const uint8_t* bytes, DWORD n);
// "%x" of the byte taken as a signed 8-bit value widened to 32 bits: 0x55 "55", 0xAA "ffffffaa".
std::string SignedHex(uint8_t byte);
// The MessageTable entry that names a device type on TypeLabel for the serial and module links; 0
// for the code in decimal, -1 to leave the label unchanged.
int DeviceTypeEntry(uint8_t type);

class TUpdateLinkThread : public TThread {
public:
    // Read by the callbacks on the main thread while this thread waits for them.
    int32_t FCommand = 0;
    int32_t FState = 0;
    std::shared_ptr<const FirmwareImage> FData;
    int32_t FProgress = 0;
    // The device type (and version, on the USB device link) of this thread's good answer.
    uint8_t FAnswerType = 0;
    uint8_t FAnswerVersion = 0;
    // What this thread decided for the window's NeedInit: 0 or 1, or -1 to leave it. The closing
    // callback hands it to the window.
    int FNeedInit = -1;

    // The callbacks, run on the main thread.
    void ShowState();
    void ShowProgress();
    void DisableDuringLink();
    virtual void ShowDeviceType();
    virtual void EnableAfterLink() = 0;

    // The window is going away (main thread): stop, cut every wait short and call into the window
    // no more, boxes included. Closing the handle the thread works on wakes a blocked call.
    void Abandon();
    bool Abandoned() const { return FAbandoned; }

protected:
    // form: the main window the thread reports to; none: it reports nothing.
    TUpdateLinkThread(int32_t command, std::shared_ptr<const FirmwareImage> data, TMainForm* form = MainForm);

    void Execute() override;
    virtual void Identify() = 0;
    virtual void Program() = 0;

    // The link's transport. Reads and writes wait no longer than the link's bound; got tells how
    // many bytes came, and a write is Done only when every byte went.
    virtual TTransfer Receive(uint8_t* bytes, DWORD n, DWORD& got) = 0;
    virtual TTransfer Send(const uint8_t* bytes, DWORD n) = 0;
    // Drops what the line returns of a byte just written (only the serial line echoes).
    virtual void ReadEcho() {}
    // The link's end of a run: what it releases on the main thread.
    virtual void CloseLink() {}
    // The link's answer to a byte that did not come, and to a write that did not send every byte
    // (it failed, or its time-out passed first).
    virtual void ReadMissed(TTransfer outcome) = 0;
    virtual void WriteFailed(TTransfer outcome) = 0;

    // One byte, or 0xFF when it did not come.
    uint8_t ReadByte();
    // True only when every byte went; otherwise WriteFailed has run.
    bool WriteByte(uint8_t byte);
    bool WriteBytes(const uint8_t* bytes, DWORD n);
    // k answer bytes by ReadByte, a missing one read as 0xFF; with endAtMissing the reading ends at
    // the first missing byte or at the stop flag. True only when every byte came.
    bool ReadAnswer(uint8_t* answer, int k, bool endAtMissing);
    // k answer bytes in one bounded read, the buffer cleared first; true only when all k came.
    bool ReadAnswerAtOnce(uint8_t* answer, int k);
    // The identification request of the serial and module links, and the verdict on their four
    // answer bytes, each byte logged first: LinkNoAnswer when the answer is incomplete or does not
    // begin 0x55 0x55; else, its CRC logged, LinkBadChecksum when byte 3 is not the CRC of bytes 0
    // to 2; else 0.
    static constexpr uint8_t IdentifyRequest[4] = {0x55, 0x55, 0xA0, 0xAA};
    int32_t JudgeAnswer(const uint8_t (&answer)[4], bool complete);
    // Image entries 0 to count - 1, the low 8 bits of each, each followed by its echo; paced by the
    // table, progress after every 8 bytes. False when the stop flag ended the run.
    bool SendImage(const FirmwareImage& image, int32_t count, const TPacingTable& pacing);

    // The waits that pace the link; cut short when the window lets the thread go.
    void Wait(DWORD ms);
    void Report(int32_t state);
    void Progress(int32_t progress);
    // A line of the received-bytes log (the hidden memo).
    void Log(const std::string& line);
    // A change of the window, made on the main thread while this thread waits.
    void OnMainThread(const std::function<void()>& call);
    // The derived destructors' last step: the closing callback, then the window forgets the thread.
    void Finish();

    TMainForm* const FForm;

private:
    // One byte by Receive; false, after ReadMissed, when it did not come.
    bool ReceiveByte(uint8_t& byte);

    std::atomic<bool> FAbandoned{false};
    std::mutex FWaitLock;
    std::condition_variable FWaitWake;
};

}  // namespace reprog
