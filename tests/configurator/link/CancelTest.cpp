// Breaking the link while a thread works, and closing the window under a running thread: no crash,
// no hang, the port or adapter closed, and the window left as Cancel leaves it.
#include <algorithm>

#include "tests/configurator/link/RelsetLinkFixture.h"

namespace linktest {
namespace {

using TLine = TSim47x::TLine;
const std::string kBroken = "status:Связь с прибором прервана";

enum class TPhase { IdentifyWait, CommandAckWait, MidWrite, MidRead };

struct TCancelCase {
    const char* name;
    TLine line;
    TPhase phase;
    // Cancel is disabled while a transfer runs, until a missing byte of a serial read enables it:
    // otherwise the handler is called as the window's own code would.
    bool byUser;
    std::vector<std::string> after;   // shown after the Cancel text
    // The other link's radio is clicked before Cancel: the radios stay usable while a thread works.
    bool otherLinkChosen = false;
};

void PrintTo(const TCancelCase& c, std::ostream* os) { *os << c.name; }

class CancelDuring : public LinkTest, public ::testing::WithParamInterface<TCancelCase> {};

TEST_P(CancelDuring, LeavesTheWindowAsCancelDoes) {
    const TCancelCase& c = GetParam();
    const bool serial = c.line == TLine::Serial;
    Plug(c.line);
    TControl* start = form->ConnectButton;
    if (c.phase != TPhase::IdentifyWait) {
        Identify();
        start = c.phase == TPhase::MidRead ? form->ReadButton : form->WriteButton;
    }
    // Where the thread stands still for the cancel (it stops only where time is to pass).
    std::function<bool()> when;
    switch (c.phase) {
    case TPhase::IdentifyWait:   // the first answer does not come: its read starts after the wait
        device->SetFaults(Faults([](T47xFaults& f) { f.AnswerOnlyAttempt = 2; }));
        when = [&, wait = serial ? 2000 : 500] {
            auto t = ReceivedTimes();
            return t.size() >= 4 && ClockMs() >= t[3] + wait;
        };
        break;
    case TPhase::CommandAckWait:   // in the 1000 ms wait after the command went out
        when = [&, sent = serial ? 10 : 0] {
            auto t = ReceivedTimes();
            return t.size() >= 4 && ClockMs() >= t[3] + sent;
        };
        break;
    case TPhase::MidWrite:   // data byte 61 has gone out
        when = [&] {
            auto t = ReceivedTimes();
            return t.size() >= 64 && ClockMs() > t[63];
        };
        break;
    case TPhase::MidRead:   // serial: once a missing byte has enabled Cancel
        if (serial) device->SetFaults(Faults([](T47xFaults& f) { f.SilentAfter = 60; }));
        when = [&] { return serial ? ui.TransferFailures > 0 : ui.LastProgress >= 50; };
        break;
    }
    // The handle the thread works on.
    HANDLE port = nullptr;
    FT_HANDLE adapter = nullptr;
    TPauseInWait pauseAt(when, [&] {
        port = form->ComHandle;
        adapter = form->FtHandle;
        if (c.otherLinkChosen) {
            ASSERT_TRUE((serial ? form->USB : form->COM)->UserClick());
        }
        if (c.byUser) {
            ASSERT_TRUE(form->CancelButton->UserClick());
        } else {
            ASSERT_FALSE(form->CancelButton->Enabled());
            form->CancelButtonClick(form->CancelButton);
        }
    });
    pause = &pauseAt;
    ASSERT_TRUE(start->UserClick());
    RunToEnd();
    pause = nullptr;
    ASSERT_TRUE(pauseAt.Done()) << "the thread never reached the phase";

    auto shown = ui.What();
    auto broken = std::find(shown.begin(), shown.end(), kBroken);
    ASSERT_NE(broken, shown.end());
    std::vector<std::string> after(broken + 1, shown.end());
    EXPECT_EQ(after, c.after);
    EXPECT_TRUE(ui.Scripted.Boxes.empty());
    EXPECT_EQ(Buttons(), c.phase == TPhase::IdentifyWait ? "C-----" : "C---SL");
    EXPECT_EQ(form->pb1->Position(), 0);
    EXPECT_EQ(form->PortNumber->Enabled(), form->COM->Checked());
    EXPECT_FALSE(form->WorkMode->Enabled());
    EXPECT_TRUE(form->PageControl1->Enabled());
    EXPECT_TRUE(form->Label73->Visible());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_FALSE(PortOpen(form->ComHandle));
    EXPECT_EQ(form->FtHandle, nullptr);
    if (serial) {
        EXPECT_FALSE(PortOpen(port)) << "the thread's port is still open";
    } else {
        EXPECT_NE(FT_Purge(adapter, FT_PURGE_RX), FT_OK) << "the thread's adapter is still open";
    }
    EXPECT_EQ(form->ComThread, nullptr);
    EXPECT_EQ(form->UsbThread, nullptr);

    // And the link can be set up again, once the device has given up the frame it was receiving.
    device->SetFaults({});
    AdvanceFastClock(5000);
    if (c.otherLinkChosen) {
        ASSERT_TRUE((serial ? form->COM : form->USB)->UserClick());
    }
    Click(form->ConnectButton);
    EXPECT_EQ(Buttons(), "-cWRSL");
}

INSTANTIATE_TEST_SUITE_P(
    , CancelDuring,
    ::testing::Values(
        // The answer read fails on the closed port; the next attempt sees the stop flag.
        TCancelCase{"SerialIdentifyWait", TLine::Serial, TPhase::IdentifyWait, true, {Attempt(2), St(42)}},
        TCancelCase{"UsbIdentifyWait", TLine::Adapter, TPhase::IdentifyWait, true, {Attempt(2), St(42)}},
        // A transfer tells nothing once the link is broken: not the acknowledgement, the echo or the
        // bytes that the closed port no longer gives, nor the transfer failure of a read.
        TCancelCase{"SerialCommandAckWait", TLine::Serial, TPhase::CommandAckWait, false, {}},
        TCancelCase{"UsbCommandAckWait", TLine::Adapter, TPhase::CommandAckWait, false, {}},
        TCancelCase{"SerialMidWrite", TLine::Serial, TPhase::MidWrite, false, {}},
        TCancelCase{"UsbMidWrite", TLine::Adapter, TPhase::MidWrite, false, {}},
        TCancelCase{"SerialMidRead", TLine::Serial, TPhase::MidRead, true, {}},
        TCancelCase{"UsbMidRead", TLine::Adapter, TPhase::MidRead, false, {}},
        // Cancel stops the link that runs, whichever is chosen now.
        TCancelCase{"UsbIdentifyWaitComChosen", TLine::Adapter, TPhase::IdentifyWait, true, {Attempt(2), St(42)}, true},
        TCancelCase{"SerialIdentifyWaitUsbChosen", TLine::Serial, TPhase::IdentifyWait, true, {Attempt(2), St(42)},
                    true},
        TCancelCase{"SerialMidReadUsbChosen", TLine::Serial, TPhase::MidRead, true, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

using CancelAfter = LinkTest;

// The usual case: the identification has ended, the serial port is still open. It is closed also
// when the USB link has been chosen since: left open, it would refuse the next connection.
TEST_F(CancelAfter, IdentificationClosesTheSerialPortAndOffersOnlyConnect) {
    for (bool usbChosen : {false, true}) {
        SCOPED_TRACE(usbChosen ? "USB chosen since" : "COM chosen");
        Plug(TLine::Serial);
        Identify();
        HANDLE port = form->ComHandle;
        ASSERT_TRUE(PortOpen(port));
        if (usbChosen) {
            ASSERT_TRUE(form->USB->UserClick());
        }
        form->pb1->SetPosition(40);
        Click(form->CancelButton);
        EXPECT_FALSE(PortOpen(port));
        EXPECT_EQ(ui.What(), std::vector<std::string>{kBroken});
        EXPECT_EQ(Buttons(), "C---SL");
        EXPECT_EQ(form->pb1->Position(), 0);
        EXPECT_EQ(form->PortNumber->Enabled(), !usbChosen);
        device.reset();
        ui.Shown.clear();
    }
}

// A cancelled identification still finishing beside the next one closes only its own port.
TEST_F(CancelAfter, TheCancelledThreadLeavesTheNewPortAlone) {
    Plug(TLine::Serial);
    device->SetFaults(Faults([](T47xFaults& f) { f.AnswerOnlyAttempt = 11; }));
    // Cancel in the tenth attempt's wait: that thread then ends as unanswered and lets its port go.
    TPauseInWait pauseAt(
        [&] {
            auto t = ReceivedTimes();
            return device->IdentifyRequests() == 10 && ClockMs() >= t.back() + 2000;
        },
        [&] { ASSERT_TRUE(form->CancelButton->UserClick()); });
    ASSERT_TRUE(form->ConnectButton->UserClick());
    while (!pauseAt.Serve()) {
        Application->CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // The old thread goes on to its end, whose calls into the window wait for the main thread;
    // connect again before they can run.
    ASSERT_TRUE(form->ConnectButton->UserClick());
    RunToEnd();

    EXPECT_EQ(device->IdentifyRequests(), 11);
    EXPECT_TRUE(PortOpen(form->ComHandle)) << "the old thread closed the new port";
    EXPECT_EQ(Buttons(), "-cWRSL") << "the old thread changed the new operation's buttons";
    // The two threads report in whichever order they come: the old one that nothing answered, the
    // new one the 472 it found.
    const auto shown = ui.What();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), Box(25)), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), St(383)), 1);
    EXPECT_EQ(form->ComThread, nullptr);
}

// The same over the adapter: the old thread closes its own adapter, not the one the window opened
// since. The device's first answer to the new thread names no known model, so that the new
// identification keeps its adapter open to the end.
TEST_F(CancelAfter, TheCancelledThreadLeavesTheNewAdapterAlone) {
    Plug(TLine::Adapter);
    device->SetFaults(Faults([](T47xFaults& f) {
        f.AnswerOnlyAttempt = 11;
        f.Answer = {0x55, 0x55, 0x07, 0x00};
    }));
    TPauseInWait pauseAt(
        [&] {
            auto t = ReceivedTimes();
            return device->IdentifyRequests() == 10 && ClockMs() >= t.back() + 500;
        },
        [&] { ASSERT_TRUE(form->CancelButton->UserClick()); });
    ASSERT_TRUE(form->ConnectButton->UserClick());
    while (!pauseAt.Serve()) {
        Application->CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_EQ(form->FtHandle, nullptr);
    ASSERT_TRUE(form->ConnectButton->UserClick());
    const FT_HANDLE fresh = form->FtHandle;
    ASSERT_NE(fresh, nullptr);
    RunToEnd();

    EXPECT_EQ(device->IdentifyRequests(), 11);
    EXPECT_EQ(device->Verdicts(), Bytes{0xFF});
    EXPECT_EQ(form->FtHandle, fresh) << "the old thread forgot the new adapter";
    EXPECT_EQ(FT_Purge(fresh, FT_PURGE_RX), FT_OK) << "the old thread closed the new adapter";
    // The old thread's box (no answer) and the new one's (unknown model), in whichever order the
    // two threads come.
    std::vector<std::string> boxes;
    for (const auto& box : ui.Scripted.Boxes) boxes.push_back(box.Text);
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes, (std::vector<std::string>{"m25", "m26"}));
    EXPECT_EQ(form->UsbThread, nullptr);
}

TEST_F(CancelAfter, UsbIdentificationLeavesNothingToClose) {
    Plug(TLine::Adapter);
    Identify();
    Click(form->CancelButton);
    EXPECT_EQ(Buttons(), "C---SL");
    EXPECT_FALSE(form->PortNumber->Enabled());
    EXPECT_EQ(form->FtHandle, nullptr);
}

// Closing the window under a running thread: the window stops it, serves it to its end and only
// then goes; nothing more is shown.
TEST_F(CancelAfter, ClosingTheWindowStopsARunningThread) {
    for (TLine line : {TLine::Serial, TLine::Adapter}) {
        SCOPED_TRACE(line == TLine::Serial ? "serial" : "usb");
        Plug(line);
        Identify();
        TPauseInWait pauseAt([&] { return ui.LastProgress >= 30; }, [] {});
        ASSERT_TRUE(form->ReadButton->UserClick());
        while (!pauseAt.Serve()) Application->CheckSynchronize();
        const size_t shownBefore = ui.Shown.size();
        Application->Reset();
        EXPECT_EQ(MainForm, nullptr);
        EXPECT_EQ(ui.Shown.size(), shownBefore);
        EXPECT_TRUE(ui.Scripted.Boxes.empty());
        WaitAllThreadsGone();
        // A new window for the next line.
        device.reset();
        SetUp();
    }
}

// Real time: the closing window does not sit out the thread's waits (a read with a silent device
// would take over a minute on a closed port).
class RealTimeClose : public LinkTest {
protected:
    RealTimeClose() : LinkTest(false) {}
};

TEST_F(RealTimeClose, ClosingTheWindowCutsTheWaitsShort) {
    Plug(TLine::Serial);
    Identify();
    device->SetFaults(Faults([](T47xFaults& f) { f.SilentAfter = 0; }));
    ASSERT_TRUE(form->ReadButton->UserClick());
    // Into the read loop: the first missing byte is reported.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ui.What().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        Application->CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(ui.What().size(), 2u);
    auto begin = std::chrono::steady_clock::now();
    Application->Reset();
    auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(took, std::chrono::seconds(3));
    WaitAllThreadsGone();
    SetUp();
}

}  // namespace
}  // namespace linktest
