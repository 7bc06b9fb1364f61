// The class library's event rules that the windows rely on, acted out through code and through
// the user entry points.
#include <gtest/gtest.h>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Each test gets a new form owned by Application and shown. The scripted message-box record is
// cleared after Show, so any box counted in a test comes from that test alone.
struct EventRules : ::testing::Test {
    TForm* form = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        form = new TForm(Application);
        form->Show();
        Headless().Scripted.Clear();
    }
    void TearDown() override { Application->Reset(); }
    // The returned handler captures this, so it appends to the fixture's log and must not run
    // after the fixture is gone.
    TNotifyEvent Record(const std::string& what) {
        return [this, what](TObject*) { log.push_back(what); };
    }
    // The control is owned by the form and is parented to the given control, or to the form when
    // none is given.
    template <class T> T* Make(const std::string& name, TWinControl* parent = nullptr) {
        auto* c = new T(form);
        c->SetName(name);
        c->SetParent(parent ? parent : form);
        return c;
    }
};

TEST_F(EventRules, RadioGroupRunsOnClickOnlyWhenItsSelectionChanges) {
    auto* group = Make<TRadioGroup>("Group");
    group->Items().Assign({"a", "b", "c"});
    group->OnClick = [&](TObject*) { log.push_back("click " + std::to_string(group->ItemIndex())); };
    struct Case { int set; int expectIndex; bool clicks; };
    // Starting with no item selected: 1 selects and clicks, and 1 again clicks nothing. 9 is past
    // the three items and ends at the last, 2, with a click. -1 empties the selection yet runs no
    // handler, and 0 selects and clicks.
    for (Case c : std::vector<Case>{{1, 1, true}, {1, 1, false}, {9, 2, true}, {-1, -1, false}, {0, 0, true}}) {
        log.clear();
        group->SetItemIndex(c.set);
        EXPECT_EQ(group->ItemIndex(), c.expectIndex) << "set " << c.set;
        EXPECT_EQ(log.size(), c.clicks ? 1u : 0u) << "set " << c.set;
        if (c.clicks) { EXPECT_EQ(log[0], "click " + std::to_string(c.expectIndex)); }
    }
    log.clear();
    // The handler reads ItemIndex already set to the user's choice, so the logged text is "click
    // 2".
    EXPECT_TRUE(group->UserSelect(2));
    EXPECT_EQ(log, std::vector<std::string>{"click 2"});
}

TEST_F(EventRules, CheckBoxRunsOnClickOnEveryChangeFromCodeOrClick) {
    auto* box = Make<TCheckBox>("Box");
    box->OnClick = Record("click");
    box->SetChecked(true);
    box->SetChecked(true);
    box->UserClick();
    EXPECT_FALSE(box->Checked());
    // The first SetChecked(true) and the user's click, which unchecked the box, each logged once.
    // The repeated SetChecked(true) changed nothing and logged nothing.
    EXPECT_EQ(log.size(), 2u);
    box->SetEnabled(false);
    // A disabled box refuses the click, returns false and runs no handler.
    EXPECT_FALSE(box->UserClick());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EventRules, CheckingARadioButtonUnchecksSiblingsWithoutTheirHandlers) {
    auto* a = Make<TRadioButton>("A");
    auto* b = Make<TRadioButton>("B");
    a->OnClick = Record("a");
    b->OnClick = Record("b");
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    // Checking b unchecked a but ran only b's handler. Each logged entry comes from a button
    // checking itself.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    b->SetChecked(false);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EventRules, ComboRunsHandlersOnlyOnTheUsersSelection) {
    auto* combo = Make<TComboBox>("Combo");
    // A drop-down-list combo: its text can only be one of its items, and the user cannot type into
    // it.
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->Items().Assign({"x", "y", "z"});
    combo->OnChange = Record("change");
    combo->OnClick = Record("click");
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "y");
    combo->SetText("z");
    EXPECT_EQ(combo->ItemIndex(), 2);
    combo->SetText("not an item");   // refused: the selection stays
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "z");
    combo->Items().Put(2, "zz");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "zz");
    // Selecting, setting the text and renaming the selected item from code ran neither handler.
    EXPECT_TRUE(log.empty());
    combo->UserSelect(0);
    // A user's selection runs OnClick before OnChange.
    EXPECT_EQ(log, (std::vector<std::string>{"click", "change"}));
    EXPECT_FALSE(combo->UserType("typed"));
}

// With no style set, the combo takes typed text. Text that matches no item clears the selection to
// -1 and runs OnChange once.
TEST_F(EventRules, TypingIntoAnEditableComboLeavesNoItemSelected) {
    auto* combo = Make<TComboBox>("Combo");
    combo->Items().Assign({"1", "2"});
    combo->SetItemIndex(1);
    combo->OnChange = Record("change");
    EXPECT_TRUE(combo->UserType("3"));
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "3");
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventRules, HiddenTabsCannotBeChosenAndCodeRunsNoOnChange) {
    auto* pages = Make<TPageControl>("Pages");
    TTabSheet* sheets[3];
    for (int i = 0; i < 3; ++i) {
        // The sheets are owned by the form, and each joins the page control in order, taking
        // indices 0 to 2.
        sheets[i] = new TTabSheet(form);
        sheets[i]->SetPageControl(pages);
    }
    pages->OnChange = Record("change");
    pages->SetActivePageIndex(2);
    EXPECT_TRUE(log.empty());
    sheets[2]->SetTabVisible(false);
    // Hiding the active tab moves the selection to the first page.
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    EXPECT_FALSE(pages->UserSelectPage(2));
    EXPECT_TRUE(pages->UserSelectPage(1));
    // Only the user's accepted choice of page 1 ran OnChange. The refused choice of the hidden
    // page ran nothing.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventRules, HandlerExceptionsGoToTheApplicationsDisplay) {
    auto* button = Make<TButton>("Button");
    button->OnClick = [](TObject*) { StrToInt("12a"); };
    // The handler's exception does not leave UserClick. It becomes one message box with OK and the
    // stop icon.
    button->UserClick();
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 1u);
    EXPECT_EQ(Headless().Scripted.Boxes[0].Text, "'12a' is not a valid integer value.");
    EXPECT_EQ(Headless().Scripted.Boxes[0].Flags, MB_OK | MB_ICONSTOP);
}

TEST_F(EventRules, HoverSetsTheLongHintAndRunsOnHintOnce) {
    auto* button = Make<TButton>("Button");
    button->SetHint("short|long");
    int hints = 0;
    Application->OnHint = [&](TObject*) { ++hints; };
    button->UserHover();
    button->UserHover();
    // Only the part after the '|' becomes the application's hint. Hovering twice over the same
    // control runs OnHint once.
    EXPECT_EQ(Application->Hint(), "long");
    EXPECT_EQ(hints, 1);
}

TEST_F(EventRules, TimersTickOnTheVirtualClock) {
    auto* timer = new TTimer(form);
    int ticks = 0;
    timer->SetInterval(80);
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    Headless().AdvanceTime(250);
    // Ticks at 80, 160 and 240 ms on the virtual clock fit in 250 ms, which makes three. A
    // disabled timer adds none.
    EXPECT_EQ(ticks, 3);
    timer->SetEnabled(false);
    Headless().AdvanceTime(250);
    EXPECT_EQ(ticks, 3);
}

}  // namespace

// A program may end with its forms alive: they are freed with the application at exit, and their
// controls and timers still reach the widgetset then (the sanitizer build catches a freed one).
TEST(ApplicationExit, FormsFreedAtExitStillReachTheWidgetset) {
    // The "threadsafe" style makes gtest start the test binary again and run this block in a new
    // process, so the std::exit(0) inside runs the process's exit-time teardown there and must end
    // with code 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* form = new TForm(Application);
            auto* timer = new TTimer(form);
            timer->SetOnTimer([](TObject*) {});
            (new TButton(form))->SetParent(form);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
