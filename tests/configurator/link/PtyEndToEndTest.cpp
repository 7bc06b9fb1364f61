// End to end in real time over a pty pair, through the real termios code: identify, write and read
// a simulated 472 and 471 on either link, with the link's waits between the bytes the device got.
// Each wait is measured from a moment the link cannot have started it before: the device's record
// of a byte it sent and the link reads before waiting (stamped before the device writes it), the
// window's record of what the link's thread reported just before (the thread stands still until the
// window has shown it), or the click. The device stamps a byte it got once it has read it, never
// before the link wrote it, so the link's waits are exact lower bounds however late the device's
// thread wakes. The upper bounds are loose.
#include <algorithm>

#include "tests/configurator/link/RelsetLinkFixture.h"

namespace linktest {
namespace {

struct TEndToEnd {
    TSim47x::TLine line;
    int modelCode;
    const char* name;
};

void PrintTo(const TEndToEnd& c, std::ostream* os) { *os << c.name; }

class PtyEndToEnd : public LinkTest, public ::testing::WithParamInterface<TEndToEnd> {
protected:
    PtyEndToEnd() : LinkTest(false) {}

    // Clicks the button and serves the window until the operation has ended: the time of the click.
    int64_t ClickedAt(TControl* button) {
        ui.Shown.clear();
        ui.Progress.clear();
        const int64_t clicked = ClockMs();
        Click(button);
        return clicked;
    }
    // When the device sent the echo of the k-th byte it got (from 0).
    int64_t EchoTime(size_t k) const {
        size_t n = 0;
        for (const TSimByte& b : device->Log())
            if (b.Echo && n++ == k) return b.Time;
        ADD_FAILURE() << "no echo of byte " << k;
        return 0;
    }
    // When the window first showed the progress position; -1: never.
    int64_t ShownAt(int position) const {
        for (auto& [time, shown] : ui.Progress)
            if (shown == position) return time;
        return -1;
    }
    // The latest moment known to come before the link's wait after the k-th byte of the data frame
    // (from 1): it has the byte's echo (serial line) and has shown its progress, k x 100 / 130, when
    // that moved the bar. -1: none known.
    int64_t FrameWaitFrom(int k, bool serial) const {
        int64_t from = serial ? EchoTime(3 + size_t(k)) : -1;
        if (k * 100 / 130 != (k - 1) * 100 / 130) from = std::max(from, ShownAt(k * 100 / 130));
        return from;
    }
};

TEST_P(PtyEndToEnd, IdentifiesWritesAndReadsWithTheLinksWaits) {
    const TEndToEnd& c = GetParam();
    const bool serial = c.line == TLine::Serial;
    Plug(c.line, c.modelCode, TSimTransport::Pty);

    // Identify: the serial link reads the answer 2 s after the request's echo came back, the adapter's
    // 500 ms after it wrote the request, right after showing the attempt; then the verdict goes.
    ClickedAt(form->ConnectButton);
    ASSERT_EQ(device->Received(), Concat({kRequest, {0x00}}));
    auto t = ReceivedTimes();
    const int wait = serial ? 2000 : 500;
    const int64_t requested = serial ? EchoTime(3) : ui.TimeOf(Attempt(1));
    EXPECT_GE(t[4] - requested, wait);
    EXPECT_LT(t[4] - requested, wait + 1000);
    EXPECT_EQ(form->DeviceModel, c.modelCode - 4);
    EXPECT_EQ(Buttons(), "-cWRSL");
    device->ClearLog();

    // Write.
    form->LoopBox(1, 9)->SetChecked(true);
    form->ControlDeviceRadioGroup->SetItemIndex(5);
    const Image image = ToImage(form->FormToImage());
    int64_t clicked = ClickedAt(form->WriteButton);
    ASSERT_EQ(device->Received(), Concat({kWriteCommand, DataFrameOf(image)})) << ::testing::PrintToString(ui.What());
    EXPECT_EQ(device->Memory(), image);
    t = ReceivedTimes();
    // The serial link waits 10 ms after each byte of the command and writes the next once it has the
    // echo; either link reads the acknowledgement 1 s after the command and then sends the frame.
    if (serial) {
        EXPECT_GE(t[3] - clicked, 3 * 10);
    }
    const int64_t commanded = serial ? EchoTime(2) : clicked;
    EXPECT_GE(t[4] - commanded, (serial ? 10 : 0) + 1000);
    // 5 ms after each byte of the frame.
    for (int k = 1; k < 131; ++k) {
        const int64_t from = FrameWaitFrom(k, serial);
        if (from >= 0) {
            EXPECT_GE(t[4 + size_t(k)] - from, 5) << "after byte " << k << " of the frame";
        }
    }
    EXPECT_LT(t[134] - t[4], 130 * 5 * 3);
    EXPECT_EQ(ui.What().back(), St(39));
    if (!serial) {
        // 100 % shows after byte 130; the waits after bytes 130 and 131 and 1 s pass before the
        // adapter's link reads the acknowledgement and reports.
        EXPECT_GE(ui.TimeOf(St(39)) - ShownAt(100), 5 + 5 + 1000);
    }
    EXPECT_EQ(Buttons(), "-cWRSL");
    device->ClearLog();

    // Read it back into a window that shows something else: after the command and its acknowledgement,
    // 500 ms, then 30 ms after each of the frame's 131 bytes before the PC answers.
    form->DefaultButtonClick(nullptr);
    ASSERT_NE(ToImage(form->FormToImage()), image);
    clicked = ClickedAt(form->ReadButton);
    EXPECT_EQ(ToImage(form->FormToImage()), image);
    ASSERT_EQ(device->Received(), Concat({kReadCommand, {0x00}}));
    t = ReceivedTimes();
    const int nominal = (serial ? 10 : 0) + 1000 + 500 + 131 * 30;
    const int64_t read = serial ? EchoTime(2) : clicked;
    EXPECT_GE(t[4] - read, nominal);
    EXPECT_LT(t[4] - read, nominal * 2);
    EXPECT_EQ(ui.What().back(), St(40));
    EXPECT_EQ(Buttons(), "-cWRSL");
    EXPECT_EQ(form->pb1->Position(), 0);
}

class PtyAdapter : public LinkTest {
protected:
    PtyAdapter() : LinkTest(false) {}
};

// The adapter is purged right after the verdict; the verdict still reaches the device, every time.
TEST_F(PtyAdapter, EveryIdentificationDeliversItsVerdict) {
    constexpr int kRuns = 50;
    Plug(TLine::Adapter, TSim47x::Model472, TSimTransport::Pty);
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        Click(form->ConnectButton);
        ASSERT_EQ(Buttons(), "-cWRSL");
        Click(form->CancelButton);
    }
    EXPECT_EQ(device->IdentifyRequests(), kRuns);
    const Bytes verdicts = device->Verdicts();
    EXPECT_EQ(verdicts.size(), size_t(kRuns)) << "verdicts lost";
    EXPECT_EQ(verdicts, Bytes(verdicts.size(), 0x00));
}

class PtyFaults : public LinkTest {
protected:
    PtyFaults() : LinkTest(false) {}
};

// In real time through termios: a device that stops taking bytes in the middle of a write leaves the
// line full and the next byte's write time-out passes, and an adapter read whose device falls silent
// meets the adapter's read time-out; each ends as a failed transfer with Cancel to go on from.
TEST_F(PtyFaults, AStalledWriteAndASilentAdapterReadEndAsFailedTransfers) {
    struct Case { TLine line; bool write; };
    for (const Case& c : {Case{TLine::Serial, true}, Case{TLine::Adapter, true}, Case{TLine::Adapter, false}}) {
        SCOPED_TRACE(std::string(c.line == TLine::Serial ? "serial " : "usb ") + (c.write ? "write" : "read"));
        Plug(c.line, TSim47x::Model472, TSimTransport::Pty);
        Identify();
        const SettingsImage before = form->FormToImage();
        if (c.write) device->StallAfter(kWriteCommand.size() + 20);
        else device->SetFaults(Faults([](T47xFaults& f) { f.SilentAfter = 10; }));
        Click(c.write ? form->WriteButton : form->ReadButton);

        EXPECT_EQ(ui.What(), (std::vector<std::string>{St(c.write ? 5 : 6), St(27), St(43)}));
        EXPECT_EQ(device->Received().size(), c.write ? kWriteCommand.size() + 20 : kReadCommand.size());
        EXPECT_EQ(form->pb1->Position(), 0);
        EXPECT_EQ(form->FormToImage(), before);
        EXPECT_EQ(Buttons(), "-c--SL");
        Click(form->CancelButton);
        EXPECT_EQ(Buttons(), "C---SL");
        device.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(, PtyEndToEnd,
                         ::testing::Values(TEndToEnd{TSim47x::TLine::Serial, TSim47x::Model472, "Serial472"},
                                           TEndToEnd{TSim47x::TLine::Serial, TSim47x::Model471, "Serial471"},
                                           TEndToEnd{TSim47x::TLine::Adapter, TSim47x::Model472, "Usb472"},
                                           TEndToEnd{TSim47x::TLine::Adapter, TSim47x::Model471, "Usb471"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
