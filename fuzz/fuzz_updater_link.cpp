// What a device sends as the input: one identification or one programming run of one of the three
// link threads, driven directly on this thread, with a transport that delivers the input's bytes and
// keeps what the thread writes. No window, no files, no worker thread; the clock is virtual.
//
// Input: byte 0 chooses the link (its two low bits, mod 3), the operation (bit 2: program), the
// programmed device type (bit 7: type 20) and whether a read past the input fails rather than times
// out (bit 6); the rest is what the device sends, echoes of the serial line included.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/Crc8.h"
#include "platform/win/SystemClock.h"
#include "tests/sim/SimUpdater.h"
#include "updater/comunit.h"
#include "updater/linkunitUSB.h"
#include "updater/linkunitUSBGeneral.h"

using namespace reprog;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The device's end of the link.
struct TWire {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t Pos = 0;
    bool FailAtEnd = false;
    bool Closed = false;
    uint8_t Written[256];   // more than any operation here writes
    size_t WrittenSize = 0;

    TTransfer Receive(uint8_t* bytes, DWORD n, DWORD& got) {
        got = DWORD(std::min<size_t>(n, Size - Pos));
        std::memcpy(bytes, Data + Pos, got);
        Pos += got;
        if (got == n) return TTransfer::Done;
        return FailAtEnd ? TTransfer::Failed : TTransfer::TimedOut;
    }
    TTransfer Send(const uint8_t* bytes, DWORD n) {
        Require(WrittenSize + n <= sizeof Written);
        std::memcpy(Written + WrittenSize, bytes, n);
        WrittenSize += n;
        return TTransfer::Done;
    }
    // Whether the thread wrote exactly these bytes, then verdict when it is not negative.
    bool Wrote(const uint8_t* bytes, size_t n, int verdict = -1) const {
        const size_t total = n + (verdict >= 0 ? 1 : 0);
        return WrittenSize == total && std::memcmp(Written, bytes, n) == 0 &&
               (verdict < 0 || Written[n] == uint8_t(verdict));
    }
};

// A link thread whose transport is the wire; everything above the transport is the link's own.
template <class TLinkThread>
class TOnWire final : public TLinkThread {
public:
    template <class... TArgs>
    explicit TOnWire(TWire& wire, TArgs... args) : TLinkThread(args..., nullptr), FWire(wire) {}
    void Operate() { this->Execute(); }

protected:
    TTransfer Receive(uint8_t* bytes, DWORD n, DWORD& got) override { return FWire.Receive(bytes, n, got); }
    TTransfer Send(const uint8_t* bytes, DWORD n) override { return FWire.Send(bytes, n); }
    void CloseLink() override { FWire.Closed = true; }

private:
    TWire& FWire;
};

const uint8_t SerialRequest[4] = {0x55, 0x55, 0xA0, 0xAA};
const uint8_t DeviceRequest[8] = {0x55, 0x55, 0xA0, 0xAA, 0x00, 0x00, 0x02, 0x29};

// A file for the serial and module links (n + 7 bytes) or for the USB device (8 + 64 + 2 bytes), its
// image and its bytes.
struct TFile {
    std::shared_ptr<const FirmwareImage> Image;
    std::vector<uint8_t> Bytes;
};

TFile MakeFile(uint8_t type, bool device) {
    const int n = device ? 67 : type == 20 ? 72 : 9;
    TFile file;
    const int32_t header[6] = {0x55, 0x55, type, 45, 0, n};
    for (int i = 0; i < n + 7; ++i) file.Bytes.push_back(uint8_t(i < 6 ? header[i] : (i * 37) & 0xFF));
    auto image = std::make_shared<FirmwareImage>(file.Bytes.begin(), file.Bytes.end());
    image->resize(file.Bytes.size() + FirmwareImageExtra, 0);
    file.Image = image;
    return file;
}

const TFile& File(uint8_t type, bool device) {
    static const TFile files[4] = {MakeFile(7, false), MakeFile(20, false), MakeFile(7, true), MakeFile(20, true)};
    return files[(type == 20 ? 1 : 0) + (device ? 2 : 0)];
}

void Identify(int link, TWire& wire) {
    const uint8_t* in = wire.Data;
    const size_t size = wire.Size;
    if (link == 0) {
        TOnWire<TComThread> thread(wire, CommandIdentify, nullptr);
        thread.Operate();
        // Each request byte waits for its echo; a missing echo ends the identification.
        if (size < 4) {
            Require(wire.Wrote(SerialRequest, size + 1));
            Require(thread.FNeedInit == 1);
            return;
        }
        const bool good = size >= 8 && in[4] == 0x55 && in[5] == 0x55 && in[7] == Crc8(in + 4, 0, 2);
        Require(wire.Wrote(SerialRequest, 4, good ? 0x00 : 0xFF));
        // A good answer identifies the device only once the echo of the verdict has come back.
        const bool identified = good && size >= 9;
        Require(thread.FNeedInit == (identified ? 0 : 1));
        Require(thread.FAnswerType == (identified ? in[6] : 0));
    } else if (link == 1) {
        TOnWire<TUsbThread> thread(wire, nullptr, CommandIdentify, nullptr);
        thread.Operate();
        const bool complete = size >= 4;
        const bool header = complete && in[0] == 0x55 && in[1] == 0x55;
        const bool good = header && in[3] == Crc8(in, 0, 2);
        Require(wire.Wrote(SerialRequest, 4, good ? 0x00 : 0xFF));
        Require(thread.FIdentified == (good ? 1 : 0) && thread.FNeedInit == (good ? 0 : 1));
        Require(wire.Closed == !header);
        if (good) Require(thread.FAnswerType == in[2]);
    } else {
        TOnWire<TUsbAtmThread> thread(wire, nullptr, nullptr, CommandIdentify, nullptr);
        thread.Operate();
        const bool header = size >= 8 && in[0] == 0x55 && in[1] == 0x55;
        const uint16_t crc = header ? Crc16Arc(in, 6) : 0;
        const bool good = header && in[6] == uint8_t(crc) && in[7] == uint8_t(crc >> 8);
        Require(wire.Wrote(DeviceRequest, 8));
        Require(thread.FNeedInit == (good ? 0 : 1));
        Require(wire.Closed == !header);
        // A silent or cut answer is read no further than its first missing byte.
        Require(wire.Pos == std::min<size_t>(size, 8));
        if (good) Require(thread.FAnswerType == in[2] && thread.FAnswerVersion == in[3]);
    }
}

void Program(int link, uint8_t type, TWire& wire) {
    const uint8_t* in = wire.Data;
    const size_t size = wire.Size;
    const TFile& file = File(type, link == 2);
    const auto& image = file.Image;
    const size_t total = size_t(SendCount(*image));
    int32_t state = 0, progress = 0;
    if (link == 0) {
        TOnWire<TComThread> thread(wire, CommandProgram, image);
        thread.Operate();
        state = thread.FState;
        progress = thread.FProgress;
        // Each byte waits for its echo; a missing echo ends the run with no report.
        Require(wire.Wrote(file.Bytes.data(), std::min(total, size + 1)));
        Require((state == LinkProgrammed) == (size > total && in[total] == 0x00));
    } else if (link == 1) {
        TOnWire<TUsbThread> thread(wire, nullptr, CommandProgram, image);
        thread.Operate();
        state = thread.FState;
        progress = thread.FProgress;
        Require(wire.Wrote(file.Bytes.data(), total));
        Require((state == LinkProgrammed) == (size >= 1 && in[0] == 0x00));
        Require(wire.Closed);
    } else {
        TOnWire<TUsbAtmThread> thread(wire, nullptr, nullptr, CommandProgram, image);
        thread.Operate();
        state = thread.FState;
        progress = thread.FProgress;
        Require(wire.Wrote(file.Bytes.data(), file.Bytes.size()));
        // Only a whole final answer counts, and only its byte 3.
        Require((state == LinkProgrammed) == (size >= 8 && in[3] == 0x00));
        Require(wire.Closed);
    }
    Require(state == LinkProgrammed || state == LinkProgramFailed || state == LinkByteMissing || state == 0);
    Require(progress >= 0 && progress <= 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TFastClock clock;   // the links' waits take no time
    if (size == 0) return 0;
    const int link = (data[0] & 3) % 3;
    const bool program = data[0] & 4;
    TWire wire;
    wire.Data = data + 1;
    wire.Size = size - 1;
    wire.FailAtEnd = data[0] & 0x40;
    if (program) Program(link, data[0] & 0x80 ? 20 : 7, wire);
    else Identify(link, wire);
    return 0;
}
