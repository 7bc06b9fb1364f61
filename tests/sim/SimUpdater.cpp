/*
 * Implements the two simulated updater devices on top of TSimDevice. Each constructor calls Start
 * once its own fields are set, and each destructor calls Stop; TSimUsbDevice first withdraws its
 * device interface. The device thread hands every received byte to OnByte under the state lock.
 * There a small state machine spots identification requests and firmware runs, answers through
 * Send and appends to the records. The setters and record accessors take Settled, so they act
 * after every byte the PC already wrote has been handled.
 */
#include "tests/sim/SimUpdater.h"

#include "common/Crc8.h"

const GUID SimDeviceInterfaceClass = {0xE6EF7DCD, 0x1795, 0x4A08, {0x9F, 0xBF, 0xAA, 0x78, 0x42, 0x3C, 0x26, 0xF0}};

// Bitwise CRC with initial value 0 and no final XOR. Each byte is XORed into the low half, then
// shifted right eight times, XORing 0xA001 whenever the bit shifted out was 1. For n = 0 the
// result is 0.
uint16_t Crc16Arc(const uint8_t* data, size_t n) {
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// ---- TSimLoader ----

TSimLoader::TSimLoader(TLine line, uint8_t deviceType, TSimTransport transport)
    : TSimDevice(transport, line == TLine::Serial), FType(deviceType) {
    // Start comes after FType is set, since once the thread runs it may call OnByte at any time.
    Start();
}

// Stop first, so OnByte can no longer run while the members it uses are being destroyed.
TSimLoader::~TSimLoader() { Stop(); }

void TSimLoader::SetFaults(const TLoaderFaults& faults) {
    // Settled lets the device handle every byte already written first, so bytes the PC sent
    // earlier still meet the old faults.
    auto state = Settled();
    FFaults = faults;
}

void TSimLoader::SetType(uint8_t deviceType) {
    auto state = Settled();
    FType = deviceType;
}

int TSimLoader::IdentifyRequests() const {
    auto state = Settled();
    return FRequests;
}

std::vector<uint8_t> TSimLoader::Verdicts() const {
    auto state = Settled();
    return FVerdicts;
}

std::vector<std::vector<uint8_t>> TSimLoader::Firmware() const {
    auto state = Settled();
    return FFirmware;
}

// Only a half-seen request or run is dropped; the counters, verdicts, firmware runs and faults
// survive a replug.
void TSimLoader::Restart() {
    FState = TState::Idle;
    FWindow.clear();
    FRun.clear();
}

// After an answered request, the next byte, whatever it is, is taken as the verdict. A Silent
// device never leaves Idle, so its following bytes go through the window.
void TSimLoader::OnByte(uint8_t byte) {
    switch (FState) {
    case TState::AwaitVerdict:
        FVerdicts.push_back(byte);
        FState = TState::Idle;
        return;
    case TState::Idle:
        FWindow.push_back(byte);
        // The window keeps the last four bytes, so a request is found after stray bytes: in 01 55
        // 55 A0 AA the 01 is dropped when the fifth byte arrives.
        if (FWindow.size() > 4) FWindow.erase(FWindow.begin());
        if (FWindow == std::vector<uint8_t>{0x55, 0x55, 0xA0, 0xAA}) {
            FWindow.clear();
            ++FRequests;
            if (FFaults.Silent) return;
            std::vector<uint8_t> answer{0x55, 0x55, FType, 0};
            answer[3] = Crc8(answer.data(), 0, 2);
            // A replacement answer of any length still puts the device in AwaitVerdict.
            if (!FFaults.Answer.empty()) answer = FFaults.Answer;
            Send(answer);
            FState = TState::AwaitVerdict;
        } else if (FWindow.size() == 3 && FWindow[0] == 0x55 && FWindow[1] == 0x55 && FWindow[2] != 0xA0) {
            FRun = FWindow;
            FWindow.clear();
            FState = TState::Firmware;
        }
        return;
    case TState::Firmware: {
        FRun.push_back(byte);
        if (FRun.size() < 6) return;
        // The length comes high byte first: bytes 4 and 5 of 00 80 give 128 + 7 = 135 bytes in
        // total. Fewer than six bytes leave the length unknown, hence the early return.
        const size_t total = size_t(FRun[4]) * 256 + FRun[5] + 7;
        if (FRun.size() < total) return;
        FFirmware.push_back(FRun);
        FRun.clear();
        FState = TState::Idle;
        if (!FFaults.Silent && FFaults.FinalStatus >= 0) Send({uint8_t(FFaults.FinalStatus)});
        return;
    }
    }
}

// ---- TSimUsbDevice ----

TSimUsbDevice::TSimUsbDevice(uint8_t deviceType, uint8_t version, const std::string& path)
    : TSimDevice(TSimTransport::Memory, false), FType(deviceType), FVersion(version), FPath(path) {
    Start();
    const int fd = PortDescriptor();
    // The lambda captures the descriptor as read now: pipes 0 and 1 both lead to the same end, and
    // any other pipe gets -1.
    FPlugId = PlugDeviceInterface(SimDeviceInterfaceClass, path, [fd](int pipe) { return pipe <= 1 ? fd : -1; });
}

TSimUsbDevice::~TSimUsbDevice() {
    // Withdrawn before Stop, so the platform can no longer open a pipe to a device that is
    // stopping.
    UnplugDeviceInterface(FPlugId);
    Stop();
}

void TSimUsbDevice::SetFaults(const TUsbDeviceFaults& faults) {
    auto state = Settled();
    FFaults = faults;
}

void TSimUsbDevice::SetType(uint8_t deviceType, uint8_t version) {
    auto state = Settled();
    FType = deviceType;
    FVersion = version;
}

void TSimUsbDevice::SetProgramLength(size_t length) {
    auto state = Settled();
    FProgramLength = length;
}

int TSimUsbDevice::IdentifyRequests() const {
    auto state = Settled();
    return FRequests;
}

std::vector<std::vector<uint8_t>> TSimUsbDevice::Firmware() const {
    auto state = Settled();
    return FFirmware;
}

void TSimUsbDevice::Restart() {
    FIdentified = false;
    FBuffer.clear();
}

void TSimUsbDevice::OnByte(uint8_t byte) {
    static const std::vector<uint8_t> request{0x55, 0x55, 0xA0, 0xAA, 0x00, 0x00, 0x02, 0x29};
    FBuffer.push_back(byte);
    // Before an identification only a request counts; after one, a request may still come first.
    if (!FIdentified && FBuffer.size() > request.size()) FBuffer.erase(FBuffer.begin());
    // Once identified, nothing is dropped from the front. A run then accumulates from its first
    // byte, and a request is recognised only when it fills the buffer right after a clear.
    if (FBuffer == request) {
        FBuffer.clear();
        ++FRequests;
        if (FFaults.Silent) return;
        std::vector<uint8_t> answer{0x55, 0x55, FType, FVersion, 0, 0, 0, 0};
        const uint16_t crc = Crc16Arc(answer.data(), 6);
        answer[6] = uint8_t(crc);
        answer[7] = uint8_t(crc >> 8);
        if (!FFaults.Answer.empty()) answer = FFaults.Answer;
        Send(answer);
        // Set only after an answer went out; a Silent device stays unidentified and keeps sliding
        // its window.
        FIdentified = true;
        return;
    }
    // With FProgramLength 0 no run ever completes and bytes pile up. With length 4, every four
    // bytes after an answer form one run, since FIdentified stays true for the runs that follow.
    if (FIdentified && FProgramLength && FBuffer.size() == FProgramLength) {
        FFirmware.push_back(FBuffer);
        FBuffer.clear();
        if (!FFaults.Silent && FFaults.FinalStatus >= 0)
            Send({0x55, 0x55, FType, uint8_t(FFaults.FinalStatus), 0, 0, 0, 0});
    }
}
