// The main window's settings logic: work-mode presets, the time interlock, the controlling-device
// rules, the settings image in both directions, the factory defaults and the settings files.
#include <stdexcept>

#include "configurator/Main.h"
#include "platform/vcl/SysUtils.h"

namespace relset47x {

namespace {

// The twelve event families; an image keeps family i's relay mask at byte 64 + i.
const char* const EventFamilies[12] = {"OwnDamage", "RadioChanBlck", "DamageCD",  "PowerCD",
                                       "NoConnect", "AlarmEvent",    "BoxDamage", "ErrorFire",
                                       "ErrorPower", "AttentionFire", "OnOffLine", "OnOffAllLine"};

// Family i lives at byte 64 + i, so AlarmEvent (index 5) is at 69 and OnOffAllLine at 75. A name
// not in EventFamilies throws logic_error, so a misspelled family fails at its first use.
int EventByte(const std::string& family) {
    for (int i = 0; i < 12; ++i)
        if (family == EventFamilies[i]) return 64 + i;
    throw std::logic_error("no event family " + family);
}

// Image bytes 1 to 48 hold one byte per loop, each with one bit per relay.
constexpr int LoopCount = 48;
constexpr int InversionByte = 80;
// Each relay r has three bytes after the inversion byte: relay 1 uses 81 (close), 82 (open) and 83
// (notice), and relay 8 uses 102, 103 and 104.
int CloseTimeByte(int r) { return 78 + 3 * r; }
int OpenTimeByte(int r) { return 79 + 3 * r; }
int NoticeByte(int r) { return 80 + 3 * r; }
// Relay r owns bit r - 1 of a mask byte, so relay 1 is 1 and relay 8 is 128; BitSet reads the same
// bit back.
int RelayBit(int r) { return 1 << (r - 1); }
bool BitSet(int32_t value, int r) { return (value >> (r - 1)) & 1; }

// ---- Work-mode presets ----

// on: checked and disabled; off: unchecked and disabled; free: enabled, state kept.
enum class TBoxRule { on, off, free };

// The three times are item indices for the TimeRzmk, TimeZmk and TimePeriod lists.
struct TPreset {
    TBoxRule boxes[12];   // in the order of PresetBoxes
    int openTime, closeTime, notice;
};

const char* const PresetBoxes[12] = {"AlarmEvent", "ErrorFire", "AttentionFire", "OnOffLine",
                                     "OnOffAllLine", "ErrorPower", "BoxDamage", "NoConnect",
                                     "RadioChanBlck", "PowerCD", "DamageCD", "OwnDamage"};

constexpr TBoxRule on = TBoxRule::on, off = TBoxRule::off, fr = TBoxRule::free;
// Indexed by work mode 0 to 5; mode 6 has no preset and goes to ApplySpecialRules. Each row must
// agree with the same mode's row of Signatures, or ImageToForm would not recognise a written
// preset when it is read back.
const TPreset Presets[6] = {
    {{on, off, off, off, on, off, off, off, fr, fr, fr, fr}, 255, 0, 0},
    {{on, off, off, off, on, off, off, off, fr, fr, fr, fr}, 1, 1, 255},
    {{on, off, off, off, on, off, on, off, fr, fr, on, on}, 255, 0, 0},
    {{on, off, off, off, off, off, off, off, fr, fr, fr, fr}, 0, 255, 0},
    {{on, off, off, off, off, off, off, off, fr, fr, fr, fr}, 255, 0, 0},
    {{off, off, off, on, off, off, off, off, off, off, off, off}, 0, 20, 0},
};

// Every time list, InvRele included, gets its preset item and is disabled. InvRele therefore
// always ends at item 0, which sets no inversion bit, as each signature expects.
void ApplyPreset(TMainForm& f, int r, const TPreset& preset) {
    for (int i = 0; i < 12; ++i) {
        auto* box = f.Relay<TCheckBox>(PresetBoxes[i], r);
        switch (preset.boxes[i]) {
        case TBoxRule::on: box->SetChecked(true); box->SetEnabled(false); break;
        case TBoxRule::off: box->SetChecked(false); box->SetEnabled(false); break;
        case TBoxRule::free: box->SetEnabled(true); break;
        }
    }
    const std::pair<const char*, int> combos[4] = {
        {"TimeRzmk", preset.openTime}, {"TimeZmk", preset.closeTime}, {"TimePeriod", preset.notice}, {"InvRele", 0}};
    for (auto [family, item] : combos) {
        auto* combo = f.Relay<TComboBox>(family, r);
        combo->SetItemIndex(item);
        combo->SetEnabled(false);
    }
}

// "Специальный": the user sets everything the controlling device c allows.
void ApplySpecialRules(TMainForm& f, int r, int c) {
    // A forbidden box is also unchecked, so FormToImage never writes an event the controlling
    // device does not allow.
    auto allow = [&](const char* family, bool allowed) {
        auto* box = f.Relay<TCheckBox>(family, r);
        box->SetEnabled(allowed);
        if (!allowed) box->SetChecked(false);
    };
    // For example, c = 3 disables and clears ErrorPower, BoxDamage, RadioChanBlck and NoConnect.
    // ErrorFire and AttentionFire stay allowed because c is not 1, and OnOffLine and OnOffAllLine
    // stay allowed because c is not 0.
    bool device305 = c >= 2 && c <= 5;
    allow("AlarmEvent", true);
    for (const char* family : {"ErrorPower", "BoxDamage", "RadioChanBlck", "NoConnect"}) allow(family, !device305);
    for (const char* family : {"ErrorFire", "AttentionFire"}) allow(family, c != 1);
    for (const char* family : {"OnOffLine", "OnOffAllLine"}) allow(family, c != 0);
    for (const char* family : {"PowerCD", "DamageCD", "OwnDamage"}) allow(family, true);
    for (const char* family : {"TimeRzmk", "TimeZmk", "InvRele"}) f.Relay<TComboBox>(family, r)->SetEnabled(true);
    // The notice list starts disabled; SpecModeRele enables it once both times are in 1 to 254.
    f.Relay<TComboBox>("TimePeriod", r)->SetEnabled(false);
}

// ---- Image reading: the fixed part of modes 0 to 5 ----

constexpr int any = -1;

// Wanted bits (or whole time values); any is not tested.
struct TSignature {
    int alarm, onOffAll, onOffLine, errorFire, attentionFire, errorPower, noConnect, boxDamage;
    int damageCD, ownDamage, radioChanBlck, powerCD;
    int closeTime, openTime, notice, inversion;
};

// Indexed by work mode. Every pair of rows differs in alarm, onOffAll, boxDamage or a time, so a
// relay matches at most one row.
const TSignature Signatures[6] = {
    {1, 1, 0, 0, 0, 0, 0, 0, any, any, any, any, 0, 255, 0, 0},
    {1, 1, 0, 0, 0, 0, 0, 0, any, any, any, any, 1, 1, 255, 0},
    {1, 1, 0, 0, 0, 0, 0, 1, 1, 1, any, any, 0, 255, 0, 0},
    {1, 0, 0, 0, 0, 0, 0, 0, any, any, any, any, 255, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 0, 0, any, any, any, any, 0, 255, 0, 0},
    {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
};

// A value of any skips only an event bit. The three time bytes and the inversion bit are always
// compared, and the && chain stops at the first mismatch.
bool Matches(const SettingsImage& image, int r, const TSignature& s) {
    auto bit = [&](const char* family, int wanted) {
        return wanted == any || int(BitSet(image[EventByte(family)], r)) == wanted;
    };
    return bit("AlarmEvent", s.alarm) && bit("OnOffAllLine", s.onOffAll) && bit("OnOffLine", s.onOffLine) &&
           bit("ErrorFire", s.errorFire) && bit("AttentionFire", s.attentionFire) &&
           bit("ErrorPower", s.errorPower) && bit("NoConnect", s.noConnect) && bit("BoxDamage", s.boxDamage) &&
           bit("DamageCD", s.damageCD) && bit("OwnDamage", s.ownDamage) &&
           bit("RadioChanBlck", s.radioChanBlck) && bit("PowerCD", s.powerCD) &&
           image[CloseTimeByte(r)] == s.closeTime && image[OpenTimeByte(r)] == s.openTime &&
           image[NoticeByte(r)] == s.notice && int(BitSet(image[InversionByte], r)) == s.inversion;
}

// The settings a matched mode leaves to the user, taken from the image.
std::vector<const char*> FreeSettings(int mode) {
    // Mode 2's preset fixes DamageCD and OwnDamage on, which leaves two boxes free; mode 5 fixes
    // all twelve, which leaves none.
    switch (mode) {
    case 2: return {"RadioChanBlck", "PowerCD"};
    case 5: return {};
    default: return {"RadioChanBlck", "PowerCD", "DamageCD", "OwnDamage"};
    }
}

// The relay a per-relay control belongs to: the number its name ends with (0 for none).
int RelayOfSender(TObject* Sender) {
    auto* component = dynamic_cast<TComponent*>(Sender);
    if (!component) return 0;
    const std::string& name = component->Name();
    // Only a name that ends in exactly one digit from 1 to 8 gives a relay. TimeZmk3 gives 3; a
    // name ending in 12 has two digits and gives 0; a name with no trailing digit has digits equal
    // to its size and gives 0.
    size_t digits = name.find_last_not_of("0123456789") + 1;
    if (digits >= name.size() || name.size() - digits > 1) return 0;
    int r = name.back() - '0';
    return r >= 1 && r <= 8 ? r : 0;
}

}  // namespace

std::string& NumberText(int32_t value, std::string& text) {
    // The number is written into the caller's buffer, which is then returned, so one string is
    // reused across all the lines of a save.
    text = std::to_string(value);
    return text;
}

SettingsImage ImageFromLines(const TStrings& lines) {
    // Any integer: ImageToForm takes each value as it comes (a time outside its list selects nothing),
    // and a write sends what the controls then hold.
    SettingsImage image(SettingsImageSize);
    // lines needs at least SettingsImageSize entries. StrToInt rejects any line that is not an
    // integer, and this happens before any control changes.
    for (int i = 0; i < SettingsImageSize; ++i) image[i] = StrToInt(lines[i]);
    return image;
}

// ---- Work-mode presets ----

void TMainForm::WorkModeRele(TObject*) {
    // Each relay is handled once, in the order 3, 2, 1, then 4 to 8.
    for (int r : {3, 2, 1, 4, 5, 6, 7, 8}) {
        auto* mode = Relay<TRadioGroup>("ReleWorkMode", r);
        // Each test reads the selection anew: mode 5 may turn the relay to mode 0 on the way.
        for (int m = 0; m <= 6; ++m) {
            if (mode->ItemIndex() != m) continue;
            if (m <= 5) ApplyPreset(*this, r, Presets[m]);
            // Mode 5 is not kept while the controlling device is 0; ControlDevice does the same
            // for every relay.
            if (m == 5 && ControlDeviceRadioGroup->ItemIndex() == 0) mode->SetItemIndex(0);
            if (m == 6) ApplySpecialRules(*this, r, ControlDeviceRadioGroup->ItemIndex());
        }
    }
}

// ---- Time interlock and controlling-device rules ----

void TMainForm::SpecModeRele(TObject* Sender) {
    int r = RelayOfSender(Sender);
    if (r == 0) return;
    auto* open = Relay<TComboBox>("TimeRzmk", r);
    auto* close = Relay<TComboBox>("TimeZmk", r);
    auto* notice = Relay<TComboBox>("TimePeriod", r);
    // R and Z are item indices, and a list with no selection gives -1. R = 255 clears and locks
    // the close and notice lists. R = 3 with Z = 5 enables the notice list. R = 0 with Z = 7
    // clears the notice and enables both times. R = -1 with Z = 0 matches no earlier branch and
    // only disables the notice.
    int R = open->ItemIndex(), Z = close->ItemIndex();
    auto clear = [](TComboBox* combo) {
        combo->SetItemIndex(0);
        combo->SetEnabled(false);
    };
    if (R == 255) {
        clear(close);
        clear(notice);
    } else if (Z == 255) {
        clear(open);
        clear(notice);
    } else if (R >= 1 && R <= 254 && Z >= 1 && Z <= 254) {
        notice->SetEnabled(true);
    } else if ((R == 0 && Z >= 0) || (Z == 0 && R >= 0)) {
        clear(notice);
        open->SetEnabled(true);
        close->SetEnabled(true);
    } else {
        notice->SetEnabled(false);
    }
}

void TMainForm::ControlDevice(TObject*) {
    int c = ControlDeviceRadioGroup->ItemIndex();
    // Devices 0, 1 and 7 enable all 48 loops and the radio-channel box. Devices 2 to 6 keep loops
    // 1 to n from the table and disable and clear the rest: c = 4 keeps loops 1 to 4 and clears 5
    // to 48 on every relay, and the radio-channel box is enabled only for c = 6. Any other index
    // changes no box here.
    if (c == 0 || c == 1 || c == 7) {
        for (int r = 1; r <= 8; ++r) {
            for (int l = 1; l <= LoopCount; ++l) LoopBox(r, l)->SetEnabled(true);
            Relay<TCheckBox>("RadioChanBlck", r)->SetEnabled(true);
        }
        if (c == 0)
            for (int r = 1; r <= 8; ++r) {
                auto* mode = Named<TRadioGroup>("ReleWorkMode" + std::to_string(r));
                if (mode->ItemIndex() == 5) mode->SetItemIndex(0);
            }
    } else if (c >= 2 && c <= 6) {
        const int loops[7] = {0, 0, 1, 2, 4, 8, 16};
        int n = loops[c];
        for (int r = 1; r <= 8; ++r) {
            for (int l = n + 1; l <= LoopCount; ++l) {
                auto* box = LoopBox(r, l);
                box->SetEnabled(false);
                box->SetChecked(false);
            }
            Relay<TCheckBox>("RadioChanBlck", r)->SetEnabled(c == 6);
        }
        for (int r = 1; r <= 8; ++r)
            for (int l = 1; l <= n; ++l) LoopBox(r, l)->SetEnabled(true);
    }
    // WorkModeRele runs last, so the presets and special rules decide the final state of the event
    // boxes and lists they touch.
    WorkModeRele(this);
}

void TMainForm::TimeRzmk1Enter(TObject*) { Relay<TComboBox>("TimeRzmk", 1)->SetItemIndex(0); }
void TMainForm::TimeRzmk2Enter(TObject*) { Relay<TComboBox>("TimeRzmk", 2)->SetItemIndex(0); }
void TMainForm::TimeRzmk3Enter(TObject*) { Relay<TComboBox>("TimeRzmk", 3)->SetItemIndex(0); }
void TMainForm::TimeRzmk4Enter(TObject*) { Relay<TComboBox>("TimeRzmk", 4)->SetItemIndex(0); }
void TMainForm::TimeRzmk5Enter(TObject*) { Relay<TComboBox>("TimeRzmk", 5)->SetItemIndex(0); }
void TMainForm::TimeRzmk6Enter(TObject*) { Relay<TComboBox>("TimeRzmk", 6)->SetItemIndex(0); }
void TMainForm::TimeRzmk7Enter(TObject*) { Relay<TComboBox>("TimeRzmk", 7)->SetItemIndex(0); }
void TMainForm::TimeRzmk8Enter(TObject*) { Relay<TComboBox>("TimeRzmk", 8)->SetItemIndex(0); }

// ---- Settings image ----

SettingsImage TMainForm::FormToImage() {
    SettingsImage image(SettingsImageSize, 0);
    // Byte 0 keeps the controlling device in its high four bits, so c = 3 gives 48.
    image[0] = (ControlDeviceRadioGroup->ItemIndex() & 15) << 4;
    for (int r = 1; r <= 8; ++r)
        for (int l = 1; l <= LoopCount; ++l)
            if (LoopBox(r, l)->Checked()) image[l] += RelayBit(r);
    image[49] = SpeedLineRadioGroup->ItemIndex() == 0 ? 18 : 72;
    for (int i = 50; i <= 63; ++i) image[i] = 255;
    for (int r = 1; r <= 8; ++r)
        for (const char* family : EventFamilies)
            if (Relay<TCheckBox>(family, r)->Checked()) image[EventByte(family)] += RelayBit(r);
    // Bytes 76 to 79 are fixed at 255. The inversion byte 80 and the relay time bytes from 81
    // start at 0, so each time byte equals its list's index, which is -1 where nothing is
    // selected.
    for (int i = 76; i <= 79; ++i) image[i] = 255;
    for (int r = 1; r <= 8; ++r) {
        if (Relay<TComboBox>("InvRele", r)->ItemIndex() == 1) image[InversionByte] += RelayBit(r);
        image[CloseTimeByte(r)] += Relay<TComboBox>("TimeZmk", r)->ItemIndex();
        image[OpenTimeByte(r)] += Relay<TComboBox>("TimeRzmk", r)->ItemIndex();
        image[NoticeByte(r)] += Relay<TComboBox>("TimePeriod", r)->ItemIndex();
    }
    for (int i = 105; i < SettingsImageSize; ++i) image[i] = 255;
    return image;
}

void TMainForm::ImageToForm(const SettingsImage& image) {
    // A short image throws before any control changes; values past SettingsImageSize are ignored.
    if (image.size() < size_t(SettingsImageSize))
        throw std::invalid_argument("ImageToForm: an image of 128 values expected, " + std::to_string(image.size()) +
                                    " came");
    ControlDeviceRadioGroup->SetItemIndex((image[0] >> 4) & 15);
    for (int r = 1; r <= 8; ++r)
        for (int l = 1; l <= LoopCount; ++l) LoopBox(r, l)->SetChecked(BitSet(image[l], r));
    // Any speed value other than 18 selects item 1.
    SpeedLineRadioGroup->SetItemIndex(image[49] == 18 ? 0 : 1);

    // Byte 57 is shown as a version only when it is neither 0 nor 255, so a value of 3 shows as
    // 3.x. FormToImage fills byte 57 with 255, so an image made from the window shows no version.
    int v = image[57] & 255;
    std::string number;
    VersionLabel->SetCaption("Версия ПО прибора:  " + (v != 0 && v != 255 ? NumberText(v, number) + ".x" : ""));

    int matched = 0;
    bool marked[9] = {};
    // Because a relay matches at most one signature, matched counts relays and reaches 8 only when
    // every relay matched. Each match selects its mode and restores that mode's free boxes from
    // the image.
    for (int m : {0, 1, 2, 5, 3, 4})
        for (int r = 1; r <= 8; ++r) {
            if (!Matches(image, r, Signatures[m])) continue;
            Relay<TRadioGroup>("ReleWorkMode", r)->SetItemIndex(m);
            ++matched;
            marked[r] = true;
            for (const char* family : FreeSettings(m)) {
                auto* box = Relay<TCheckBox>(family, r);
                box->SetChecked(BitSet(image[EventByte(family)], r));
                box->SetEnabled(true);
            }
        }
    if (matched >= 8) return;

    // Each unmatched relay becomes mode 6, with its times, inversion and all twelve event boxes
    // taken from the image. SpecModeRele then applies the time interlock to the relay that its
    // notice list's name ends with.
    for (int r = 1; r <= 8; ++r) {
        if (marked[r]) continue;
        Relay<TRadioGroup>("ReleWorkMode", r)->SetItemIndex(6);
        auto* open = Relay<TComboBox>("TimeRzmk", r);
        auto* close = Relay<TComboBox>("TimeZmk", r);
        auto* notice = Relay<TComboBox>("TimePeriod", r);
        open->SetItemIndex(image[OpenTimeByte(r)]);
        notice->SetItemIndex(image[NoticeByte(r)]);
        close->SetItemIndex(image[CloseTimeByte(r)]);
        Relay<TComboBox>("InvRele", r)->SetItemIndex(BitSet(image[InversionByte], r) ? 1 : 0);
        for (const char* family : PresetBoxes) Relay<TCheckBox>(family, r)->SetChecked(BitSet(image[EventByte(family)], r));
        open->SetEnabled(true);
        close->SetEnabled(true);
        notice->SetEnabled(false);
        SpecModeRele(notice);
    }
}

void TMainForm::DefaultButtonClick(TObject*) {
    SettingsImage image(SettingsImageSize);
    // The factory defaults come from ListBox1, which must hold at least SettingsImageSize integer
    // items; they take the same path as a loaded file.
    for (int i = 0; i < SettingsImageSize; ++i) image[i] = StrToInt(ListBox1->Items()[i]);
    ImageToForm(image);
}

// ---- Settings files ----

void TMainForm::SaveButtonClick(TObject*) {
    // DeviceModel 2 is the 471 and any other value is the 472. The model line written after the
    // image is 6 or 5 to match, and these are the codes LoadButtonClick compares.
    SaveDialog1->FileName = DeviceModel == 2 ? "471" : "472";
    SaveDialog1->Title = MessageTable[MsgSaveDialogTitle];
    if (!SaveDialog1->Execute()) return;

    TStrings& lines = ListBox2->Items();
    lines.Clear();
    SettingsImage image = FormToImage();
    std::string text;
    // The image as it is: a time without a selection stays -1 and loads again without one.
    for (int i = 0; i < SettingsImageSize; ++i) lines.Add(NumberText(image[i], text));
    // Save is enabled only with a model chosen; a file always gets its model line, so it can be read back.
    lines.Add(DeviceModel == 2 ? "6" : "5");
    lines.SaveToFile(SaveDialog1->FileName);
    MainStatusBar->SetSimpleText(MessageTable[MsgFileSaved]);
}

void TMainForm::LoadButtonClick(TObject*) {
    OpenDialog1->FileName = DeviceModel == 2 ? "471.cfg" : "472.cfg";
    OpenDialog1->Title = MessageTable[MsgOpenDialogTitle];
    if (!OpenDialog1->Execute()) return;

    TStrings& lines = ListBox2->Items();
    // Lines after the model code are never read.
    lines.LoadFromFile(OpenDialog1->FileName, SettingsFileLines);
    // The model code sits right after the image, at line SettingsImageSize, and must equal
    // DeviceModel + 4. With DeviceModel 2, a file coded 6 loads, a file coded 5 only shows the 472
    // message, and any other code changes nothing and shows nothing.
    int32_t model = StrToInt(lines[SettingsImageSize]);
    if (model == DeviceModel + 4) {
        // Every line is converted before the window changes, so a bad line leaves it as it was.
        ImageToForm(ImageFromLines(lines));
        MainStatusBar->SetSimpleText(MessageTable[MsgFileLoaded]);
    } else if (model == 6) {
        ShowMessage(MessageTable[MsgFileFor471]);
    } else if (model == 5) {
        ShowMessage(MessageTable[MsgFileFor472]);
    }
}

}  // namespace relset47x
