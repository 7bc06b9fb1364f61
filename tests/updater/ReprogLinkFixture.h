// The updater with a simulated device on one of its links, under the fast clock: the window is
// driven through its buttons, and each operation runs until its thread has gone.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "common/Crc8.h"
#include "platform/vcl/Thread.h"
#include "platform/win/SystemClock.h"
#include "tests/sim/SimUpdater.h"
#include "tests/updater/ReprogFixture.h"

namespace updater_test {

// The headless widgetset that also records what the progress label shows, in order.
class TRecordingWidgetset : public THeadlessWidgetset {
public:
    TControl* Watched = nullptr;
    std::vector<std::string> Shown;
    void Changed(TControl* control, TProp what) override {
        if (control == Watched && what == TProp::Caption) Shown.push_back(control->Caption());
    }
    int ShowModal(TForm* form) override { return Headless().ShowModal(form); }
    TDialogService& Dialogs() override { return Headless().Scripted; }
};

struct Link : ReprogWindow {
    ProgramFolder folder{"Reprog"};
    std::unique_ptr<TFastClock> clock;
    TRecordingWidgetset recording;

    void SetUp() override {
        clock = std::make_unique<TFastClock>();
        SetWidgetset(&recording);
        StartIn(folder);
        recording.Watched = form->Plabel;
        FillMessages({25, 50, 63, 64, 65, 66, 137, 174, 513, 514, 515, 516, 523, 524, 525, 526});
    }
    void TearDown() override {
        Stop();
        WaitThreadsGone();
        SetWidgetset(nullptr);
        ReprogWindow::TearDown();
        clock.reset();
    }
    // Serves the thread's calls until it has ended and freed itself (10 s of real time at most).
    static void WaitThreadsGone() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (TThread::Instances() > 0 && std::chrono::steady_clock::now() < until) {
            if (!Application->CheckSynchronize()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_EQ(TThread::Instances(), 0) << "the link thread did not end";
    }
    // Serves the window's calls (the run's progress among them) until done holds, 5 s of real time
    // at most.
    static void ServeUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until)
            if (!Application->CheckSynchronize()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void ChooseSerial(int port) {
        ASSERT_TRUE(form->COM->UserClick());
        form->PortNumber->SetItemIndex(port - 1);
    }
    void ChooseUsb(int item) {
        ASSERT_TRUE(form->USB->UserClick());
        ASSERT_TRUE(form->USBtype->UserSelect(item));
    }
    void Init() {
        ASSERT_TRUE(form->InitButton->UserClick());
        WaitThreadsGone();
    }
    void Load() {
        ASSERT_TRUE(form->LoadButton->UserClick());
        WaitThreadsGone();
    }
    // Chooses a firmware file through the Open command, whatever the window makes of it.
    void ChooseFile(const std::vector<uint8_t>& bytes) {
        const std::string path = (folder.Dir / "fw.vdn").string();
        WriteBytes(path, std::string(bytes.begin(), bytes.end()));
        Headless().Scripted.FileAnswers.push_back(path);
        form->OpenButton->SetEnabled(true);
        ASSERT_TRUE(form->OpenButton->UserClick());
    }
    // Opens a firmware file for the identified device through the Open command.
    void OpenFile(const std::vector<uint8_t>& bytes) {
        ChooseFile(bytes);
        ASSERT_TRUE(form->LoadButton->Enabled());
    }
    // A file of the serial and module links: header with n, then n + 1 payload bytes.
    static std::vector<uint8_t> SerialFile(uint8_t type, int n) {
        std::vector<uint8_t> bytes{0x55, 0x55, type, 45, uint8_t(n >> 8), uint8_t(n)};
        for (int i = 0; i <= n; ++i) bytes.push_back(uint8_t(i * 7 + 3));
        return bytes;
    }
    // A file of the USB device link of size bytes: header for the type, then a counting payload.
    static std::vector<uint8_t> DeviceFile(uint8_t type, size_t size) {
        std::vector<uint8_t> bytes{0x55, 0x55, type, 45, uint8_t((size - 7) >> 8), uint8_t(size - 7)};
        for (size_t i = bytes.size(); i < size; ++i) bytes.push_back(uint8_t(i * 13));
        return bytes;
    }
    // A file of the form device takes, for the type; the device expects it whole.
    static std::vector<uint8_t> FileFor(TSimDevice& device, uint8_t type) {
        if (auto* usb = dynamic_cast<TSimUsbDevice*>(&device)) {
            const std::vector<uint8_t> file = DeviceFile(type, 8 + 2 * 64 + 2);
            usb->SetProgramLength(file.size());
            return file;
        }
        return SerialFile(type, 40);
    }
    // The images device took whole, in order.
    static std::vector<std::vector<uint8_t>> Programmed(const TSimDevice& device) {
        if (auto* usb = dynamic_cast<const TSimUsbDevice*>(&device)) return usb->Firmware();
        return static_cast<const TSimLoader&>(device).Firmware();
    }
    // Which of Init, Open, Load, PortGroup, PortNumber, Help are enabled, as "IOLGPH" letters or "-".
    std::string Controls() const {
        std::string s;
        TControl* controls[] = {form->InitButton, form->OpenButton, form->LoadButton,
                                form->PortGroup, form->PortNumber, form->HelpButton};
        for (int i = 0; i < 6; ++i) s += controls[i]->Enabled() ? "IOLGPH"[i] : '-';
        return s;
    }
    // The gaps in ms after received byte k (1-based) that are not 0.
    static std::map<size_t, int64_t> Gaps(const std::vector<TSimByte>& log) {
        std::vector<int64_t> times;
        for (const TSimByte& b : log)
            if (!b.Sent) times.push_back(b.Time);
        std::map<size_t, int64_t> gaps;
        for (size_t i = 1; i < times.size(); ++i)
            if (times[i] != times[i - 1]) gaps[i] = times[i] - times[i - 1];
        return gaps;
    }
};

// A link with one simulated device of the given kind on it.
template <class TDevice> struct LinkWith : Link {
    std::unique_ptr<TDevice> device;

    void TearDown() override {
        if (device) device->Release();   // a test that failed while its device held lets the run end
        Link::TearDown();
        Unplug();
    }
    TDevice& Plug(std::unique_ptr<TDevice> plugged) {
        device = std::move(plugged);
        return *device;
    }
    void Unplug() { device.reset(); }
};

}  // namespace updater_test
