// The device-link threads of the configurator: one object per operation (identify, write the settings
// image, read it), reporting to the main window only through calls run on the main thread.
// TLinkThread holds what the serial and the USB link share; TComThread is the serial link.
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "configurator/Main.h"
#include "platform/vcl/Thread.h"
#include "platform/win/WinDef.h"

namespace relset47x {

// The commands of a link thread.
enum : int32_t { LinkIdentify = 0, LinkWriteImage = 0x51, LinkReadImage = 0x52 };

// The LinkState codes (FState) that the threads report, shown by ShowState.
enum : int32_t {
    LinkNoAnswer = 1,          // no answer to ten identification attempts
    LinkUnknownModel = 2,      // the answer named a model code that is not known
    LinkRefused = 4,           // a refused command, an unacknowledged write, a read with a wrong checksum
    LinkByteMissing = 6,       // a read brought no byte (serial line); the adapter's read call failed
    LinkAttempt = 7,           // an identification attempt begins (FAttempt)
    LinkIdentified = 8,        // the device named a known model (FModel)
    LinkImageWritten = 10,
    LinkImageRead = 11,
    LinkStopped = 13,          // the stop flag ended the identification
    LinkTransferFailed = 14,
};

class TLinkThread : public TThread {
public:
    // Read by the callbacks on the main thread while this thread waits for them.
    int32_t FCommand = 0;
    int32_t FState = 0;       // the LinkState code last reported
    int32_t FAttempt = 0;     // identification attempt, 1 to 10
    SettingsImage FData;      // write: the image to send (owned here); read: the values just received
    int32_t FModel = 0;       // 1 the 4-relay model, 2 the 8-relay model
    int32_t FProgress = 0;    // 0 to 100
    HANDLE FPort = nullptr;   // set by the creator before Resume

    static uint8_t Crc8(const uint8_t* data, int first, int last);

    // The callbacks, run on the main thread through Synchronize.
    void ShowState();
    void ShowProgress();
    void ApplyReadData();
    void EnableAfterConnect();

    // The user broke the link (main thread): the stop flag, and from now on the window's controls
    // are the user's. An identification may still tell on the status line how it ended; a transfer
    // tells nothing more. The thread enables no button, moves no progress bar and no longer paces
    // a link that is gone.
    void Cancel();
    // The window is going away (main thread): stop, close the port so that a blocked call returns,
    // cut every wait short and report nothing more.
    void Abandon();
    bool Abandoned() const { return FAbandoned; }

    // The frames of the relay-device protocol.
    using TShortFrame = std::array<uint8_t, 4>;
    using TDataFrame = std::array<uint8_t, 131>;
    static TShortFrame IdentifyRequest() { return {0x55, 0x55, 0xAA, 0xAA}; }
    static TShortFrame CommandFrame(int32_t command);
    // 0xAA 0xAA, the low 8 bits of image values 0 to 127, the CRC of all before it.
    static TDataFrame DataFrame(const SettingsImage& image);
    // Progress after the k-th of the 131 data bytes.
    static int32_t Progress(int k) { return k * 100 / 130; }

protected:
    // readFailEntry: the MessageTable entry that LinkByteMissing shows on this link.
    TLinkThread(HANDLE port, int32_t command, SettingsImage data, int readFailEntry);

    // The operation of FCommand: identify, or the command phase and then the write or the read.
    void Execute() override;
    // Up to ten attempts, the verdict on the answer's model code, and the link's end.
    void Identify();
    // The command frame and its acknowledgement; true when the transfer may follow. A failed write
    // is reported.
    bool SendCommand();
    virtual void WriteImage() = 0;

    // What each link does in those steps. One identification attempt, begun once the stop flag is
    // found clear: the request out and the answer in; Stopped ends the identification (the attempt
    // has reported what it had to).
    enum class TAttempt { Answered, Unanswered, Stopped };
    virtual TAttempt Attempt(TShortFrame& answer) = 0;
    // The end of ten attempts without an answer.
    virtual void Unanswered() = 0;
    // The link's last steps once the verdict on a model code is sent: a known model, or not.
    virtual void EndIdentification(bool identified) = 0;
    // The command frame out; false when a write failed.
    virtual bool SendCommandFrame(const TShortFrame& frame) = 0;
    // The link's answer to a refused command or to a write that could not go on.
    virtual void GiveUpLink() {}

    // The link's transport: one read call of n bytes within the link's time-outs (false when the
    // call failed; got is what came), and one write call (true only when every byte went).
    virtual bool ReadBytes(uint8_t* buffer, DWORD n, DWORD& got) = 0;
    virtual bool WriteBytes(const uint8_t* bytes, DWORD n) = 0;
    // A byte that did not come reads as 0xFF.
    virtual uint8_t ReadByte() = 0;
    virtual bool WriteByte(uint8_t byte) = 0;
    // Drops what the line returns of a byte just written (the serial line's echo).
    virtual void ReadEcho() = 0;
    virtual void ClosePort() = 0;

    void Report(void (TLinkThread::*callback)());
    void ReportState(int32_t state);
    void ReportProgress(int32_t progress);
    // A change of the main window made on the main thread; a change of its controls is left out
    // once the user has cancelled (closing the port is not).
    void OnMainThread(const std::function<void(TMainForm&)>& change, bool evenIfCancelled = false);
    // The waits that pace the link.
    void Wait(DWORD ms);

    // The data frame out, byte by byte with progress; false when a write failed (reported).
    bool SendDataFrame();
    // A write that could not go on in a transfer (the call failed, or the line did not take the
    // bytes in time): a failed transfer, as an unacknowledged write is. Nothing once the user has
    // broken the link: the window already says so.
    void WriteFailed();
    // The data frame in, checked, answered and shown (the read after an accepted command).
    void ReceiveImage();
    // WriteByte, then the echo.
    void SendAnswer(uint8_t byte);
    // The end of a transfer: given up (progress back to 0, LinkTransferFailed, Cancel to start again
    // from), or done (its report, the transfer buttons back, progress back to 0).
    void TransferFailed();
    void TransferDone(int32_t state);

    // The last synchronised call: the window forgets this thread. The derived destructors call it
    // last, once nothing of the operation is left to do.
    void NotifyEnded();

    // Set by ReadByte when it reported a missing byte; cleared by the read loop. This thread's own.
    bool ReadTimeoutFlag = false;
    // Bytes that ReadByte did not get, whatever it reported.
    int FMissed = 0;
    // Set by a ReadByte that gives up at a byte that did not come (the adapter's read time-out): the
    // read of the data frame ends there as failed.
    bool FReadGivenUp = false;

private:
    const int FReadFailEntry;
    std::atomic<bool> FCancelled{false};
    std::atomic<bool> FAbandoned{false};
    std::mutex FWaitLock;
    std::condition_variable FWaitWake;
};

class TComThread : public TLinkThread {
public:
    // Created suspended; purges the port.
    TComThread(HANDLE port, int32_t command, SettingsImage data = {});
    ~TComThread() override;
    std::string ClassName() const override { return "TComThread"; }

protected:
    bool ReadBytes(uint8_t* buffer, DWORD n, DWORD& got) override;
    bool WriteBytes(const uint8_t* bytes, DWORD n) override;
    uint8_t ReadByte() override;
    bool WriteByte(uint8_t byte) override;
    void ReadEcho() override { ReadByte(); }
    void ClosePort() override;

    TAttempt Attempt(TShortFrame& answer) override;
    void Unanswered() override;
    // Idle cursor and pages usable; the port is closed unless a known model answered.
    void EndIdentification(bool identified) override;
    bool SendCommandFrame(const TShortFrame& frame) override;
    void WriteImage() override;
};

}  // namespace relset47x
