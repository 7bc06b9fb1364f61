// Device images through the window, over both links: every byte of a read shows as its unsigned
// value, and an image read and written back comes back to the device changed only where the
// image's writer sets bytes of its own.
#include "tests/configurator/link/RelsetLinkFixture.h"

namespace linktest {
namespace {

using TLine = TSim47x::TLine;

// The event masks, by byte.
enum : int {
    kOwnDamage = 64, kRadioChanBlck, kDamageCD, kPowerCD, kNoConnect, kAlarmEvent, kBoxDamage, kErrorFire,
    kErrorPower, kAttentionFire, kOnOffLine, kOnOffAllLine, kInversion = 80
};
const std::pair<const char*, int> kEvents[] = {
    {"OwnDamage", kOwnDamage}, {"RadioChanBlck", kRadioChanBlck}, {"DamageCD", kDamageCD},
    {"PowerCD", kPowerCD}, {"NoConnect", kNoConnect}, {"AlarmEvent", kAlarmEvent},
    {"BoxDamage", kBoxDamage}, {"ErrorFire", kErrorFire}, {"ErrorPower", kErrorPower},
    {"AttentionFire", kAttentionFire}, {"OnOffLine", kOnOffLine}, {"OnOffAllLine", kOnOffAllLine},
};
int ZByte(int r) { return 78 + 3 * r; }

class DeviceImage : public LinkTest, public ::testing::WithParamInterface<TLine> {};

// Relay 1 in mode 0 (open time "пост.", 255); relay 8 with every event, inverted, and times 130,
// 200, 250; relays 2 to 7 special with "no connection" only; every loop drives relay 8; the
// controlling-device nibble 15 selects the last device.
Image ReadImage() {
    Image m{};
    m.fill(0x90);
    m[0] = 0xF3;
    for (int l = 1; l <= 48; ++l) m[l] = uint8_t(0x80 | l);
    m[49] = 200;
    m[57] = 200;
    for (auto [name, byte] : kEvents) m[byte] = 0x80;
    for (int byte : {kOwnDamage, kRadioChanBlck, kPowerCD, kAlarmEvent, kOnOffAllLine}) m[byte] |= 0x01;
    m[kNoConnect] = 0xFE;
    m[kInversion] = 0x80;
    for (int r = 1; r <= 8; ++r) m[ZByte(r)] = m[ZByte(r) + 1] = m[ZByte(r) + 2] = 0;
    m[ZByte(1) + 1] = 255;
    m[ZByte(8)] = 130;
    m[ZByte(8) + 1] = 200;
    m[ZByte(8) + 2] = 250;
    return m;
}

TEST_P(DeviceImage, ReadShowsEveryByteAsItsUnsignedValue) {
    Plug(GetParam());
    device->SetMemory(ReadImage());
    Identify();
    Click(form->ReadButton);
    ASSERT_EQ(ui.What().back(), St(40));

    EXPECT_EQ(form->ControlDeviceRadioGroup->ItemIndex(), 7);
    for (int r = 1; r <= 8; ++r)
        for (int l = 1; l <= 48; ++l)
            EXPECT_EQ(form->LoopBox(r, l)->Checked(), r == 8 || ((l >> (r - 1)) & 1)) << "iz" << r << l;
    EXPECT_EQ(form->SpeedLineRadioGroup->ItemIndex(), 1);
    EXPECT_EQ(form->VersionLabel->Caption(), "Версия ПО прибора:  200.x");

    struct TRelay { int mode; int z, r, p; int inv; std::vector<std::string> events; };
    const TRelay special = {6, 0, 0, 0, 0, {"NoConnect"}};
    const TRelay relays[8] = {
        {0, 0, 255, 0, 0, {"OwnDamage", "RadioChanBlck", "PowerCD", "AlarmEvent", "OnOffAllLine"}},
        special, special, special, special, special, special,
        {6, 130, 200, 250, 1, {"OwnDamage", "RadioChanBlck", "DamageCD", "PowerCD", "NoConnect", "AlarmEvent",
                               "BoxDamage", "ErrorFire", "ErrorPower", "AttentionFire", "OnOffLine", "OnOffAllLine"}},
    };
    for (int r = 1; r <= 8; ++r) {
        SCOPED_TRACE("relay " + std::to_string(r));
        const TRelay& e = relays[r - 1];
        EXPECT_EQ(form->Relay<TRadioGroup>("ReleWorkMode", r)->ItemIndex(), e.mode);
        EXPECT_EQ(form->Relay<TComboBox>("TimeZmk", r)->ItemIndex(), e.z);
        EXPECT_EQ(form->Relay<TComboBox>("TimeRzmk", r)->ItemIndex(), e.r);
        EXPECT_EQ(form->Relay<TComboBox>("TimePeriod", r)->ItemIndex(), e.p);
        EXPECT_EQ(form->Relay<TComboBox>("InvRele", r)->ItemIndex(), e.inv);
        for (auto [name, byte] : kEvents) {
            const bool on = std::find(e.events.begin(), e.events.end(), name) != e.events.end();
            EXPECT_EQ(form->Relay<TCheckBox>(name, r)->Checked(), on) << name;
        }
    }
    // Both times set: the notice duration is offered.
    EXPECT_TRUE(form->Relay<TComboBox>("TimePeriod", 8)->Enabled());
}

// Any bytes in the masks and loops; per relay, times that the time interlock keeps as they are.
Image ArbitraryImage() {
    Image m;
    for (int k = 0; k < 128; ++k) m[k] = uint8_t(k * 151 + 77);
    m[0] = 0xF3;
    m[49] = 0x99;
    const uint8_t times[8][3] = {   // close, open, notice
        {0, 255, 0}, {255, 0, 0}, {130, 200, 250}, {1, 254, 0}, {0, 77, 0}, {1, 1, 255}, {200, 0, 0}, {254, 254, 128},
    };
    for (int r = 1; r <= 8; ++r)
        for (int i = 0; i < 3; ++i) m[ZByte(r) + i] = times[r - 1][i];
    return m;
}

TEST_P(DeviceImage, ReadAndWrittenBackChangesOnlyTheWritersOwnBytes) {
    Plug(GetParam());
    const Image read = ArbitraryImage();
    device->SetMemory(read);
    Identify();
    Click(form->ReadButton);
    ASSERT_EQ(ui.What().back(), St(40));
    Click(form->WriteButton);
    ASSERT_EQ(ui.What().back(), St(39));

    Image expected = read;
    expected[0] = 0x70;   // the last device (nibble 15 selects 7), the low nibble cleared
    expected[49] = 72;    // any speed but 1200 baud is 4800 baud
    for (int k = 50; k <= 63; ++k) expected[k] = 255;
    for (int k = 76; k <= 79; ++k) expected[k] = 255;
    for (int k = 105; k <= 127; ++k) expected[k] = 255;
    const Image written = device->Memory();
    for (int k = 0; k < 128; ++k) EXPECT_EQ(int(written[k]), int(expected[k])) << "byte " << k;
}

INSTANTIATE_TEST_SUITE_P(, DeviceImage, ::testing::Values(TLine::Serial, TLine::Adapter),
                         [](const auto& info) { return std::string(info.param == TLine::Serial ? "Serial" : "Usb"); });

}  // namespace
}  // namespace linktest
