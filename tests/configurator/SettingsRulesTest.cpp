// Work-mode presets, the time interlock and the controlling-device rules, acted out through the
// mode groups, the time combos and the device group as a person uses them.
#include "tests/configurator/SettingsFixture.h"

namespace {

using Rules = SettingsWindow;

// For every relay and every preset mode 0 to 5, the relay is first put into mode 6 with all event
// boxes checked and InvRele on item 1. A box the preset leaves alone therefore still reads checked
// and free ("x"), and every control the preset fixes shows its forced state. Because each case
// starts from that same state, nothing from the previous case can leak into the next.
TEST_F(Rules, EachPresetFixesItsControlsAndLeavesTheFreeBoxesAlone) {
    // mode is the preset's index; boxes and combos hold the expected states in the orders given
    // below.
    struct Case { int mode; std::vector<std::string> boxes; std::vector<std::string> combos; };
    // Boxes in EventFamilyNames order; combos TimeRzmk, TimeZmk, TimePeriod, InvRele.
    const std::vector<Case> cases{
        {0, {"on", "off", "off", "off", "on", "off", "off", "off", "x", "x", "x", "x"}, {"255d", "0d", "0d", "0d"}},
        {1, {"on", "off", "off", "off", "on", "off", "off", "off", "x", "x", "x", "x"}, {"1d", "1d", "255d", "0d"}},
        {2, {"on", "off", "off", "off", "on", "off", "on", "off", "x", "x", "on", "on"}, {"255d", "0d", "0d", "0d"}},
        {3, {"on", "off", "off", "off", "off", "off", "off", "off", "x", "x", "x", "x"}, {"0d", "255d", "0d", "0d"}},
        {4, {"on", "off", "off", "off", "off", "off", "off", "off", "x", "x", "x", "x"}, {"255d", "0d", "0d", "0d"}},
        {5, {"off", "off", "off", "on", "off", "off", "off", "off", "off", "off", "off", "off"}, {"0d", "20d", "0d", "0d"}},
    };
    for (int r = 1; r <= 8; ++r)
        for (const Case& c : cases) {
            // Mode 6 first, so the preset below is applied as a change from the free mode and not
            // from the previous case's preset.
            SelectMode(r, 6);
            for (const char* family : EventFamilyNames) Box(family, r)->SetChecked(true);
            // Asserted because the "0d" expected for InvRele only proves that the preset reset it
            // if item 1 was really taken.
            ASSERT_TRUE(Combo("InvRele", r)->UserSelect(1));
            SelectMode(r, c.mode);
            for (size_t i = 0; i < EventFamilyNames.size(); ++i)
                EXPECT_EQ(BoxState(EventFamilyNames[i], r), c.boxes[i])
                    << EventFamilyNames[i] << r << " in mode " << c.mode;
            std::vector<std::string> combos{ComboState("TimeRzmk", r), ComboState("TimeZmk", r),
                                            ComboState("TimePeriod", r), ComboState("InvRele", r)};
            EXPECT_EQ(combos, c.combos) << "relay " << r << " mode " << c.mode;
        }
}

// Device 0 refuses mode 5: choosing it falls back to mode 0 and applies mode 0's preset, the same
// states as row 0 of the preset table.
TEST_F(Rules, ModeFiveCannotStayUnderTheFirstControllingDevice) {
    SelectDevice(0);
    SelectMode(3, 5);
    EXPECT_EQ(Mode(3)->ItemIndex(), 0);
    EXPECT_EQ(BoxState("OnOffAllLine", 3), "on");
    EXPECT_EQ(BoxState("OnOffLine", 3), "off");
    EXPECT_EQ(ComboState("TimeRzmk", 3), "255d");
    EXPECT_EQ(ComboState("TimeZmk", 3), "0d");

    // A relay already in mode 5 turns to mode 0 when that device is chosen.
    SelectDevice(7);
    // Device 7 accepts mode 5, so the relay really reaches it, and the assertion keeps the later
    // check from passing trivially.
    SelectMode(6, 5);
    ASSERT_EQ(Mode(6)->ItemIndex(), 5);
    // Choosing device 0 re-checks relays that are already set: relay 6 drops to mode 0 and picks
    // up mode 0's fixed open time.
    SelectDevice(0);
    EXPECT_EQ(Mode(6)->ItemIndex(), 0);
    EXPECT_EQ(ComboState("TimeRzmk", 6), "255d");
}

// Relay 8's times are set through the interlock, and with open and close both nonzero the notice
// combo becomes selectable, as the assertion confirms. Changing relay 2's mode re-runs the rules,
// and they reach relay 8 too: its notice combo is disabled again (the d suffix) but keeps item 5,
// while the other two times stay free.
TEST_F(Rules, EveryRunDisablesTheNoticeDurationOfSpecialRelaysAgain) {
    SelectTime("TimeRzmk", 8, 3);
    SelectTime("TimeZmk", 8, 4);
    SelectTime("TimePeriod", 8, 5);
    ASSERT_EQ(ComboState("TimePeriod", 8), "5");
    SelectMode(2, 1);
    EXPECT_EQ(ComboState("TimePeriod", 8), "5d");
    EXPECT_EQ(ComboState("TimeRzmk", 8), "3");
    EXPECT_EQ(ComboState("TimeZmk", 8), "4");
}

// Going from mode 2 back to mode 0 releases the boxes mode 2 had fixed on. They keep their check
// as free boxes ("x") and are not cleared, while BoxDamage reads "off".
TEST_F(Rules, LeavingModeTwoFreesItsFixedBoxesStillChecked) {
    SelectMode(4, 2);
    SelectMode(4, 0);
    EXPECT_EQ(BoxState("DamageCD", 4), "x");
    EXPECT_EQ(BoxState("OwnDamage", 4), "x");
    EXPECT_EQ(BoxState("BoxDamage", 4), "off");
}

// In mode 6 the controlling device decides which event boxes a relay may use. Each case checks all
// boxes and picks the device, then expects the forbidden boxes to be cleared and locked ("off")
// and the rest to stay checked and free ("x").
TEST_F(Rules, SpecialModeOffersWhatTheControllingDeviceAllows) {
    const int r = 5;   // mode 6 after start
    // The factory device is 6, so each case below changes the selection.
    for (int c = 0; c <= 7; ++c) {
        // Rechecked on every pass, so a box cleared by the previous device cannot pass for one
        // cleared by this device.
        for (const char* family : EventFamilyNames) Box(family, r)->SetChecked(true);
        SelectDevice(c);
        bool device305 = c >= 2 && c <= 5;
        // Device 1 takes away the 2nd and 3rd boxes, device 0 the 4th and 5th, and devices 2 to 5
        // the 6th to 9th. Devices 6 and 7 take none, and the 1st box and the last three stay free
        // under every device.
        std::vector<std::string> expected{"x",
                                          c == 1 ? "off" : "x",
                                          c == 1 ? "off" : "x",
                                          c == 0 ? "off" : "x",
                                          c == 0 ? "off" : "x",
                                          device305 ? "off" : "x",
                                          device305 ? "off" : "x",
                                          device305 ? "off" : "x",
                                          device305 ? "off" : "x",
                                          "x",
                                          "x",
                                          "x"};
        for (size_t i = 0; i < EventFamilyNames.size(); ++i)
            EXPECT_EQ(BoxState(EventFamilyNames[i], r), expected[i]) << EventFamilyNames[i] << " device " << c;
        // Under every device the open time, close time and InvRele stay enabled in mode 6, and the
        // notice time stays disabled.
        EXPECT_TRUE(Combo("TimeRzmk", r)->Enabled());
        EXPECT_TRUE(Combo("TimeZmk", r)->Enabled());
        EXPECT_TRUE(Combo("InvRele", r)->Enabled());
        EXPECT_FALSE(Combo("TimePeriod", r)->Enabled());
    }
}

// Device c allows only the first loops[c] of the 48 loops, and the others must end disabled and
// unchecked whatever they were before. The same pass checks how the device treats radio channel
// blocking on mode 5 and mode 6 relays.
TEST_F(Rules, ControllingDeviceLimitsLoopsAndRadioChannelBlocking) {
    const int loops[8] = {48, 48, 1, 2, 4, 8, 16, 48};
    // Indexed by relay number 1 to 8, and entry 0 is unused. Relay 3 is the only mode 5 relay;
    // relays 4 and 8 are in mode 6.
    const int modes[9] = {0, 0, 2, 5, 6, 3, 4, 1, 6};   // relay r's mode before the choice
    for (int c = 0; c <= 7; ++c) {
        // A different device is chosen first so that selecting c is a real change: device 7 for c
        // up to 6 and device 1 for c = 7, both allowing all 48 loops.
        SelectDevice(c == 7 ? 1 : 7);
        for (int r = 1; r <= 8; ++r) {
            SelectMode(r, modes[r]);
            for (int l = 1; l <= 48; ++l) form->LoopBox(r, l)->SetChecked(true);
            // Blocking is left unchecked on the mode 5 relay and checked everywhere else.
            Box("RadioChanBlck", r)->SetChecked(modes[r] != 5);
        }
        SelectDevice(c);
        for (int r = 1; r <= 8; ++r) {
            // usable counts allowed loops that stay enabled and checked. wrong counts allowed
            // loops that lost either, plus forbidden loops still enabled or checked. Under device
            // 2 (1 loop) only loop 1 survives, giving usable 1 and wrong 0.
            int usable = 0, wrong = 0;
            for (int l = 1; l <= 48; ++l) {
                auto* box = form->LoopBox(r, l);
                bool allowed = l <= loops[c];
                usable += allowed && box->Enabled() && box->Checked();
                wrong += allowed ? !(box->Enabled() && box->Checked()) : box->Enabled() || box->Checked();
            }
            EXPECT_EQ(usable, loops[c]) << "relay " << r << " device " << c;
            EXPECT_EQ(wrong, 0) << "relay " << r << " device " << c;

            int mode = Mode(r)->ItemIndex();
            // Only device 0 moves the mode 5 relay, to mode 0; every other relay keeps the mode
            // set above.
            EXPECT_EQ(mode, c == 0 && modes[r] == 5 ? 0 : modes[r]) << "relay " << r << " device " << c;
            std::string blocking = "x";
            // The mode 5 relay reads "-" after device 0 has moved it to mode 0 and "off" under any
            // other device. Mode 6 relays read "off" under devices 2 to 5, matching the
            // special-mode test above.
            if (modes[r] == 5) blocking = c == 0 ? "-" : "off";   // mode 5's preset clears it
            else if (mode == 6 && c >= 2 && c <= 5) blocking = "off";
            EXPECT_EQ(BoxState("RadioChanBlck", r), blocking) << "relay " << r << " device " << c;
        }
    }
    // Loops given back by a larger device come back usable but unchecked.
    SelectDevice(2);
    // Device 2 kept only loop 1. Device 7 gives loops 2 to 48 back enabled but unchecked, while
    // loop 1 keeps its check.
    SelectDevice(7);
    EXPECT_TRUE(form->LoopBox(6, 30)->Enabled());
    EXPECT_FALSE(form->LoopBox(6, 30)->Checked());
    EXPECT_TRUE(form->LoopBox(6, 1)->Checked());
}

// Each step picks one item on relay 4 and expects the open, close and notice states afterwards.
// While either time is 0 the notice is 0 and disabled, and once both are set it is offered. A
// permanent (255) open or close time puts the other two at 0 and disables them.
TEST_F(Rules, TimeInterlockTiesTheThreeTimesOfARelay) {
    const int r = 4;   // mode 6 after start: open "пост.", close and notice "---" and disabled
    struct Step { const char* family; int item; std::vector<std::string> after; };   // R, Z, P
    const std::vector<Step> steps{
        {"TimeRzmk", 3, {"3", "0", "0d"}},       // R = 0 or Z = 0: notice cleared and disabled
        {"TimeZmk", 4, {"3", "4", "0"}},         // both set: notice offered
        {"TimePeriod", 5, {"3", "4", "5"}},
        {"TimeZmk", 0, {"3", "0", "0d"}},
        {"TimeZmk", 4, {"3", "4", "0"}},
        {"TimeRzmk", 255, {"255", "0d", "0d"}},  // open permanently excludes the rest
        {"TimeRzmk", 3, {"3", "0", "0d"}},
        {"TimeZmk", 255, {"0d", "255", "0d"}},   // close permanently excludes the rest
        {"TimeZmk", 2, {"0", "2", "0d"}},
        {"TimeRzmk", 255, {"255", "0d", "0d"}},
    };
    for (const Step& s : steps) {
        SelectTime(s.family, r, s.item);
        std::vector<std::string> after{ComboState("TimeRzmk", r), ComboState("TimeZmk", r),
                                       ComboState("TimePeriod", r)};
        EXPECT_EQ(after, s.after) << s.family << " := " << s.item;
    }
    // After the last step the close combo sits disabled at 0 and shows the text "---".
    EXPECT_EQ(Combo("TimeZmk", r)->Text(), "---");

    // Tabbing into the open time clears it; nothing else moves until an item is chosen.
    ASSERT_TRUE(Combo("TimeRzmk", r)->UserEnter());
    // Entering the open combo drops it from 255 to 0, and the other two stay disabled at 0, as the
    // interlock requires for a zero open time.
    EXPECT_EQ(ComboState("TimeRzmk", r), "0");
    EXPECT_EQ(ComboState("TimeZmk", r), "0d");
    EXPECT_EQ(ComboState("TimePeriod", r), "0d");
}

// Every relay gets a permanent open time, and entering relay r's combo must clear that relay
// alone. After r entries, relays 1 to r therefore read 0 and the rest still read 255, so a handler
// tied to another relay breaks this count.
TEST_F(Rules, EachOpenTimeEnterHandlerClearsItsOwnRelay) {
    for (int r = 1; r <= 8; ++r) {
        // Mode 6 leaves the open time free to select.
        SelectMode(r, 6);
        SelectTime("TimeRzmk", r, 255);
    }
    for (int r = 1; r <= 8; ++r) {
        ASSERT_TRUE(Combo("TimeRzmk", r)->UserEnter());
        for (int other = 1; other <= 8; ++other)
            EXPECT_EQ(Combo("TimeRzmk", other)->ItemIndex(), other <= r ? 0 : 255) << "after entering relay " << r;
    }
}

}  // namespace
