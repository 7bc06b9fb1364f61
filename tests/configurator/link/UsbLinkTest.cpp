// The USB-adapter link: no echo, whole short frames in one write, the adapter's 100 ms read
// time-out, and the thread closing the adapter after an identification so that the next operation
// opens it again.
#include "tests/configurator/link/RelsetLinkFixture.h"

namespace linktest {
namespace {

using UsbLink = LinkTest;

TEST_F(UsbLink, IdentifiesEitherModelAndClosesTheAdapter) {
    struct Case { int code; int deviceModel; int statusEntry; int labelEntry; int pages; };
    for (const Case& c : {Case{TSim47x::Model471, 2, 381, 382, 4}, Case{TSim47x::Model472, 1, 383, 384, 8}}) {
        SCOPED_TRACE(c.code);
        Plug(TLine::Adapter, c.code);
        Click(form->ConnectButton);

        EXPECT_EQ(device->Received(), Concat({kRequest, {0x00}}));
        EXPECT_TRUE(device->Sent(true) == device->Sent(false)) << "the adapter returns no echo";
        auto t = ReceivedTimes();
        EXPECT_EQ(t[4] - t[3], 500);
        EXPECT_EQ(ui.What(), (std::vector<std::string>{Attempt(1), St(c.statusEntry)}));
        EXPECT_EQ(form->Label73->Caption(), "m" + std::to_string(c.labelEntry));
        EXPECT_EQ(form->DeviceModel, c.deviceModel);
        for (int r = 1; r <= 8; ++r) EXPECT_EQ(form->Rele[r]->TabVisible(), r <= c.pages) << r;
        EXPECT_EQ(Buttons(), "-cWRSL");
        EXPECT_TRUE(form->PageControl1->Enabled());
        EXPECT_EQ(form->FtHandle, nullptr);
        EXPECT_EQ(form->UsbThread, nullptr);

        Click(form->CancelButton);
        device.reset();
        ui.Shown.clear();
    }
}

// Only a complete answer with 0x55 in bytes 0 and 1 counts; each attempt takes the 500 ms wait, and
// the adapter's 100 ms read time-out when fewer than four bytes come.
TEST_F(UsbLink, AnswerRules) {
    struct Case { const char* name; Bytes answer; bool counts; int attemptMs; };
    const std::vector<Case> cases = {
        {"complete", {0x55, 0x55, 0x06, 0x00}, true, 0},
        {"three bytes", {0x55, 0x55, 0x06}, false, 600},
        {"byte 1 not 0x55", {0x55, 0x00, 0x06, 0x00}, false, 500},
        {"byte 0 not 0x55", {0x00, 0x55, 0x06, 0x00}, false, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plug(TLine::Adapter);
        device->SetFaults(Faults([&](T47xFaults& f) { f.Answer = c.answer; }));
        Click(form->ConnectButton);
        EXPECT_EQ(device->IdentifyRequests(), c.counts ? 1 : 10);
        EXPECT_EQ(form->WriteButton->Enabled(), c.counts);
        if (!c.counts) {
            auto t = ReceivedTimes();
            for (int n = 1; n < 10; ++n) EXPECT_EQ(t[4 * n] - t[4 * (n - 1)], c.attemptMs) << n;
        }
        if (c.counts) Click(form->CancelButton);
        device.reset();
        ui.Scripted.Boxes.clear();
    }
}

TEST_F(UsbLink, TenthRequestAnswered) {
    Plug(TLine::Adapter);
    device->SetFaults(Faults([](T47xFaults& f) { f.AnswerOnlyAttempt = 10; }));
    Click(form->ConnectButton);
    std::vector<std::string> expected;
    for (int n = 1; n <= 10; ++n) expected.push_back(Attempt(n));
    expected.push_back(St(383));
    EXPECT_EQ(ui.What(), expected);
    EXPECT_EQ(Buttons(), "-cWRSL");
}

TEST_F(UsbLink, NoAnswerReturnsToIdleSendsNothingAndClosesTheAdapter) {
    Plug(TLine::Adapter);
    device->SetUnplugged(true);
    Click(form->ConnectButton);

    std::vector<std::string> expected;
    for (int n = 1; n <= 10; ++n) expected.push_back(Attempt(n));
    expected.push_back(Box(25));
    expected.push_back(St(25));
    EXPECT_EQ(ui.What(), expected);
    Bytes requests;
    for (int n = 0; n < 10; ++n) requests.insert(requests.end(), kRequest.begin(), kRequest.end());
    EXPECT_EQ(device->Received(), requests) << "no 0xFF after the last attempt";
    EXPECT_EQ(Buttons(), "C-----");
    EXPECT_TRUE(form->PortNumber->Enabled());
    EXPECT_TRUE(form->WorkMode->Enabled());
    EXPECT_TRUE(form->PageControl1->Enabled());
    EXPECT_EQ(form->FtHandle, nullptr);
}

TEST_F(UsbLink, UnknownModelKeepsTheAdapterForTheNextConnect) {
    Plug(TLine::Adapter);
    device->SetFaults(Faults([](T47xFaults& f) { f.Answer = {0x55, 0x55, 0x07, 0x00}; }));
    Click(form->ConnectButton);
    EXPECT_EQ(device->Verdicts(), Bytes{0xFF});
    EXPECT_EQ(ui.What(), (std::vector<std::string>{Attempt(1), Box(26)}));
    EXPECT_EQ(Buttons(), "C-----");
    EXPECT_TRUE(form->PageControl1->Enabled());
    ASSERT_NE(form->FtHandle, nullptr);

    // The adapter could not be opened now: the next Connect goes on with the open one.
    UnplugAdapter();
    device->SetFaults({});
    Click(form->ConnectButton);
    EXPECT_EQ(device->IdentifyRequests(), 2);
    EXPECT_EQ(Buttons(), "-cWRSL");
}

TEST_F(UsbLink, AdapterThatCannotBeOpenedOnConnect) {
    UnplugAdapter();
    for (int click = 1; click <= 2; ++click) {   // each click tries again
        Click(form->ConnectButton);
        EXPECT_EQ(ui.What().back(), St(385));
        EXPECT_EQ(form->LinkThreads.size(), 0u);
        EXPECT_EQ(Buttons(), "C-----");
        EXPECT_TRUE(form->UsbOk);
    }
}

TEST_F(UsbLink, WriteReopensTheAdapterAndKeepsItOpen) {
    Plug(TLine::Adapter);
    Identify();
    ASSERT_EQ(form->FtHandle, nullptr);
    form->LoopBox(2, 7)->SetChecked(true);
    const Image image = ToImage(form->FormToImage());
    Click(form->WriteButton);

    EXPECT_EQ(device->Received(), Concat({kWriteCommand, DataFrameOf(image)}));
    EXPECT_EQ(device->Memory(), image);
    auto t = ReceivedTimes();
    EXPECT_EQ(t[4] - t[3], 1000) << "the command acknowledgement is read 1000 ms after the command";
    for (int i = 5; i < 135; ++i) EXPECT_EQ(t[i] - t[i - 1], 5) << "data byte " << i - 4;
    EXPECT_EQ(ui.What(), (std::vector<std::string>{St(5), St(39)}));
    EXPECT_EQ(ui.TimeOf(St(39)) - t[134], 5 + 1000) << "the data acknowledgement is read 1000 ms after the frame";
    EXPECT_EQ(Positions(ui), TransferProgress());
    EXPECT_EQ(Buttons(), "-cWRSL");
    EXPECT_NE(form->FtHandle, nullptr);
}

TEST_F(UsbLink, ReadsTheImageIntoTheWindow) {
    Plug(TLine::Adapter);
    form->LoopBox(4, 12)->SetChecked(true);
    form->SpeedLineRadioGroup->SetItemIndex(1);
    const Image stored = ToImage(form->FormToImage());
    form->DefaultButtonClick(nullptr);
    device->SetMemory(stored);
    Identify();
    Click(form->ReadButton);

    EXPECT_EQ(ToImage(form->FormToImage()), stored);
    EXPECT_EQ(device->Received(), Concat({kReadCommand, {0x00}}));
    EXPECT_EQ(device->ReadAcks(), Bytes{0x00});
    auto t = ReceivedTimes();
    EXPECT_EQ(t[4] - t[3], 1000 + 500 + 131 * 30);
    EXPECT_EQ(ui.What(), (std::vector<std::string>{St(6), St(40)}));
    EXPECT_EQ(Positions(ui), TransferProgress());
    EXPECT_EQ(Buttons(), "-cWRSL");
    EXPECT_NE(form->FtHandle, nullptr);
}

// A device that falls silent in the middle of its frame: the read ends at the first byte that does
// not come within the adapter's 100 ms read time-out: the transfer error, 500 ms later the bar back
// to 0 and the transfer failure. Nothing reaches the window or the device; the adapter stays open.
TEST_F(UsbLink, AReadEndsAsFailedAtTheFirstByteThatDoesNotCome) {
    Plug(TLine::Adapter);
    Identify();
    const SettingsImage before = form->FormToImage();
    device->SetFaults(Faults([](T47xFaults& f) { f.SilentAfter = 60; }));
    Click(form->ReadButton);

    EXPECT_EQ(ui.What(), (std::vector<std::string>{St(6), St(27), St(43)}));
    std::vector<int> positions;
    for (int p = 1; p <= 60 * 100 / 130; ++p) positions.push_back(p);
    positions.push_back(0);
    ASSERT_EQ(Positions(ui), positions);
    // After the 60th byte: the 30 ms wait, its progress, then the read of the 61st.
    EXPECT_EQ(ui.TimeOf(St(27)) - ui.Progress[positions.size() - 2].first, 100);
    EXPECT_EQ(ui.TimeOf(St(43)) - ui.TimeOf(St(27)), 500);
    EXPECT_EQ(form->FormToImage(), before);
    EXPECT_EQ(device->Received(), kReadCommand) << "nothing is sent back";
    EXPECT_EQ(Buttons(), "-c--SL");
    EXPECT_NE(form->FtHandle, nullptr);
}

// Write with an adapter that could not be opened: the thread runs on handle 0, where its command
// cannot be written: a failed transfer, and Cancel to start again from.
TEST_F(UsbLink, WriteWithoutAnAdapter) {
    Plug(TLine::Adapter);
    Identify();
    UnplugAdapter();
    Click(form->WriteButton);
    EXPECT_EQ(ui.What(), (std::vector<std::string>{St(5), St(27), St(43)}));
    EXPECT_EQ(form->FtHandle, nullptr);
    EXPECT_EQ(Buttons(), "-c--SL");

    // Once the adapter is back, Cancel and Connect start again.
    device->AttachAsAdapter();
    Click(form->CancelButton);
    Click(form->ConnectButton);
    EXPECT_EQ(Buttons(), "-cWRSL");
}

}  // namespace
}  // namespace linktest
