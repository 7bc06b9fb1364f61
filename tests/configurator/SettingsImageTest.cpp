// The settings image in both directions: the factory image, round trips through the controls, the
// inference of work modes and how each byte is shown.
#include <functional>

#include "tests/configurator/SettingsFixture.h"

namespace {

// Tests that build an image with FormToImage, reset the window with Factory and feed the image
// back through ImageToForm, so a passing check comes only from what loading the image restored.
struct Image : SettingsWindow {
    // Each entry is the relay number and the mode index it held when its group's click handler
    // ran.
    std::vector<std::pair<int, int>> modeChanges;   // (relay, mode) as the mode groups change

    // Call after Factory and before ImageToForm so that only the changes made by loading are
    // recorded. Each wrapper records first and then calls the handler it replaced, so the window
    // still reacts as usual.
    void RecordModeChanges() {
        for (int r = 1; r <= 8; ++r) {
            TNotifyEvent original = Mode(r)->OnClick;
            Mode(r)->OnClick = [this, r, original](TObject* Sender) {
                modeChanges.push_back({r, Mode(r)->ItemIndex()});
                original(Sender);
            };
        }
    }
    // Index 0 holds relay 1's mode.
    std::vector<int> Modes() const {
        std::vector<int> modes;
        for (int r = 1; r <= 8; ++r) modes.push_back(Mode(r)->ItemIndex());
        return modes;
    }
    // Relays set in the given modes, with settings of their own wherever the mode leaves room.
    void SetRelays(const std::vector<int>& modes) {
        // modes needs at least eight entries, one per relay. UserClick toggles a box, so each box
        // ends up opposite to the state the selected mode left it in. Mode 6 gives each relay
        // times of its own: for relay 3, TimeRzmk 6 and TimePeriod 8.
        for (int r = 1; r <= 8; ++r) {
            int m = modes[r - 1];
            SelectMode(r, m);
            if (m <= 4) { ASSERT_TRUE(Box("PowerCD", r)->UserClick()); }
            if (m <= 4 && m != 2) { ASSERT_TRUE(Box("OwnDamage", r)->UserClick()); }
            if (m == 6) {
                SelectTime("TimeRzmk", r, 3 + r);
                SelectTime("TimeZmk", r, 4);
                SelectTime("TimePeriod", r, 5 + r);
                ASSERT_TRUE(Combo("InvRele", r)->UserSelect(1));
                ASSERT_TRUE(Box("ErrorFire", r)->UserClick());
                ASSERT_TRUE(Box("BoxDamage", r)->UserClick());
            }
        }
    }
};

// The device, relay 1's mode and relay 5's time are changed first, so the checks show that Factory
// overrides earlier choices.
TEST_F(Image, FactoryDefaultsShowEveryRelayAsSpecial) {
    SelectDevice(0);
    SelectMode(1, 2);
    SelectTime("TimeRzmk", 5, 7);
    Factory();

    EXPECT_EQ(Modes(), std::vector<int>(8, 6));
    EXPECT_EQ(form->ControlDeviceRadioGroup->ItemIndex(), 6);
    EXPECT_EQ(form->SpeedLineRadioGroup->ItemIndex(), 0);
    EXPECT_EQ(form->VersionLabel->Caption(), "Версия ПО прибора:  ");
    for (int r = 1; r <= 8; ++r) {
        for (const char* family : EventFamilyNames) {
            std::string f = family;
            bool on = f == "AlarmEvent" || f == "OnOffAllLine" || f == "BoxDamage" || f == "NoConnect" ||
                      f == "RadioChanBlck";
            EXPECT_EQ(BoxState(family, r), on ? "x" : "-") << family << r;
        }
        EXPECT_EQ(Combo("TimeRzmk", r)->Text(), "пост.");
        EXPECT_EQ(ComboState("TimeZmk", r), "0d");
        EXPECT_EQ(ComboState("TimePeriod", r), "0d");
        EXPECT_EQ(ComboState("InvRele", r), "0");
        for (int l = 1; l <= 48; ++l) {
            EXPECT_EQ(form->LoopBox(r, l)->Checked(), l == r) << "iz" << r << l;
            EXPECT_EQ(form->LoopBox(r, l)->Enabled(), l <= 16) << "iz" << r << l;
        }
    }

    // Built back, the image differs only where nothing keeps the factory's value.
    SettingsImage expected = FactoryImage();
    // As the version cases below show, 255 at index 57 displays as an empty version.
    expected[0] = 96;
    expected[57] = 255;
    EXPECT_EQ(form->FormToImage(), expected);
}

TEST_F(Image, EveryModeOnEveryRelayComesBackWithItsSettings) {
    // For a fixed relay, (r + k) % 7 runs through every mode 0..6 as k goes 0..6. With k = 0,
    // relay 1 gets mode 1, relay 7 mode 0 and relay 8 mode 1.
    for (int k = 0; k < 7; ++k) {
        Factory();
        SelectDevice(7);
        ASSERT_TRUE(form->SpeedLineRadioGroup->UserSelect(1));
        std::vector<int> modes;
        for (int r = 1; r <= 8; ++r) modes.push_back((r + k) % 7);
        SetRelays(modes);
        // Loops 39 down to 32, beyond loop 16, with device 7 selected.
        for (int r = 1; r <= 8; ++r) ASSERT_TRUE(form->LoopBox(r, 40 - r)->UserClick());
        SettingsImage image = form->FormToImage();

        // The factory state differs from the image, so the round trip really has to restore it.
        Factory();
        form->ImageToForm(image);
        EXPECT_EQ(Modes(), modes) << "case " << k;
        EXPECT_EQ(form->FormToImage(), image) << "case " << k;
        for (int r = 1; r <= 8; ++r)
            if (modes[r - 1] == 6) { EXPECT_EQ(ComboState("TimePeriod", r), std::to_string(5 + r)) << "relay " << r; }
    }
}

// Relay 2 starts in factory mode 6. These clicks clear three of its factory-checked events, and
// its two times are set, so that its settings match mode 3.
TEST_F(Image, SpecialSettingsThatEqualAModeComeBackInThatMode) {
    ASSERT_TRUE(Box("BoxDamage", 2)->UserClick());
    ASSERT_TRUE(Box("NoConnect", 2)->UserClick());
    ASSERT_TRUE(Box("OnOffAllLine", 2)->UserClick());
    SelectTime("TimeRzmk", 2, 0);
    SelectTime("TimeZmk", 2, 255);
    SettingsImage image = form->FormToImage();
    Factory();
    form->ImageToForm(image);
    EXPECT_EQ(Mode(2)->ItemIndex(), 3);
    EXPECT_EQ(BoxState("RadioChanBlck", 2), "x");
    EXPECT_EQ(form->FormToImage(), image);
}

// Modes 0, 0, 1, 2, 5, 3, 4 are expected in that order, with relays in ascending order within a
// mode. Relay 7 stays in mode 6, the mode Factory already gave it, so no change is recorded for
// it.
TEST_F(Image, ModesAreInferredInTheOrderZeroOneTwoFiveThreeFour) {
    SelectDevice(7);
    SetRelays({4, 3, 5, 2, 1, 0, 6, 0});
    SettingsImage image = form->FormToImage();
    Factory();
    // Recording starts after Factory, so the mode changes that Factory itself makes stay out of
    // modeChanges.
    RecordModeChanges();
    form->ImageToForm(image);
    EXPECT_EQ(modeChanges, (std::vector<std::pair<int, int>>{{6, 0}, {8, 0}, {5, 1}, {4, 2}, {3, 5}, {2, 3}, {1, 4}}));
}

TEST_F(Image, OnlyRelaysWithoutAModeAreLoadedAsSpecial) {
    SelectDevice(7);
    SetRelays({0, 1, 2, 5, 3, 4, 0, 1});
    SettingsImage allMatch = form->FormToImage();
    // The second call runs on the same window. Relays 1 to 7 keep their modes, and only relay 8
    // becomes mode 6.
    SetRelays({0, 1, 2, 5, 3, 4, 0, 6});
    SettingsImage sevenMatch = form->FormToImage();

    Factory();
    form->ImageToForm(allMatch);
    EXPECT_EQ(Modes(), (std::vector<int>{0, 1, 2, 5, 3, 4, 0, 1}));
    EXPECT_EQ(form->FormToImage(), allMatch);

    Factory();
    // Relay 1's page being active is what makes relay 8's enabled notice duration below
    // meaningful.
    ASSERT_EQ(form->PageControl2->ActivePageIndex(), 0);
    form->ImageToForm(sevenMatch);
    EXPECT_EQ(Modes(), (std::vector<int>{0, 1, 2, 5, 3, 4, 0, 6}));
    EXPECT_EQ(form->FormToImage(), sevenMatch);
    // Relay 8 holds both times, so its notice duration is offered although relay 1's page is shown.
    EXPECT_EQ(ComboState("TimeRzmk", 8), "11");
    EXPECT_EQ(ComboState("TimeZmk", 8), "4");
    EXPECT_EQ(ComboState("TimePeriod", 8), "13");
}

// Each case changes one part of the factory image, loads it and checks how it is shown. Factory
// then resets the window before the next case.
TEST_F(Image, EachByteIsShownAsItsCodingSays) {
    struct Case {
        std::string what;
        std::function<void(SettingsImage&)> change;
        std::function<void()> check;
    };
    auto version = [&](const std::string& caption) {
        return [this, caption] { EXPECT_EQ(form->VersionLabel->Caption(), caption); };
    };
    auto speed = [&](int item) { return [this, item] { EXPECT_EQ(form->SpeedLineRadioGroup->ItemIndex(), item); }; };
    const std::vector<Case> cases{
        {"version 23", [](SettingsImage& i) { i[57] = 23; }, version("Версия ПО прибора:  23.x")},
        {"version 0", [](SettingsImage& i) { i[57] = 0; }, version("Версия ПО прибора:  ")},
        {"version 255", [](SettingsImage& i) { i[57] = 255; }, version("Версия ПО прибора:  ")},
        {"version low byte", [](SettingsImage& i) { i[57] = 256 + 7; }, version("Версия ПО прибора:  7.x")},
        {"speed 18", [](SettingsImage& i) { i[49] = 18; }, speed(0)},
        {"speed 72", [](SettingsImage& i) { i[49] = 72; }, speed(1)},
        {"speed 19", [](SettingsImage& i) { i[49] = 19; }, speed(1)},
        {"device nibble above 7", [](SettingsImage& i) { i[0] = 0xF3; },
         [this] { EXPECT_EQ(form->ControlDeviceRadioGroup->ItemIndex(), 7); }},
        {"loop beyond the device's count",
         [](SettingsImage& i) {
             // Device index 2 and byte 5 with bits 0 and 4 set. The rebuilt image keeps 17 there.
             i[0] = 0x20;
             i[5] = 1 | 16;
         },
         [this] {
             EXPECT_EQ(form->ControlDeviceRadioGroup->ItemIndex(), 2);
             EXPECT_EQ(BoxState("iz", 15), "on");
             EXPECT_EQ(BoxState("iz", 55), "on");
             EXPECT_EQ(BoxState("iz", 11), "x");
             EXPECT_EQ(BoxState("iz", 12), "off");
             EXPECT_EQ(BoxState("iz", 22), "on");
             EXPECT_EQ(form->FormToImage()[5], 17);
         }},
        {"times outside the codes",
         [](SettingsImage& i) {
             // Index 78 + 3r holds TimeZmk, 79 + 3r TimeRzmk and 80 + 3r TimePeriod, so relay 6
             // uses indexes 96 to 98.
             i[79 + 18] = 300;   // open time of relay 6
             i[78 + 18] = 4;
             i[80 + 18] = 7;
             // Relay 7 has a negative open time and a TimeZmk of 0.
             i[79 + 21] = -5;    // open time of relay 7
             i[78 + 21] = 0;
             i[80 + 21] = 9;
         },
         [this] {
             // Neither time case of the interlock applies: the notice keeps its value, disabled.
             EXPECT_EQ(ComboState("TimeRzmk", 6), "-1");
             EXPECT_EQ(ComboState("TimeZmk", 6), "4");
             EXPECT_EQ(ComboState("TimePeriod", 6), "7d");
             EXPECT_EQ(ComboState("TimeRzmk", 7), "-1");
             EXPECT_EQ(ComboState("TimePeriod", 7), "9d");
             SettingsImage built = form->FormToImage();
             // A code outside the list is rebuilt as -1, not kept.
             EXPECT_EQ(built[79 + 18], -1);
             EXPECT_EQ(built[79 + 21], -1);
         }},
        {"inversion and masks bit by bit",
         [](SettingsImage& i) {
             // 0x84 sets bits 2 and 7, that is bit r - 1 for relays 3 and 8. The high bits set
             // here are dropped when the image is rebuilt.
             i[80] = 0x7FFFFF00 | 0x84;   // relays 3 and 8
             // -1 has every bit set, so every relay's bit is on.
             i[71] = -1;                  // ErrorFire for every relay
         },
         [this] {
             for (int r = 1; r <= 8; ++r) {
                 EXPECT_EQ(Combo("InvRele", r)->ItemIndex(), r == 3 || r == 8 ? 1 : 0) << r;
                 EXPECT_TRUE(Box("ErrorFire", r)->Checked()) << r;
             }
             EXPECT_EQ(form->FormToImage()[80], 0x84);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh factory image for each case keeps the changes of one case out of the next.
        SettingsImage image = FactoryImage();
        c.change(image);
        form->ImageToForm(image);
        c.check();
        Factory();
    }
    // The factory image has 128 entries. An image one entry short makes ImageToForm throw instead
    // of loading part of it.
    EXPECT_THROW(form->ImageToForm(SettingsImage(127, 0)), std::invalid_argument);
}

}  // namespace
