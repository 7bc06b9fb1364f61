// A 47X relay device (model 471, code 6, or 472, code 5) with its 128-byte memory, speaking the
// relay-device protocol: identification (55 55 AA AA -> 55 55 <model code> <crc>, then the PC's
// verdict), the write command (55 55 51 43, acknowledgement, data frame AA AA + 128 bytes + CRC-8,
// acknowledgement) and the read command (55 55 52 A1, acknowledgement, data frame, the PC's
// acknowledgement). On the serial line every received byte is echoed before the device answers;
// on the adapter nothing is echoed. It answers at once.
#pragma once
#include <array>
#include <vector>

#include "tests/sim/SimDevice.h"

// Faults on demand; the defaults make a well-behaved device.
struct T47xFaults {
    int AnswerOnlyAttempt = 0;          // 0: answers every identification request; k: only the k-th
    std::vector<uint8_t> Answer;        // when not empty: sent instead of the identification answer
    int CommandAck = 0x00;              // the acknowledgement of a command; -1: none
    int DataAck = 0x00;                 // after a written frame with the right CRC; -1: none
    bool CorruptReadCrc = false;        // the CRC of its read frame is wrong
    int SilentAfter = -1;               // the read frame stops after this many bytes
    int DropByte = -1;                  // this byte of the read frame is left out
    std::array<uint8_t, 2> ReadHeader = {0xAA, 0xAA};
};

class TSim47x final : public TSimDevice {
public:
    enum class TLine { Serial, Adapter };
    static constexpr int Model471 = 6;
    static constexpr int Model472 = 5;

    TSim47x(TSimTransport transport, TLine line, int modelCode = Model471);
    ~TSim47x() override;

    void SetFaults(const T47xFaults& faults);
    std::array<uint8_t, 128> Memory() const;
    void SetMemory(const std::array<uint8_t, 128>& memory);

    int IdentifyRequests() const;           // identification requests received
    std::vector<uint8_t> Verdicts() const;  // the PC's bytes after each identification answer
    int Writes() const;                     // write frames received in full
    std::vector<uint8_t> ReadAcks() const;  // the PC's bytes after each read frame

protected:
    void OnByte(uint8_t byte) override;

private:
    enum class TState { Idle, AwaitVerdict, WriteData, AwaitReadAck };
    void OnIdle(uint8_t byte);
    void Acknowledge(int ack);
    void SendReadFrame();

    int FModelCode;
    T47xFaults FFaults;
    std::array<uint8_t, 128> FMemory{};
    TState FState = TState::Idle;
    std::vector<uint8_t> FWindow;   // the last bytes while idle
    std::vector<uint8_t> FFrame;    // a data frame being received
    int64_t FLastByte = 0;
    int FRequests = 0;
    int FWrites = 0;
    std::vector<uint8_t> FVerdicts;
    std::vector<uint8_t> FReadAcks;
};
