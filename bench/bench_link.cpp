// The configurator's device link over a pty pair against the simulated 47X device, in real time:
// identify, write and read on the serial line and on the adapter, each timed from the click to the
// end of its thread, beside the nominal time that the link's waits give (no time-out is reached and
// a pty has no line delay). The pty and the simulator still take a moment over every byte they pass
// on and echo, the more so after each wait, when both ends have gone to sleep: that line time is
// measured by replaying each operation's exchange straight through the platform calls, paced by
// the same waits but with no thread, window or synchronised call. The overhead is what the link
// thread and the window add beyond waits and line. Prints both and fails when that overhead
// exceeds 2%.
//   scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release && build/release/bin/bench_link [runs, 5]
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/Crc8.h"

#include "configurator/Main.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/Thread.h"
#include "platform/win/D2xx.h"
#include "platform/win/Serial.h"
#include "tests/sim/Sim47x.h"

using namespace relset47x;

namespace {

constexpr int kCom = 5;
constexpr double kTarget = 2.0;   // percent

// The headless widgetset with a message loop that wakes as soon as a thread queues a call, as a
// real one does.
class TPromptWidgetset : public THeadlessWidgetset {
public:
    void WakeMainThread() override {
        {
            std::lock_guard lock(FLock);
            FWoken = true;
        }
        FWake.notify_one();
    }
    // Serves synchronised calls until the window has no link thread left.
    void ServeUntilLinkEnds(TMainForm& form) {
        while (!form.LinkThreads.empty() || TThread::Instances() > 0) {
            Application->CheckSynchronize();
            std::unique_lock lock(FLock);
            FWake.wait_for(lock, std::chrono::microseconds(200), [this] { return FWoken; });
            FWoken = false;
        }
    }

private:
    std::mutex FLock;
    std::condition_variable FWake;
    bool FWoken = false;
};

using Bytes = std::vector<uint8_t>;

// The link thread's own way of waiting: asleep, then awake for the last moments.
void Wait(int ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::this_thread::sleep_until(deadline - std::chrono::microseconds(300));
    while (Clock::now() < deadline) std::this_thread::yield();
}

// The PC's end of the line, opened as the window opens it, used straight.
class TRawLink {
public:
    explicit TRawLink(bool serial) : FSerial(serial) {
        if (serial) {
            const std::string name = "//./COM" + std::to_string(kCom);
            FPort = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            COMMTIMEOUTS timeouts{1000, 100, 10, 100, 10};
            SetCommTimeouts(FPort, &timeouts);
            DCB dcb;
            GetCommState(FPort, &dcb);
            dcb.BaudRate = 1200;
            SetCommState(FPort, &dcb);
        } else {
            FT_Open(0, &FPort);
            FT_SetBaudRate(FPort, 1200);
            FT_SetDataCharacteristics(FPort, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
            FT_SetTimeouts(FPort, 100, 100);
        }
    }
    ~TRawLink() {
        if (FSerial) CloseHandle(FPort);
        else FT_Close(FPort);
    }
    // Byte by byte, each with its echo on the serial line and the given wait after it, as the link
    // threads send commands (serial) and data.
    void SendPaced(const Bytes& bytes, int waitMs) {
        for (uint8_t b : bytes) {
            Send({b});
            Wait(waitMs);
        }
    }
    // Serial: in one write, then the echo; adapter: in one write.
    void Send(const Bytes& bytes) {
        DWORD n = 0;
        if (FSerial) {
            WriteFile(FPort, bytes.data(), DWORD(bytes.size()), &n);
            Receive(bytes.size());
        } else {
            FT_Write(FPort, bytes.data(), DWORD(bytes.size()), &n);
        }
    }
    void Receive(size_t count, bool bytewise = false) {
        uint8_t buffer[256];
        DWORD n = 0;
        for (size_t got = 0; got < count; got += bytewise ? 1 : count) {
            DWORD ask = bytewise ? 1 : DWORD(count);
            if (FSerial) ReadFile(FPort, buffer, ask, &n);
            else FT_Read(FPort, buffer, ask, &n);
        }
    }
    bool Serial() const { return FSerial; }

private:
    bool FSerial;
    HANDLE FPort = nullptr;
};

Bytes WriteExchange() {
    Bytes frame = {0xAA, 0xAA};
    frame.resize(130, 0x11);
    frame.push_back(Crc8(frame.data(), 0, 129));
    return frame;
}

double Ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each operation's exchange with the device, paced by the link's waits: identify, write, read.
// The result is the time beyond those waits.
std::array<double, 3> LineTimes(TSim47x& device, bool serial, const std::array<double, 3>& nominal) {
    TRawLink link(serial);
    std::array<double, 3> ms{};
    const Bytes writeCommand = {0x55, 0x55, 0x51, 0x43}, readCommand = {0x55, 0x55, 0x52, 0xA1};
    auto sendCommand = [&](const Bytes& command) {
        if (serial) link.SendPaced(command, 10);
        else link.Send(command);
        Wait(1000);
        link.Receive(1);
    };

    auto start = std::chrono::steady_clock::now();
    if (serial) Wait(300);   // the port's opening
    link.Send({0x55, 0x55, 0xAA, 0xAA});
    Wait(serial ? 2000 : 500);
    link.Receive(4);
    link.Send({0x00});
    ms[0] = Ms(start) - nominal[0];

    start = std::chrono::steady_clock::now();
    sendCommand(writeCommand);
    link.SendPaced(WriteExchange(), 5);
    if (!serial) Wait(1000);
    link.Receive(1);
    ms[1] = Ms(start) - nominal[1];

    start = std::chrono::steady_clock::now();
    sendCommand(readCommand);
    Wait(500);
    for (int i = 0; i < 131; ++i) {
        link.Receive(1);
        Wait(30);
    }
    link.Send({0x00});
    ms[2] = Ms(start) - nominal[2];
    device.WaitIdle();
    return ms;
}

struct TOperation {
    const char* name;
    TBitBtn* TMainForm::*button;
    double nominalMs;
};

double TimeClick(TPromptWidgetset& ws, TMainForm& form, TControl* button) {
    const auto start = std::chrono::steady_clock::now();
    if (!button->UserClick()) {
        std::fprintf(stderr, "%s is not enabled\n", button->Name().c_str());
        std::exit(2);
    }
    ws.ServeUntilLinkEnds(form);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TPromptWidgetset ws;
    SetWidgetset(&ws);

    // Nominal: the open's 300 ms, the waits per byte and per step, no time-out reached.
    const double serialCommand = 4 * 10 + 1000;
    const double usbCommand = 1000;
    struct TLink {
        TSim47x::TLine line;
        const char* name;
        double identify, write, read;
    } links[] = {
        {TSim47x::TLine::Serial, "serial", 300 + 2000, serialCommand + 131 * 5, serialCommand + 500 + 131 * 30},
        {TSim47x::TLine::Adapter, "usb", 500, usbCommand + 131 * 5 + 1000, usbCommand + 500 + 131 * 30},
    };

    bool ok = true;
    std::printf("medians of %d runs\n", runs);
    std::printf("%-8s %-9s %10s %8s %10s %12s %9s\n", "link", "operation", "nominal ms", "line ms", "actual ms",
                "over waits", "overhead");
    for (const TLink& link : links) {
        TSim47x device(TSimTransport::Pty, link.line, TSim47x::Model472);
        if (link.line == TSim47x::TLine::Serial) device.AttachAsComPort(kCom);
        else device.AttachAsAdapter();
        const TOperation operations[] = {
            {"identify", &TMainForm::ConnectButton, link.identify},
            {"write", &TMainForm::WriteButton, link.write},
            {"read", &TMainForm::ReadButton, link.read},
        };
        std::array<std::vector<double>, 3> lines, actuals;
        for (int run = 0; run < runs; ++run) {
            const auto line =
                LineTimes(device, link.line == TSim47x::TLine::Serial, {link.identify, link.write, link.read});
            Application->Reset();
            Application->CreateForm(MainForm);
            TMainForm& form = *MainForm;
            form.Show();
            if (link.line == TSim47x::TLine::Serial) {
                form.COM->UserClick();
                form.PortNumber->UserSelect(kCom - 1);
            }
            for (int i = 0; i < 3; ++i) {
                lines[i].push_back(line[i]);
                actuals[i].push_back(TimeClick(ws, form, form.*operations[i].button));
            }
            if (!form.WriteButton->Enabled()) {
                std::fprintf(stderr, "the %s link did not end ready for the next operation\n", link.name);
                ok = false;
            }
        }
        Application->Reset();
        for (int i = 0; i < 3; ++i) {
            const double nominal = operations[i].nominalMs, line = Median(lines[i]), ms = Median(actuals[i]);
            const double overWaits = (ms - nominal) * 100 / nominal;
            const double overhead = (ms - nominal - line) * 100 / (nominal + line);
            const bool pass = overhead <= kTarget;
            ok = ok && pass;
            std::printf("%-8s %-9s %10.0f %8.1f %10.1f %11.2f%% %8.2f%%%s\n", link.name, operations[i].name, nominal,
                        line, ms, overWaits, overhead, pass ? "" : "  > 2%");
        }
    }
    SetWidgetset(nullptr);
    std::printf("target: at most %.0f%% over waits and line: %s\n", kTarget, ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
