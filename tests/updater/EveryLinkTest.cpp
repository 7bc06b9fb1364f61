// What each of the three links must hold so that no device gets firmware that is not made for it:
// Load sends only an image for the device identified last, an answer with a byte missing identifies
// nothing, and the serial and module links send what the length field asks for or nothing at all.
#include "tests/updater/ReprogLinkFixture.h"

namespace {

using namespace updater_test;

enum class TKind { Serial, Module, Device };

std::string KindName(const ::testing::TestParamInfo<TKind>& info) {
    switch (info.param) {
    case TKind::Serial: return "Serial";
    case TKind::Module: return "Module";
    case TKind::Device: return "Device";
    }
    return "";
}

struct EveryLink : Link, ::testing::WithParamInterface<TKind> {
    std::unique_ptr<TSimLoader> loader;
    std::unique_ptr<TSimUsbDevice> usb;
    TSimDevice* sim = nullptr;   // the one of them on the link

    void SetUp() override {
        Link::SetUp();
        FillMessages({49});
        switch (GetParam()) {
        case TKind::Serial:
            loader = std::make_unique<TSimLoader>(TSimLoader::TLine::Serial, 7);
            loader->AttachAsComPort(3);
            ChooseSerial(3);
            break;
        case TKind::Module:
            loader = std::make_unique<TSimLoader>(TSimLoader::TLine::Module, 7);
            loader->AttachAsAdapter();
            ChooseUsb(1);
            break;
        case TKind::Device:
            usb = std::make_unique<TSimUsbDevice>(7, 45);
            ChooseUsb(0);
            break;
        }
        sim = loader ? static_cast<TSimDevice*>(loader.get()) : usb.get();
    }
    void TearDown() override {
        Link::TearDown();
        sim = nullptr;
        loader.reset();
        usb.reset();
    }

    void SetType(uint8_t type, uint8_t version = 45) {
        if (loader) loader->SetType(type);
        else usb->SetType(type, version);
    }
    // The device's answer: sent whole, or only its first count bytes (0: the whole answer).
    void SetAnswer(uint8_t type, uint8_t version, size_t count) {
        std::vector<uint8_t> answer;
        if (loader) {
            answer = {0x55, 0x55, type, 0};
            answer[3] = Crc8(answer.data(), 0, 2);
        } else {
            answer = {0x55, 0x55, type, version, 0, 0, 0, 0};
            const uint16_t crc = Crc16Arc(answer.data(), 6);
            answer[6] = uint8_t(crc);
            answer[7] = uint8_t(crc >> 8);
        }
        if (count) answer.resize(count);
        if (loader) {
            TLoaderFaults faults;
            faults.Answer = answer;
            loader->SetFaults(faults);
        } else {
            TUsbDeviceFaults faults;
            faults.Answer = answer;
            usb->SetFaults(faults);
        }
    }
    // The same for the device on the link.
    using Link::FileFor;
    using Link::Programmed;
    std::vector<uint8_t> FileFor(uint8_t type) { return FileFor(*sim, type); }
    std::vector<std::vector<uint8_t>> Programmed() const { return Programmed(*sim); }
    // Opens file and loads it: the device takes exactly the file, as its count-th image, and says so.
    void LoadsExactly(const std::vector<uint8_t>& file, size_t count) {
        OpenFile(file);
        Headless().Scripted.Clear();
        Load();
        ASSERT_EQ(Programmed().size(), count);
        EXPECT_EQ(Programmed().back(), file);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m66"});
    }
    void InitAgain() {
        form->InitButton->SetEnabled(true);
        Init();
    }
    void LoadAgain() {
        form->LoadButton->SetEnabled(true);
        Load();
    }
};

TEST_P(EveryLink, AFileGoesOnlyToTheTypeOfDeviceIdentifiedLast) {
    InitAgain();
    const std::vector<uint8_t> file = FileFor(7);
    LoadsExactly(file, 1);

    // Another device on the same link: the type-7 image stays refused.
    SetType(20);
    InitAgain();
    ASSERT_EQ(form->ConnectedType, 20);
    Headless().Scripted.Clear();
    sim->ClearLog();
    LoadAgain();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m50"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m50");
    EXPECT_FALSE(form->LoadButton->Enabled());
    EXPECT_FALSE(form->LinkRunning());
    EXPECT_TRUE(sim->Received().empty());

    // The first device again, its file opened again: it gets exactly the file.
    SetType(7);
    InitAgain();
    LoadsExactly(file, 2);
}

TEST_P(EveryLink, AnAnswerWithAByteMissingIdentifiesNothing) {
    // Types whose answer, cut before its checksum, still checks: the missing byte reads as 0xFF on
    // the serial link, stays 0 in the module's buffer, and the USB device's CRC ends in 0xFF.
    const uint8_t type = GetParam() == TKind::Serial ? 83 : GetParam() == TKind::Module ? 108 : 11;
    const uint8_t version = 93;
    const size_t length = loader ? 4 : 8;
    SetType(type, version);
    for (size_t missing : {size_t(2), size_t(3), length}) {
        SCOPED_TRACE("answer cut before byte " + std::to_string(missing));
        // A good identification and its file first: the bad one must take that back.
        SetAnswer(type, version, 0);
        InitAgain();
        ASSERT_EQ(form->ConnectedType, type);
        OpenFile(FileFor(type));

        SetAnswer(type, version, missing - 1);
        Headless().Scripted.Clear();
        form->StatusBar1->SetSimpleText("");
        InitAgain();
        // The serial link reports each byte that did not come, as it does for a silent device.
        std::vector<std::string> boxes(GetParam() == TKind::Serial ? length - missing + 1 : 0, "m65");
        boxes.push_back("m25");
        EXPECT_EQ(BoxTexts(), boxes);
        EXPECT_EQ(form->StatusBar1->SimpleText(), "m25");
        EXPECT_EQ(form->ConnectedType, 0);
        EXPECT_EQ(form->TypeLabel->Caption(), "");
        if (loader) {
            EXPECT_EQ(loader->Verdicts().back(), 0xFF);
        }
        // The serial link's closing callback offers Open and Load after every identification.
        const bool offered = GetParam() == TKind::Serial;
        EXPECT_EQ(form->OpenButton->Enabled(), offered);
        EXPECT_EQ(form->LoadButton->Enabled(), offered);

        // Whichever way Load is reached, nothing goes to the device.
        const size_t programmed = Programmed().size();
        sim->ClearLog();
        Headless().Scripted.Clear();
        LoadAgain();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m50"});
        EXPECT_TRUE(sim->Received().empty());
        EXPECT_EQ(Programmed().size(), programmed);
    }
}

// A device that stops taking bytes in the middle of the image: the write that cannot go is a
// failed write, the run ends with the link's failure report, and nothing says the image went.
TEST_P(EveryLink, ADeviceThatStopsTakingBytesEndsTheRunAsFailed) {
    struct TEnd {
        std::vector<std::string> boxes;
        std::string controls;   // Init, Open, Load, PortGroup, PortNumber, Help
    };
    const TEnd end = GetParam() == TKind::Serial
                         // Its echo does not come back: a missing byte; the port stays open, and
                         // the device is to be identified again.
                         ? TEnd{{"m65"}, "IOLGPH"}
                     : GetParam() == TKind::Module
                         ? TEnd{{"m25"}, "I--G-H"}
                         // The pipe write gives up after its bound with the system's text.
                         : TEnd{{"The semaphore timeout period has expired.\r\n", "m25"}, "I--G-H"};
    InitAgain();
    OpenFile(FileFor(7));
    sim->ClearLog();
    Headless().Scripted.Clear();
    sim->StallAfter(20);
    Load();
    EXPECT_EQ(sim->Received().size(), 20u);
    EXPECT_TRUE(Programmed().empty());
    EXPECT_EQ(BoxTexts(), end.boxes);
    EXPECT_EQ(form->StatusBar1->SimpleText(), end.boxes.back());
    EXPECT_EQ(Controls(), end.controls);
    EXPECT_EQ(form->pb1->Position(), 0);
    if (GetParam() == TKind::Module) {
        EXPECT_EQ(form->FtHandle, nullptr);
    }
    if (GetParam() == TKind::Device) {
        EXPECT_EQ(form->WritePipe, nullptr);
        EXPECT_EQ(form->UsbDeviceUsed, 0);
    }
}

// Someone programming a series of devices: after a finished run the device on the link may be
// another one. Load sends nothing until Init has identified the device now there; then it programs
// it with a file made for it.
TEST_P(EveryLink, AfterAFinishedRunLoadWaitsForTheNextDeviceToBeIdentified) {
    InitAgain();
    LoadsExactly(FileFor(7), 1);
    // The bar is back at 0, and so is the label beside it.
    EXPECT_EQ(form->pb1->Position(), 0);
    EXPECT_EQ(form->Plabel->Caption(), "0%");

    SetType(20);   // the next device put on the same link
    sim->ClearLog();
    Headless().Scripted.Clear();
    // The serial link offers Load after a run; F4 or a click on any link must not send.
    EXPECT_EQ(form->LoadButton->Enabled(), GetParam() == TKind::Serial);
    LoadAgain();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m50"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m50");
    EXPECT_TRUE(sim->Received().empty()) << "a byte reached a device that was not identified";
    EXPECT_EQ(Programmed().size(), 1u);

    InitAgain();
    ASSERT_EQ(form->ConnectedType, 20);
    LoadsExactly(FileFor(20), 2);
}

// A run that breaks off half-way (a cable pulled, a device that hangs) leaves a device that may be
// swapped or still waiting for the rest of the image: nothing more goes to it, by the button or by
// F4, until Init has identified it again; then the file goes whole.
TEST_P(EveryLink, ARunBrokenOffHalfWayWaitsForANewIdentification) {
    InitAgain();
    const std::vector<uint8_t> file = FileFor(7);
    OpenFile(file);
    Headless().Scripted.Clear();
    sim->UnplugAfter(file.size() / 2);
    Load();
    EXPECT_TRUE(Programmed().empty());
    // The serial line misses the echo of the first byte that no longer goes; the other links miss
    // the final answer.
    const std::string failure = GetParam() == TKind::Serial ? "m65" : "m63";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{failure});
    EXPECT_EQ(form->StatusBar1->SimpleText(), failure);
    EXPECT_EQ(form->pb1->Position(), 0);
    EXPECT_TRUE(form->InitButton->Enabled());

    sim->SetUnplugged(false);
    sim->ClearLog();
    Headless().Scripted.Clear();
    form->LoadButton->SetEnabled(true);
    ASSERT_TRUE(form->LoadButton->UserClick());
    EXPECT_FALSE(form->LinkRunning());
    form->LoadButton->SetEnabled(true);
    EXPECT_TRUE(form->UserKeyDown(115));   // F4
    EXPECT_FALSE(form->LinkRunning());
    WaitThreadsGone();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"m50", "m50"}));
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m50");
    EXPECT_TRUE(sim->Received().empty()) << "a byte went to a device that was not identified again";

    Init();
    ASSERT_EQ(form->ConnectedType, 7);
    LoadsExactly(file, 1);
}

// Init empties the file labels, and the file goes with them: Load then does what it does before
// any Open, until a file is opened again.
TEST_P(EveryLink, InitForgetsTheOpenedFileTogetherWithItsLabels) {
    InitAgain();
    const std::vector<uint8_t> file = FileFor(7);
    OpenFile(file);
    ASSERT_EQ(form->FileLabel->Caption(), "fw.vdn");
    InitAgain();
    ASSERT_EQ(form->ConnectedType, 7);
    EXPECT_EQ(form->FileLabel->Caption(), "");
    EXPECT_EQ(form->VersionLabel->Caption(), "");
    sim->ClearLog();
    Headless().Scripted.Clear();
    LoadAgain();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m50"});
    EXPECT_TRUE(sim->Received().empty());
    EXPECT_TRUE(Programmed().empty());

    LoadsExactly(file, 1);
}

INSTANTIATE_TEST_SUITE_P(Links, EveryLink, ::testing::Values(TKind::Serial, TKind::Module, TKind::Device), KindName);

using ByLengthField = EveryLink;

TEST_P(ByLengthField, TheLinkSendsEntriesUpToTheLengthFieldOrNothing) {
    const std::vector<uint8_t> file = SerialFile(7, 30);   // 37 bytes
    // The length field may count up to 7 bytes past the file: the image's tail entries, zeros, go too.
    for (size_t past : {0, 1, 7, 8}) {
        SCOPED_TRACE(std::to_string(past) + " bytes past the file");
        std::vector<uint8_t> bytes = file;
        bytes[5] = uint8_t(30 + past);
        InitAgain();   // a module run ends with the module closed
        OpenFile(bytes);
        sim->ClearLog();
        Headless().Scripted.Clear();
        const size_t programmed = Programmed().size();
        Load();
        if (past <= 7) {
            std::vector<uint8_t> wire = bytes;
            wire.resize(bytes.size() + past, 0);
            ASSERT_EQ(Programmed().size(), programmed + 1);
            EXPECT_EQ(Programmed().back(), wire);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m66"});
        } else {
            EXPECT_TRUE(sim->Received().empty());
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m49"});
            EXPECT_EQ(form->StatusBar1->SimpleText(), "m49");
            EXPECT_FALSE(form->LoadButton->Enabled());
            EXPECT_FALSE(form->LinkRunning());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ByLengthField, ::testing::Values(TKind::Serial, TKind::Module), KindName);

using WithVerdict = EveryLink;

// A device that answered its identification well but never got the verdict on it (on the serial
// line it falls silent, so the verdict's echo does not come back; the module cannot send the
// verdict) is not identified: nothing is shown of it, Init is offered, and neither Open nor Load
// (button or F4) sends it anything until Init has identified it again.
TEST_P(WithVerdict, AVerdictThatDoesNotGoOutWholeIdentifiesNothing) {
    const bool serial = GetParam() == TKind::Serial;
    const std::vector<uint8_t> file = FileFor(7);
    if (serial) sim->UnplugAfter(4);   // the request, answered; then silence
    else sim->StallAfter(4);           // the request, answered; then the line takes nothing more
    Headless().Scripted.Clear();
    InitAgain();
    EXPECT_EQ(loader->IdentifyRequests(), 1);
    EXPECT_TRUE(loader->Verdicts().empty());
    // The serial line misses the verdict's echo; the module reports the write that failed.
    const std::string failure = serial ? "m65" : "m25";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{failure});
    EXPECT_EQ(form->StatusBar1->SimpleText(), failure);
    EXPECT_EQ(form->ConnectedType, 0);
    EXPECT_EQ(form->TypeLabel->Caption(), "");
    EXPECT_EQ(form->NeedInit, 1);
    // Init, Open, Load, PortGroup, PortNumber, Help: the serial link's closing callback offers Open
    // and Load after every identification.
    EXPECT_EQ(Controls(), serial ? "IOLGPH" : "I--G-H");
    if (!serial) {
        EXPECT_EQ(form->FtHandle, nullptr);   // closed, to be opened afresh by the next Init
    }

    // Switched on again, the device is there, but nothing goes to it.
    sim->SetUnplugged(false);
    sim->ClearLog();
    Headless().Scripted.Clear();
    ChooseFile(file);
    EXPECT_FALSE(form->LoadButton->Enabled());
    form->LoadButton->SetEnabled(true);
    ASSERT_TRUE(form->LoadButton->UserClick());
    form->LoadButton->SetEnabled(true);
    EXPECT_TRUE(form->UserKeyDown(115));   // F4
    WaitThreadsGone();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"m50", "m50", "m50"}));
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m50");
    EXPECT_TRUE(sim->Received().empty()) << "a byte went to a device that was not identified";

    Init();
    ASSERT_EQ(form->ConnectedType, 7);
    EXPECT_EQ(loader->Verdicts(), std::vector<uint8_t>{0x00});
    LoadsExactly(file, 1);
}

INSTANTIATE_TEST_SUITE_P(Links, WithVerdict, ::testing::Values(TKind::Serial, TKind::Module), KindName);

}  // namespace
