// The USB interface-module link against a simulated loader on the adapter: no echo, the module
// kept open after a good identification and closed by the thread, and its own pacing.
#include "tests/updater/ReprogLinkFixture.h"

namespace {

using namespace updater_test;

struct ModuleLink : LinkWith<TSimLoader> {
    void SetUp() override {
        Link::SetUp();
        Plug(std::make_unique<TSimLoader>(TSimLoader::TLine::Module, 20)).AttachAsAdapter();
        ChooseUsb(1);
    }
};

TEST_F(ModuleLink, AGoodIdentificationKeepsTheModuleOpenForLoad) {
    Init();
    EXPECT_EQ(device->Received(), (std::vector<uint8_t>{0x55, 0x55, 0xA0, 0xAA, 0x00}));
    EXPECT_EQ(form->ConnectedType, 20);
    EXPECT_EQ(form->TypeLabel->Caption(), "m515");
    EXPECT_EQ(Controls(), "-OL--H");
    EXPECT_NE(form->FtHandle, nullptr);
    EXPECT_EQ(form->UsbAdapterUsed, 1);

    const std::vector<uint8_t> file = SerialFile(20, 200);
    OpenFile(file);
    device->ClearLog();
    Load();
    ASSERT_EQ(device->Firmware().size(), 1u);
    EXPECT_EQ(device->Firmware()[0], file);
    // 15 ms after every second byte, 75 ms more after bytes 70, 134 and 198.
    std::map<size_t, int64_t> gaps;
    for (size_t k = 2; k < file.size(); k += 2) gaps[k] = 15;
    for (size_t k : {70, 134, 198}) gaps[k] += 75;
    EXPECT_EQ(Gaps(device->Log()), gaps);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m66"});
    // The run closed the module and asks for an identification first.
    EXPECT_EQ(form->FtHandle, nullptr);
    EXPECT_EQ(form->UsbAdapterUsed, 0);
    EXPECT_EQ(Controls(), "I--G-H");

    // The next Init opens the module again.
    device->ClearLog();
    Init();
    EXPECT_EQ(device->Received().size(), 5u);
    EXPECT_NE(form->FtHandle, nullptr);
}

TEST_F(ModuleLink, ABadHeaderClosesTheModuleAndAWrongChecksumKeepsItOpen) {
    TLoaderFaults faults;
    faults.Answer = {0x55, 0x55, 0x14, 0x00};   // wrong checksum
    device->SetFaults(faults);
    Init();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m64"});
    EXPECT_EQ(device->Verdicts(), std::vector<uint8_t>{0xFF});
    EXPECT_EQ(Controls(), "I--G-H");
    const FT_HANDLE open = form->FtHandle;
    ASSERT_NE(open, nullptr);

    faults.Answer = {0x54, 0x55, 0x14, 0x00};
    device->SetFaults(faults);
    Headless().Scripted.Clear();
    Init();
    EXPECT_EQ(form->FtHandle, nullptr);   // the same module was used, then closed
    EXPECT_EQ(form->UsbAdapterUsed, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m25"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m25");
    EXPECT_EQ(device->IdentifyRequests(), 2);
    EXPECT_EQ(Controls(), "I--G-H");
}

TEST_F(ModuleLink, NoFinalStatusWithinTheTimeOutFailsTheRun) {
    Init();
    OpenFile(SerialFile(20, 1));   // 8 bytes
    TLoaderFaults faults;
    faults.FinalStatus = -1;
    device->SetFaults(faults);
    const int64_t start = ClockMs();
    Load();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m63"});   // a time-out alone reports no missing byte
    EXPECT_EQ(ClockMs() - start, 4 * 15 + 25 + 5000);
    EXPECT_EQ(form->FtHandle, nullptr);
}

using RealTimeModuleLink = ModuleLink;

TEST_F(RealTimeModuleLink, OverARealTtyEachIdentificationDeliversItsVerdictAndARunProgramsTheDevice) {
    Unplug();
    clock.reset();   // real time on a real tty
    Plug(std::make_unique<TSimLoader>(TSimLoader::TLine::Module, 7, TSimTransport::Pty)).AttachAsAdapter();
    for (int i = 0; i < 50; ++i) {
        form->InitButton->SetEnabled(true);
        Init();
        ASSERT_EQ(form->ConnectedType, 7) << "identification " << i + 1;
    }
    // The purge after the verdict lets it leave first: the device has it every time.
    EXPECT_EQ(device->Verdicts(), std::vector<uint8_t>(50, 0x00));
    EXPECT_EQ(device->IdentifyRequests(), 50);

    const std::vector<uint8_t> file = SerialFile(7, 9);
    OpenFile(file);
    Load();
    ASSERT_EQ(device->Firmware().size(), 1u);
    EXPECT_EQ(device->Firmware()[0], file);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m66"});
    EXPECT_EQ(form->FtHandle, nullptr);
}

TEST_F(ModuleLink, AModuleThatCannotBeOpenedIsReported) {
    Unplug();   // the adapter leads nowhere now
    SetAdapterPath((folder.Dir / "no-adapter").string());
    std::vector<std::string> errors;
    Headless().OnShowModal = [&](TForm* f) {
        errors.push_back(static_cast<TErrorForm*>(f)->Text->Caption());
        return int(mrOk);
    };
    Init();
    EXPECT_EQ(errors, std::vector<std::string>{"m137"});
    // The thread runs on the closed handle: its identification finds no header.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m25"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m25");
    EXPECT_EQ(Controls(), "I--G-H");
    SetAdapterPath("");
}

// Closing the window during a run: the window drops the module's buffers, then closes it. The device
// holds once it has taken 40 bytes of the image, so that the run is still under way, however fast or
// slow the machine, until the window has closed the module.
TEST_F(ModuleLink, ClosingTheWindowDuringARunPurgesTheModuleBeforeClosingIt) {
    Init();
    const FT_HANDLE module = form->FtHandle;
    ASSERT_NE(module, nullptr);
    OpenFile(SerialFile(20, 2000));
    device->ClearLog();
    device->HoldAfter(40);
    ASSERT_TRUE(form->LoadButton->UserClick());
    ServeUntil([&] { return device->Holding(); });   // the image is on its way
    ASSERT_EQ(device->Received().size(), 40u);
    ASSERT_TRUE(form->LinkRunning());

    // The calls the window makes on the module; the thread's own do not count.
    const std::thread::id window = std::this_thread::get_id();
    std::vector<std::pair<std::string, ULONG>> calls;
    WatchAdapterCalls([&](const std::string& call, FT_HANDLE handle, ULONG mask) {
        if (handle != module || std::this_thread::get_id() != window) return;
        calls.emplace_back(call, mask);
        if (call == "FT_Close") device->Release();
    });
    form->UserClose();
    WatchAdapterCalls(nullptr);
    EXPECT_FALSE(form->LinkRunning());
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, ULONG>>{{"FT_Purge", FT_PURGE_RX | FT_PURGE_TX}, {"FT_Close", 0}}));
    EXPECT_EQ(form->FtHandle, nullptr);
    EXPECT_EQ(form->UsbAdapterUsed, 0);
}

}  // namespace
