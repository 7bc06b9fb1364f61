// The serial update link against a simulated loader on COM3: what the window shows after each
// identification, the bytes on the wire with their echoes, the pacing of a programming run, and
// stopping a run when the window goes.
#include "tests/updater/ReprogLinkFixture.h"
#include "updater/UpdateLink.h"

namespace {

using namespace updater_test;

struct SerialLink : LinkWith<TSimLoader> {
    void SetUp() override {
        Link::SetUp();
        Plug(std::make_unique<TSimLoader>(TSimLoader::TLine::Serial, 7)).AttachAsComPort(3);
        ChooseSerial(3);
    }
    std::vector<uint8_t> Answer(uint8_t type) {
        std::vector<uint8_t> a{0x55, 0x55, type, 0};
        a[3] = Crc8(a.data(), 0, 2);
        return a;
    }
};

TEST_F(SerialLink, AGoodIdentificationNamesTheDeviceAndOffersOpenAndLoad) {
    Init();
    EXPECT_EQ(device->Received(), (std::vector<uint8_t>{0x55, 0x55, 0xA0, 0xAA, 0x00}));
    EXPECT_EQ(device->Verdicts(), std::vector<uint8_t>{0x00});
    EXPECT_EQ(form->ConnectedType, 7);
    EXPECT_EQ(form->TypeLabel->Caption(), "m513");
    char crc[12];   // printed as a signed byte widened to 32 bits
    std::snprintf(crc, sizeof crc, "%x", unsigned(int(int8_t(Answer(7)[3]))));
    EXPECT_EQ(form->Memo1->Lines().Items(), (std::vector<std::string>{"55", "55", "7", crc, std::string("CRC - ") + crc}));
    EXPECT_EQ(Controls(), "-OLGPH");   // Init waits until a run has ended
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
    EXPECT_EQ(form->ComThread, nullptr);
}

// The port's write succeeds with what went once its time-out passes: the byte that the full line
// could not take did not go, and the link does not take it as sent.
TEST_F(SerialLink, AWriteThatTheFullLineCannotTakeIsNoWrite) {
    DCB dcb;
    const HANDLE port = OpenLinkPort(3, {.WriteTotalTimeoutMultiplier = 10, .WriteTotalTimeoutConstant = 10}, dcb);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    const uint8_t byte = 0x55;
    EXPECT_EQ(SendTo(port, &byte, 1), TTransfer::Done);
    device->StallAfter(0);
    EXPECT_EQ(SendTo(port, &byte, 1), TTransfer::TimedOut);
    CloseHandle(port);
}

TEST_F(SerialLink, TheTypeLabelNamesKnownTypesAndShowsOthersAsNumbers) {
    struct Case { uint8_t type; std::string shown; };
    for (const Case& c : std::vector<Case>{{5, "m516"}, {6, "6"}, {9, "m525"}, {11, "11"}, {18, "18"}, {2, "keep"}}) {
        form->TypeLabel->SetCaption("");
        TLoaderFaults faults;
        faults.Answer = Answer(c.type);
        device->SetFaults(faults);
        form->InitButton->SetEnabled(true);
        Init();
        // Codes 1 to 4 leave the label as it was, and Init has emptied it.
        EXPECT_EQ(form->TypeLabel->Caption(), c.shown == "keep" ? "" : c.shown) << int(c.type);
        EXPECT_EQ(form->ConnectedType, c.type);
    }
}

using RealTimeSerialLink = SerialLink;

TEST_F(RealTimeSerialLink, IdentifiesOverARealTty) {
    Unplug();
    clock.reset();
    Plug(std::make_unique<TSimLoader>(TSimLoader::TLine::Serial, 8, TSimTransport::Pty)).AttachAsComPort(3);
    Init();
    EXPECT_EQ(device->Verdicts(), std::vector<uint8_t>{0x00});
    EXPECT_EQ(form->TypeLabel->Caption(), "m514");
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
}

TEST_F(SerialLink, BadAnswersAreReportedAndRefused) {
    struct Case { std::vector<uint8_t> answer; std::vector<std::string> boxes; std::string status; };
    const std::vector<Case> cases{
        {{0x55, 0x54, 0x07, 0x00}, {"m25"}, "m25"},
        {{0x55, 0x55, 0x07, 0x00}, {"m64"}, "before"},   // wrong checksum: the status line stays
    };
    for (const Case& c : cases) {
        TLoaderFaults faults;
        faults.Answer = c.answer;
        device->SetFaults(faults);
        Headless().Scripted.Clear();
        form->InitButton->SetEnabled(true);
        ASSERT_TRUE(form->InitButton->UserClick());
        form->StatusBar1->SetSimpleText("before");
        WaitThreadsGone();
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(form->StatusBar1->SimpleText(), c.status);
        EXPECT_EQ(device->Verdicts().back(), 0xFF);
        EXPECT_EQ(Controls(), "IOLGPH");
        EXPECT_EQ(form->ConnectedType, 0);
    }
}

TEST_F(SerialLink, NothingOnTheLineEndsAfterTheFirstByte) {
    device->SetUnplugged(true);
    Init();
    EXPECT_EQ(device->Received(), std::vector<uint8_t>{0x55});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m65"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m65");
    EXPECT_TRUE(form->InitButton->Enabled());
}

TEST_F(SerialLink, AnEchoingLineWithoutADeviceReportsEachMissingByte) {
    TLoaderFaults faults;
    faults.Silent = true;
    device->SetFaults(faults);
    Init();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"m65", "m65", "m65", "m65", "m25"}));
    EXPECT_EQ(device->Received(), (std::vector<uint8_t>{0x55, 0x55, 0xA0, 0xAA, 0xFF}));
    EXPECT_EQ(form->Memo1->Lines().Items(), (std::vector<std::string>{"ffffffff", "ffffffff", "ffffffff", "ffffffff"}));
    EXPECT_TRUE(form->InitButton->Enabled());
}

TEST_F(SerialLink, ProgrammingPacesType20InBlocksOf64AfterByte70) {
    TLoaderFaults faults;
    faults.Answer = Answer(20);
    device->SetFaults(faults);
    Init();
    const std::vector<uint8_t> file = SerialFile(20, 200);
    OpenFile(file);
    device->ClearLog();
    recording.Shown.clear();
    Load();

    ASSERT_EQ(device->Firmware().size(), 1u);
    EXPECT_EQ(device->Firmware()[0], file);
    // 50 ms after bytes 70, 134 and 198; the status byte comes at once, read 25 ms after the last.
    EXPECT_EQ(Gaps(device->Log()), (std::map<size_t, int64_t>{{70, 50}, {134, 50}, {198, 50}}));
    // Each change of the label, from the "0%" that Load shows, and back to 0 with the bar.
    std::vector<std::string> progress;
    for (int k = 8; k <= 200; k += 8) progress.push_back(std::to_string(k * 100 / 207) + "%");
    progress.push_back("100%");
    progress.push_back("0%");
    EXPECT_EQ(recording.Shown, progress);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m66"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m66");
    EXPECT_EQ(Controls(), "IOLGPH");
    EXPECT_EQ(form->pb1->Position(), 0);
}

TEST_F(SerialLink, OtherTypesWait5msAfterEvery8Bytes) {
    Init();
    OpenFile(SerialFile(7, 9));   // 16 bytes
    device->ClearLog();
    recording.Shown.clear();
    const int64_t start = ClockMs();
    Load();
    EXPECT_EQ(device->Received().size(), 16u);
    EXPECT_EQ(Gaps(device->Log()), (std::map<size_t, int64_t>{{8, 5}}));
    EXPECT_EQ(ClockMs() - start, 5 + 5 + 25);
    EXPECT_EQ(recording.Shown, (std::vector<std::string>{"50%", "100%", "0%"}));
}

TEST_F(SerialLink, ARefusedOrMissingFinalStatusFailsTheRun) {
    for (int status : {0x01, -1}) {
        form->InitButton->SetEnabled(true);
        Init();
        OpenFile(SerialFile(7, 9));
        TLoaderFaults faults;
        faults.FinalStatus = status;
        device->SetFaults(faults);
        Headless().Scripted.Clear();
        Load();
        std::vector<std::string> boxes{"m63"};
        if (status < 0) boxes.insert(boxes.begin(), "m65");
        EXPECT_EQ(BoxTexts(), boxes) << status;
        EXPECT_EQ(form->StatusBar1->SimpleText(), "m63");
        EXPECT_EQ(form->pb1->Position(), 0);
        EXPECT_TRUE(form->InitButton->Enabled());
    }
}

TEST_F(SerialLink, LoadWithoutAnImageIsRefusedAsAFileForAnotherDevice) {
    Init();
    form->LoadButton->SetEnabled(true);
    ASSERT_TRUE(form->LoadButton->UserClick());
    EXPECT_FALSE(form->LinkRunning());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m50"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m50");
    EXPECT_FALSE(form->LoadButton->Enabled());
    EXPECT_EQ(device->Received().size(), 5u);   // the identification only
}

TEST_F(SerialLink, ClosingTheProgramDuringARunStopsTheThreadFirst) {
    Init();
    OpenFile(SerialFile(7, 2000));
    TLoaderFaults faults;
    faults.FinalStatus = -1;
    device->SetFaults(faults);
    ASSERT_TRUE(form->LoadButton->UserClick());
    EXPECT_TRUE(form->LinkRunning());
    Stop();   // the application frees the window while the run goes on
    // The window waited for the thread's last call into it (a call into a freed window is what the
    // sanitizer run would catch); only the thread object's own end may still be under way.
    const size_t sent = device->Received().size();
    WaitThreadsGone();
    EXPECT_LT(sent, 2007u);
    EXPECT_EQ(device->Received().size(), sent);
}

TEST_F(SerialLink, APortThatCannotBeOpenedIsNamedOnce) {
    FillMessages({95});
    MessageTable[95] = "COM%d failed";
    ChooseSerial(10);
    SetComPortPath(10, (folder.Dir / "no-tty").string());
    Init();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"COM10 failed", "m65"}));
    Headless().Scripted.Clear();
    Init();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m65"});   // not opened again
    SetComPortPath(10, "");
}

}  // namespace
