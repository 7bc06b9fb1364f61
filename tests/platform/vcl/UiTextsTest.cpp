// The walk that numbers the windows' translatable texts: which components give texts under each
// program's rules, in which order, with which keys, and where pending messages run.
#include <gtest/gtest.h>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UiTexts.h"

namespace {

class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* AOwner) : TForm(AOwner) {}
    std::string ClassName() const override { return "TTestForm"; }
};
// Rules that test "contains" take a class whose name holds the word; "equals" does not.
class TCheckBoxEx : public TCheckBox {
public:
    explicit TCheckBoxEx(TComponent* AOwner) : TCheckBox(AOwner) {}
    std::string ClassName() const override { return "TCheckBoxEx"; }
};
class TLinkLabel : public TLabel {
public:
    explicit TLinkLabel(TComponent* AOwner) : TLabel(AOwner) {}
    std::string ClassName() const override { return "TLinkLabel"; }
};

// Every test starts with form F, owned by Application, holding one child of each kind. The order
// of the Make calls is the order in which the walk reports keys.
struct UiTexts : ::testing::Test {
    TTestForm* form = nullptr;
    TComboBox* choice = nullptr;
    TLabeledEdit* labelled = nullptr;

    void SetUp() override {
        form = new TTestForm(Application);
        form->SetName("F");
        form->SetCaption("Title");
        Make<TLabel>("L", "a");
        Make<TLabel>("Blank", " ");
        Make<TEdit>("E", "");
        Make<TButton>("B", "Go");
        Make<TCheckBox>("C", "");
        Make<TRadioButton>("R", "r");
        // Numbers has only numeric items and gives no item keys. Single's one numeric item still
        // gives Item0 under default rules, while Digits gives its Text but no items.
        Make<TListBox>("Numbers")->Items().Assign({"97", "1", "2"});
        Make<TListBox>("Single")->Items().Assign({"5"});
        Make<TListBox>("EmptySecond")->Items().Assign({"x", ""});
        auto* digits = Make<TComboBox>("Digits");
        digits->Items().Assign({"1", "2"});
        choice = Make<TComboBox>("Choice");
        choice->SetStyle(TComboBoxStyle::csDropDownList);
        choice->Items().Assign({"a", "b"});
        // The index is set after Assign, since selecting item 1 needs the items; the combo then
        // shows "b".
        choice->SetItemIndex(1);
        Make<TGroupBox>("G", "");
        Make<TRadioGroup>("RG", "")->Items().Assign({"p", "q", "s"});
        Make<TBitBtn>("BB", "ok");
        // The labelled edit gives two keys, LE_Caption for its edit label and LE_Text; both are
        // empty here.
        labelled = Make<TLabeledEdit>("LE", "");
        Make<TMaskEdit>("M", "12");
        Make<TTabSheet>("T", "page");
        Make<TMemo>("Memo", "not a text");
        Make<TPanel>("P", "not a text");
        Make<TCheckBoxEx>("Ex", "d");
        Make<TLinkLabel>("Link", "not a text");
        // A component with no text gives no key, but it counts in ComponentCount, which the pump
        // test relies on.
        new TTimer(form);
    }
    // FormsAreWalkedInTheApplicationsOrder expects F to be the first form, so the forms of earlier
    // tests must not remain in Application.
    void TearDown() override { Application->Reset(); }

    // Creates T owned and parented by the form and sets its main text. Keys read "rs" + form name
    // + "_" + component name + "_" + property, for example rsF_L_Caption.
    template <class T> T* Make(const std::string& name, const std::string& text = "") {
        auto* c = new T(form);
        c->SetName(name);
        c->SetText(text);
        c->SetParent(form);
        return c;
    }
    static std::vector<std::string> Keys(const TUiTextRules& rules) {
        std::vector<std::string> keys;
        // Keys come back in the order the walk calls back.
        WalkUiTexts(rules, [&](const TUiText& t) { keys.push_back(t.Key()); });
        return keys;
    }
};

// Under these rules, the blank and empty texts of Blank, E, C, G and RG's caption give no keys,
// nor do the items of Single and EmptySecond. LE's two empty texts are still expected.
TUiTextRules UpdaterRules() {
    TUiTextRules rules;
    rules.FormCaption = true;
    rules.FilledOnly = true;
    rules.ProbeSingleItem = true;
    return rules;
}

TEST_F(UiTexts, ConfiguratorRulesTakeEveryTextAndProbeItemOneOnly) {
    // Default rules skip the form caption but take blank and empty texts. Single's lone numeric
    // item is taken, while Numbers and Digits, whose item at index 1 is a number, give no item
    // keys.
    EXPECT_EQ(Keys({}), (std::vector<std::string>{
                            "rsF_L_Caption", "rsF_Blank_Caption", "rsF_E_Text", "rsF_B_Caption", "rsF_C_Caption",
                            "rsF_R_Caption", "rsF_Single_Item0", "rsF_EmptySecond_Item0", "rsF_EmptySecond_Item1",
                            "rsF_Digits_Text", "rsF_Choice_Text", "rsF_Choice_Item0", "rsF_Choice_Item1",
                            "rsF_G_Caption", "rsF_RG_Caption", "rsF_RG_Item0", "rsF_RG_Item1", "rsF_RG_Item2",
                            "rsF_BB_Caption", "rsF_LE_Caption", "rsF_LE_Text", "rsF_M_Text", "rsF_T_Caption",
                            "rsF_Ex_Caption"}));
}

TEST_F(UiTexts, UpdaterRulesTakeTheFormCaptionAndFilledTextsOnly) {
    EXPECT_EQ(Keys(UpdaterRules()), (std::vector<std::string>{
                                        "rsF_Caption", "rsF_L_Caption", "rsF_B_Caption", "rsF_R_Caption",
                                        "rsF_Digits_Text", "rsF_Choice_Text", "rsF_Choice_Item0",
                                        "rsF_Choice_Item1", "rsF_RG_Item0", "rsF_RG_Item1", "rsF_RG_Item2",
                                        "rsF_BB_Caption", "rsF_LE_Caption", "rsF_LE_Text", "rsF_M_Text",
                                        "rsF_T_Caption", "rsF_Ex_Caption"}));
}

TEST_F(UiTexts, FormsAreWalkedInTheApplicationsOrder) {
    // The timer owned by Application is skipped. The second form's label is only owned, never
    // parented, and still gives a key: F's 24 keys plus one.
    new TTimer(Application);   // not a form
    auto* second = new TForm(Application);
    second->SetName("Second");
    auto* label = new TLabel(second);
    label->SetName("X");
    auto keys = Keys({});
    ASSERT_EQ(keys.size(), 25u);
    EXPECT_EQ(keys.front(), "rsF_L_Caption");
    EXPECT_EQ(keys.back(), "rsSecond_X_Caption");
}

TEST_F(UiTexts, ReplacingTextsReachesLabelsItemsAndKeepsSelections) {
    int n = 0;
    // Each callback prefixes its running number, so #n is the key's place in the walk. #9 is
    // EmptySecond_Item1 (empty before), #13 is Choice_Item1, #16 to #18 are RG's items, and #20
    // and #21 are LE's label and text.
    WalkUiTexts({}, [&](const TUiText& t) { t.Set("#" + std::to_string(++n) + " " + t.Get()); });
    EXPECT_EQ(form->Find<TLabel>("L")->Caption(), "#1 a");
    EXPECT_EQ(form->Find<TListBox>("Numbers")->Items().Items(), (std::vector<std::string>{"97", "1", "2"}));
    EXPECT_EQ(form->Find<TListBox>("EmptySecond")->Items()[1], "#9 ");
    // The combo's own text matches no item of a drop-down list: its selection shows the new item text.
    EXPECT_EQ(choice->ItemIndex(), 1);
    // Text #11 was written first as "#11 b". Once item 1 became "#13 b", the kept index 1 made the
    // shown text follow it.
    EXPECT_EQ(choice->Text(), "#13 b");
    EXPECT_EQ(form->Find<TRadioGroup>("RG")->Items().Items(), (std::vector<std::string>{"#16 p", "#17 q", "#18 s"}));
    EXPECT_EQ(labelled->EditLabel()->Caption(), "#20 ");
    EXPECT_EQ(labelled->Text(), "#21 ");
    // Memo, Panel and the form caption give no keys under default rules, so they keep their texts.
    EXPECT_EQ(form->Find<TMemo>("Memo")->Lines()[0], "not a text");
    EXPECT_EQ(form->Caption(), "Title");
}

TEST_F(UiTexts, PendingMessagesRunBeforeListItemsAndWhereTheRulesAddThem) {
    struct Case { const char* name; bool comboItems; bool components; int pumps; };
    // The count is read rather than fixed, because with PumpBeforeComponents each component owned
    // by F adds one pump, including the ones that give no text.
    const int components = form->ComponentCount();
    // List-box items that are texts: Single's one and EmptySecond's two; combo items: Choice's two.
    const std::vector<Case> cases{
        {"language step", false, false, 3},
        {"export", true, false, 5},
        {"every component", true, true, 5 + components},
    };
    // Each round starts from default rules, so only the two flags and the counting Pump change
    // between cases.
    for (const Case& c : cases) {
        int pumps = 0;
        TUiTextRules rules;
        rules.PumpBeforeComboItems = c.comboItems;
        rules.PumpBeforeComponents = c.components;
        rules.Pump = [&] { ++pumps; };
        // Only the side effect matters here: the number of Pump calls.
        Keys(rules);
        EXPECT_EQ(pumps, c.pumps) << c.name;
    }
}

TEST_F(UiTexts, ExportLinesNumberTheHeaderAndQuoteTextsAsTheyStand) {
    form->Find<TLabel>("L")->SetCaption("say \"hi\" \\n");
    std::vector<std::string> header, resource;
    // Lines come in walk order, numbered from 1: key i gets the number i + 1, so index 23, Ex,
    // gets 24.
    CollectUiTextLines({}, header, resource);
    ASSERT_EQ(header.size(), 24u);
    ASSERT_EQ(resource.size(), 24u);
    EXPECT_EQ(header[0], "#define rsF_L_Caption 1");
    // The inner quotes and the backslash are written unescaped between the outer quotes; a blank
    // text keeps its space, as in resource[1].
    EXPECT_EQ(resource[0], "rsF_L_Caption \"say \"hi\" \\n\"");
    EXPECT_EQ(header[23], "#define rsF_Ex_Caption 24");
    EXPECT_EQ(resource[1], "rsF_Blank_Caption \" \"");
    EXPECT_EQ(resource[12], "rsF_Choice_Item1 \"b\"");
}

}  // namespace
