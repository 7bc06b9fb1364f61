// Transfers that fail, over both links: what the window shows, what the device gets back, what
// becomes of the port or adapter, and that the user always has a button to go on with.
#include "tests/configurator/link/RelsetLinkFixture.h"

namespace linktest {
namespace {

using TLine = TSim47x::TLine;

struct TFault {
    const char* name;
    TLine line;
    bool write;
    T47xFaults faults;
    std::vector<std::string> shown;   // after the click's own status text
    Bytes readAcks;                   // what the PC answered a read frame
    bool adapterClosed = false;       // the USB thread closed the adapter
    int progress = 0;                 // the progress bar at the end
    Image memory = Pattern(1);
};

void PrintTo(const TFault& f, std::ostream* os) { *os << f.name; }

// A device image whose frame checksum is 0xFF: a missing checksum byte would read as a match.
Image ImageWithChecksumFF() {
    Image image = Pattern(1);
    for (int v = 0; v < 256; ++v) {
        image[127] = uint8_t(v);
        if (DataFrameOf(image)[130] == 0xFF) return image;
    }
    ADD_FAILURE() << "no such image";
    return image;
}

std::vector<std::string> SilentSerialRead() {
    std::vector<std::string> shown;
    for (int i = 0; i < 131; ++i) {
        shown.push_back(St(27));   // status 6
        shown.push_back(St(43));   // status 14
    }
    shown.push_back(St(27));   // status 4: the checksum
    shown.push_back(St(43));
    return shown;
}

class TransferFaults : public LinkTest, public ::testing::WithParamInterface<TFault> {};

TEST_P(TransferFaults, ShowAndLeaveAWayOn) {
    const TFault& f = GetParam();
    Plug(f.line);
    device->SetMemory(f.memory);
    Identify();
    const SettingsImage before = form->FormToImage();
    device->SetFaults(f.faults);
    Click(f.write ? form->WriteButton : form->ReadButton);

    std::vector<std::string> shown = {St(f.write ? 5 : 6)};
    shown.insert(shown.end(), f.shown.begin(), f.shown.end());
    EXPECT_EQ(ui.What(), shown);
    // The transfer failure 14 comes 500 ms after the failure before it.
    for (size_t i = 1; i < ui.Shown.size(); ++i) {
        if (ui.Shown[i].What == St(43)) {
            EXPECT_EQ(ui.Shown[i].Time - ui.Shown[i - 1].Time, 500) << i;
        }
    }
    EXPECT_EQ(device->ReadAcks(), f.readAcks);
    EXPECT_EQ(form->FormToImage(), before) << "nothing read may reach the window";
    EXPECT_EQ(Buttons(), "-c--SL");
    EXPECT_EQ(form->pb1->Position(), f.progress);
    EXPECT_EQ(form->ComThread, nullptr);
    EXPECT_EQ(form->UsbThread, nullptr);
    if (f.line == TLine::Adapter) {
        EXPECT_EQ(form->FtHandle == nullptr, f.adapterClosed);
    }

    Click(form->CancelButton);
    EXPECT_EQ(Buttons(), "C---SL");
    EXPECT_EQ(form->pb1->Position(), 0);
}

T47xFaults CommandAck(int ack) {
    return Faults([&](T47xFaults& f) { f.CommandAck = ack; });
}
T47xFaults DataAck(int ack) {
    return Faults([&](T47xFaults& f) { f.DataAck = ack; });
}
T47xFaults SilentAfter(int bytes) {
    return Faults([&](T47xFaults& f) { f.SilentAfter = bytes; });
}
const T47xFaults kWrongChecksum = Faults([](T47xFaults& f) { f.CorruptReadCrc = true; });
const T47xFaults kByteLeftOut = Faults([](T47xFaults& f) { f.DropByte = 7; });

constexpr TLine S = TLine::Serial, U = TLine::Adapter;
const std::vector<std::string> kFailed = {St(27), St(43)};               // 4 (or 6), 14
const std::vector<std::string> kTwice = {St(27), St(43), St(27), St(43)};

INSTANTIATE_TEST_SUITE_P(
    , TransferFaults,
    ::testing::Values(
        // Serial: a refused or missing acknowledgement, a missing byte (6 and 14) and a bad frame (4 and 14).
        TFault{"SerialCommandRefused", S, true, CommandAck(0xFF), {St(27)}, {}},
        TFault{"SerialNoCommandAck", S, true, CommandAck(-1), {St(27), St(27)}, {}},
        TFault{"SerialReadCommandRefused", S, false, CommandAck(0x01), {St(27)}, {}},
        TFault{"SerialWriteRefused", S, true, DataAck(0xFF), kFailed, {}},
        TFault{"SerialNoWriteAck", S, true, DataAck(-1), kFailed, {}},
        TFault{"SerialWrongChecksum", S, false, kWrongChecksum, kFailed, {0xFF}},
        TFault{"SerialByteLeftOut", S, false, kByteLeftOut, kTwice, {0xFF}},
        TFault{"SerialSilentDevice", S, false, SilentAfter(0), SilentSerialRead(), {0xFF}},
        // The checksum byte never comes and 0xFF would match: refused all the same.
        TFault{"SerialMissingByteThatWouldMatch", S, false, SilentAfter(130), kTwice, {0xFF}, false, 0,
               ImageWithChecksumFF()},
        // USB: the adapter is closed after a refusal; a read ends as failed at the first byte that
        // does not come within the read time-out, and nothing is sent back.
        TFault{"UsbCommandRefused", U, true, CommandAck(0xFF), {St(27)}, {}, true},
        TFault{"UsbNoCommandAck", U, false, CommandAck(-1), {St(27)}, {}, true},
        TFault{"UsbWriteRefused", U, true, DataAck(0xFF), {St(27)}, {}, true, 100},
        TFault{"UsbNoWriteAck", U, true, DataAck(-1), {St(27)}, {}, true, 100},
        TFault{"UsbWrongChecksum", U, false, kWrongChecksum, kFailed, {0xFF}},
        TFault{"UsbSilentDevice", U, false, SilentAfter(0), kFailed, {}},
        TFault{"UsbMissingByteThatWouldMatch", U, false, SilentAfter(130), kFailed, {}, false, 0,
               ImageWithChecksumFF()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest

namespace linktest {
namespace {

// The write cannot go on, because the port or adapter goes away (a USB-serial cable pulled out) or
// because the device stops taking bytes and the line fills, in the command or in the data frame: the
// byte that cannot go (a failed write, or one whose time-out passed before it went) ends the write as
// a failed transfer, as an unacknowledged one does: the transfer error, 500 ms later the bar back to
// 0 and the transfer failure, and Cancel to start again from. No byte after it is sent; the adapter
// is let go so that the next operation opens it again.
TEST_F(LinkTest, AWriteThatCannotGoOnIsAFailedTransfer) {
    enum class TCut { StallsAtTheCommand, StallsInTheFrame, PortLostInTheFrame };
    for (TCut cut : {TCut::StallsAtTheCommand, TCut::StallsInTheFrame, TCut::PortLostInTheFrame})
        for (TLine line : {TLine::Serial, TLine::Adapter}) {
            const char* names[] = {"device stalls at the command", "device stalls in the frame", "port lost"};
            SCOPED_TRACE(std::string(line == TLine::Serial ? "serial, " : "usb, ") + names[int(cut)]);
            Plug(line);
            Identify();
            TPauseInWait lose(
                [&] {
                    auto t = ReceivedTimes();
                    return cut == TCut::PortLostInTheFrame && t.size() >= 40 && ClockMs() > t[39];
                },
                [&] {
                    if (line == TLine::Serial) CloseHandle(form->ComHandle);
                    else FT_Close(form->FtHandle);
                });
            const size_t taken = cut == TCut::StallsAtTheCommand ? 0 : kWriteCommand.size() + 20;
            if (cut != TCut::PortLostInTheFrame) device->StallAfter(taken);
            pause = &lose;
            Click(form->WriteButton);
            pause = nullptr;

            std::vector<std::string> shown = ui.What();
            if (cut == TCut::PortLostInTheFrame) {
                ASSERT_TRUE(lose.Done());
                EXPECT_LT(device->Received().size(), 135u);
                // On the serial line the echo of the byte in flight may be lost first.
                if (line == TLine::Serial && shown.size() == 4) shown.erase(shown.begin() + 1);
            } else {
                EXPECT_EQ(device->Received().size(), taken);
            }
            ASSERT_EQ(shown, (std::vector<std::string>{St(5), St(27), St(43)}));
            EXPECT_EQ(ui.Shown.back().Time - ui.Shown[ui.Shown.size() - 2].Time, 500);
            EXPECT_EQ(form->pb1->Position(), 0);
            EXPECT_EQ(Buttons(), "-c--SL");
            if (line == TLine::Adapter) {
                EXPECT_EQ(form->FtHandle, nullptr);
            }
            Click(form->CancelButton);
            EXPECT_EQ(Buttons(), "C---SL");
            device.reset();
            AdvanceFastClock(5000);
        }
}

}  // namespace
}  // namespace linktest
