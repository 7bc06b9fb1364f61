// The main window with short ways to its per-relay controls and the state of boxes and combos as
// a person sees it.
#pragma once
#include <string>
#include <vector>

#include "tests/configurator/RelsetFixture.h"

struct SettingsWindow : RelsetWindow {
    TCheckBox* Box(const char* family, int r) const { return form->Relay<TCheckBox>(family, r); }
    TComboBox* Combo(const char* family, int r) const { return form->Relay<TComboBox>(family, r); }
    TRadioGroup* Mode(int r) const { return form->Relay<TRadioGroup>("ReleWorkMode", r); }

    // A box as "on" (checked, disabled), "off" (unchecked, disabled), "x" (checked, enabled) or
    // "-" (unchecked, enabled).
    std::string BoxState(const char* family, int r) const {
        auto* b = Box(family, r);
        if (b->Enabled()) return b->Checked() ? "x" : "-";
        return b->Checked() ? "on" : "off";
    }
    // A combo as its item index, followed by "d" when disabled.
    std::string ComboState(const char* family, int r) const {
        auto* c = Combo(family, r);
        return std::to_string(c->ItemIndex()) + (c->Enabled() ? "" : "d");
    }

    void SelectDevice(int c) { ASSERT_TRUE(form->ControlDeviceRadioGroup->UserSelect(c)) << "device " << c; }
    void SelectMode(int r, int m) { ASSERT_TRUE(Mode(r)->UserSelect(m)) << "relay " << r << " mode " << m; }
    void SelectTime(const char* family, int r, int item) {
        ASSERT_TRUE(Combo(family, r)->UserSelect(item)) << family << r << " item " << item;
    }

    // The user restores the factory settings.
    void Factory() { ASSERT_TRUE(form->DefaultButton->UserClick()); }

    // The factory image as the hidden list holds it.
    SettingsImage FactoryImage() const {
        SettingsImage image;
        for (const std::string& item : form->ListBox1->Items().Items()) image.push_back(std::stoi(item));
        return image;
    }
};

// Event families in the order of the presets' table.
inline const std::vector<const char*> EventFamilyNames{
    "AlarmEvent", "ErrorFire", "AttentionFire", "OnOffLine", "OnOffAllLine", "ErrorPower",
    "BoxDamage",  "NoConnect", "RadioChanBlck", "PowerCD",   "DamageCD",     "OwnDamage"};
