// The Open command: which files it takes, what the labels show, the image that Load will send.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "tests/updater/ReprogFixture.h"

namespace {

using namespace updater_test;

// Each test starts the window in its own program folder, so files written by one test are never
// seen by another; ConnectedType is set per test, before Open, since the checks depend on it.
struct FirmwareFile : ReprogWindow {
    ProgramFolder folder{"Reprog"};
    void SetUp() override {
        StartIn(folder);
        // The expectations below read each listed message number as "m" followed by the number,
        // e.g. box text m49, and file type label m526m513 as message 526 then message 513.
        FillMessages({49, 50, 513, 516, 523, 524, 525, 526});
        // Open is enabled here so that the clicks made by Open() below can reach the button.
        form->OpenButton->SetEnabled(true);
    }
    // A file with the header 55 55 type version n(2) and the payload.
    std::string Write(const std::string& name, std::vector<uint8_t> bytes) {
        // Returns the path string the file dialog hands back, so a test can pass it straight to
        // Open.
        WriteBytes(folder.Dir / name, bytes);
        return folder.Path(name);
    }
    // Builds a header and payload: two 0x55 marker bytes, type, version, then payload-1 as a
    // big-endian pair and bytes counting up from 0xA0. With the default payload of 3 that is 55 55
    // type version 00 02 A0 A1 A2, nine bytes, which is the 9 the size label and FirmwareSize
    // show.
    static std::vector<uint8_t> File(uint8_t type, uint8_t version, size_t payload = 3) {
        std::vector<uint8_t> bytes{0x55, 0x55, type, version, uint8_t((payload - 1) >> 8), uint8_t(payload - 1)};
        for (size_t i = 0; i < payload; ++i) bytes.push_back(uint8_t(0xA0 + i));
        return bytes;
    }
    void Open(const std::optional<std::string>& path) {
        // The queued answer is what the scripted file dialog returns; std::nullopt stands for the
        // user cancelling it.
        Headless().Scripted.FileAnswers.push_back(path);
        ASSERT_TRUE(form->OpenButton->UserClick());
    }
    // Opens path; a call still held after 3 s is let go by a writer on the path (which frees a call
    // blocked on a FIFO). True when that had to happen.
    bool OpenHeld(const std::string& path) {
        // Both flags are read by the guard thread while Open runs on this one, hence atomics; done
        // is set only after Open returns.
        std::atomic<bool> done{false}, held{false};
        std::thread guard([&] {
            // 300 sleeps of 10 ms give Open its 3 s before the guard steps in.
            for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!done) {
                held = true;
                // O_NONBLOCK keeps the guard itself from blocking: for a FIFO with no reader this
                // open fails at once, and it succeeds, freeing the reader, once Open is blocked
                // opening it; a failed open is ignored and retried.
                const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        Open(path);
        done = true;
        // Joined before returning, because the lambda holds references to done, held and path.
        guard.join();
        return held;
    }
    std::vector<std::string> Labels() const {
        return {form->FileLabel->Caption(), form->TypeLabel->Caption(), form->FileTypeLabel->Caption(),
                form->SizeLabel->Caption(), form->DateLabel->Caption(), form->VersionLabel->Caption()};
    }
    // Builds the date as day.month.year with two-digit day and month; tm_mon counts from 0 and
    // tm_year from 1900, hence the +1 and +1900.
    static std::string Today() {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[40];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
        return text;
    }
};

// Status text and a half-done progress are set first, to show that Open keeps the status but
// resets the progress bar and its label.
TEST_F(FirmwareFile, AGoodFileForTheIdentifiedDeviceIsShownAndEnablesLoad) {
    form->ConnectedType = 7;
    form->TypeLabel->SetCaption("m513");
    form->StatusBar1->SetSimpleText("status");
    form->pb1->SetPosition(40);
    form->Plabel->SetCaption("40%");
    const std::vector<uint8_t> bytes = File(7, 45);
    Open(Write("dev7.vdn", bytes));

    // Version byte 45 is shown as 4_5, and size 9 is the whole file, header included.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"dev7.vdn", "m513", "m526m513", "9", Today(), "4_5"}));
    EXPECT_TRUE(form->LoadButton->Enabled());
    EXPECT_EQ(form->StatusBar1->SimpleText(), "status");
    EXPECT_EQ(form->pb1->Position(), 0);
    EXPECT_EQ(form->Plabel->Caption(), "0%");
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
    ASSERT_TRUE(form->Firmware);
    FirmwareImage expected(bytes.begin(), bytes.end());
    // The image is the file's bytes followed by 7 zero bytes: 9 + 7 = 16 bytes here.
    expected.resize(bytes.size() + 7, 0);
    EXPECT_EQ(*form->Firmware, expected);
    EXPECT_EQ(form->FirmwareSize, 9);
    EXPECT_EQ(form->FirmwareType, 7);

    const TShownFileDialog& dialog = Headless().Scripted.FileDialogs.at(0);
    EXPECT_EQ(dialog.Filter, "Файлы прошивки (*.vdn)|*.vdn|Все файлы|*.*");
    EXPECT_EQ(dialog.DefaultExt, "qlm");
}

// The file picked is the file opened, with or without an extension; the default extension helps
// only a typed name that names no file.
TEST_F(FirmwareFile, TheFilePickedIsTheFileOpened) {
    // Both fw and fw.qlm exist with different versions, so the version shown tells which of them
    // was opened.
    form->ConnectedType = 7;
    const std::vector<uint8_t> picked = File(7, 45);
    Write("fw.qlm", File(7, 12));
    Open(Write("fw", picked));
    EXPECT_EQ(form->FileLabel->Caption(), "fw");
    EXPECT_EQ(form->VersionLabel->Caption(), "4_5");
    ASSERT_TRUE(form->Firmware);
    // The 7 padding bytes are cut off the end of the image to compare it with the picked file.
    EXPECT_EQ(std::vector<uint8_t>(form->Firmware->begin(), form->Firmware->end() - 7), picked);

    // An extension-less file alone is a firmware file like any other.
    fs::remove(folder.Dir / "fw.qlm");
    // The same path opened again, now with no fw.qlm beside it.
    Open(folder.Path("fw"));
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
    EXPECT_TRUE(form->LoadButton->Enabled());

    // A name that names nothing: the one with the extension, when that is a file.
    Write("typed.qlm", File(7, 12));
    // typed does not exist, so the dialog's default extension qlm is added and typed.qlm, version
    // 12, is opened.
    Open(folder.Path("typed"));
    EXPECT_EQ(form->FileLabel->Caption(), "typed.qlm");
    EXPECT_EQ(form->VersionLabel->Caption(), "1_2");
}

TEST_F(FirmwareFile, TheVersionByteIsShownWithAnUnderscoreBeforeItsLastDigit) {
    form->ConnectedType = 7;
    // The tens go before the underscore and the last digit after it: 123 is 12_3, 255 is 25_5, 5
    // is 5_0 and 0 is 0_0.
    const std::vector<std::pair<int, std::string>> cases{{0, "0_0"}, {5, "5_0"}, {9, "9_0"}, {10, "1_0"},
                                                          {45, "4_5"}, {123, "12_3"}, {255, "25_5"}};
    for (const auto& [version, shown] : cases) {
        Open(Write("v.vdn", File(7, uint8_t(version))));
        EXPECT_EQ(form->VersionLabel->Caption(), shown) << version;
    }
}

TEST_F(FirmwareFile, AFileWithoutTheMarkerIsRefused) {
    form->ConnectedType = 7;
    // A good file is opened first so each refusal can be checked against an existing image and
    // file name.
    Open(Write("good.vdn", File(7, 45)));
    const auto image = form->Firmware;
    form->TypeLabel->SetCaption("m513");
    // Cases: second marker byte wrong, first marker byte wrong, a header cut off after the type,
    // and an empty file.
    for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{0x55, 0x54, 7, 45, 0, 2, 1, 2, 3},
                                       std::vector<uint8_t>{0x54, 0x55, 7, 45, 0, 2, 1, 2, 3},
                                       std::vector<uint8_t>{0x55, 0x55, 7}, std::vector<uint8_t>{}}) {
        // Cleared each round so BoxTexts holds only the boxes of this open.
        Headless().Scripted.Clear();
        Open(Write("bad.vdn", bytes));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m49"});
        EXPECT_EQ(form->StatusBar1->SimpleText(), "m49");
        // The file name and device type stay as they were; the file type, size, date and version
        // labels are emptied.
        EXPECT_EQ(Labels(), (std::vector<std::string>{"good.vdn", "m513", "", "", "", ""}));
        EXPECT_FALSE(form->LoadButton->Enabled());
        // Firmware must still equal the value taken after the good file: a refused file replaces
        // nothing.
        EXPECT_EQ(form->Firmware, image);
    }
}

TEST_F(FirmwareFile, AFileForAnotherDeviceIsRefusedAndItsTypeShown) {
    struct Case { int connected; uint8_t type; std::string fileType; bool good; };
    // In these cases Load is enabled only when the file type equals a nonzero connected type; a
    // known type shows m526 plus its message, unknown types show their number, and type 3 shows
    // nothing.
    const std::vector<Case> cases{
        {0, 7, "m526m513", false},   // before any identification
        {7, 18, "m526m523", false},
        {7, 11, "m526m524", false},
        {7, 9, "9", false},
        {9, 9, "m526m525", true},
        {7, 3, "", false},
        {5, 6, "m526m516", false},
        {6, 6, "m526m516", true},
        {0, 0, "0", false},
        {30, 30, "30", true},
    };
    for (const Case& c : cases) {
        form->ConnectedType = c.connected;
        // Emptied before each open so a caption seen afterwards comes from this open alone.
        form->FileTypeLabel->SetCaption("");
        Headless().Scripted.Clear();
        Open(Write("t.vdn", File(c.type, 45)));
        EXPECT_EQ(form->FileTypeLabel->Caption(), c.fileType) << c.connected << " " << int(c.type);
        EXPECT_EQ(form->LoadButton->Enabled(), c.good) << c.connected << " " << int(c.type);
        EXPECT_EQ(form->FileLabel->Caption(), "t.vdn");
        if (!c.good) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m50"});
            EXPECT_EQ(form->StatusBar1->SimpleText(), "m50");
            // A refused type leaves size and version empty, while the file name is still shown.
            EXPECT_EQ(form->SizeLabel->Caption(), "");
            EXPECT_EQ(form->VersionLabel->Caption(), "");
        }
    }
}

TEST_F(FirmwareFile, WhatIsNoRegularFileOfFirmwareSizeIsRefusedUnreadAndChangesNothingElse) {
    form->ConnectedType = 7;
    form->TypeLabel->SetCaption("m513");
    const std::string good = Write("good.vdn", File(7, 45));
    // Good headers for the device in files no firmware is as large as; sparse, so they cost nothing here.
    auto large = [&](const std::string& name, off_t size) {
        const std::string path = Write(name, File(7, 45));
        EXPECT_EQ(::truncate(path.c_str(), size), 0);
        return path;
    };
    fs::create_directory(folder.Dir / "folder.vdn");
    const std::string fifo = (folder.Dir / "fifo.vdn").string();
    // mode 0600 lets only the owner read and write the FIFO.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case { std::string what, path; };
    const std::vector<Case> cases{
        {"a folder", (folder.Dir / "folder.vdn").string()},
        {"a FIFO without a writer", fifo},
        {"a file whose reading fails", "/proc/self/mem"},
        {"16 MiB and one byte", large("big1.vdn", 16 * 1024 * 1024 + 1)},
        {"17 MiB", large("big17.vdn", 17 * 1024 * 1024)},
        {"100 MB", large("big100.vdn", 100'000'000)},
    };
    // Each round first reopens the good file, so Load starts enabled and there is an image, buffer
    // and size to compare against.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(good);
        ASSERT_TRUE(form->LoadButton->Enabled());
        const auto image = form->Firmware;
        const std::vector<uint8_t> buffer = form->FileBuffer;
        Headless().Scripted.Clear();
        // False means Open returned within 3 s without the guard's help: the path was refused
        // before any read could block.
        EXPECT_FALSE(OpenHeld(c.path)) << "the window was held";
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"m49"});
        EXPECT_EQ(form->StatusBar1->SimpleText(), "m49");
        EXPECT_FALSE(form->LoadButton->Enabled());
        EXPECT_EQ(Labels(), (std::vector<std::string>{"good.vdn", "m513", "", "", "", ""}));
        EXPECT_EQ(form->Firmware, image);
        // FirmwareSize and FirmwareType stay those of the good nine-byte type 7 file.
        EXPECT_EQ(form->FirmwareSize, 9);
        EXPECT_EQ(form->FirmwareType, 7);
        EXPECT_EQ(form->FileBuffer, buffer);
    }
    // 16 MiB itself is a size a firmware file may have.
    Headless().Scripted.Clear();
    // 16 * 1024 * 1024 = 16777216 bytes is accepted, one byte more is refused above.
    Open(large("big16.vdn", 16 * 1024 * 1024));
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
    EXPECT_TRUE(form->LoadButton->Enabled());
    EXPECT_EQ(form->FirmwareSize, 16 * 1024 * 1024);
}

TEST_F(FirmwareFile, CancellingTheDialogDisablesLoadButKeepsTheImage) {
    form->ConnectedType = 7;
    Open(Write("good.vdn", File(7, 45)));
    const auto image = form->Firmware;
    // std::nullopt makes the scripted dialog report a cancel.
    Open(std::nullopt);
    EXPECT_FALSE(form->LoadButton->Enabled());
    EXPECT_EQ(form->Firmware, image);
    // The labels of the earlier file stay as well.
    EXPECT_EQ(form->VersionLabel->Caption(), "4_5");
}

}  // namespace
