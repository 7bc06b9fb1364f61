// The main window's design: every component in definition order (a container's contents right after
// it), with texts, item lists, design selections, styles, hints, colours, cursors, visibility and
// event bindings. The order numbers the translatable texts, so keep it when editing.
#include <memory>
#include <string>
#include <vector>

#include "configurator/Main.h"
#include "platform/vcl/FormDesign.h"
#include "platform/chart/Chart.h"

namespace relset47x {

namespace {

using THandler = void (TMainForm::*)(TObject*);

// Places the sheet 4 px in from the control's sides and 24 px down from its top, leaving 4 px at
// the bottom. For PageControl1 (649×519) each sheet is 641×491.
TTabSheet* AddPage(TMainForm* form, TPageControl* pages, const std::string& name, const std::string& caption) {
    auto* page = new TTabSheet(form);
    page->SetName(name);
    page->SetCaption(caption);
    page->SetBounds(4, 24, pages->Width() - 8, pages->Height() - 28);
    page->SetPageControl(pages);
    return page;
}

// Constructs a component with the form as its owner argument, but gives it no parent and no
// bounds. The dialogs and the timer, which have no place in the layout, are made this way.
template <class T> T* Component(TMainForm* form, const std::string& name) {
    auto* c = new T(form);
    c->SetName(name);
    return c;
}

// Close and open times: index n is n × 0.5 s; 0 is "not set", 255 "permanent". Made once for the
// sixteen boxes that show them.
const std::shared_ptr<const std::vector<std::string>>& HalfSecondTimes() {
    // The function-local static builds the 256 texts only on the first call, and every caller gets
    // the same shared list. Index 0 is "---", indexes 1..254 come from the loop and index 255 is
    // "пост.".
    static const auto items = std::make_shared<const std::vector<std::string>>([] {
        std::vector<std::string> list{"---"};
        // n / 2 gives the whole seconds and an odd n adds ".5". For example, n=1 gives "0.5 сек",
        // n=3 gives "1.5 сек" and n=4 gives "2 сек".
        for (int n = 1; n <= 254; ++n) list.push_back(std::to_string(n / 2) + (n % 2 ? ".5" : "") + " сек");
        list.push_back("пост.");
        return list;
    }());
    return items;
}

// Notice durations: index n is n × 5 s. Made once for the eight boxes that show them.
const std::shared_ptr<const std::vector<std::string>>& NoticeTimes() {
    // Built once, like HalfSecondTimes, with the same layout: "---" at index 0, 254 durations, and
    // "пост." at index 255.
    static const auto items = std::make_shared<const std::vector<std::string>>([] {
        std::vector<std::string> list{"---"};
        for (int n = 1; n <= 254; ++n) {
            // Under a minute the text shows only seconds, whole minutes show only minutes, and
            // anything else shows both. For example, n=11 gives "55 сек", n=12 gives "1 мин", n=13
            // gives "1 м 5 с" and n=254 (1270 s) gives "21 м 10 с".
            int s = n * 5;
            if (s < 60)
                list.push_back(std::to_string(s) + " сек");
            else if (s % 60 == 0)
                list.push_back(std::to_string(s / 60) + " мин");
            else
                list.push_back(std::to_string(s / 60) + " м " + std::to_string(s % 60) + " с");
        }
        // Index 255 is the item that AddExtra selects by default for the notice-duration boxes.
        list.push_back("пост.");
        return list;
    }());
    return items;
}

// The factory settings image, one decimal text per byte.
std::vector<std::string> FactoryImage() {
    // Every one of the 128 bytes starts at 255, so any index not written below keeps that value.
    std::vector<int> v(128, 255);
    v[0] = 97;
    // Indexes 1..8 each get one bit, 1 << (l-1), which gives 1, 2, 4 … 128 (l=3 gives 4). Indexes
    // 9..48 get 0.
    for (int l = 1; l <= 48; ++l) v[l] = l <= 8 ? 1 << (l - 1) : 0;
    v[49] = 18;
    v[57] = 0;
    const int events[12] = {0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255};   // indexes 64..75
    for (int i = 0; i < 12; ++i) v[64 + i] = events[i];
    v[80] = 0;
    // Relay r writes the three bytes starting at 78+3r. Relay 1 uses 81..83 and relay 8 uses
    // 102..104, so the blocks follow index 80 with no gap.
    for (int r = 1; r <= 8; ++r) {
        v[78 + 3 * r] = 0;     // close time not set
        v[79 + 3 * r] = 255;   // open permanently
        v[80 + 3 * r] = 0;     // notice duration not set
    }
    std::vector<std::string> items;
    // One text per byte in index order, so list item i is byte i; item 0, for example, is "97".
    for (int x : v) items.push_back(std::to_string(x));
    return items;
}

// A plain emblem for the information group: a ring and three bars on a light ground.
TBitmap Logo(int width, int height) {
    TBitmap b;
    b.Width = width;
    b.Height = height;
    b.Pixels.resize(size_t(width) * height);
    // Both centre coordinates are height/2, so the ring sits in the square at the bitmap's left
    // and the bars fill the space to its right. For 281×110 the centre is (55, 55), outer is 41.8
    // and inner is 26.4.
    double cx = height / 2.0, cy = height / 2.0, outer = height * 0.38, inner = height * 0.24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The ground darkens from 0xF4 at the top by up to 0x20. For example, row 55 of 110
            // gives 0xF4 − 0x10 = 0xE4.
            int shade = 0xF4 - (0x20 * y) / height;
            // The shade is packed into bits 16–23 and 8–15, with 0xFF in the low byte.
            uint32_t c = uint32_t(shade) << 16 | uint32_t(shade) << 8 | 0xFF;
            // Squared distances: the logo is made at every start.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d2 = dx * dx + dy * dy;
            // The later tests overwrite c, so the inner dot and the bars win over the ring and the
            // ground.
            if (d2 <= outer * outer && d2 >= inner * inner) c = 0x008080;
            // Multiplying the squared radius by 0.25 halves the radius, so the dot reaches inner/2
            // (13.2 px for a 110 px height).
            if (d2 < inner * inner * 0.25) c = 0x000080;
            for (int k = 0; k < 3; ++k) {
                // For a height of 110, the bars start at x=114 and their tops are at 27, 49 and
                // 71. Each bar is 11 rows high. Their right ends shrink from 273 to 227 to 180.
                int top = height / 4 + k * height / 5, left = height + 4;
                if (y >= top && y < top + height / 10 && x >= left && x < width - 8 - k * width / 6) c = 0x000080;
            }
            b.Pixels[size_t(y) * width + x] = c;
        }
    return b;
}

// The loop panels: panel k holds the labels of loops 8k-7..8k, then their boxes "iz" + r + l.
void AddLoops(TMainForm* form, TTabSheet* page, int r) {
    std::string rs = std::to_string(r);
    auto* group = Add<TGroupBox>(form, page, "LoopsGroup" + rs, 6, 4, 412, 241,
                                 "Привязка к источникам информации (ИИ) №:");
    for (int k = 1; k <= 6; ++k) {
        // There are six panels of eight loops, 48 in all. Panel k's top is 18+(k−1)·37, so panel 6
        // spans 203..238, inside the group's height of 241.
        auto* panel = Add<TPanel>(form, group, "LoopPanel" + rs + "_" + std::to_string(k), 8, 18 + (k - 1) * 37, 396, 35);
        for (int i = 0; i < 8; ++i) {
            // Maps the position i in panel k to the loop number. For example, k=2 and i=0 gives
            // loop 9.
            int l = 8 * k - 7 + i;
            Add<TLabel>(form, panel, "LoopLabel" + rs + "_" + std::to_string(l), 12 + i * 48, 2, 24, 13,
                        std::to_string(l));
        }
        for (int i = 0; i < 8; ++i) {
            int l = 8 * k - 7 + i;
            // The name joins the relay number and the loop number with no separator, so relay 1,
            // loop 12 is "iz112".
            auto* box = Add<TCheckBox>(form, panel, "iz" + rs + std::to_string(l), 10 + i * 48, 16, 17, 17);
            // Only relay 1's boxes for loops 3..48 get a click handler. Its loops 1 and 2, and the
            // loop boxes of every other relay, get none here.
            if (r == 1 && l >= 3) box->OnClick = On(form, &TMainForm::GraphResult);
        }
    }
}

void AddMode(TMainForm* form, TTabSheet* page, int r) {
    auto* mode = Add<TRadioGroup>(form, page, "ReleWorkMode" + std::to_string(r), 424, 4, 195, 241,
                                  "Режим работы реле:");
    mode->Items().Assign({"ПЦН тревога", "Контр. лампа", "ПЦН контрольный (охран. ИИ)", "Звуковой", "Тревога",
                          "Исполнительный (охран. ИИ)", "Специальный"});
    // Index 6 is the last of the seven items, "Специальный".
    mode->SetItemIndex(6);
    mode->OnClick = On(form, &TMainForm::WorkModeRele);
}

// name is the prefix of both component names (name+"Label"+r and name+r), and label is the caption
// shown.
struct TEventFamily {
    const char* name;
    const char* label;
};

// The events group defines its labels in this order, then its boxes in EventBoxOrder.
const TEventFamily EventLabelOrder[12] = {
    {"AlarmEvent", "Тревога/пожар "},
    {"ErrorFire", "Неисправность (пожар. ИИ)"},
    {"AttentionFire", "Внимание (пожар. ИИ)"},
    {"OnOffLine", "Взятие по одному из ШС/Снятие "},
    {"OnOffAllLine", "Взятие по всем ШС/Снятие "},
    {"ErrorPower", "Неисправность питания"},
    {"RadioChanBlck", "Блокирование РК"},
    {"DamageCD", "Вскрытие УУ"},
    {"PowerCD", "Неиспр. питания УУ"},
    {"NoConnect", "Нет связи"},
    {"BoxDamage", "Вскрытие ИИ"},
    {"OwnDamage", "Собств. вскрытие "},
};
// Every name listed here, and every name in EventLabelOrder, must have an entry in EventCells,
// because CellOf throws while the page is being built otherwise.
const char* const EventBoxOrder[12] = {"AlarmEvent", "ErrorFire", "AttentionFire", "OnOffLine",
                                       "OnOffAllLine", "ErrorPower", "RadioChanBlck", "DamageCD",
                                       "PowerCD", "NoConnect", "BoxDamage", "OwnDamage"};
// Where each family sits: column 0 or 1, row 0..5.
struct TCell { const char* name; int column, row; };
// Column 1 is filled in a different order from the definition order. BoxDamage, defined eleventh,
// sits in row 0.
const TCell EventCells[12] = {
    {"AlarmEvent", 0, 0}, {"ErrorFire", 0, 1}, {"AttentionFire", 0, 2}, {"OnOffLine", 0, 3},
    {"OnOffAllLine", 0, 4}, {"ErrorPower", 0, 5}, {"BoxDamage", 1, 0}, {"NoConnect", 1, 1},
    {"RadioChanBlck", 1, 2}, {"PowerCD", 1, 3}, {"DamageCD", 1, 4}, {"OwnDamage", 1, 5},
};

// A linear search over the twelve cells. A family with no cell throws logic_error and so stops the
// window being built.
TCell CellOf(const std::string& family) {
    for (const TCell& c : EventCells)
        if (family == c.name) return c;
    throw std::logic_error("no place for event family " + family);
}

void AddEvents(TMainForm* form, TTabSheet* page, int r) {
    std::string rs = std::to_string(r);
    auto* group = Add<TGroupBox>(form, page, "EventsGroup" + rs, 6, 258, 412, 191, "Обрабатываемые извещения:");
    for (const TEventFamily& f : EventLabelOrder) {
        TCell cell = CellOf(f.name);
        // Column 1 moves the label 204 px right and makes it 4 px narrower. For example, BoxDamage
        // (column 1, row 0) gets x=234, y=22 and width 170.
        Add<TLabel>(form, group, std::string(f.name) + "Label" + rs, 30 + cell.column * 204, 22 + cell.row * 28,
                    cell.column ? 170 : 174, 13, f.label);
    }
    for (const char* family : EventBoxOrder) {
        TCell cell = CellOf(family);
        // Each box sits 20 px left of its label and 2 px higher. AlarmEvent on relay 3, for
        // example, is "AlarmEvent3" at (10, 20).
        auto* box = Add<TCheckBox>(form, group, family + rs, 10 + cell.column * 204, 20 + cell.row * 28, 17, 17);
        // Only relay 1 binds handlers. PowerCD gets its own handler, and the six column-0 families
        // get GraphResult. RadioChanBlck, DamageCD, NoConnect, BoxDamage and OwnDamage get none.
        if (r != 1) continue;
        std::string name = family;
        if (name == "PowerCD")
            box->OnClick = On(form, &TMainForm::PowerCD1Click);
        else if (name == "AlarmEvent" || name == "ErrorFire" || name == "AttentionFire" || name == "OnOffLine" ||
                 name == "OnOffAllLine" || name == "ErrorPower")
            box->OnClick = On(form, &TMainForm::GraphResult);
    }
    if (r == 1) {
        // Made once, inside relay 1's group, over the column-1 area (x 240..400). It stays hidden
        // and is reachable through the form's field.
        form->Memo1 = Add<TMemo>(form, group, "Memo1", 240, 20, 160, 80);
        form->Memo1->SetVisible(false);
    }
}

// Indexed by the relay number 1..8. Slot 0 is null and is not read, because AddRelayPage is only
// called with r from 1 to 8.
const THandler OpenTimeEnter[9] = {nullptr,
                                   &TMainForm::TimeRzmk1Enter, &TMainForm::TimeRzmk2Enter, &TMainForm::TimeRzmk3Enter,
                                   &TMainForm::TimeRzmk4Enter, &TMainForm::TimeRzmk5Enter, &TMainForm::TimeRzmk6Enter,
                                   &TMainForm::TimeRzmk7Enter, &TMainForm::TimeRzmk8Enter};

// "Дополнительно:": the four labels, then the four combos in the page's order.
void AddExtra(TMainForm* form, TTabSheet* page, int r) {
    std::string rs = std::to_string(r);
    auto* group = Add<TGroupBox>(form, page, "ExtraGroup" + rs, 424, 258, 195, 191, "Дополнительно:");
    // The position of a family in this table fixes its row. The label sits at 17+i·43 and the
    // combo at 31+i·43, 14 px lower.
    const char* rows[4][2] = {{"TimeRzmk", "Размыкание на время"},
                              {"TimeZmk", "Замыкание на время"},
                              {"InvRele", "Инверсный режим"},
                              {"TimePeriod", "Длительность извещения "}};
    // Throws for a family that is not in rows, so every entry in both order lists must match one
    // of the four keys.
    auto rowOf = [&](const std::string& family) {
        for (int i = 0; i < 4; ++i)
            if (family == rows[i][0]) return i;
        throw std::logic_error("no row for " + family);
    };
    for (int i = 0; i < 4; ++i)
        Add<TLabel>(form, group, std::string(rows[i][0]) + "Label" + rs, 10, 17 + i * 43, 175, 13, rows[i][1]);
    // Relays 1–4 and 5–8 define the combos in different orders. The positions still come from
    // rowOf, so only the definition order changes.
    std::vector<std::string> order = r <= 4 ? std::vector<std::string>{"TimeRzmk", "InvRele", "TimeZmk", "TimePeriod"}
                                            : std::vector<std::string>{"InvRele", "TimeZmk", "TimePeriod", "TimeRzmk"};
    for (const std::string& family : order) {
        auto* combo = Add<TComboBox>(form, group, family + rs, 10, 31 + rowOf(family) * 43, 175, 21);
        combo->SetStyle(TComboBoxStyle::csDropDownList);
        combo->DropDownCount = 16;
        if (family == "InvRele") {
            // Item 0 is "Нет " and item 1 is "Да". The continue skips the time list, the default
            // selections and SpecModeRele.
            combo->Items().Assign({"Нет ", "Да"});
            if (r == 1) combo->OnChange = On(form, &TMainForm::GraphResult);
            continue;
        }
        // All time combos share one of the two static lists instead of each building its own 256
        // items.
        combo->Items().Assign(family == "TimePeriod" ? NoticeTimes() : HalfSecondTimes());
        // Every relay except 7 starts at index 255 ("пост."). Relay 7's duration box gets no
        // selection here.
        if (family == "TimePeriod" && r != 7) combo->SetItemIndex(255);
        // Only relay 8's open-time box is preset, to index 0 ("---").
        if (family == "TimeRzmk" && r == 8) combo->SetItemIndex(0);
        combo->OnClick = On(form, &TMainForm::SpecModeRele);
        // Only the open-time combo gets an enter handler, taken from its relay's slot. Relay 3,
        // for example, gets TimeRzmk3Enter.
        if (family == "TimeRzmk") combo->OnEnter = On(form, OpenTimeEnter[r]);
        if (r == 1) combo->OnChange = On(form, &TMainForm::GraphResult);
    }
    if (r == 1) {
        form->Memo2 = Add<TMemo>(form, group, "Memo2", 10, 40, 175, 80);
        form->Memo2->SetVisible(false);
    }
}

// The preview chart of relay 1: a line series and 25 shapes on fixed axes without labels. The chart
// owns its series, so that the window's own components keep the order that numbers its texts.
void AddPreviewChart(TMainForm* form, TPanel* panel) {
    auto* chart = Add<TChart>(form, panel, "Chart1", 0, 2, 414, 236);
    chart->BottomAxis = {0, 20, 1, false, false};
    chart->LeftAxis = {0, 10, 1, false, false};
    auto* line = new TLineSeries(chart);
    line->SetName("Series1");
    line->SetSeriesColor(clRed);
    line->PointerVisible = true;
    line->SetParentChart(chart);
    // Adds Series2..Series26. Seven of them (2, 3, 4, 9, 10, 25 and 26) are pyramids and the other
    // eighteen are rectangles.
    for (int n = 2; n <= 26; ++n) {
        auto* shape = new TChartShape(chart);
        shape->SetName("Series" + std::to_string(n));
        bool pyramid = n == 2 || n == 3 || n == 4 || n == 9 || n == 10 || n == 25 || n == 26;
        shape->Style = pyramid ? chasPyramid : chasRectangle;
        shape->SetParentChart(chart);
    }
}

void AddRelayPage(TMainForm* form, int r) {
    TTabSheet* page = AddPage(form, form->PageControl2, "Rele" + std::to_string(r), "Реле №" + std::to_string(r));
    // Stored at the relay number, so slots 1..8 are filled here and slot 0 is not.
    form->Rele[r] = page;
    enum TArea { Mode, Events, Extra, Loops };
    // Row r gives the order in which the four areas of relay r are defined. Row 0 is empty and
    // never used. Each area has fixed bounds, so the order changes only the definition order, not
    // the layout. For example, relay 1 builds Mode, Extra, Loops, Events.
    static const TArea order[9][4] = {
        {},
        {Mode, Extra, Loops, Events},
        {Mode, Events, Extra, Loops},
        {Mode, Extra, Events, Loops},
        {Events, Extra, Mode, Loops},
        {Extra, Events, Mode, Loops},
        {Extra, Events, Mode, Loops},
        {Extra, Events, Mode, Loops},
        {Extra, Events, Mode, Loops},
    };
    for (TArea area : order[r]) switch (area) {
        case Mode: AddMode(form, page, r); break;
        case Events: AddEvents(form, page, r); break;
        case Extra: AddExtra(form, page, r); break;
        case Loops: AddLoops(form, page, r); break;
        }
    if (r == 1) {
        // The preview panel lies over the loops; it stays hidden.
        form->GraphPanel = Add<TPanel>(form, page, "GraphPanel", 6, 4, 412, 241);
        form->GraphPanel->SetColor(clAqua);
        form->GraphPanel->SetHint("Схема работы реле №1");
        form->GraphPanel->SetShowHint(true);
        form->GraphPanel->SetVisible(false);
        AddPreviewChart(form, form->GraphPanel);
        // At x 540 it lies over the mode radio group (x 424..619) and stays hidden.
        form->Button1 = Add<TButton>(form, page, "Button1", 540, 4, 75, 25, "Button1");
        form->Button1->SetVisible(false);
        form->Button1->OnClick = On(form, &TMainForm::Button1Click);
    }
    // Named Bevel10..Bevel17 for relays 1..8. At y 249 it runs between the upper areas, which end
    // at 245, and the lower areas, which start at 258.
    auto* bevel = Add<TBevel>(form, page, "Bevel" + std::to_string(9 + r), 4, 249, 617, 6);
    bevel->Shape = TBevelShape::bsTopLine;
    // Only relay 1's bevel is kept in a field; the other seven are reachable only by name.
    if (r == 1) form->Bevel10 = bevel;
}

// Parents the button on the form itself, in the column at x 667 to the right of PageControl1
// (which ends at 659). The hint is shown even when the hint text is empty.
TBitBtn* AddButton(TMainForm* form, const std::string& name, int top, const std::string& caption,
                   const std::string& hint, THandler handler) {
    auto* button = Add<TBitBtn>(form, form, name, 667, top, 116, 30, caption);
    button->SetHint(hint);
    button->SetShowHint(true);
    button->OnClick = On(form, handler);
    return button;
}

}  // namespace

void TMainForm::DefineComponents() {
    SetName("MainForm");
    // Appends 23 spaces to the caption text.
    SetCaption("Программа задания режимов работы прибора Quelvar-471(472)" + std::string(23, ' '));
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(789, 557);
    Font().SetName("MS Sans Serif");

    // Defined first so that the page control covers it.
    Label1 = Add<TLabel>(this, this, "Label1", 300, 300, 60, 13, "Нет связи");

    PageControl1 = Add<TPageControl>(this, this, "PageControl1", 10, 8, 649, 519);

    // Pages appear on the control in the order they are added: the main page, then the relays
    // page.
    TabSheet1 = AddPage(this, PageControl1, "TabSheet1", "  Главная  ");
    ControlDeviceRadioGroup = Add<TRadioGroup>(this, TabSheet1, "ControlDeviceRadioGroup", 12, 10, 300, 250,
                                               "Управляющее устройство прибором");
    ControlDeviceRadioGroup->Items().Assign({"Quelvar ВЛК-КП", "Quelvar ВЛ-КП", "Quelvar 305/1", "Quelvar 305/2",
                                             "Quelvar 305/4", "Quelvar 305/8", "Quelvar 560/560М -ВЛК ",
                                             "Quelvar 560-ВЛ"});
    ControlDeviceRadioGroup->SetItemIndex(0);
    ControlDeviceRadioGroup->OnClick = On(this, &TMainForm::ControlDevice);
    SpeedLineRadioGroup = Add<TRadioGroup>(this, TabSheet1, "SpeedLineRadioGroup", 12, 270, 300, 76,
                                           "Скорость передачи данных по линии расширения:");
    SpeedLineRadioGroup->Items().Assign({"1200 бод", "4800 бод"});
    SpeedLineRadioGroup->SetItemIndex(0);

    auto* info = Add<TGroupBox>(this, TabSheet1, "InfoGroup", 324, 10, 305, 336);
    Image2 = Add<TImage>(this, info, "Image2", 12, 18, 281, 110);
    Image2->SetPicture(Logo(281, 110));
    VersionLabel = Add<TLabel>(this, info, "VersionLabel", 12, 146, 281, 13, "Версия ПО прибора:");
    Label73 = Add<TLabel>(this, info, "Label73", 12, 172, 281, 13, "Тип прибора:");
    // Builds the two link labels in one loop. web is chosen by which field is being filled, so
    // Label520 gets the site text, hint and handler at y 280, and Label521 gets the mail ones at y
    // 304.
    for (TLabel** link : {&Label520, &Label521}) {
        bool web = link == &Label520;
        *link = Add<TLabel>(this, info, web ? "Label520" : "Label521", 12, web ? 280 : 304, 281, 13,
                            web ? MakerWebAddress : SupportMailAddress);
        (*link)->Font().SetColor(clTeal);
        (*link)->Font().SetStyle(fsUnderline);
        (*link)->SetCursor(crHandPoint);
        (*link)->SetHint(web ? "Соединение с сайтом Tolvex" : "e-mail для связи");
        (*link)->SetShowHint(true);
        (*link)->OnClick = On(this, web ? &TMainForm::Label520Click : &TMainForm::Label521Click);
    }
    // Shares Label73's caption, but it is both hidden and disabled.
    Label517 = Add<TLabel>(this, info, "Label517", 12, 198, 281, 13, "Тип прибора:");
    Label517->SetVisible(false);
    Label517->SetEnabled(false);

    version = Add<TLabel>(this, TabSheet1, "version", 12, 360, 100, 13, "Версия v2_0");
    version->SetVisible(false);
    ListBox1 = Add<TListBox>(this, TabSheet1, "ListBox1", 12, 380, 120, 97);
    // ListBox1 holds the 128 factory byte texts, hidden; ListBox2 starts empty.
    ListBox1->Items().Assign(FactoryImage());
    ListBox1->SetVisible(false);
    ListBox2 = Add<TListBox>(this, TabSheet1, "ListBox2", 140, 380, 120, 97);
    ListBox2->SetVisible(false);

    TabSheet3 = AddPage(this, PageControl1, "TabSheet3", "  Режимы реле ");
    // At (4, 4) and 633×483 it fits the 641×491 sheet. This leaves each relay page 625×455, enough
    // for the lower groups, which end at y 449.
    PageControl2 = Add<TPageControl>(this, TabSheet3, "PageControl2", 4, 4, 633, 483);
    PageControl2->OnChange = On(this, &TMainForm::PageControl2Change);
    for (int r = 1; r <= 8; ++r) AddRelayPage(this, r);

    auto* port = Add<TGroupBox>(this, this, "PortGroup", 667, 8, 116, 124, "Порт связи");
    COM = Add<TRadioButton>(this, port, "COM", 8, 18, 100, 17, "COM - порт");
    // COM starts checked and USB does not.
    COM->SetChecked(true);
    COM->OnClick = On(this, &TMainForm::COMClick);
    PortNumber = Add<TComboBox>(this, port, "PortNumber", 8, 38, 100, 21);
    PortNumber->SetStyle(TComboBoxStyle::csDropDownList);
    // Items "com 1".."com 10", with no item selected here.
    for (int n = 1; n <= 10; ++n) PortNumber->Items().Add("com " + std::to_string(n));
    PortNumber->DropDownCount = 10;
    USB = Add<TRadioButton>(this, port, "USB", 8, 66, 100, 17, "USB - через ");
    USB->OnClick = On(this, &TMainForm::USBClick);
    // i picks both the name and the caption. The two red labels sit 17 px apart below the USB
    // button.
    for (int i = 0; i < 2; ++i) {
        auto* label = Add<TLabel>(this, port, i ? "UsbModuleNameLabel" : "UsbModuleLabel", 26, 84 + i * 17, 84, 13,
                                  i ? "Quelvar 219" : "модуль сопр.");
        label->Font().SetColor(clRed);
    }

    auto* mode = Add<TGroupBox>(this, this, "WorkModeGroup", 667, 138, 116, 50, "Режим работы:");
    WorkMode = Add<TComboBox>(this, mode, "WorkMode", 8, 20, 100, 21);
    WorkMode->SetStyle(TComboBoxStyle::csDropDownList);
    // No item is selected here.
    WorkMode->Items().Assign({"демо 471", "демо 472", "on-line"});
    WorkMode->OnChange = On(this, &TMainForm::WorkModeChange);

    // Tops run 198, 232, 274, 308, 350, 384, 426, 460 and 494. Buttons in a pair are 34 px apart
    // and pairs are separated by 42 px. The last, hidden button ends at 524, above the status bar.
    CancelButton = AddButton(this, "CancelButton", 198, "Разорвать связь", "Разрыв связи с прибором",
                             &TMainForm::CancelButtonClick);
    ConnectButton = AddButton(this, "ConnectButton", 232, "Установить связь", "Установка связи с прибором",
                              &TMainForm::ConnectButtonClick);
    WriteButton = AddButton(this, "WriteButton", 274, "Записать в прибор ", "Запись конфигурации в прибор ",
                            &TMainForm::WriteButtonClick);
    ReadButton = AddButton(this, "ReadButton", 308, "Считать из прибора", "Чтение конфигурации из прибора",
                           &TMainForm::ReadButtonClick);
    SaveButton = AddButton(this, "SaveButton", 350, "Записать в файл ", "Запись конфигурации в файл ",
                           &TMainForm::SaveButtonClick);
    LoadButton = AddButton(this, "LoadButton", 384, "Считать из файла", "Чтение конфигурации из файла",
                           &TMainForm::LoadButtonClick);
    DefaultButton = AddButton(this, "DefaultButton", 426, "Завод. установки", "", &TMainForm::DefaultButtonClick);
    HelpButton = AddButton(this, "HelpButton", 460, "Help", "Вызов справки", &TMainForm::HelpButtonClick);
    Graph = AddButton(this, "Graph", 494, "Графика", "", &TMainForm::GraphClick);
    Graph->SetVisible(false);

    // The status bar spans x 0..560, and the progress bar fills 566..783 on the same line.
    MainStatusBar = Add<TStatusBar>(this, this, "MainStatusBar", 0, 534, 560, 23);
    MainStatusBar->SetSimplePanel(true);
    pb1 = Add<TProgressBar>(this, this, "pb1", 566, 537, 217, 17);
    pb1->SetRange(0, 100);

    // Hidden, and placed inside the status bar's area.
    hint = Add<TLabel>(this, this, "hint", 16, 540, 200, 13);
    hint->SetVisible(false);

    // Two filter pairs, description|mask, shared by both dialogs.
    const char* filter = "Файлы конфигурации (*.cfg)|*.cfg|Все файлы|*.*";
    OpenDialog1 = Component<TOpenDialog>(this, "OpenDialog1");
    OpenDialog1->DefaultExt = "cfg";
    OpenDialog1->Filter = filter;
    SaveDialog1 = Component<TSaveDialog>(this, "SaveDialog1");
    SaveDialog1->DefaultExt = "cfg";
    SaveDialog1->Filter = filter;

    Timer2 = Component<TTimer>(this, "Timer2");
    Timer2->SetInterval(80);
    Timer2->SetOnTimer(On(this, &TMainForm::Timer2Timer));

    // Bound last, after every component and field above has been set.
    OnCreate = On(this, &TMainForm::FormCreate);
    OnShow = On(this, &TMainForm::FormShow);
}

}  // namespace relset47x
