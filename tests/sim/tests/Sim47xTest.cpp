// The 47X simulator through the platform's own calls: identification, writing and reading the image
// over both transports and both lines, its faults, and its records under the fast clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "common/Crc8.h"
#include "platform/win/D2xx.h"
#include "platform/win/Serial.h"
#include "platform/win/SystemClock.h"
#include "tests/sim/Sim47x.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The tests also open "//./COM4" by name, so the number and that string must agree.
constexpr int kCom = 4;

// Over a pty the time is real, and on a busy machine the kernel and the threads take what they take
// to hand a byte on: a read there waits for its bytes, and its time-out only ends a test that hangs.
constexpr DWORD kPtyGuardMs = 10000;

// The PC's end, opened and set up as the link openers do (1200 8N1; the serial port's time-outs,
// or the adapter's 100 ms), or over a pty with the guard as every time-out. A serial write reads
// its echo back and checks it.
class TPcLink {
public:
    TPcLink(TSim47x::TLine line, TSimTransport transport = TSimTransport::Memory)
        : FSerial(line == TSim47x::TLine::Serial) {
        const bool pty = transport == TSimTransport::Pty;
        if (FSerial) {
            FPort = CreateFileA("//./COM4", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(FPort, INVALID_HANDLE_VALUE);
            EscapeCommFunction(FPort, SETDTR);
            EscapeCommFunction(FPort, SETRTS);
            // Fields in order: interval, per-byte read, constant read, per-byte write, constant
            // write. Under the memory transport a read of 4 bytes that gets nothing ends after 4 ×
            // 100 + 10 = 410 ms. A zero interval over a pty means only the guard ends a read.
            COMMTIMEOUTS t = pty ? COMMTIMEOUTS{0, 0, kPtyGuardMs, 0, kPtyGuardMs}
                                 : COMMTIMEOUTS{1000, 100, 10, 100, 10};
            EXPECT_TRUE(SetCommTimeouts(FPort, &t));
            DCB dcb;
            EXPECT_TRUE(GetCommState(FPort, &dcb));
            // Only the baud rate is changed; every other field comes back as GetCommState gave it.
            dcb.BaudRate = 1200;
            EXPECT_TRUE(SetCommState(FPort, &dcb));
        } else {
            // Device 0 is the one AttachAsAdapter points at, so the device must be attached before
            // a link is built.
            EXPECT_EQ(FT_Open(0, &FPort), FT_OK);
            EXPECT_EQ(FT_SetBaudRate(FPort, 1200), FT_OK);
            EXPECT_EQ(FT_SetDataCharacteristics(FPort, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_OK);
            const DWORD timeout = pty ? kPtyGuardMs : 100;
            EXPECT_EQ(FT_SetTimeouts(FPort, timeout, timeout), FT_OK);
        }
    }
    ~TPcLink() {
        if (FSerial) CloseHandle(FPort);
        else FT_Close(FPort);
    }
    // On the serial line every written byte returns as echo, so the echo is read and compared
    // here. A test then reads only the device's own bytes.
    void Write(const Bytes& bytes) {
        DWORD written = 0;
        if (FSerial) {
            EXPECT_TRUE(WriteFile(FPort, bytes.data(), (DWORD)bytes.size(), &written));
        } else {
            EXPECT_EQ(FT_Write(FPort, bytes.data(), (DWORD)bytes.size(), &written), FT_OK);
        }
        EXPECT_EQ(written, bytes.size());
        if (FSerial) {
            EXPECT_EQ(Read(bytes.size()), bytes) << "echo";
        }
    }
    // The result is cut to the count actually read, so an empty vector means nothing arrived
    // before the time-out.
    Bytes Read(size_t n) {
        Bytes bytes(n);
        DWORD got = 0;
        if (FSerial) {
            EXPECT_TRUE(ReadFile(FPort, bytes.data(), (DWORD)n, &got));
        } else {
            EXPECT_EQ(FT_Read(FPort, bytes.data(), (DWORD)n, &got), FT_OK);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    bool FSerial;
    HANDLE FPort = nullptr;
};

// 131 bytes: the header AA AA, the 128 image bytes, then one CRC-8 byte from Crc8 over the frame
// so far; index 130 is that byte.
Bytes DataFrame(const std::array<uint8_t, 128>& image) {
    Bytes frame;
    frame.reserve(131);
    frame.push_back(0xAA);
    frame.push_back(0xAA);
    frame.insert(frame.end(), image.begin(), image.end());
    frame.push_back(Crc8(frame.data(), 0, 129));
    return frame;
}

std::array<uint8_t, 128> Pattern(int seed) {
    std::array<uint8_t, 128> image;
    // Byte i is i × 7 + seed modulo 256, so seed 3 gives 03 0A 11 and so on.
    for (int i = 0; i < 128; ++i) image[i] = (uint8_t)(i * 7 + seed);
    return image;
}

struct TLineSetup {
    TSimTransport transport;
    TSim47x::TLine line;
    const char* name;
};

class Sim47xLines : public ::testing::TestWithParam<TLineSetup> {};

TEST_P(Sim47xLines, IdentifiesTakesAndGivesItsImage) {
    const TLineSetup s = GetParam();
    std::unique_ptr<TFastClock> clock;
    // The fast clock only over memory; a pty needs real time.
    if (s.transport == TSimTransport::Memory) clock = std::make_unique<TFastClock>();
    TSim47x device(s.transport, s.line, TSim47x::Model472);
    // Attached before TPcLink opens the port or the adapter, which it does in its constructor.
    if (s.line == TSim47x::TLine::Serial) device.AttachAsComPort(kCom);
    else device.AttachAsAdapter();
    TPcLink pc(s.line, s.transport);

    pc.Write({0x55, 0x55, 0xAA, 0xAA});
    Bytes answer = pc.Read(4);
    ASSERT_EQ(answer.size(), 4u);
    EXPECT_EQ(answer[0], 0x55);
    EXPECT_EQ(answer[1], 0x55);
    EXPECT_EQ(answer[2], 5);
    pc.Write({0x00});

    auto image = Pattern(3);
    pc.Write({0x55, 0x55, 0x51, 0x43});
    EXPECT_EQ(pc.Read(1), Bytes{0x00});
    pc.Write(DataFrame(image));
    EXPECT_EQ(pc.Read(1), Bytes{0x00});
    EXPECT_EQ(device.Memory(), image);

    pc.Write({0x55, 0x55, 0x52, 0xA1});
    EXPECT_EQ(pc.Read(1), Bytes{0x00});
    EXPECT_EQ(pc.Read(131), DataFrame(image));
    pc.Write({0x00});

    EXPECT_EQ(device.IdentifyRequests(), 1);
    EXPECT_EQ(device.Verdicts(), Bytes{0x00});
    EXPECT_EQ(device.Writes(), 1);
    EXPECT_EQ(device.ReadAcks(), Bytes{0x00});
    // Everything the PC sent, and on the serial line every byte of it echoed once.
    Bytes sent = {0x55, 0x55, 0xAA, 0xAA, 0x00, 0x55, 0x55, 0x51, 0x43};
    Bytes frame = DataFrame(image);
    sent.insert(sent.end(), frame.begin(), frame.end());
    sent.insert(sent.end(), {0x55, 0x55, 0x52, 0xA1, 0x00});
    EXPECT_EQ(device.Received(), sent);
    // Sent(true) includes the echoes and Sent(false) leaves them out, so the difference counts the
    // echoes.
    size_t echoes = device.Sent(true).size() - device.Sent(false).size();
    EXPECT_EQ(echoes, s.line == TSim47x::TLine::Serial ? sent.size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(, Sim47xLines,
                         ::testing::Values(TLineSetup{TSimTransport::Memory, TSim47x::TLine::Serial, "MemorySerial"},
                                           TLineSetup{TSimTransport::Memory, TSim47x::TLine::Adapter, "MemoryAdapter"},
                                           TLineSetup{TSimTransport::Pty, TSim47x::TLine::Serial, "PtySerial"},
                                           TLineSetup{TSimTransport::Pty, TSim47x::TLine::Adapter, "PtyAdapter"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The faults, each seen from the PC over the adapter (no echo) under the fast clock.
TEST(Sim47xFaults, EachFaultShowsOnTheLine) {
    auto image = Pattern(9);
    // Sends the read command, checks its acknowledgement, then reads up to 131 bytes; a faulty
    // device yields fewer.
    auto readFrame = [&](TPcLink& pc) {
        pc.Write({0x55, 0x55, 0x52, 0xA1});
        EXPECT_EQ(pc.Read(1), Bytes{0x00});
        return pc.Read(131);
    };
    struct Case {
        const char* name;
        T47xFaults faults;
        int model;
        std::function<void(TPcLink&, TSim47x&)> check;
    };
    std::vector<Case> cases;
    {
        T47xFaults f;
        f.AnswerOnlyAttempt = 3;
        // The first two requests get no answer, so each Read(4) waits out its time-out and comes
        // back empty. All three are still counted.
        cases.push_back({"answers only the third request", f, 6, [](TPcLink& pc, TSim47x& d) {
                             for (int attempt = 1; attempt <= 3; ++attempt) {
                                 pc.Write({0x55, 0x55, 0xAA, 0xAA});
                                 EXPECT_EQ(pc.Read(4).size(), attempt == 3 ? 4u : 0u) << attempt;
                             }
                             EXPECT_EQ(d.IdentifyRequests(), 3);
                         }});
    }
    // The expected answer is built with the same Crc8 call the device uses, with model code 7 in
    // byte 2.
    cases.push_back({"unknown model code", {}, 7, [](TPcLink& pc, TSim47x& d) {
                         pc.Write({0x55, 0x55, 0xAA, 0xAA});
                         Bytes answer = {0x55, 0x55, 0x07, 0};
                         answer[3] = Crc8(answer.data(), 0, 2);
                         EXPECT_EQ(pc.Read(4), answer);
                         pc.Write({0xFF});
                         EXPECT_EQ(d.Verdicts(), Bytes{0xFF});
                     }});
    {
        T47xFaults f;
        f.Answer = {0x55, 0x54, 0x06};
        cases.push_back({"a three-byte answer", f, 6, [](TPcLink& pc, TSim47x&) {
                             pc.Write({0x55, 0x55, 0xAA, 0xAA});
                             EXPECT_EQ(pc.Read(4), (Bytes{0x55, 0x54, 0x06}));
                         }});
    }
    {
        T47xFaults f;
        f.CommandAck = 0x01;
        cases.push_back({"refuses the command", f, 6, [](TPcLink& pc, TSim47x& d) {
                             pc.Write({0x55, 0x55, 0x51, 0x43});
                             EXPECT_EQ(pc.Read(1), Bytes{0x01});
                             // After a refused command the device does not take data, so this byte
                             // adds no write.
                             pc.Write({0xAA});   // not taken as data
                             EXPECT_EQ(d.Writes(), 0);
                         }});
    }
    {
        T47xFaults f;
        f.CommandAck = -1;
        f.DataAck = -1;
        cases.push_back({"never acknowledges a command", f, 6, [](TPcLink& pc, TSim47x&) {
                             pc.Write({0x55, 0x55, 0x52, 0xA1});
                             EXPECT_EQ(pc.Read(1), Bytes{});
                         }});
    }
    {
        T47xFaults f;
        f.DataAck = -1;
        cases.push_back({"never acknowledges a written frame", f, 6, [&](TPcLink& pc, TSim47x& d) {
                             pc.Write({0x55, 0x55, 0x51, 0x43});
                             EXPECT_EQ(pc.Read(1), Bytes{0x00});
                             pc.Write(DataFrame(image));
                             // The acknowledgement is withheld, yet the frame is still stored.
                             EXPECT_EQ(pc.Read(1), Bytes{});
                             EXPECT_EQ(d.Memory(), image);
                         }});
    }
    cases.push_back({"refuses a written frame with a wrong CRC", {}, 6, [&](TPcLink& pc, TSim47x& d) {
                         Bytes frame = DataFrame(image);
                         // Flipping the top bit of the CRC byte makes the device answer FF and
                         // leave its memory all zero.
                         frame[130] ^= 0x80;
                         pc.Write({0x55, 0x55, 0x51, 0x43});
                         EXPECT_EQ(pc.Read(1), Bytes{0x00});
                         pc.Write(frame);
                         EXPECT_EQ(pc.Read(1), Bytes{0xFF});
                         EXPECT_EQ(d.Memory(), (std::array<uint8_t, 128>{}));
                     }});
    {
        T47xFaults f;
        f.CorruptReadCrc = true;
        cases.push_back({"corrupts the CRC of its read frame", f, 6, [&](TPcLink& pc, TSim47x& d) {
                             d.SetMemory(image);
                             Bytes frame = readFrame(pc);
                             ASSERT_EQ(frame.size(), 131u);
                             // Only the CRC is wrong; the 128 data bytes between header and CRC
                             // are intact.
                             EXPECT_NE(Crc8(frame.data(), 0, 129), frame[130]);
                             EXPECT_EQ(Bytes(frame.begin() + 2, frame.begin() + 130), Bytes(image.begin(), image.end()));
                         }});
    }
    {
        T47xFaults f;
        f.SilentAfter = 10;
        cases.push_back({"falls silent mid-frame", f, 6, [&](TPcLink& pc, TSim47x&) {
                             // Only ten bytes arrive, and the 100 ms adapter time-out ends the
                             // read asking for 131.
                             EXPECT_EQ(readFrame(pc).size(), 10u);
                         }});
    }
    {
        T47xFaults f;
        f.DropByte = 5;
        cases.push_back({"drops one byte", f, 6, [&](TPcLink& pc, TSim47x& d) {
                             d.SetMemory(image);
                             Bytes frame = readFrame(pc);
                             Bytes expect = DataFrame(image);
                             // Index 5 is dropped from the expected frame, which leaves 130 bytes.
                             expect.erase(expect.begin() + 5);
                             EXPECT_EQ(frame, expect);
                         }});
    }
    {
        T47xFaults f;
        f.ReadHeader = {0x00, 0x11};
        cases.push_back({"another frame header", f, 6, [&](TPcLink& pc, TSim47x& d) {
                             d.SetMemory(image);
                             Bytes frame = readFrame(pc);
                             ASSERT_EQ(frame.size(), 131u);
                             EXPECT_EQ(frame[1], 0x11);
                             // The CRC still matches, so it is computed over the changed header.
                             EXPECT_EQ(Crc8(frame.data(), 0, 129), frame[130]);
                         }});
    }
    // Each case gets its own clock, device and link, so nothing carries from one case to the next.
    // Faults are set before the PC opens the adapter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFastClock clock;
        TSim47x device(TSimTransport::Memory, TSim47x::TLine::Adapter, c.model);
        device.SetFaults(c.faults);
        device.AttachAsAdapter();
        TPcLink pc(TSim47x::TLine::Adapter);
        c.check(pc, device);
    }
}

TEST(Sim47xClock, RecordsTheLinesPacingOnTheFastClock) {
    TFastClock clock;
    TSim47x device(TSimTransport::Memory, TSim47x::TLine::Serial);
    device.AttachAsComPort(kCom);
    TPcLink pc(TSim47x::TLine::Serial);
    const Bytes command = {0x55, 0x55, 0x52, 0xA1};
    for (uint8_t b : command) {
        // Each byte is written alone, with its echo read back, and then 10 ms pass on the fast
        // clock. So the device records them at 0, 10, 20 and 30.
        pc.Write({b});   // with its echo
        Sleep(10);
    }
    Sleep(1000);
    EXPECT_EQ(pc.Read(1), Bytes{0x00});
    int64_t before = clock.Now();
    // The 131 bytes arrive at once, and the full time-out would be 200 × 100 + 10 = 20010 ms. The
    // 1000 ms interval after the last byte ends the read first.
    EXPECT_EQ(pc.Read(200).size(), 131u);
    EXPECT_EQ(clock.Now() - before, 1000) << "the interval time-out after the last byte ends the read";

    std::vector<int64_t> received, acks;
    for (const TSimByte& b : device.Log()) {
        if (!b.Sent) received.push_back(b.Time);
        // Keeps only the first non-echo byte sent, the acknowledgement of the command.
        if (b.Sent && !b.Echo && acks.empty()) acks.push_back(b.Time);
    }
    EXPECT_EQ(received, (std::vector<int64_t>{0, 10, 20, 30}));
    EXPECT_EQ(acks, std::vector<int64_t>{30}) << "the device answers at once, before the PC's wait";
}

// A record read right after a write already holds the byte written, although a pty hands it on to
// the device a moment later, and nothing else waited for it.
TEST(Sim47xRecords, OverAPtyARecordHoldsEveryByteWrittenBeforeIt) {
    TSim47x device(TSimTransport::Pty, TSim47x::TLine::Adapter);
    device.AttachAsAdapter();
    TPcLink pc(TSim47x::TLine::Adapter, TSimTransport::Pty);
    for (size_t n = 1; n <= 500; ++n) {
        pc.Write({0x11});
        // Received settles first, so the record holds byte n even though no read waited for it.
        ASSERT_EQ(device.Received().size(), n);
    }
}

TEST(Sim47xClock, UnpluggedLineIsSilent) {
    TSim47x device(TSimTransport::Memory, TSim47x::TLine::Serial);
    // Unplugged before the port opens: no echo and no answer ever come back.
    device.SetUnplugged(true);
    device.AttachAsComPort(kCom);
    TFastClock clock;
    HANDLE port = CreateFileA("//./COM4", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    COMMTIMEOUTS t{1000, 100, 10, 100, 10};
    SetCommTimeouts(port, &t);
    const uint8_t request[] = {0x55, 0x55, 0xAA, 0xAA};
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(port, request, 4, &n));
    uint8_t echo[4];
    EXPECT_TRUE(ReadFile(port, echo, 4, &n));
    EXPECT_EQ(n, 0u);
    // The empty 4-byte read takes 4 × 100 + 10 = 410 ms of virtual time.
    EXPECT_EQ(clock.Now(), 410);
    // An unplugged device still records the bytes it receives.
    EXPECT_EQ(device.Received().size(), 4u);
    CloseHandle(port);
}

TEST(Sim47xLifetime, StopsCleanlyUnderAnOpenPortAndGivesTheNumberBack) {
    HANDLE port;
    {
        TSim47x device(TSimTransport::Pty, TSim47x::TLine::Serial);
        device.AttachAsComPort(kCom);
        port = CreateFileA("//./COM4", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
    }
    // Once the device is destroyed, COM4 resolves to /dev/ttyS3 again, while the handle opened
    // earlier stays open.
    EXPECT_EQ(ComPortPath(kCom), "/dev/ttyS3");
    // Short time-outs, since nothing is left to answer.
    COMMTIMEOUTS t{0, 0, 50, 0, 50};
    SetCommTimeouts(port, &t);
    uint8_t b = 0x55;
    DWORD n = 0;
    WriteFile(port, &b, 1, &n);
    ReadFile(port, &b, 1, &n);   // the device is gone: no echo, whatever the call reports
    EXPECT_EQ(n, 0u);
    // The handle still closes although the device behind it has stopped.
    EXPECT_TRUE(CloseHandle(port));
}

TEST(FastClock, SleepMovesVirtualTimeAfterTheSettleHooks) {
    auto start = std::chrono::steady_clock::now();
    {
        TFastClock clock;
        std::vector<int64_t> seen;
        // The hook runs before each Sleep moves time, so it sees 0 and then 2000.
        int hook = AddSettleHook([&] { seen.push_back(ClockMs()); });
        Sleep(2000);
        Sleep(500);
        RemoveSettleHook(hook);
        Sleep(1);
        // After the hook is removed, a Sleep still moves time: 2000 + 500 + 1 = 2501.
        EXPECT_EQ(clock.Now(), 2501);
        EXPECT_EQ(seen, (std::vector<int64_t>{0, 2000}));
    }
    // 2501 ms of virtual time took under a second of real time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    start = std::chrono::steady_clock::now();
    // With no fast clock left, Sleep waits in real time.
    Sleep(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
