// The main window and a simulated 47X device on one link, with what the user sees recorded in order:
// status-line texts and message boxes (with the platform clock's time) and the progress bar.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/Crc8.h"
#include "configurator/linkunit.h"
#include "configurator/linkunitUSB.h"
#include "platform/vcl/Thread.h"
#include "platform/win/D2xx.h"
#include "platform/win/Serial.h"
#include "platform/win/SystemClock.h"
#include "tests/configurator/RelsetFixture.h"
#include "tests/sim/Sim47x.h"

namespace linktest {

using Bytes = std::vector<uint8_t>;
using Image = std::array<uint8_t, 128>;
constexpr int kCom = 3;

struct TShown {
    int64_t Time;
    std::string What;   // "status:<text>" or "box:<text>"
};

// The headless widgetset, recording the status line, the boxes and the progress bar as they change.
class TRecorder : public THeadlessWidgetset {
public:
    std::vector<TShown> Shown;
    std::vector<std::pair<int64_t, int>> Progress;   // time, position: every change of pb1
    std::atomic<int> LastProgress{0};
    std::atomic<int> TransferFailures{0};   // status texts of entry 43

    TRecorder() {
        Scripted.WhileShown = [this](const TShownBox& box) { Shown.push_back({ClockMs(), "box:" + box.Text}); };
    }
    void Changed(TControl* control, TProp what) override {
        if (control->Name() == "MainStatusBar" && what == TProp::Caption) {
            const std::string& text = static_cast<TStatusBar*>(control)->SimpleText();
            Shown.push_back({ClockMs(), "status:" + text});
            if (text == "m43") ++TransferFailures;
        }
        if (control->Name() == "pb1" && what == TProp::Position) {
            int position = static_cast<TProgressBar*>(control)->Position();
            Progress.push_back({ClockMs(), position});
            LastProgress = position;
        }
    }
    std::vector<std::string> What() const {
        std::vector<std::string> what;
        for (const TShown& s : Shown) what.push_back(s.What);
        return what;
    }
    int64_t TimeOf(const std::string& what) const {
        for (const TShown& s : Shown)
            if (s.What == what) return s.Time;
        ADD_FAILURE() << "never shown: " << what;
        return -1;
    }
};

// "status:m<entry>" for each entry: every MessageTable entry that the link uses gets its own text.
inline std::string St(int entry) { return "status:m" + std::to_string(entry); }
inline std::string Box(int entry) { return "box:m" + std::to_string(entry); }
inline std::string Attempt(int n) { return "status:attempt " + std::to_string(n); }

inline T47xFaults Faults(const std::function<void(T47xFaults&)>& set) {
    T47xFaults faults;
    set(faults);
    return faults;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes DataFrameOf(const Image& image) {
    Bytes frame = {0xAA, 0xAA};
    frame.insert(frame.end(), image.begin(), image.end());
    frame.push_back(Crc8(frame.data(), 0, 129));
    return frame;
}

inline Image ToImage(const SettingsImage& values) {
    Image image{};
    for (int k = 0; k < 128; ++k) image[k] = uint8_t(values.at(k) & 0xFF);
    return image;
}

const Bytes kRequest = {0x55, 0x55, 0xAA, 0xAA};
const Bytes kWriteCommand = {0x55, 0x55, 0x51, 0x43};
const Bytes kReadCommand = {0x55, 0x55, 0x52, 0xA1};

// 1 to 100 as the bytes go (k x 100 / 130 after the k-th of 131), then back to 0.
inline std::vector<int> TransferProgress() {
    std::vector<int> values;
    for (int p = 1; p <= 100; ++p) values.push_back(p);
    values.push_back(0);
    return values;
}

inline std::vector<int> Positions(const TRecorder& ui) {
    std::vector<int> values;
    for (auto& [time, position] : ui.Progress) values.push_back(position);
    return values;
}

inline Image Pattern(int seed) {
    Image image;
    for (int k = 0; k < 128; ++k) image[k] = uint8_t(k * 37 + seed);
    return image;
}

class TPauseInWait;

class LinkTest : public RelsetWindow {
protected:
    using TLine = TSim47x::TLine;

    TRecorder ui;
    std::unique_ptr<TFastClock> clock;
    std::unique_ptr<TSim47x> device;
    TPauseInWait* pause = nullptr;   // served while the link runs

    // Fast: the waits take no real time and the device runs over a socketpair.
    explicit LinkTest(bool fast = true) {
        if (fast) clock = std::make_unique<TFastClock>();
    }

    void SetUp() override {
        SetWidgetset(&ui);
        RelsetWindow::SetUp();
        NumberMessages();
        form->MessageTable[30] = "attempt %d";
        form->MessageTable[95] = "no port COM%d";
        ui.Shown.clear();
    }

    void TearDown() override {
        RelsetWindow::TearDown();   // the application frees the window, which stops its threads and waits for them
        WaitAllThreadsGone();
        device.reset();
        SetComPortPath(kCom, "");
        SetAdapterPath("");
        SetAdapterDescriptor(-1);
        SetWidgetset(nullptr);
    }

    // A device on the chosen link; the window is switched to that link.
    TSim47x& Plug(TLine line, int modelCode = TSim47x::Model472,
                  TSimTransport transport = TSimTransport::Memory) {
        device = std::make_unique<TSim47x>(transport, line, modelCode);
        if (line == TLine::Serial) {
            device->AttachAsComPort(kCom);
            form->COM->UserClick();
            form->PortNumber->UserSelect(kCom - 1);
        } else {
            device->AttachAsAdapter();
            form->USB->UserClick();
        }
        return *device;
    }

    // Clicks a button and serves the window until every link thread has ended.
    void Click(TControl* button) {
        ASSERT_TRUE(button->UserClick()) << button->Name() << " is not enabled";
        RunToEnd();
    }

    void RunToEnd();

    static void WaitAllThreadsGone() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (TThread::Instances() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(TThread::Instances(), 0);
    }

    // Identifies the device (the first step of every transfer).
    void Identify() {
        Click(form->ConnectButton);
        ASSERT_TRUE(form->WriteButton->Enabled()) << "not identified";
        device->ClearLog();
        ui.Shown.clear();
        ui.Progress.clear();
    }

    // Times at which the device received the PC's bytes.
    std::vector<int64_t> ReceivedTimes() const {
        std::vector<int64_t> times;
        for (const TSimByte& b : device->Log())
            if (!b.Sent) times.push_back(b.Time);
        return times;
    }

    // No adapter to open any more (the one open stays usable).
    static void UnplugAdapter() {
        SetAdapterDescriptor(-1);
        SetAdapterPath("/nonexistent/ttyUSB9");
    }

    static bool PortOpen(HANDLE port) { return PurgeComm(port, PURGE_RXCLEAR) != FALSE; }
};

// Runs a call on the main thread while the link thread stands still inside one of its waits: the
// first time the condition holds when the thread is about to let time pass, it stops there until
// the main thread (serving through Serve) has run the call.
class TPauseInWait {
public:
    TPauseInWait(std::function<bool()> when, std::function<void()> call)
        : FWhen(std::move(when)), FCall(std::move(call)) {
        FHook = AddSettleHook([this] { OnSettle(); });
    }
    ~TPauseInWait() { RemoveSettleHook(FHook); }

    // Main thread: runs the call once the link thread waits for it; true once it has run.
    bool Serve() {
        std::unique_lock lock(FLock);
        if (FWaiting && !FDone) {
            lock.unlock();
            FCall();
            lock.lock();
            FDone = true;
            FWake.notify_all();
        }
        return FDone;
    }
    bool Done() {
        std::lock_guard lock(FLock);
        return FDone;
    }

private:
    void OnSettle() {
        if (Application->IsMainThread()) return;
        std::unique_lock lock(FLock);
        if (FWaiting || !FWhen()) return;
        FWaiting = true;
        FWake.wait(lock, [this] { return FDone; });
    }

    std::function<bool()> FWhen;
    std::function<void()> FCall;
    int FHook = 0;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FWaiting = false;
    bool FDone = false;
};

inline void LinkTest::RunToEnd() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!form->LinkThreads.empty() || TThread::Instances() > 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a link thread did not end";
        if (pause) pause->Serve();
        if (!Application->CheckSynchronize()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

}  // namespace linktest
