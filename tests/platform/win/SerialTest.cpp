// Serial ports and the adapter library on real ptys: the time-out rules, raw bytes, closing a
// handle under a blocked call, purging, line settings and where port names lead.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/win/D2xx.h"
#include "platform/win/Serial.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Elapsed milliseconds on the steady clock, which wall-clock changes do not move.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A pty whose slave the platform opens as COM 7 or as the adapter; the test plays the far end on
// the master.
struct PtyPort : ::testing::Test {
    // The COM number mapped to the pty; OpenCom opens it as //./COM7.
    static constexpr int kCom = 7;
    int master = -1;
    std::string slave;

    void SetUp() override {
        int slaveFd = -1;
        char name[128] = {};
        ASSERT_EQ(openpty(&master, &slaveFd, name, nullptr, nullptr), 0);
        ::close(slaveFd);
        slave = name;   // left with the kernel's default line settings: the platform must make it raw
        // The COM port and the adapter both lead to the same slave.
        SetComPortPath(kCom, slave);
        SetAdapterPath(slave);
    }
    void TearDown() override {
        // An empty path restores the default mapping, as the PortSettings test shows for COM 250.
        SetComPortPath(kCom, "");
        SetAdapterPath("");
        ::close(master);
    }

    HANDLE OpenCom() {
        return CreateFileA(("//./COM" + std::to_string(kCom)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }
    // Arguments follow the COMMTIMEOUTS field order: read interval, read multiplier, read
    // constant, write multiplier, write constant.
    void SetTimeouts(HANDLE port, DWORD interval, DWORD multiplier, DWORD constant, DWORD writeMultiplier = 0,
                     DWORD writeConstant = 0) {
        COMMTIMEOUTS t{interval, multiplier, constant, writeMultiplier, writeConstant};
        ASSERT_TRUE(SetCommTimeouts(port, &t));
    }
    // Writing to the master makes the bytes input for a read of the port.
    void Send(std::vector<uint8_t> bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    // Reads what the port wrote until n bytes come or 5 s pass, polling 50 ms at a time. Each read
    // asks for at most n minus what is already held, and a short result fails the comparison
    // instead of hanging the test.
    std::vector<uint8_t> Receive(size_t n) {
        std::vector<uint8_t> got;
        auto end = Clock::now() + 5s;
        while (got.size() < n && Clock::now() < end) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            uint8_t buffer[4096];
            ssize_t k = ::read(master, buffer, std::min(sizeof buffer, n - got.size()));
            if (k > 0) got.insert(got.end(), buffer, buffer + k);
        }
        return got;
    }
    // Bytes written to the master reach the slave through the kernel's queue a moment later: waits
    // until n bytes wait at the slave, where a read of the port finds them. Polling the slave hands
    // on what the kernel still holds; the count is the tty's, whichever descriptor asks.
    void WaitArrived(int n) {
        // Opened nonblocking so the open never waits; the descriptor only asks for the count and
        // is closed again.
        const int fd = ::open(slave.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        int pending = 0;
        for (auto end = Clock::now() + 10s; Clock::now() < end;) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 10);
            if (::ioctl(fd, FIONREAD, &pending) == 0 && pending >= n) break;
        }
        ::close(fd);
        // pending holds the last count seen, so after 10 s without enough bytes the test stops
        // here.
        ASSERT_GE(pending, n) << "the bytes did not reach the port";
    }
};

TEST_F(PtyPort, ReadTimeoutRules) {
    struct Case {
        DWORD interval, multiplier, constant, toRead;
        int arrived;            // bytes waiting before the read
        DWORD expectGot;
        // The read must take at least minMs and less than maxMs. For example, in the second row 4
        // × 100 + 10 = 410 ms is the total, and no byte comes, so got is 0 after at least 410 ms.
        long long minMs, maxMs;
    };
    // "At once" is bounded well below the time-out the call must not wait for, to stay robust on a
    // loaded machine.
    const Case cases[] = {
        {1000, 100, 10, 1, 0, 0, 110, 1500},               // one byte: multiplier + constant
        {1000, 100, 10, 4, 0, 0, 410, 2000},               // four bytes: 4 x multiplier + constant
        {1000, 100, 10, 4, 2, 2, 410, 2000},               // a part came: the total still bounds the wait
        {60, 0, 0, 4, 1, 1, 60, 1500},                     // interval only: from the first byte on
        {MAXDWORD, 0, 0, 4, 0, 0, 0, 700},                 // what is there, at once
        {MAXDWORD, 0, 0, 4, 3, 3, 0, 700},
        {MAXDWORD, MAXDWORD, 150, 4, 0, 0, 150, 1500},     // the first byte or the constant
        {MAXDWORD, MAXDWORD, 3000, 4, 1, 1, 0, 1500},
        {0, 0, 0, 2, 2, 2, 0, 700},                        // no time-out: every byte, here already there
        {1000, 100, 3000, 2, 2, 2, 0, 1500},               // all came: no waiting for a time-out
    };
    HANDLE port = OpenCom();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << "/" << c.multiplier << "/" << c.constant << " read "
                                        << c.toRead << " with " << c.arrived << " there");
        // Clearing input first keeps bytes from the previous case out of this read.
        PurgeComm(port, PURGE_RXCLEAR);
        SetTimeouts(port, c.interval, c.multiplier, c.constant);
        if (c.arrived) {
            Send(std::vector<uint8_t>(c.arrived, 0x5A));
            WaitArrived(c.arrived);
        }
        uint8_t buffer[8] = {};
        // 99 is no expected count, so a count left unset shows.
        DWORD got = 99;
        auto start = Clock::now();
        // Every case expects success, time-outs included; only the count tells how much came.
        EXPECT_TRUE(ReadFile(port, buffer, c.toRead, &got));
        long long took = MsSince(start);
        EXPECT_EQ(got, c.expectGot);
        EXPECT_GE(took, c.minMs);
        EXPECT_LT(took, c.maxMs);
    }
    CloseHandle(port);
}

TEST_F(PtyPort, AReadEndsAsSoonAsTheBytesCome) {
    HANDLE port = OpenCom();
    // The total time-out is 4 × 100 + 3000 = 3400 ms; ending below 2500 ms shows the read returned
    // when the fourth byte came.
    SetTimeouts(port, 1000, 100, 3000);
    auto sender = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(50ms);
        Send({0x55, 0x55, 0x06, 0x00});
    });
    uint8_t buffer[4];
    DWORD got = 0;
    auto start = Clock::now();
    EXPECT_TRUE(ReadFile(port, buffer, 4, &got));
    EXPECT_EQ(got, 4u);
    EXPECT_LT(MsSince(start), 2500);
    EXPECT_EQ(buffer[2], 0x06);
    CloseHandle(port);
}

TEST_F(PtyPort, EveryByteValuePassesUnchangedBothWays) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = (uint8_t)i;
    HANDLE port = OpenCom();
    // Both write and read totals are 256 × 10 + 1000 = 3560 ms, enough for the whole block.
    SetTimeouts(port, 1000, 10, 1000, 10, 1000);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(port, all.data(), 256, &written));
    EXPECT_EQ(written, 256u);
    // All 256 values are compared in order, so any translation or dropped control byte on the line
    // shows here.
    EXPECT_EQ(Receive(256), all);
    Send(all);
    std::vector<uint8_t> back(256);
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(port, back.data(), 256, &got));
    EXPECT_EQ(got, 256u);
    EXPECT_EQ(back, all);
    CloseHandle(port);
}

TEST_F(PtyPort, AWriteThatTimesOutStillSucceeds) {
    HANDLE port = OpenCom();
    SetTimeouts(port, 0, 0, 0, 0, 200);
    // 4 << 20 is 4 MiB.
    std::vector<uint8_t> big(4 << 20, 0x33);   // more than the line holds while nobody reads
    DWORD written = 0;
    auto start = Clock::now();
    // With only the 200 ms write constant, the write returns TRUE with fewer bytes written than
    // asked.
    EXPECT_TRUE(WriteFile(port, big.data(), (DWORD)big.size(), &written));
    EXPECT_GE(MsSince(start), 200);
    EXPECT_LT(written, big.size());
    CloseHandle(port);
}

TEST_F(PtyPort, ClosingWakesABlockedCallWhichThenFails) {
    struct Case {
        const char* api;
        std::function<HANDLE()> open;
        std::function<bool(HANDLE, DWORD&)> read;   // true: reported success
        std::function<bool(HANDLE)> close;
    };
    // On the serial side, all-zero time-outs make the read wait for its byte until something ends
    // it.
    const Case cases[] = {
        {"serial", [&] { HANDLE h = OpenCom(); SetTimeouts(h, 0, 0, 0); return h; },
         [](HANDLE h, DWORD& error) {
             uint8_t b;
             DWORD got;
             BOOL ok = ReadFile(h, &b, 1, &got);
             error = GetLastError();
             return ok != FALSE;
         },
         [](HANDLE h) { return CloseHandle(h) != FALSE; }},
        {"adapter", [] { FT_HANDLE h = nullptr; EXPECT_EQ(FT_Open(0, &h), FT_OK); return h; },
         [](HANDLE h, DWORD& error) {
             uint8_t b;
             DWORD got;
             error = FT_Read(h, &b, 1, &got);
             return error == FT_OK;
         },
         [](HANDLE h) { return FT_Close(h) == FT_OK; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.api);
        HANDLE h = c.open();
        DWORD error = 0;
        auto reader = std::async(std::launch::async, [&] { return c.read(h, error); });
        // A read still running after 100 ms shows that it blocked before the close.
        EXPECT_EQ(reader.wait_for(100ms), std::future_status::timeout) << "the read must block";
        auto start = Clock::now();
        // This thread closes the handle while the read waits in the other.
        EXPECT_TRUE(c.close(h));
        ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
        // The read must wake within 2 s; the 5 s wait only keeps a stuck read from hanging the
        // test.
        EXPECT_LT(MsSince(start), 2000);
        EXPECT_FALSE(reader.get());
        // The woken read must fail: ERROR_OPERATION_ABORTED for the port, FT_IO_ERROR for the
        // adapter.
        EXPECT_EQ(error, c.api == std::string("serial") ? ERROR_OPERATION_ABORTED : DWORD(FT_IO_ERROR));
        DWORD later = 0;
        // A read on the closed handle reports an invalid handle, and a second close fails.
        EXPECT_FALSE(c.read(h, later));
        EXPECT_EQ(later, c.api == std::string("serial") ? ERROR_INVALID_HANDLE : DWORD(FT_INVALID_HANDLE));
        EXPECT_FALSE(c.close(h));
    }
}

TEST_F(PtyPort, PurgeDropsPendingInput) {
    HANDLE port = OpenCom();
    // The read bound is 4 × 100 + 10 = 410 ms, so the read of 4 below returns with the one byte
    // left.
    SetTimeouts(port, 1000, 100, 10);
    FT_HANDLE adapter = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "PurgeComm" : "FT_Purge");
        if (round == 1) {
            // Round 1 closes the COM port and opens the adapter on the same slave.
            CloseHandle(port);
            ASSERT_EQ(FT_Open(0, &adapter), FT_OK);
            ASSERT_EQ(FT_SetTimeouts(adapter, 100, 100), FT_OK);
        }
        Send({1, 2, 3});
        WaitArrived(3);
        // The three bytes have reached the slave, so they are pending input when purged; only byte
        // 4, sent afterwards, may be read.
        if (round == 0) EXPECT_TRUE(PurgeComm(port, PURGE_RXABORT | PURGE_TXABORT | PURGE_RXCLEAR | PURGE_TXCLEAR));
        else EXPECT_EQ(FT_Purge(adapter, FT_PURGE_RX | FT_PURGE_TX), FT_OK);
        Send({4});
        WaitArrived(1);
        uint8_t buffer[4] = {};
        DWORD got = 0;
        if (round == 0) EXPECT_TRUE(ReadFile(port, buffer, 4, &got));
        else EXPECT_EQ(FT_Read(adapter, buffer, 4, &got), FT_OK);
        ASSERT_EQ(got, 1u);
        EXPECT_EQ(buffer[0], 4);
    }
    FT_Close(adapter);
}

// A byte written and purged right away has left the PC: the far end gets every one. (The link
// threads purge right after their verdict byte.)
TEST_F(PtyPort, PurgeRightAfterAWriteKeepsTheWrittenByte) {
    constexpr int kBytes = 200;
    for (bool adapter : {false, true}) {
        SCOPED_TRACE(adapter ? "FT_Purge" : "PurgeComm");
        HANDLE port = nullptr;
        if (adapter) {
            ASSERT_EQ(FT_Open(0, &port), FT_OK);
            ASSERT_EQ(FT_SetTimeouts(port, 100, 100), FT_OK);
        } else {
            port = OpenCom();
            SetTimeouts(port, 1000, 100, 10, 100, 10);
        }
        // Each byte is purged right after its write, and the far end must still get all 200 in
        // order.
        for (int i = 0; i < kBytes; ++i) {
            const uint8_t byte = uint8_t(i);
            DWORD written = 0;
            if (adapter) {
                ASSERT_EQ(FT_Write(port, &byte, 1, &written), FT_OK);
                ASSERT_EQ(FT_Purge(port, FT_PURGE_RX | FT_PURGE_TX), FT_OK);
            } else {
                ASSERT_TRUE(WriteFile(port, &byte, 1, &written));
                ASSERT_TRUE(PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR));
            }
            ASSERT_EQ(written, 1u);
        }
        std::vector<uint8_t> expected(kBytes);
        for (int i = 0; i < kBytes; ++i) expected[i] = uint8_t(i);
        EXPECT_EQ(Receive(kBytes), expected);
        if (adapter) FT_Close(port);
        else CloseHandle(port);
    }
}

TEST_F(PtyPort, PortNamesAndExclusiveOpening) {
    // Forward-slash, backslash, bare and lower-case spellings all open COM7. Each handle is closed
    // before the next open, since the port opens only once at a time.
    for (const char* name : {"//./COM7", "\\\\.\\COM7", "COM7", "//./com7"}) {
        HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << name;
        CloseHandle(h);
    }
    // COM0, another device kind, a missing number, a trailing letter and an empty name all count
    // as missing ports.
    for (const char* name : {"//./COM0", "//./LPT1", "//./COM", "//./COM7x", ""}) {
        EXPECT_EQ(CreateFileA(name, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << name;
    }
    HANDLE first = OpenCom();
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // A second open while the first handle is held is refused with ERROR_ACCESS_DENIED.
    EXPECT_EQ(OpenCom(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(first);
    HANDLE again = OpenCom();
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_NE(again, first) << "handle values are never reused";
    CloseHandle(again);
}

// Only a terminal is a port: a path that leads elsewhere fails as a missing one does.
TEST_F(PtyPort, PathsThatAreNoTerminalOpenAsMissing) {
    TTempFolder dir{"no-tty"};
    std::filesystem::create_directory(dir.Path("folder"));
    // The paths are a missing path, a regular file, a folder, and /dev/null, a device that is no
    // terminal. Both the COM port and the adapter are pointed at each.
    for (std::string path : {std::string("/nonexistent/tty"), dir.Write("file", "x"), dir.Path("folder"),
                             std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        SetComPortPath(kCom, path);
        EXPECT_EQ(OpenCom(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        SetAdapterPath(path);
        // The handle starts non-null, so the test sees FT_Open reset it to nullptr on failure.
        FT_HANDLE h = reinterpret_cast<FT_HANDLE>(1);
        EXPECT_EQ(FT_Open(0, &h), FT_DEVICE_NOT_FOUND);
        EXPECT_EQ(h, nullptr);
    }
}

TEST_F(PtyPort, LineSettingsKeepWhatTheyAreNotAskedToChange) {
    HANDLE port = OpenCom();
    EXPECT_TRUE(EscapeCommFunction(port, SETDTR));
    EXPECT_TRUE(EscapeCommFunction(port, SETRTS));
    // An unknown function code is refused.
    EXPECT_FALSE(EscapeCommFunction(port, 99));
    DCB dcb;
    ASSERT_TRUE(GetCommState(port, &dcb));
    dcb.BaudRate = 1200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
    ASSERT_TRUE(SetCommState(port, &dcb));
    DCB back;
    ASSERT_TRUE(GetCommState(port, &back));
    EXPECT_EQ(back.BaudRate, 1200u);
    EXPECT_EQ(back.ByteSize, 8);
    EXPECT_EQ(back.Parity, NOPARITY);
    EXPECT_EQ(back.StopBits, ONESTOPBIT);
    EXPECT_EQ(back.fDtrControl, DWORD(DTR_CONTROL_HANDSHAKE));
    termios tio {};
    // Reading the slave's own settings shows that the rate and frame took effect on the terminal.
    int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    tcgetattr(fd, &tio);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B1200));
    // CS8 with PARENB and CSTOPB clear means eight data bits, no parity and one stop bit.
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t(CS8));

    struct Bad { DWORD rate; BYTE size, parity, stop; };
    // Each entry spoils one field: rate 1234, nine data bits, parity 5, or one and a half stop
    // bits. Each must fail with ERROR_INVALID_PARAMETER.
    for (Bad bad : {Bad{1234, 8, NOPARITY, ONESTOPBIT}, Bad{1200, 9, NOPARITY, ONESTOPBIT},
                    Bad{1200, 8, 5, ONESTOPBIT}, Bad{1200, 8, NOPARITY, ONE5STOPBITS}}) {
        DCB d = back;
        d.BaudRate = bad.rate;
        d.ByteSize = bad.size;
        d.Parity = bad.parity;
        d.StopBits = bad.stop;
        EXPECT_FALSE(SetCommState(port, &d)) << bad.rate << " " << int(bad.size);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    CloseHandle(port);
}

TEST_F(PtyPort, AdapterReadsTimeOutWithWhatCame) {
    // The non-null start shows that FT_Open writes the handle.
    FT_HANDLE h = reinterpret_cast<FT_HANDLE>(1);
    ASSERT_EQ(FT_Open(0, &h), FT_OK);
    EXPECT_EQ(FT_SetBaudRate(h, 1200), FT_OK);
    EXPECT_EQ(FT_ResetDevice(h), FT_OK);
    EXPECT_EQ(FT_SetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_OK);
    EXPECT_EQ(FT_SetTimeouts(h, 100, 100), FT_OK);
    // A rate the adapter does not support is refused with FT_INVALID_BAUD_RATE.
    EXPECT_EQ(FT_SetBaudRate(h, 1234), FT_INVALID_BAUD_RATE);
    // With 0 bytes and then 3 bytes waiting, a read of 4 waits the 100 ms read time-out and
    // returns FT_OK with what came. WaitArrived(0) returns at once.
    for (int arrived : {0, 3}) {
        Send(std::vector<uint8_t>(arrived, 0x55));
        WaitArrived(arrived);
        uint8_t buffer[4];
        DWORD got = 99;
        auto start = Clock::now();
        EXPECT_EQ(FT_Read(h, buffer, 4, &got), FT_OK);
        EXPECT_EQ(got, DWORD(arrived));
        EXPECT_GE(MsSince(start), 100);
        EXPECT_LT(MsSince(start), 1500);
    }
    const uint8_t frame[] = {0x55, 0x55, 0xAA, 0xAA};
    DWORD written = 0;
    EXPECT_EQ(FT_Write(h, frame, 4, &written), FT_OK);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(Receive(4), std::vector<uint8_t>(frame, frame + 4));
    // An adapter handle is not a serial-port handle, nor the other way round.
    uint8_t b;
    DWORD got;
    // ReadFile rejects the adapter handle, and FT_Read rejects the port handle.
    EXPECT_FALSE(ReadFile(h, &b, 1, &got));
    HANDLE port = OpenCom();
    EXPECT_EQ(FT_Read(port, &b, 1, &got), FT_INVALID_HANDLE);
    CloseHandle(port);
    EXPECT_EQ(FT_Close(h), FT_OK);
}

TEST(Adapter, OpenFailuresLeaveHandleZero) {
    SetAdapterPath("/nonexistent/ttyUSB0");
    FT_HANDLE h = reinterpret_cast<FT_HANDLE>(1);
    EXPECT_EQ(FT_Open(0, &h), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(h, nullptr);
    // Index 1 also fails while the path is missing.
    EXPECT_EQ(FT_Open(1, &h), FT_DEVICE_NOT_FOUND);
    SetAdapterPath("");
    uint8_t b;
    DWORD n;
    // Every adapter call refuses a null handle.
    EXPECT_EQ(FT_Read(nullptr, &b, 1, &n), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Write(nullptr, &b, 1, &n), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Purge(nullptr, 3), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Close(nullptr), FT_INVALID_HANDLE);
}

TEST(Adapter, DeviceIndicesCountUsbSerialTtysByNumber) {
    auto dir = std::filesystem::temp_directory_path() / ("adapters-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // These are regular files of one byte each, so the listing goes by name alone.
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyS0", "ttyUSB0", "ttyUSBx", "ttyACM0"})
        std::ofstream(dir / name).put('x');
    auto found = ListAdapterDevices(dir.string());
    std::filesystem::remove_all(dir);
    std::vector<std::string> expect;
    for (const char* name : {"ttyUSB0", "ttyUSB2", "ttyUSB10"}) expect.push_back((dir / name).string());
    // Only ttyUSB names with a numeric suffix are kept, as full paths ordered by number: 0, 2, 10
    // rather than the text order 0, 10, 2. ttyS0, ttyACM0 and ttyUSBx are left out.
    EXPECT_EQ(found, expect);
}

TEST(PortSettings, ComNumbersLeadToTheirDefaultOrTheSettingsFile) {
    // With no mapping, COM n leads to /dev/ttyS(n-1): 1 gives ttyS0 and 10 gives ttyS9.
    EXPECT_EQ(ComPortPath(1), "/dev/ttyS0");
    EXPECT_EQ(ComPortPath(10), "/dev/ttyS9");
    // The settings file beside a program of the test's own: no other test sees it.
    TTempFolder folder("ports");
    OverrideApplicationExeName(folder.Path("program"));
    // The file has a ';' comment line, CRLF line ends and spaces around key and value; the value
    // must come back trimmed.
    folder.Write("ports.ini", "; where the ports lead\r\n[ports]\r\n com250 = /dev/ttyUSB3 \r\n");
    // Read while the program name points into the folder, so ports.ini is found beside it.
    std::string mapped = ComPortPath(250);
    OverrideApplicationExeName("");
    EXPECT_EQ(mapped, "/dev/ttyUSB3");
    // A path set in code wins over the default. Clearing it brings back ttyS249, since the
    // settings file is no longer beside the program.
    SetComPortPath(250, "/tmp/lent");
    EXPECT_EQ(ComPortPath(250), "/tmp/lent");
    SetComPortPath(250, "");
    EXPECT_EQ(ComPortPath(250), "/dev/ttyS249");
}

}  // namespace
