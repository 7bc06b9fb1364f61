/*
 * Simulates the 47X device on top of TSimDevice. The base's thread passes each received byte to
 * OnByte while holding the state lock. OnByte runs a small state machine: idle bytes slide through
 * a four-byte window in OnIdle until a 55 55 frame is recognised, and the device then awaits a
 * verdict, a data frame or a read acknowledgement. T47xFaults alters answers, acknowledgements and
 * the read frame. The accessors wait for the device to go idle and then take the state lock, so
 * they see bytes already handled.
 */
#include "tests/sim/Sim47x.h"

#include "common/Crc8.h"
#include "platform/win/SystemClock.h"

namespace {
// A write frame that stops for this long is given up, as the device's own receive time-out.
constexpr int64_t kFrameGapMs = 3000;
}

TSim47x::TSim47x(TSimTransport transport, TLine line, int modelCode)
    : TSimDevice(transport, line == TLine::Serial), FModelCode(modelCode) {
    // The thread starts only here, once this class's members exist, because it calls OnByte.
    Start();
}

// Stopping here joins the thread before this class's members are destroyed, since OnByte uses
// them.
TSim47x::~TSim47x() { Stop(); }

void TSim47x::SetFaults(const T47xFaults& faults) {
    // The lock is held until return, so the change cannot interleave with OnByte.
    auto state = Settled();
    FFaults = faults;
}

std::array<uint8_t, 128> TSim47x::Memory() const {
    auto state = Settled();
    return FMemory;
}

void TSim47x::SetMemory(const std::array<uint8_t, 128>& memory) {
    auto state = Settled();
    FMemory = memory;
}

int TSim47x::IdentifyRequests() const {
    auto state = Settled();
    return FRequests;
}

std::vector<uint8_t> TSim47x::Verdicts() const {
    auto state = Settled();
    return FVerdicts;
}

int TSim47x::Writes() const {
    auto state = Settled();
    return FWrites;
}

std::vector<uint8_t> TSim47x::ReadAcks() const {
    auto state = Settled();
    return FReadAcks;
}

void TSim47x::OnByte(uint8_t byte) {
    int64_t now = ClockMs();
    // Only a write frame times out; a verdict or read acknowledgement is awaited for as long as it
    // takes.
    if (FState == TState::WriteData && now - FLastByte > kFrameGapMs) FState = TState::Idle;
    FLastByte = now;
    switch (FState) {
    case TState::Idle:
        OnIdle(byte);
        break;
    case TState::AwaitVerdict:
    case TState::AwaitReadAck:
        // Only 00 and FF are answers; anything else starts the next frame.
        if (byte == 0x00 || byte == 0xFF) {
            (FState == TState::AwaitVerdict ? FVerdicts : FReadAcks).push_back(byte);
            FState = TState::Idle;
        } else {
            FState = TState::Idle;
            OnIdle(byte);
        }
        break;
    case TState::WriteData:
        FFrame.push_back(byte);
        // A frame is 131 bytes: two header bytes, which are not checked, then 128 bytes of memory,
        // then the CRC.
        if (FFrame.size() < 131) break;
        ++FWrites;
        FState = TState::Idle;
        // A frame with a wrong CRC still counts as a write, but it leaves memory unchanged and is
        // answered with FF.
        if (Crc8(FFrame.data(), 0, 129) == FFrame[130]) {
            std::copy(FFrame.begin() + 2, FFrame.begin() + 130, FMemory.begin());
            Acknowledge(FFaults.DataAck);
        } else {
            Acknowledge(0xFF);
        }
        break;
    }
}

void TSim47x::OnIdle(uint8_t byte) {
    FWindow.push_back(byte);
    // Keeps the last four bytes, so 00 55 55 AA AA still leaves 55 55 AA AA.
    if (FWindow.size() > 4) FWindow.erase(FWindow.begin());
    if (FWindow.size() < 4 || FWindow[0] != 0x55 || FWindow[1] != 0x55) return;
    const uint8_t command = FWindow[2], check = FWindow[3];
    if (command == 0xAA && check == 0xAA) {
        FWindow.clear();
        ++FRequests;
        // With AnswerOnlyAttempt 2, the first request is counted but gets no answer, and the state
        // stays Idle.
        if (FFaults.AnswerOnlyAttempt != 0 && FFaults.AnswerOnlyAttempt != FRequests) return;
        std::vector<uint8_t> answer = {0x55, 0x55, (uint8_t)FModelCode, 0};
        answer[3] = Crc8(answer.data(), 0, 2);
        Send(FFaults.Answer.empty() ? answer : FFaults.Answer);
        FState = TState::AwaitVerdict;
        return;
    }
    // An unknown command leaves the window uncleared, so its bytes can still begin the next frame.
    if (command != 0x51 && command != 0x52) return;
    FWindow.clear();
    const uint8_t frame[] = {0x55, 0x55, command};
    if (Crc8(frame, 0, 2) != check) {
        Acknowledge(0xFF);
        return;
    }
    Acknowledge(FFaults.CommandAck);
    // A refused command, or one with no acknowledgement (-1), leaves the device Idle.
    if (FFaults.CommandAck != 0x00) return;
    if (command == 0x51) {
        FFrame.clear();
        FState = TState::WriteData;
    } else {
        SendReadFrame();
        FState = TState::AwaitReadAck;
    }
}

void TSim47x::Acknowledge(int ack) {
    // A negative value sends nothing.
    if (ack >= 0) Send({(uint8_t)ack});
}

void TSim47x::SendReadFrame() {
    std::vector<uint8_t> frame;
    frame.reserve(131);
    frame.push_back(FFaults.ReadHeader[0]);
    frame.push_back(FFaults.ReadHeader[1]);
    frame.insert(frame.end(), FMemory.begin(), FMemory.end());
    frame.push_back(Crc8(frame.data(), 0, 129));
    if (FFaults.CorruptReadCrc) frame[130] ^= 0x01;
    // DropByte indexes the full 131-byte frame; SilentAfter then counts bytes of the shortened
    // frame.
    if (FFaults.DropByte >= 0 && FFaults.DropByte < (int)frame.size()) frame.erase(frame.begin() + FFaults.DropByte);
    if (FFaults.SilentAfter >= 0 && FFaults.SilentAfter < (int)frame.size()) frame.resize(FFaults.SilentAfter);
    Send(frame);
}
