// The USB device link against a simulated device plugged in as a device interface: finding it,
// the 8-byte identification with CRC-16, the programming run in bytes and 64-byte blocks, the
// pipes kept or closed, and a window closed while a read waits on a silent device.
#include <algorithm>

#include "tests/updater/ReprogLinkFixture.h"
#include "updater/linkunitUSBGeneral.h"

namespace {

using namespace updater_test;

// Each test starts with one simulated device plugged in, answering as type 11, version 45; tests
// that need another answer give it through SetFaults before calling Init.
struct DeviceLink : LinkWith<TSimUsbDevice> {
    void SetUp() override {
        Link::SetUp();
        Plug(std::make_unique<TSimUsbDevice>(11, 45));
    }
    // Builds a well-formed 8-byte identification answer: two header bytes, type, version and two
    // zero bytes, then the CRC-16 of the first six bytes, low byte first.
    static std::vector<uint8_t> Answer(uint8_t type, uint8_t version) {
        std::vector<uint8_t> a{0x55, 0x55, type, version, 0, 0, 0, 0};
        const uint16_t crc = Crc16Arc(a.data(), 6);
        a[6] = uint8_t(crc);
        a[7] = uint8_t(crc >> 8);
        return a;
    }
    // A device file of size bytes for type 11.
    static std::vector<uint8_t> DeviceFile(size_t size) { return Link::DeviceFile(11, size); }
};

// Controls() lists Init, Open, Load, PortGroup, PortNumber and Help in that order, with "-" for a
// disabled one. After a good identification, Init, Load and PortNumber are off, and no box is
// shown.
TEST_F(DeviceLink, AGoodIdentificationShowsTypeAndVersionAndKeepsThePipes) {
    Init();
    EXPECT_EQ(device->Received(), (std::vector<uint8_t>{0x55, 0x55, 0xA0, 0xAA, 0x00, 0x00, 0x02, 0x29}));
    EXPECT_EQ(form->ConnectedType, 11);
    EXPECT_EQ(form->TypeLabel->Caption(), "m524 4_5)");
    EXPECT_EQ(form->UsbDeviceCount, 1);
    EXPECT_EQ(form->UsbDeviceUsed, 1);
    EXPECT_NE(form->ReadPipe, nullptr);
    EXPECT_NE(form->WritePipe, nullptr);
    EXPECT_EQ(Controls(), "-O-G-H");
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
}

// A good Init leaves Init disabled, so each case enables it again before identifying the same
// device with a new answer.
TEST_F(DeviceLink, TheVersionOfType11AndTheNameOfType18) {
    struct Case { uint8_t type; uint8_t version; std::string shown; };
    for (const Case& c : std::vector<Case>{{11, 5, "m524 0_5)"}, {11, 123, "m524 1_23)"}, {11, 100, "m524 1_00)"},
                                           {18, 45, "m523"}, {6, 45, "6"}, {7, 45, "m513"}}) {
        TUsbDeviceFaults faults;
        faults.Answer = Answer(c.type, c.version);
        device->SetFaults(faults);
        form->InitButton->SetEnabled(true);
        Init();
        EXPECT_EQ(form->TypeLabel->Caption(), c.shown);
    }
}

TEST_F(DeviceLink, AWrongCrcKeepsThePipesAndABadHeaderClosesThem) {
    // Flipping the lowest bit of the CRC's high byte breaks only the checksum. The header still
    // matches, so the link keeps its pipes and its device. The second answer breaks the header
    // instead, which closes both pipes and forgets the device.
    std::vector<uint8_t> answer = Answer(11, 45);
    answer[7] ^= 1;
    TUsbDeviceFaults faults;
    faults.Answer = answer;
    device->SetFaults(faults);
    Init();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m64"});
    EXPECT_NE(form->ReadPipe, nullptr);
    EXPECT_EQ(form->UsbDeviceUsed, 1);
    EXPECT_TRUE(form->InitButton->Enabled());

    faults.Answer = {0x55, 0x00, 11, 45, 0, 0, 0, 0};
    device->SetFaults(faults);
    Headless().Scripted.Clear();
    Init();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m25"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m25");
    EXPECT_EQ(form->ReadPipe, nullptr);
    EXPECT_EQ(form->WritePipe, nullptr);
    EXPECT_EQ(form->UsbDeviceUsed, 0);
    EXPECT_TRUE(form->InitButton->Enabled());
}

TEST_F(DeviceLink, NoDeviceMeansABoxAndNoThread) {
    // Removes the device plugged in by SetUp, so enumeration finds none.
    Unplug();
    Init();
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 1u);
    EXPECT_EQ(Headless().Scripted.Boxes[0].Text, "m137");
    EXPECT_EQ(Headless().Scripted.Boxes[0].Caption, "m174");
    EXPECT_EQ(Headless().Scripted.Boxes[0].Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m137");
    EXPECT_TRUE(form->InitButton->Enabled());
    EXPECT_EQ(form->UsbDeviceCount, 0);
}

TEST_F(DeviceLink, OfTwoDevicesTheLastOneEnumeratedIsUsed) {
    // The second device is enumerated after the one from SetUp. The link identifies only that
    // later one, so the first gets no request.
    TSimUsbDevice second(7, 12, "\\\\?\\usb#vid_16c0&pid_05dc#second");
    Init();
    EXPECT_EQ(form->UsbDeviceCount, 2);
    EXPECT_EQ(device->IdentifyRequests(), 0);
    EXPECT_EQ(second.IdentifyRequests(), 1);
    EXPECT_EQ(form->TypeLabel->Caption(), "m513");
    // Ends the form and its threads before second goes out of scope at the end of this test.
    Stop();
    WaitThreadsGone();
}

TEST_F(DeviceLink, AFileOfTheDevicesFormIsSentOnceInBytesAndBlocks) {
    Init();
    // 8 + 16 * 64 + 2 = 1034 bytes: an 8-byte head, sixteen 64-byte blocks and two final bytes.
    const std::vector<uint8_t> file = DeviceFile(8 + 16 * 64 + 2);   // 1034 bytes
    device->SetProgramLength(file.size());
    OpenFile(file);
    device->ClearLog();
    recording.Shown.clear();
    const int64_t start = ClockMs();
    Load();

    ASSERT_EQ(device->Firmware().size(), 1u);
    EXPECT_EQ(device->Firmware()[0], file);
    // 10 ms after every fourth block (byte 8 + 256 m), and between the last two bytes.
    std::map<size_t, int64_t> gaps;
    // With m = 1..4 the gaps fall at bytes 264, 520, 776 and 1032, plus one at 1033. That makes
    // five gaps of 10 ms, which the elapsed time below adds to 25 ms.
    for (size_t m = 1; m <= 4; ++m) gaps[8 + 256 * m] = 10;
    gaps[1033] = 10;
    EXPECT_EQ(Gaps(device->Log()), gaps);
    EXPECT_EQ(ClockMs() - start, 5 * 10 + 25);
    std::vector<std::string> progress;
    // Progress is reported every 8 bytes as (i + 1) * 100 / 1034. For i = 7 that is 800 / 1034 =
    // 0, which is skipped as the first value. For i = 15 it is 1600 / 1034 = 1 ("1%"). For the
    // last, i = 1031, it is 99. Repeated values are dropped. After the run, 100% and then the
    // reset to 0% follow.
    for (int i = 7; i < 1032; i += 8) {
        std::string p = std::to_string((i + 1) * 100 / 1034) + "%";
        if (progress.empty() ? p != "0%" : p != progress.back()) progress.push_back(p);
    }
    progress.push_back("100%");
    progress.push_back("0%");
    EXPECT_EQ(recording.Shown, progress);

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m66"});
    EXPECT_EQ(form->ReadPipe, nullptr);
    EXPECT_EQ(form->UsbDeviceUsed, 0);
    EXPECT_EQ(Controls(), "I--G-H");
}

TEST_F(DeviceLink, ABlockThatCompletesOnTheLastByteRepeatsTheLastTwo) {
    Init();
    // The file has 136 bytes. The expected wire is its first 72 bytes (the head and the first
    // block), then the file's last two bytes, then the remaining 64. That is 138 bytes in all.
    const std::vector<uint8_t> file = DeviceFile(8 + 2 * 64);
    std::vector<uint8_t> wire(file.begin(), file.begin() + 72);
    wire.insert(wire.end(), file.end() - 2, file.end());
    wire.insert(wire.end(), file.begin() + 72, file.end());
    device->SetProgramLength(wire.size());
    OpenFile(file);
    device->ClearLog();
    Load();
    ASSERT_EQ(device->Firmware().size(), 1u);
    EXPECT_EQ(device->Firmware()[0], wire);
}

TEST_F(DeviceLink, ARefusedRunClosesTheLink) {
    Init();
    // 74 bytes: the head, one block and the two final bytes. A non-zero final status from the
    // device makes the run fail after everything was sent.
    const std::vector<uint8_t> file = DeviceFile(8 + 64 + 2);
    device->SetProgramLength(file.size());
    TUsbDeviceFaults faults;
    faults.FinalStatus = 3;
    device->SetFaults(faults);
    OpenFile(file);
    Load();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m63"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m63");
    EXPECT_EQ(form->ReadPipe, nullptr);
    EXPECT_EQ(Controls(), "I--G-H");
}

TEST_F(DeviceLink, ASilentDeviceEndsTheIdentificationAfterOneReadBound) {
    TUsbDeviceFaults faults;
    faults.Silent = true;
    device->SetFaults(faults);
    const int64_t start = ClockMs();
    Init();
    // 50 ms before the answer, then one pipe read that gives up after 5000 ms: the answer is bad.
    EXPECT_EQ(ClockMs() - start, 50 + 5000);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m25"});
    EXPECT_EQ(form->StatusBar1->SimpleText(), "m25");
    EXPECT_EQ(form->ReadPipe, nullptr);
    EXPECT_EQ(form->UsbDeviceUsed, 0);
    EXPECT_EQ(form->ConnectedType, 0);
    EXPECT_EQ(Controls(), "I--G-H");
}

// The window's closing, in real time.
using RealTimeDeviceLink = DeviceLink;

TEST_F(RealTimeDeviceLink, TheWindowGoingAwayDuringASilentIdentificationEndsItAtOnceWithoutABox) {
    // Without the test clock, the link thread really blocks in its pipe read, so the closing must
    // interrupt a genuine wait.
    clock.reset();   // real time: the thread must really wait on the pipe
    // The first pass closes the window. The second pass frees it through Stop without closing it,
    // and so has to start a new form first.
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "the window closed" : "the window freed without closing");
        if (!form) StartIn(folder);
        TUsbDeviceFaults faults;
        faults.Silent = true;
        device->SetFaults(faults);
        Headless().Scripted.Clear();
        ASSERT_TRUE(form->InitButton->UserClick());
        // The request is out; the thread now waits for an answer that never comes.
        for (int i = 0; i < 500 && device->IdentifyRequests() < (closeFirst ? 1 : 2); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Gives the thread time to enter its blocking read after the request has gone out.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(form->LinkRunning());
        const auto start = std::chrono::steady_clock::now();
        if (closeFirst) {
            form->UserClose();
            EXPECT_FALSE(form->LinkRunning());
            EXPECT_TRUE(Application->Terminated());
        } else {
            Stop();
        }
        // A closing that waited for the read's own bound would take seconds, not under one.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_TRUE(Headless().Scripted.Boxes.empty());
        Stop();
        WaitThreadsGone();
    }
}

TEST_F(RealTimeDeviceLink, TheWindowClosedWhileAWriteWaitsForAStalledDeviceEndsTheRunAtOnceWithoutABox) {
    clock.reset();   // real time: the write must really wait on the full pipe
    Init();
    const std::vector<uint8_t> file = DeviceFile(8 + 16 * 64 + 2);
    device->SetProgramLength(file.size());
    OpenFile(file);
    device->ClearLog();
    Headless().Scripted.Clear();
    // The device takes 20 bytes and then nothing more, so the link's next write blocks.
    device->StallAfter(20);
    ASSERT_TRUE(form->LoadButton->UserClick());
    // Serves the window's messages while the run starts, until the device has its 20 bytes.
    ServeUntil([&] { return device->Received().size() >= 20; });   // the device has stopped taking bytes
    ASSERT_EQ(device->Received().size(), 20u);
    ASSERT_TRUE(form->LinkRunning());
    const auto start = std::chrono::steady_clock::now();
    form->UserClose();
    EXPECT_FALSE(form->LinkRunning());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
    Stop();
    WaitThreadsGone();
}

TEST_F(DeviceLink, TwoIdentificationsAtOnceEachShowTheirOwnDevice) {
    TSimUsbDevice second(20, 12, "\\\\?\\usb#vid_16c0&pid_05dc#second");
    recording.Watched = form->TypeLabel;
    // Opens a device's pipes directly by path, bypassing the form's enumeration, so each thread
    // works on its own device.
    auto pipe = [](const TSimUsbDevice& d, const char* name, DWORD access) {
        return CreateFileA((d.Path() + name).c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    std::vector<HANDLE> pipes;
    for (const TSimUsbDevice* d : {device.get(), &second}) {
        pipes.push_back(pipe(*d, "\\PIPE00", GENERIC_WRITE));
        pipes.push_back(pipe(*d, "\\PIPE01", GENERIC_READ | GENERIC_WRITE));
    }
    // Both threads identify at once. Each report must name the device its own thread read, not
    // whichever answered last.
    auto* first = new TUsbAtmThread(pipes[0], pipes[1], CommandIdentify, nullptr);
    auto* other = new TUsbAtmThread(pipes[2], pipes[3], CommandIdentify, nullptr);
    first->Resume();
    other->Resume();
    // Both devices answer before the window serves either thread's report.
    for (int i = 0; i < 500 && (device->Sent().size() < 8 || second.Sent().size() < 8); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    WaitThreadsGone();
    // The order in which the two reports reach the label is not fixed, so the captions are
    // compared sorted.
    std::vector<std::string> shown = recording.Shown;
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"m515", "m524 4_5)"}));
    for (HANDLE h : pipes) CloseHandle(h);
}

}  // namespace
