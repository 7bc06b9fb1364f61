// The serial link as the user and the device meet it: identification, writing and reading the
// settings image, with the bytes on the line, their pacing, the status texts, boxes, progress and
// buttons. The device echoes every byte; the fast clock makes the waits take no real time.
#include "tests/configurator/link/RelsetLinkFixture.h"

namespace linktest {
namespace {

using SerialLink = LinkTest;

TEST_F(SerialLink, IdentifiesEitherModelAndKeepsThePortOpen) {
    struct Case { int code; int model; int deviceModel; int statusEntry; int labelEntry; std::vector<bool> pages; };
    const std::vector<Case> cases = {
        {TSim47x::Model471, 1, 2, 381, 382, {true, true, true, true, false, false, false, false}},
        {TSim47x::Model472, 2, 1, 383, 384, {true, true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Plug(TLine::Serial, c.code);
        form->Label73->SetVisible(false);
        Click(form->ConnectButton);

        EXPECT_EQ(device->Received(), Concat({kRequest, {0x00}}));
        EXPECT_EQ(device->Verdicts(), Bytes{0x00});
        // The answer is read 2000 ms after the request went out (its echo comes back at once).
        auto times = ReceivedTimes();
        EXPECT_EQ(times[4] - times[3], 2000);
        EXPECT_EQ(ui.What(), (std::vector<std::string>{Attempt(1), St(c.statusEntry)}));
        EXPECT_EQ(form->Label73->Caption(), "m" + std::to_string(c.labelEntry));
        EXPECT_TRUE(form->Label73->Visible());
        EXPECT_EQ(form->DeviceModel, c.deviceModel);
        for (int r = 1; r <= 8; ++r) EXPECT_EQ(form->Rele[r]->TabVisible(), c.pages[r - 1]) << r;
        EXPECT_EQ(Buttons(), "-cWRSL");
        EXPECT_TRUE(form->PageControl1->Enabled());
        EXPECT_FALSE(form->WorkMode->Enabled());
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_TRUE(PortOpen(form->ComHandle));
        EXPECT_EQ(form->ComThread, nullptr);

        // Next device: break the link first.
        Click(form->CancelButton);
        device.reset();
        ui.Shown.clear();
    }
}

// Serial attempts end as soon as byte 0 or byte 1 is 0x55 or four bytes came; byte 2 then decides.
TEST_F(SerialLink, AnswerRules) {
    struct Case { const char* name; Bytes answer; int requests; bool identified; };
    const std::vector<Case> cases = {
        {"byte 0 only", {0x55, 0x00, 0x06, 0x00}, 1, true},
        {"byte 1 only", {0x00, 0x55, 0x05, 0x00}, 1, true},
        {"four other bytes", {0x12, 0x34, 0x05, 0x00}, 1, true},
        {"one byte 0x55, no code", {0x55}, 1, false},
        {"unknown code", {0x55, 0x55, 0x07, 0x00}, 1, false},
        {"three other bytes", {0x12, 0x34, 0x05}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plug(TLine::Serial);
        device->SetFaults(Faults([&](T47xFaults& f) { f.Answer = c.answer; }));
        Click(form->ConnectButton);
        EXPECT_EQ(device->IdentifyRequests(), c.requests);
        EXPECT_EQ(form->WriteButton->Enabled(), c.identified);
        if (c.identified) Click(form->CancelButton);
        device.reset();
        ui.Shown.clear();
        ui.Scripted.Boxes.clear();
    }
}

TEST_F(SerialLink, UnknownModelShowsABoxSendsFFAndClosesThePort) {
    Plug(TLine::Serial);
    device->SetFaults(Faults([](T47xFaults& f) { f.Answer = {0x55, 0x55, 0x07, 0x00}; }));
    Click(form->ConnectButton);

    EXPECT_EQ(device->Verdicts(), Bytes{0xFF});
    // The status line keeps the attempt text; only the box tells.
    EXPECT_EQ(ui.What(), (std::vector<std::string>{Attempt(1), Box(26)}));
    EXPECT_EQ(form->MainStatusBar->SimpleText(), "attempt 1");
    EXPECT_EQ(Buttons(), "C-----");
    EXPECT_TRUE(form->PortNumber->Enabled());
    EXPECT_TRUE(form->WorkMode->Enabled());
    EXPECT_TRUE(form->PageControl1->Enabled());
    EXPECT_FALSE(PortOpen(form->ComHandle));
}

TEST_F(SerialLink, TenthAttemptIsAnsweredAfterNineTimedOut) {
    Plug(TLine::Serial);
    device->SetFaults(Faults([](T47xFaults& f) { f.AnswerOnlyAttempt = 10; }));
    Click(form->ConnectButton);

    std::vector<std::string> expected;
    for (int n = 1; n <= 10; ++n) expected.push_back(Attempt(n));
    expected.push_back(St(383));
    EXPECT_EQ(ui.What(), expected);
    EXPECT_EQ(device->IdentifyRequests(), 10);
    EXPECT_EQ(device->Verdicts(), Bytes{0x00});
    // Each unanswered attempt: the 2000 ms wait, then the answer read's time-out of 4 x 100 + 10 ms.
    auto times = ReceivedTimes();
    for (int n = 1; n < 10; ++n) EXPECT_EQ(times[4 * n] - times[4 * (n - 1)], 2410) << n;
    EXPECT_EQ(Buttons(), "-cWRSL");
}

TEST_F(SerialLink, NoAnswerAtAllShowsTheBoxFirstAndSendsFFWithoutReadingItsEcho) {
    Plug(TLine::Serial);
    device->SetUnplugged(true);
    Click(form->ConnectButton);

    std::vector<std::string> expected;
    for (int n = 1; n <= 10; ++n) expected.push_back(Attempt(n));
    expected.push_back(Box(25));
    expected.push_back(St(25));   // no status 6: the 0xFF's echo is not read
    EXPECT_EQ(ui.What(), expected);
    Bytes sent;
    for (int n = 0; n < 10; ++n) sent.insert(sent.end(), kRequest.begin(), kRequest.end());
    sent.push_back(0xFF);
    EXPECT_EQ(device->Received(), sent);
    EXPECT_EQ(Buttons(), "C-----");
    EXPECT_TRUE(form->PortNumber->Enabled());
    EXPECT_TRUE(form->WorkMode->Enabled());
    EXPECT_TRUE(form->PageControl1->Enabled());
    EXPECT_FALSE(PortOpen(form->ComHandle));
}

TEST_F(SerialLink, WritesTheImageWithItsPacingAndProgress) {
    Plug(TLine::Serial);
    Identify();
    form->LoopBox(1, 2)->SetChecked(true);   // not the factory image
    const SettingsImage values = form->FormToImage();
    const Image image = ToImage(values);
    Click(form->WriteButton);

    const Bytes frame = DataFrameOf(image);
    EXPECT_EQ(device->Received(), Concat({kWriteCommand, frame}));
    EXPECT_EQ(device->Memory(), image);
    EXPECT_EQ(device->Writes(), 1);

    auto t = ReceivedTimes();
    for (int i = 1; i < 4; ++i) EXPECT_EQ(t[i] - t[i - 1], 10) << "command byte " << i;
    EXPECT_EQ(t[4] - t[3], 10 + 1000) << "the acknowledgement is read 1000 ms after the command";
    for (int i = 5; i < 135; ++i) EXPECT_EQ(t[i] - t[i - 1], 5) << "data byte " << i - 4;

    EXPECT_EQ(ui.What(), (std::vector<std::string>{St(5), St(39)}));
    EXPECT_EQ(Positions(ui), TransferProgress());
    // Each position shows the bytes that had gone when it was set: k x 100 / 130.
    for (size_t p = 0; p + 1 < ui.Progress.size(); ++p) {
        auto [time, position] = ui.Progress[p];
        int sent = 0;
        for (int i = 4; i < 135; ++i) sent += t[i] <= time;
        EXPECT_EQ(position, sent * 100 / 130) << "at " << time;
    }
    EXPECT_EQ(Buttons(), "-cWRSL");
    EXPECT_EQ(form->pb1->Position(), 0);
    EXPECT_TRUE(PortOpen(form->ComHandle));
}

TEST_F(SerialLink, ReadsTheImageIntoTheWindow) {
    Plug(TLine::Serial);
    // The device holds what another window state gives: relay 3 on loops 1 and 5, device 3.
    form->LoopBox(3, 1)->SetChecked(true);
    form->LoopBox(3, 5)->SetChecked(true);
    form->ControlDeviceRadioGroup->SetItemIndex(3);
    const Image stored = ToImage(form->FormToImage());
    form->DefaultButtonClick(nullptr);
    ASSERT_NE(ToImage(form->FormToImage()), stored);
    device->SetMemory(stored);
    Identify();

    Click(form->ReadButton);

    EXPECT_EQ(ToImage(form->FormToImage()), stored);
    EXPECT_EQ(device->Received(), Concat({kReadCommand, {0x00}}));
    EXPECT_EQ(device->ReadAcks(), Bytes{0x00});
    auto t = ReceivedTimes();
    // 10 after the last command byte, 1000 before the acknowledgement, 500 before the frame, 30 per byte.
    EXPECT_EQ(t[4] - t[3], 10 + 1000 + 500 + 131 * 30);
    EXPECT_EQ(ui.What(), (std::vector<std::string>{St(6), St(40)}));
    EXPECT_EQ(Positions(ui), TransferProgress());
    EXPECT_EQ(Buttons(), "-cWRSL");
}

TEST_F(SerialLink, PortThatCannotBeOpenedNamesItsNumberAndLeavesTheWindowIdle) {
    SetComPortPath(10, "/nonexistent/tty");
    form->COM->UserClick();
    form->PortNumber->UserSelect(9);
    Click(form->ConnectButton);
    EXPECT_EQ(ui.What(), std::vector<std::string>{"box:no port COM10"});
    EXPECT_EQ(form->LinkThreads.size(), 0u);
    EXPECT_EQ(Buttons(), "C-----");
    EXPECT_TRUE(form->PortNumber->Enabled());
    EXPECT_TRUE(form->PageControl1->Enabled());
    EXPECT_TRUE(form->ComOk);
    SetComPortPath(10, "");

    // The next click opens the port again.
    device = std::make_unique<TSim47x>(TSimTransport::Memory, TLine::Serial, TSim47x::Model472);
    device->AttachAsComPort(10);
    Click(form->ConnectButton);
    EXPECT_EQ(device->IdentifyRequests(), 1);
    EXPECT_EQ(Buttons(), "-cWRSL");
}

}  // namespace
}  // namespace linktest
