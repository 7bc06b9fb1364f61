// The main window as the user meets it: start-up state, link and work-mode choices, relay pages,
// hints, item lists, the shell links, and the component order that numbers the texts.
#include <algorithm>
#include <map>
#include <set>

#include "platform/win/Shell.h"
#include "tests/configurator/RelsetFixture.h"

namespace {

// The shell launcher is replaced before the base setup starts the window, so launches made during
// start-up are recorded too, and it is cleared only after the base teardown has run.
struct MainWindow : RelsetWindow {
    std::vector<std::vector<std::string>> launched;
    bool launchSucceeds = true;

    void SetUp() override {
        // Each launch appends its argv; the second argument is ignored, and the result is whatever
        // launchSucceeds holds at that moment.
        SetShellLauncher([this](const std::vector<std::string>& argv, const std::string&) {
            launched.push_back(argv);
            return launchSucceeds;
        });
        RelsetWindow::SetUp();
    }
    void TearDown() override {
        RelsetWindow::TearDown();
        SetShellLauncher(nullptr);
    }

    // A linear scan of the form's component list by name; an unknown name records a nonfatal
    // failure and returns -1, so the calling test goes on but fails.
    int IndexOf(const std::string& name) const {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (form->Components(i)->Name() == name) return i;
        ADD_FAILURE() << "no component " << name;
        return -1;
    }
    // Relay pages are numbered 1 to 8 in Rele; the result lists the numbers whose tab is visible,
    // in ascending order.
    std::vector<int> ShownRelayTabs() const {
        std::vector<int> shown;
        for (int r = 1; r <= 8; ++r)
            if (form->Rele[r]->TabVisible()) shown.push_back(r);
        return shown;
    }
};

const std::vector<int> AllRelays{1, 2, 3, 4, 5, 6, 7, 8};

TEST_F(MainWindow, StartsOnLineWithTheUsbLinkAndAllRelayPages) {
    EXPECT_EQ(form->ClassName(), "TMainForm");
    // The caption must match exactly, including its 23 trailing spaces.
    EXPECT_EQ(form->Caption(), "Программа задания режимов работы прибора Quelvar-471(472)" + std::string(23, ' '));
    EXPECT_EQ(form->ClientWidth(), 789);
    EXPECT_EQ(form->ClientHeight(), 557);
    EXPECT_EQ(form->BorderStyle(), TFormBorderStyle::bsSingle);
    EXPECT_EQ(form->BorderIcons(), unsigned(biSystemMenu | biMinimize));

    EXPECT_EQ(form->MainStatusBar->SimpleText(), "Версия v2_0");
    EXPECT_EQ(form->WorkMode->Text(), "on-line");
    EXPECT_EQ(Buttons(), "C-----");
    EXPECT_EQ(form->PortNumber->Text(), "com 1");
    EXPECT_FALSE(form->PortNumber->Enabled());
    EXPECT_TRUE(form->USB->Checked());
    EXPECT_FALSE(form->COM->Checked());
    EXPECT_EQ(form->USB->Font().Color(), clRed);
    EXPECT_EQ(form->COM->Font().Color(), clWindowText);
    EXPECT_EQ(ShownRelayTabs(), AllRelays);
    EXPECT_EQ(form->DeviceModel, 0);
    EXPECT_TRUE(form->ComOk);
    EXPECT_TRUE(form->UsbOk);
    EXPECT_TRUE(std::all_of(form->MessageTable.begin(), form->MessageTable.end(),
                            [](const std::string& m) { return m.empty(); }));
    EXPECT_FALSE(form->Graph->Visible());
    EXPECT_FALSE(form->GraphPanel->Visible());
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
    EXPECT_TRUE(launched.empty());

    EXPECT_EQ(Application->HintPause, 200);
    EXPECT_EQ(Application->HintHidePause, 30000);
    EXPECT_EQ(Application->HintColor, clLime);
    // Every clickable control listed here, buttons, link labels and the chart, must show the hand
    // cursor.
    for (TControl* c : std::initializer_list<TControl*>{form->Label521, form->Label520, form->ConnectButton,
                                                       form->HelpButton, form->CancelButton, form->WriteButton,
                                                       form->ReadButton, form->SaveButton, form->LoadButton,
                                                       form->DefaultButton, form->Graph})
        EXPECT_EQ(c->Cursor(), crHandPoint) << c->Name();
}

// Only relay 1's controls are checked; the two check box families in the loop below must start
// unchecked.
TEST_F(MainWindow, ShowingTheWindowSetsRelayOnesControls) {
    auto combo = [&](const char* family) { return form->Relay<TComboBox>(family, 1); };
    auto box = [&](const char* family) { return form->Relay<TCheckBox>(family, 1)->Checked(); };
    EXPECT_EQ(combo("TimeRzmk")->Text(), "0.5 сек");
    EXPECT_EQ(combo("TimeZmk")->Text(), "0.5 сек");
    EXPECT_TRUE(combo("TimeZmk")->Enabled());
    EXPECT_EQ(combo("TimePeriod")->Text(), "5 сек");
    EXPECT_TRUE(combo("TimePeriod")->Enabled());
    EXPECT_TRUE(box("OnOffLine"));
    EXPECT_TRUE(box("AlarmEvent"));
    for (const char* off : {"OnOffAllLine", "BoxDamage", "NoConnect", "RadioChanBlck"}) EXPECT_FALSE(box(off)) << off;
}

// The cases run in order on one window, so each starts from the previous choice; the final repeat
// of item 0 after item 1 shows that pages 5 to 8 are hidden again once shown. Only item 2 enables
// the port number and resets its index from 4 to 0, while USB stays checked in every case.
TEST_F(MainWindow, WorkModeChoiceSetsButtonsModelAndPages) {
    struct Case { int item; int model; std::vector<int> pages; std::string buttons; bool port; };
    const std::vector<Case> cases{
        {0, 2, {1, 2, 3, 4}, "----SL", false},
        {2, 1, AllRelays, "C-----", true},   // PortNumber enabled although USB is the link
        {1, 1, AllRelays, "----SL", false},
        {0, 2, {1, 2, 3, 4}, "----SL", false},
    };
    for (const Case& c : cases) {
        form->PortNumber->SetItemIndex(4);
        ASSERT_TRUE(form->WorkMode->UserSelect(c.item));
        EXPECT_EQ(form->DeviceModel, c.model) << "item " << c.item;
        EXPECT_EQ(ShownRelayTabs(), c.pages) << "item " << c.item;
        EXPECT_EQ(Buttons(), c.buttons) << "item " << c.item;
        EXPECT_EQ(form->PortNumber->Enabled(), c.port) << "item " << c.item;
        EXPECT_EQ(form->PortNumber->ItemIndex(), c.item == 2 ? 0 : 4) << "item " << c.item;
        EXPECT_TRUE(form->USB->Checked());
    }
}

// Setting the index from code runs no change handler, unlike UserSelect, so model, pages and
// buttons keep their start-up values.
TEST_F(MainWindow, WorkModeSetFromCodeRunsNothing) {
    form->WorkMode->SetItemIndex(0);
    EXPECT_EQ(form->DeviceModel, 0);
    EXPECT_EQ(ShownRelayTabs(), AllRelays);
    EXPECT_EQ(Buttons(), "C-----");
}

// The chosen link is painted red and the other goes back to the window text color; the port number
// is enabled only while COM is chosen.
TEST_F(MainWindow, LinkChoicePaintsTheChosenLinkAndSwitchesThePortNumber) {
    ASSERT_TRUE(form->COM->UserClick());
    EXPECT_TRUE(form->COM->Checked());
    EXPECT_FALSE(form->USB->Checked());
    EXPECT_TRUE(form->PortNumber->Enabled());
    EXPECT_EQ(form->COM->Font().Color(), clRed);
    EXPECT_EQ(form->USB->Font().Color(), clWindowText);

    ASSERT_TRUE(form->USB->UserClick());
    EXPECT_TRUE(form->USB->Checked());
    EXPECT_FALSE(form->COM->Checked());
    EXPECT_FALSE(form->PortNumber->Enabled());
    EXPECT_EQ(form->COM->Font().Color(), clWindowText);
    EXPECT_EQ(form->USB->Font().Color(), clRed);
}

// Pages 5 to 8 are hidden before each case, so the result shows whether ShowRelayTabs shows them
// again: only model 1 gives all eight, and 0, 2 and the out-of-range 7 leave four.
TEST_F(MainWindow, ShowRelayTabsFollowsTheDeviceModel) {
    struct Case { int model; std::vector<int> pages; };
    const std::vector<Case> cases{{0, {1, 2, 3, 4}}, {1, AllRelays}, {2, {1, 2, 3, 4}}, {7, {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        for (int r = 5; r <= 8; ++r) form->Rele[r]->SetTabVisible(false);   // a 471's pages
        form->DeviceModel = c.model;
        form->ShowRelayTabs();
        EXPECT_EQ(ShownRelayTabs(), c.pages) << "model " << c.model;
        EXPECT_EQ(Buttons(), "C-WRSL") << "model " << c.model;
    }
}

// Each hover copies the control's long hint, with its \r breaks and trailing spaces, into the hint
// label, which stays hidden throughout.
TEST_F(MainWindow, HoveringPutsTheLongHintIntoTheHiddenHintLabel) {
    struct Case { TControl* control; std::string hint; };
    const std::vector<Case> cases{
        {form->ConnectButton, "Установка связи с прибором"},
        {form->DefaultButton, "Выставление заводских\rнастроек"},
        {form->Graph, "Построение графиков\rработы реле  "},
        {form->Label520, "Соединение с сайтом Tolvex"},
    };
    for (const Case& c : cases) {
        c.control->UserHover();
        EXPECT_EQ(form->hint->Caption(), c.hint) << c.control->Name();
        EXPECT_TRUE(c.control->ShowHint()) << c.control->Name();
    }
    EXPECT_FALSE(form->hint->Visible());
}

// The set of controls with ShowHint on is compared exactly, so turning a hint on for any other
// control fails the test.
TEST_F(MainWindow, OnlyTheListedControlsShowHints) {
    std::set<std::string> expected{"CancelButton", "ConnectButton", "WriteButton", "ReadButton", "SaveButton",
                                   "LoadButton", "DefaultButton", "HelpButton", "Graph", "Label520", "Label521",
                                   "GraphPanel"};
    std::set<std::string> showing;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(form->Components(i)); c && c->ShowHint()) showing.insert(c->Name());
    EXPECT_EQ(showing, expected);
}

// Time combos step by half a second per index, with 0 as "---" and 255 as "пост.": index 20 gives
// 10 сек and 253 gives 126.5 сек. Period combos step by five seconds, shown in minutes from 60 on:
// 12 gives 1 мин, 13 gives 1 м 5 с, 254 gives 1270 s, that is 21 м 10 с.
TEST_F(MainWindow, ItemListsHoldTheGeneratedTexts) {
    struct Case { std::string combo; int index; std::string text; };
    const std::vector<Case> cases{
        {"TimeZmk1", 0, "---"},        {"TimeZmk1", 1, "0.5 сек"},     {"TimeZmk1", 2, "1 сек"},
        {"TimeZmk1", 3, "1.5 сек"},    {"TimeZmk1", 20, "10 сек"},     {"TimeZmk1", 254, "127 сек"},
        {"TimeZmk1", 255, "пост."},    {"TimeRzmk8", 1, "0.5 сек"},    {"TimeRzmk5", 253, "126.5 сек"},
        {"TimeRzmk3", 255, "пост."},   {"TimePeriod1", 0, "---"},      {"TimePeriod1", 1, "5 сек"},
        {"TimePeriod2", 11, "55 сек"}, {"TimePeriod3", 12, "1 мин"},   {"TimePeriod4", 13, "1 м 5 с"},
        {"TimePeriod5", 108, "9 мин"}, {"TimePeriod6", 109, "9 м 5 с"}, {"TimePeriod7", 254, "21 м 10 с"},
        {"TimePeriod8", 255, "пост."}, {"InvRele1", 0, "Нет "},        {"InvRele6", 1, "Да"},
        {"PortNumber", 0, "com 1"},    {"PortNumber", 9, "com 10"},    {"WorkMode", 0, "демо 471"},
        {"WorkMode", 1, "демо 472"},   {"WorkMode", 2, "on-line"},
    };
    for (const Case& c : cases) {
        auto* combo = form->Named<TComboBox>(c.combo);
        ASSERT_GT(combo->Items().Count(), c.index) << c.combo;
        EXPECT_EQ(combo->Items()[c.index], c.text) << c.combo << " item " << c.index;
    }
    // All eight relays are checked: each time family has 256 items, so index 255 exists, and
    // InvRele has two.
    std::map<std::string, int> counts{{"TimeZmk", 256}, {"TimeRzmk", 256}, {"TimePeriod", 256}, {"InvRele", 2}};
    for (auto& [family, count] : counts)
        for (int r : AllRelays) EXPECT_EQ(form->Relay<TComboBox>(family.c_str(), r)->Items().Count(), count);
    EXPECT_EQ(form->PortNumber->Items().Count(), 10);

    EXPECT_EQ(form->ControlDeviceRadioGroup->Items().Items(),
              (std::vector<std::string>{"Quelvar ВЛК-КП", "Quelvar ВЛ-КП", "Quelvar 305/1", "Quelvar 305/2",
                                        "Quelvar 305/4", "Quelvar 305/8", "Quelvar 560/560М -ВЛК ",
                                        "Quelvar 560-ВЛ"}));
    EXPECT_EQ(form->Relay<TRadioGroup>("ReleWorkMode", 4)->Items().Count(), 7);
    EXPECT_EQ(form->Relay<TRadioGroup>("ReleWorkMode", 4)->Items()[5], "Исполнительный (охран. ИИ)");
}

// Typing a text into a combo must be refused as well.
TEST_F(MainWindow, EveryComboIsADropDownList) {
    // An editable time combo could carry a typed text, read back as "no item", to the device.
    for (int i = 0; i < form->ComponentCount(); ++i) {
        if (auto* combo = dynamic_cast<TComboBox*>(form->Components(i))) {
            EXPECT_EQ(combo->Style(), TComboBoxStyle::csDropDownList) << combo->Name();
        }
    }
    EXPECT_FALSE(form->Relay<TComboBox>("TimeRzmk", 6)->UserType("3 сек"));
}

// ListBox1 stays hidden and holds exactly 128 entries, compared here as text at selected positions
// only; ListBox2 starts empty.
TEST_F(MainWindow, FactoryImageIsTheHiddenNumericList) {
    const TStrings& items = form->ListBox1->Items();
    ASSERT_EQ(items.Count(), 128);
    std::map<int, std::string> expected{{0, "97"},  {1, "1"},    {8, "128"},  {9, "0"},   {48, "0"},
                                        {49, "18"}, {56, "255"}, {57, "0"},   {64, "0"},  {65, "255"},
                                        {67, "0"},  {70, "255"}, {74, "0"},   {75, "255"}, {79, "255"},
                                        {80, "0"},  {81, "0"},   {82, "255"}, {83, "0"},  {104, "0"},
                                        {103, "255"}, {105, "255"}, {127, "255"}};
    for (auto& [index, text] : expected) EXPECT_EQ(items[index], text) << "index " << index;
    EXPECT_FALSE(form->ListBox1->Visible());
    EXPECT_EQ(form->ListBox2->Items().Count(), 0);
}

// Each link is clicked once with a succeeding launch and once with a failing one; launched is
// cleared before every click, so exactly one opener call with the link's target must follow each
// click.
TEST_F(MainWindow, ShellLinksStartTheOpenerWithTheirTargets) {
    struct Case { TControl* control; std::string target; };
    const std::vector<Case> cases{
        {form->HelpButton, "Relset-47x-v2_0-help.hlp"},
        {form->Label520, std::string("http://") + MakerWebAddress},
        {form->Label521, std::string("mailto:") + SupportMailAddress + "?subject=Relset-47X"},
    };
    for (bool succeeds : {true, false}) {
        launchSucceeds = succeeds;
        for (const Case& c : cases) {
            launched.clear();
            ASSERT_TRUE(c.control->UserClick()) << c.control->Name();
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.target}})) << c.control->Name();
        }
    }
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());   // a failed start shows nothing
    EXPECT_EQ(form->Label520->Caption(), MakerWebAddress);
}

// The text numbering walks the components in this order, so its shape is part of the window.
TEST_F(MainWindow, EachContainersContentsFollowItInDefinitionOrder) {
    // Each component's position in the form's list, used to look up where a parent stands.
    std::map<const TComponent*, int> index;
    for (int i = 0; i < form->ComponentCount(); ++i) index[form->Components(i)] = i;
    // Descendants of each control at position i occupy exactly positions i+1 .. i+n.
    std::function<int(const TControl*)> countDescendants = [&](const TControl* c) {
        int n = 0;
        // Only window controls have children; each child counts itself plus its own descendants,
        // so a panel holding a group of three labels counts four.
        if (auto* w = dynamic_cast<const TWinControl*>(c))
            for (TControl* child : w->ControlList()) n += 1 + countDescendants(child);
        return n;
    };
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* c = dynamic_cast<TControl*>(form->Components(i));
        if (!c) continue;
        // A control not placed directly on the form must have its parent earlier in the list.
        if (c->Parent() != form) {
            ASSERT_TRUE(index.count(c->Parent())) << c->Name();
            EXPECT_LT(index[c->Parent()], i) << c->Name();
        }
        int n = countDescendants(c);
        // Each component in the span must reach c by walking up its parent chain; a component that
        // is not a control casts to null and fails.
        for (int k = i + 1; k <= i + n; ++k) {
            const TControl* d = dynamic_cast<TControl*>(form->Components(k));
            bool inside = false;
            for (const TControl* p = d; p && !inside; p = p->Parent()) inside = p->Parent() == c;
            EXPECT_TRUE(inside) << form->Components(k)->Name() << " interrupts the contents of " << c->Name();
        }
    }
}

// For each listed relay page, the first control of each area must follow the page and come in that
// page's own order; relay 1 also holds GraphPanel and Button1, which carry no relay number.
TEST_F(MainWindow, RelayPagesDefineTheirAreasInTheirOwnOrder) {
    const std::map<int, std::vector<std::string>> areas{
        {1, {"ReleWorkMode", "ExtraGroup", "LoopsGroup", "EventsGroup", "GraphPanel", "Button1"}},
        {2, {"ReleWorkMode", "EventsGroup", "ExtraGroup", "LoopsGroup"}},
        {3, {"ReleWorkMode", "ExtraGroup", "EventsGroup", "LoopsGroup"}},
        {4, {"EventsGroup", "ExtraGroup", "ReleWorkMode", "LoopsGroup"}},
        {5, {"ExtraGroup", "EventsGroup", "ReleWorkMode", "LoopsGroup"}},
        {8, {"ExtraGroup", "EventsGroup", "ReleWorkMode", "LoopsGroup"}},
    };
    for (auto& [r, order] : areas) {
        std::vector<int> at;
        for (const std::string& area : order)
            at.push_back(IndexOf(area == "GraphPanel" || area == "Button1" ? area : area + std::to_string(r)));
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "Rele" << r;
        EXPECT_GT(at.front(), IndexOf("Rele" + std::to_string(r)));
    }
    // On these pages the TimeRzmk and TimePeriod labels precede the combos, whose order differs
    // from page to page; on relay 1 Memo2 follows the combos.
    const std::map<int, std::vector<std::string>> combos{
        {1, {"TimeRzmk1", "InvRele1", "TimeZmk1", "TimePeriod1", "Memo2"}},
        {4, {"TimeRzmk4", "InvRele4", "TimeZmk4", "TimePeriod4"}},
        {5, {"InvRele5", "TimeZmk5", "TimePeriod5", "TimeRzmk5"}},
    };
    for (auto& [r, order] : combos) {
        std::string rs = std::to_string(r);
        std::vector<int> at{IndexOf("TimeRzmkLabel" + rs), IndexOf("TimePeriodLabel" + rs)};
        for (const std::string& name : order) at.push_back(IndexOf(name));
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "Rele" << r;
        // at[2] is the first combo, which must sit five places after ExtraGroup: if the group is
        // at k, the four labels fill k+1 to k+4 and the combo is at k+5.
        EXPECT_EQ(at[2], IndexOf("ExtraGroup" + rs) + 5) << "four labels come first on Rele" << r;
    }
}

// For relays 1 and 6, the 24 components after EventsGroup are its twelve labels followed by the
// twelve check boxes, in the same family order.
TEST_F(MainWindow, EventAndLoopLabelsComeBeforeTheirBoxes) {
    for (int r : {1, 6}) {
        std::string rs = std::to_string(r);
        int group = IndexOf("EventsGroup" + rs);
        std::vector<std::string> names;
        for (int i = group + 1; i <= group + 24; ++i) names.push_back(form->Components(i)->Name());
        std::vector<std::string> expected;
        for (const char* f : {"AlarmEvent", "ErrorFire", "AttentionFire", "OnOffLine", "OnOffAllLine", "ErrorPower",
                              "RadioChanBlck", "DamageCD", "PowerCD", "NoConnect", "BoxDamage", "OwnDamage"})
            expected.push_back(std::string(f) + "Label" + rs);
        for (const char* f : {"AlarmEvent", "ErrorFire", "AttentionFire", "OnOffLine", "OnOffAllLine", "ErrorPower",
                              "RadioChanBlck", "DamageCD", "PowerCD", "NoConnect", "BoxDamage", "OwnDamage"})
            expected.push_back(std::string(f) + rs);
        EXPECT_EQ(names, expected) << "Rele" << r;
        EXPECT_EQ(form->Named<TLabel>("NoConnectLabel" + rs)->Caption(), "Нет связи");

        // The third loop panel holds eight number labels for loops 17 to 24, then their eight
        // boxes: for i = 0 the label "17" is at panel+1 and LoopBox(r, 17) at panel+9.
        int panel = IndexOf("LoopPanel" + rs + "_3");
        for (int i = 0; i < 8; ++i) {
            auto* label = dynamic_cast<TLabel*>(form->Components(panel + 1 + i));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->Caption(), std::to_string(17 + i));
            EXPECT_EQ(form->Components(panel + 9 + i), form->LoopBox(r, 17 + i));
        }
    }
    // Box names join "iz", the relay and the loop number, so relay 8 loop 48 is iz848; relay 9 is
    // outside the range and throws.
    EXPECT_EQ(form->LoopBox(8, 48)->Name(), "iz848");
    EXPECT_THROW(form->LoopBox(9, 1), std::logic_error);
}

// The form and every window control are checked in turn as parents: each shown child must fit
// within the parent's width and height, and no two shown children may overlap.
TEST_F(MainWindow, ControlsLieInsideTheWindowWithoutOverlapping) {
    std::vector<TWinControl*> parents{form};
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(form->Components(i))) parents.push_back(w);
    for (TWinControl* parent : parents) {
        std::vector<TControl*> shown;
        for (TControl* c : parent->ControlList())
            // Label1 lies under the page control on purpose; pages fill their page control; the
            // preview chart is two pixels wider than its hidden panel by design.
            if (c->Visible() && c != form->Label1 && !dynamic_cast<TTabSheet*>(c) && c->Parent() != form->GraphPanel)
                shown.push_back(c);
        for (TControl* c : shown)
            EXPECT_TRUE(c->Left() >= 0 && c->Top() >= 0 && c->Left() + c->Width() <= parent->Width() &&
                        c->Top() + c->Height() <= parent->Height())
                << c->Name() << " leaves " << parent->Name();
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b) {
                TControl *x = shown[a], *y = shown[b];
                // Two controls are apart when one lies fully left of, right of, above or below the
                // other; since the test uses <=, edges that touch still count as apart.
                bool apart = x->Left() + x->Width() <= y->Left() || y->Left() + y->Width() <= x->Left() ||
                             x->Top() + x->Height() <= y->Top() || y->Top() + y->Height() <= x->Top();
                EXPECT_TRUE(apart) << x->Name() << " overlaps " << y->Name();
            }
    }
}

}  // namespace
