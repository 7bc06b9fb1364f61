// A simulated device at the far end of a serial line or an adapter. It runs on its own thread behind
// a transport that the platform opens through its ordinary handles:
// - Memory: a socketpair; the platform opens one end as the port (the same handle code, no termios).
//   Under the fast clock (platform/win/SystemClock.h) the device handles every byte it has been sent
//   before the virtual time moves on, so recorded times are exact.
// - Pty: a real pty pair; the platform opens the slave as a tty. Use real time with it.
// Every byte received and sent is recorded with its time on the platform clock. Every call that reads
// or changes the device's records or setup first lets the device take every byte already written to
// it, so that a test reads what the device made of all the PC sent, however late its thread runs.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class TSimTransport { Memory, Pty };

struct TSimByte {
    // ClockMs() once the device has read a byte it received, and before it writes a byte it sends:
    // the PC wrote a received byte no later, and can have read a sent byte no earlier.
    int64_t Time = 0;
    bool Sent = false;    // false: received from the PC
    bool Echo = false;    // sent only as the line's echo of a received byte
    uint8_t Value = 0;
};

class TSimDevice {
public:
    // echo: the line returns every byte the PC sends, before the device's own bytes.
    TSimDevice(TSimTransport transport, bool echo);
    // A derived device calls Stop in its own destructor.
    virtual ~TSimDevice();
    TSimDevice(const TSimDevice&) = delete;
    TSimDevice& operator=(const TSimDevice&) = delete;

    // Makes the platform's "//./COM" + n, or adapter device 0, lead to this device (until Stop).
    void AttachAsComPort(int n);
    void AttachAsAdapter();
    TSimTransport Transport() const { return FTransport; }
    // The pty's slave path (Pty only).
    const std::string& PtyPath() const { return FPtyPath; }

    // A line without echo and without answers: as if nothing were plugged in. Plugged in again,
    // the device starts afresh, as after a power cycle: one that hung (StallAfter) takes bytes
    // again, and what waited on the line is gone.
    void SetUnplugged(bool unplugged);
    // A cable pulled in the middle of a transfer: the device takes count more bytes, then the line
    // is unplugged as above.
    void UnplugAfter(size_t count);
    // A device that hangs: it takes count more bytes from the line and then none, for good; the
    // line, full, then takes nothing more from the PC, whose writes wait (and time out).
    void StallAfter(size_t count);
    // A device busy with what it has taken: it takes count more bytes, handled as usual, and then
    // holds until Release. While it holds it takes and sends nothing, and under the fast clock time
    // does not move on: a PC waiting on it (for an answer, for room, or in a pause of its own) stays
    // where it is however fast or slow the machine, so that a test acts in the middle of a run.
    // Release from a thread that does not wait on the clock meanwhile (the test's own); Stop
    // releases too. A PC thread is kept at most 30 s of real time, so that a test that never
    // releases fails instead of hanging.
    void HoldAfter(size_t count);
    void Release();
    // Whether the device has taken its count and holds.
    bool Holding() const;
    // How many PC threads the hold keeps waiting now.
    int WaitingOnHold() const;

    std::vector<TSimByte> Log() const;
    std::vector<uint8_t> Received() const;
    std::vector<uint8_t> Sent(bool withEchoes = false) const;
    void ClearLog();
    // Waits (at most 5 s of real time) until the device has handled every byte written to it.
    void WaitIdle() const;

protected:
    // Derived constructors call Start last; derived destructors call Stop first.
    void Start();
    void Stop();
    // A byte from the PC, on the device's thread (after its echo went out), under the state lock.
    virtual void OnByte(uint8_t byte) = 0;
    // Back to the state of a device just switched on, under the state lock.
    virtual void Restart() {}
    // The state lock of a derived device, taken once the device has handled every byte written to
    // it: every accessor of its records and setup holds it.
    std::unique_lock<std::mutex> Settled() const;
    // The device's own bytes, from OnByte.
    void Send(const std::vector<uint8_t>& bytes);
    // The end the platform opens (Memory: one end of the socketpair).
    int PortDescriptor() const { return FPortFd; }

private:
    void Run();
    void Write(const uint8_t* bytes, size_t n, bool echo);
    bool Pending() const;
    // Fills the line towards the device until it takes nothing more.
    void FillLine();
    // Drops whatever waits on the line towards the device.
    void DrainLine();
    // The settle hook's part: a PC thread about to let time pass waits here while the device holds.
    void WaitWhileHeld();

    const TSimTransport FTransport;
    const bool FEcho;
    int FDeviceFd = -1;   // the device's end
    int FPortFd = -1;     // the end the platform opens (socketpair) or the slave kept open (pty)
    int FStopFd = -1;
    std::string FPtyPath;
    std::vector<int> FComPorts;
    bool FAdapter = false;
    int FSettleHook = 0;
    std::thread FThread;

    mutable std::mutex FStateLock;   // a derived device's state, taken around OnByte
    mutable std::mutex FLock;        // what follows
    mutable std::condition_variable FIdle;
    bool FBusy = false;
    bool FStopped = true;
    bool FUnplugged = false;
    int64_t FTakeLeft = -1;   // bytes the device still takes from the line; -1: no end
    int64_t FHearLeft = -1;   // bytes the device still hears before it is unplugged; -1: no end
    int64_t FHoldLeft = -1;   // bytes the device still takes before it holds; 0: holds; -1: no hold
    int FWaitingOnHold = 0;
    std::vector<TSimByte> FLog;
};
