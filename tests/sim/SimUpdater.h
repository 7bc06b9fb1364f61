// Simulated devices for the updater's three links, each with its firmware loader:
// - TSimLoader: the device behind the serial port (with echo) or the USB interface module (without):
//   identification 55 55 A0 AA -> 55 55 <type> <CRC-8>, then the PC's verdict; a firmware run is
//   the file's first n + 7 bytes (n from its bytes 4 and 5), answered by one status byte.
// - TSimUsbDevice: the device's own USB interface, plugged in as a device interface whose two pipes
//   lead to it: identification 55 55 A0 AA 00 00 <CRC-16> -> 55 55 <type> <version> 00 00 <CRC-16>;
//   a firmware run is ProgramLength bytes, answered by 8 bytes whose byte 3 is the status.
// Both answer at once and record what they received.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/SetupApi.h"
#include "tests/sim/SimDevice.h"

uint16_t Crc16Arc(const uint8_t* data, size_t n);

// The updater's USB device interface class.
extern const GUID SimDeviceInterfaceClass;

struct TLoaderFaults {
    std::vector<uint8_t> Answer;   // when not empty: sent instead of the identification answer
    bool Silent = false;           // no answers at all (a serial line still echoes)
    int FinalStatus = 0x00;        // after a firmware run; -1: none
};

class TSimLoader final : public TSimDevice {
public:
    enum class TLine { Serial, Module };
    TSimLoader(TLine line, uint8_t deviceType, TSimTransport transport = TSimTransport::Memory);
    ~TSimLoader() override;

    void SetFaults(const TLoaderFaults& faults);
    // Another device on the same line.
    void SetType(uint8_t deviceType);
    int IdentifyRequests() const;
    std::vector<uint8_t> Verdicts() const;
    // The bytes of each firmware run received in full.
    std::vector<std::vector<uint8_t>> Firmware() const;

protected:
    void OnByte(uint8_t byte) override;
    void Restart() override;

private:
    enum class TState { Idle, AwaitVerdict, Firmware };
    uint8_t FType;
    TLoaderFaults FFaults;
    TState FState = TState::Idle;
    std::vector<uint8_t> FWindow;
    std::vector<uint8_t> FRun;
    int FRequests = 0;
    std::vector<uint8_t> FVerdicts;
    std::vector<std::vector<uint8_t>> FFirmware;
};

struct TUsbDeviceFaults {
    std::vector<uint8_t> Answer;   // when not empty: sent instead of the identification answer
    bool Silent = false;
    int FinalStatus = 0x00;        // byte 3 of the final answer; -1: no final answer
};

class TSimUsbDevice final : public TSimDevice {
public:
    // Plugged in at path until destroyed.
    TSimUsbDevice(uint8_t deviceType, uint8_t version, const std::string& path = "\\\\?\\usb#vid_16c0&pid_05dc#sim");
    ~TSimUsbDevice() override;

    void SetFaults(const TUsbDeviceFaults& faults);
    // Another device behind the same interface.
    void SetType(uint8_t deviceType, uint8_t version);
    // How many bytes a firmware run has.
    void SetProgramLength(size_t length);
    int IdentifyRequests() const;
    std::vector<std::vector<uint8_t>> Firmware() const;
    const std::string& Path() const { return FPath; }

protected:
    void OnByte(uint8_t byte) override;
    void Restart() override;

private:
    uint8_t FType;
    uint8_t FVersion;
    std::string FPath;
    int FPlugId = 0;
    TUsbDeviceFaults FFaults;
    size_t FProgramLength = 0;
    bool FIdentified = false;
    std::vector<uint8_t> FBuffer;
    int FRequests = 0;
    std::vector<std::vector<uint8_t>> FFirmware;
};
