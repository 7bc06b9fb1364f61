// End to end in real time over a pty pair, through the real termios code: identify, write and read
// a simulated 472 and 471 on either link, with the device's record showing the waits between the
// bytes it got. The waits are lower bounds, less a slack for the device's time stamps: the device
// thread stamps a byte when it wakes to read it, and a late wake (a busy machine, a sanitizer) stamps
// one byte late or several at once, which shortens the gap before them and lengthens the next. So
// the pace of a run of bytes is checked on its median gap and on its whole span. The upper bounds
// are loose.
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

    static constexpr int kSlack = 20;

    // Bytes from to to came pace apart: over the whole span, and for a long run in the median gap too
    // (a short run has too few gaps for a median that one late stamp cannot move).
    static void ExpectPaced(const std::vector<int64_t>& t, size_t from, size_t to, int pace) {
        std::vector<int64_t> gaps;
        for (size_t i = from + 1; i <= to; ++i) gaps.push_back(t[i] - t[i - 1]);
        std::sort(gaps.begin(), gaps.end());
        if (gaps.size() >= 10) {
            EXPECT_GE(gaps[gaps.size() / 2], pace - 1) << "median gap";
        }
        EXPECT_GE(t[to] - t[from], int64_t(to - from) * pace - kSlack) << "span";
    }
};

TEST_P(PtyEndToEnd, IdentifiesWritesAndReadsWithThePartsWaits) {
    const TEndToEnd& c = GetParam();
    const bool serial = c.line == TLine::Serial;
    Plug(c.line, c.modelCode, TSimTransport::Pty);

    // Identify.
    Click(form->ConnectButton);
    device->WaitIdle();
    const int wait = serial ? 2000 : 500;
    ASSERT_EQ(device->Received(), Concat({kRequest, {0x00}}));
    auto t = ReceivedTimes();
    if (t.size() > 4) {
        EXPECT_GE(t[4] - t[3], wait - kSlack);
        EXPECT_LT(t[4] - t[3], wait + 1000);
    }
    EXPECT_EQ(form->DeviceModel, c.modelCode - 4);
    EXPECT_EQ(Buttons(), "-cWRSL");
    device->ClearLog();

    // Write.
    form->LoopBox(1, 9)->SetChecked(true);
    form->ControlDeviceRadioGroup->SetItemIndex(5);
    const Image image = ToImage(form->FormToImage());
    Click(form->WriteButton);
    device->WaitIdle();
    ASSERT_EQ(device->Received(), Concat({kWriteCommand, DataFrameOf(image)})) << ::testing::PrintToString(ui.What());
    EXPECT_EQ(device->Memory(), image);
    t = ReceivedTimes();
    if (serial) ExpectPaced(t, 0, 3, 10);
    EXPECT_GE(t[4] - t[3], (serial ? 10 : 0) + 1000 - kSlack);
    ExpectPaced(t, 4, 134, 5);
    EXPECT_LT(t[134] - t[4], 130 * 5 * 3);
    EXPECT_EQ(ui.What().back(), St(39));
    if (!serial) {
        EXPECT_GE(ui.TimeOf(St(39)) - t[134], 5 + 1000 - kSlack);
    }
    EXPECT_EQ(Buttons(), "-cWRSL");
    device->ClearLog();

    // Read it back into a window that shows something else.
    form->DefaultButtonClick(nullptr);
    ASSERT_NE(ToImage(form->FormToImage()), image);
    Click(form->ReadButton);
    device->WaitIdle();
    EXPECT_EQ(ToImage(form->FormToImage()), image);
    ASSERT_EQ(device->Received(), Concat({kReadCommand, {0x00}}));
    t = ReceivedTimes();
    const int nominal = (serial ? 10 : 0) + 1000 + 500 + 131 * 30;
    EXPECT_GE(t[4] - t[3], nominal - kSlack);
    EXPECT_LT(t[4] - t[3], nominal * 2);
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
    device->WaitIdle();
    EXPECT_EQ(device->IdentifyRequests(), kRuns);
    const Bytes verdicts = device->Verdicts();
    EXPECT_EQ(verdicts.size(), size_t(kRuns)) << "verdicts lost";
    EXPECT_EQ(verdicts, Bytes(verdicts.size(), 0x00));
}

INSTANTIATE_TEST_SUITE_P(, PtyEndToEnd,
                         ::testing::Values(TEndToEnd{TSim47x::TLine::Serial, TSim47x::Model472, "Serial472"},
                                           TEndToEnd{TSim47x::TLine::Serial, TSim47x::Model471, "Serial471"},
                                           TEndToEnd{TSim47x::TLine::Adapter, TSim47x::Model472, "Usb472"},
                                           TEndToEnd{TSim47x::TLine::Adapter, TSim47x::Model471, "Usb471"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
