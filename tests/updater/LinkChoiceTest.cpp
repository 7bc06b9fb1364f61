// An identification holds only for the link it was made on: two devices of different types on two
// links, the first identified and its file opened, then the user chooses the other link. Nothing of
// the image may reach the device that was never identified; Init on the new link and a file made
// for its device let Load program it.
#include "tests/updater/ReprogLinkFixture.h"

namespace {

using namespace updater_test;

// Where a device sits: the serial port n (1 to 10), the interface module or the USB device.
struct TWhere {
    int Port = 0;
    bool Module = false;
};
const TWhere Device{}, Module{0, true};
TWhere Port(int n) { return {n, false}; }

struct TChange {
    const char* Name;
    TWhere First;    // identified there (type 7)
    TWhere Second;   // chosen afterwards (type 20)
    bool RadioOnly = false;   // the second link chosen by its radio button alone
};

void PrintTo(const TChange& c, std::ostream* os) { *os << c.Name; }

struct LinkChoice : Link, ::testing::WithParamInterface<TChange> {
    std::vector<std::unique_ptr<TSimLoader>> loaders;
    std::vector<std::unique_ptr<TSimUsbDevice>> usbs;

    void SetUp() override {
        Link::SetUp();
        FillMessages({49});
    }
    void TearDown() override {
        Link::TearDown();
        loaders.clear();
        usbs.clear();
    }

    TSimDevice& Attach(TWhere where, uint8_t type) {
        if (where.Port) {
            auto& loader = loaders.emplace_back(std::make_unique<TSimLoader>(TSimLoader::TLine::Serial, type));
            loader->AttachAsComPort(where.Port);
            return *loader;
        }
        if (where.Module) {
            auto& loader = loaders.emplace_back(std::make_unique<TSimLoader>(TSimLoader::TLine::Module, type));
            loader->AttachAsAdapter();
            return *loader;
        }
        return *usbs.emplace_back(std::make_unique<TSimUsbDevice>(type, 45));
    }
    // Chooses the link as a person does, through the link group's controls; radioOnly leaves the
    // drop-down list as it is.
    void Choose(TWhere where, bool radioOnly = false) {
        TRadioButton* radio = where.Port ? form->COM : form->USB;
        if (!radio->Checked()) {
            ASSERT_TRUE(radio->UserClick());
        }
        if (radioOnly) {
            // The list already names this link.
            if (where.Port) ASSERT_EQ(form->PortNumber->ItemIndex() + 1, where.Port);
            else ASSERT_EQ(form->USBtype->ItemIndex(), where.Module ? 1 : 0);
        } else if (where.Port) {
            ASSERT_TRUE(form->PortNumber->UserSelect(where.Port - 1));
        } else {
            ASSERT_TRUE(form->USBtype->UserSelect(where.Module ? 1 : 0));
        }
    }
};

TEST_P(LinkChoice, AnIdentificationHoldsOnlyForTheLinkItWasMadeOn) {
    const TChange& c = GetParam();
    TSimDevice& first = Attach(c.First, 7);
    TSimDevice& second = Attach(c.Second, 20);
    Choose(c.First);
    Init();
    ASSERT_EQ(form->ConnectedType, 7);
    ASSERT_EQ(form->TypeLabel->Caption(), "m513");
    OpenFile(FileFor(first, 7));
    first.ClearLog();
    second.ClearLog();

    Choose(c.Second, c.RadioOnly);
    // The device on the new link is unknown: Init is offered again, the type label is emptied.
    EXPECT_EQ(form->ConnectedType, 0);
    EXPECT_EQ(form->NeedInit, 1);
    EXPECT_TRUE(form->InitButton->Enabled());
    EXPECT_EQ(form->TypeLabel->Caption(), "");
    if (c.Second.Port && !c.RadioOnly) {
        // The newly chosen port is opened at once.
        EXPECT_NE(form->ComHandle, nullptr);
        EXPECT_NE(form->ComHandle, INVALID_HANDLE_VALUE);
    }

    Headless().Scripted.Clear();
    ASSERT_TRUE(form->LoadButton->Enabled());
    ASSERT_TRUE(form->LoadButton->UserClick());
    WaitThreadsGone();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m50"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m50");
    EXPECT_FALSE(form->LinkRunning());
    EXPECT_TRUE(second.Received().empty()) << "a byte reached the device that was never identified";
    EXPECT_TRUE(first.Received().empty());
    EXPECT_TRUE(Programmed(second).empty());

    // Identified on its own link and given its own file, the second device is programmed.
    Init();
    ASSERT_EQ(form->ConnectedType, 20);
    EXPECT_EQ(form->TypeLabel->Caption(), "m515");
    const std::vector<uint8_t> file = FileFor(second, 20);
    OpenFile(file);
    Headless().Scripted.Clear();
    Load();
    ASSERT_EQ(Programmed(second).size(), 1u);
    EXPECT_EQ(Programmed(second)[0], file);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m66"});
    EXPECT_TRUE(Programmed(first).empty());
}

INSTANTIATE_TEST_SUITE_P(
    , LinkChoice,
    ::testing::Values(TChange{"AnotherPortNumber", Port(3), Port(4)},
                      TChange{"FromTheUsbDeviceToCom", Device, Port(1)},
                      TChange{"FromComToTheUsbDevice", Port(3), Device},
                      TChange{"FromTheUsbDeviceToTheModule", Device, Module},
                      // The drop-down lists keep their items: COM1 and the USB device, as at start.
                      TChange{"ComRadioAloneFromTheUsbDevice", Device, Port(1), true},
                      TChange{"UsbRadioAloneFromCom", Port(1), Device, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Choosing the same link again keeps its identification: the port is reopened and Load programs
// the device that was identified there.
TEST_F(LinkChoice, ChoosingTheSamePortAgainKeepsTheIdentification) {
    TSimDevice& device = Attach(Port(3), 7);
    Choose(Port(3));
    Init();
    const std::vector<uint8_t> file = FileFor(device, 7);
    OpenFile(file);
    Choose(Port(3));
    EXPECT_EQ(form->ConnectedType, 7);
    EXPECT_EQ(form->TypeLabel->Caption(), "m513");
    EXPECT_FALSE(form->InitButton->Enabled());
    Headless().Scripted.Clear();
    Load();
    ASSERT_EQ(Programmed(device).size(), 1u);
    EXPECT_EQ(Programmed(device)[0], file);
}

}  // namespace
