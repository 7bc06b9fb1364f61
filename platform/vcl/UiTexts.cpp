/*
 * Walks every form of the application and hands each selected text of its controls to a visitor as
 * one reused TUiText, whose fields say where the text lives and how Get and Set reach it. TWalk
 * picks texts by the control's class name, drops empty captions and numeric lists as the
 * TUiTextRules ask, and may run pending messages between components or items. Call order alone
 * numbers the texts, so CollectUiTextLines turns the n-th visit into header and resource line n,
 * and any change to the walk's order or selection renumbers every later text.
 */
#include "platform/vcl/UiTexts.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

std::string TUiText::Key() const {
    std::string key = "rs" + Form->Name();
    if (Component) key += "_" + Component->Name();
    switch (Kind) {
    case TUiTextKind::Caption: return key + "_Caption";
    case TUiTextKind::Text: return key + "_Text";
    // Items number from 0, so a form "Main" with list "Names" gives rsMain_Names_Item0 for its
    // first item.
    case TUiTextKind::Item: return key + "_Item" + std::to_string(Item);
    }
    return key;
}

// Items is set only for item texts and Holder only for the others, as Offer and AllItems leave
// them.
std::string TUiText::Get() const { return Items ? Items->Strings(Item) : Holder->Text(); }

void TUiText::Set(const std::string& text) const {
    if (Items) Items->Put(Item, text);
    else Holder->SetText(text);
}

namespace {

// A single blank counts as empty, so a caption of " " gives no text when FilledOnly is on.
bool Filled(const std::string& text) { return !text.empty() && text != " "; }

bool Contains(const std::string& className, const char* word) { return className.find(word) != std::string::npos; }

TStrings* ItemsOf(TComponent* c) {
    if (auto* list = dynamic_cast<TListBox*>(c)) return &list->Items();
    if (auto* combo = dynamic_cast<TComboBox*>(c)) return &combo->Items();
    if (auto* group = dynamic_cast<TRadioGroup*>(c)) return &group->Items();
    return nullptr;
}

bool ItemsAreTexts(const TStrings& items, const TUiTextRules& rules) {
    int32_t number = 0;
    // A list ["Size", "10", "20"] is numeric because "10" converts, while a one-item list always
    // counts as texts here.
    if (!rules.ProbeSingleItem) return !(items.Count() >= 2 && TryStrToInt(items[1], number));
    if (items.Count() == 0) return false;
    // With ProbeSingleItem, a one-item list ["5"] is numeric and ["Red"] is texts.
    const std::string& probe = items[items.Count() == 1 ? 0 : 1];
    return !probe.empty() && !TryStrToInt(probe, number);
}

class TWalk {
public:
    TWalk(const TUiTextRules& rules, const std::function<void(const TUiText&)>& visit) : FRules(rules), FVisit(visit) {}

    void Form(TComponent* form) {
        FText.Form = form;
        if (FRules.FormCaption)
            if (auto* control = dynamic_cast<TControl*>(form)) {
                FText.Component = nullptr;
                Own(control, TUiTextKind::Caption, true);
            }
        // By index, counted afresh each time: pending messages may run in between.
        for (int i = 0; i < form->ComponentCount(); ++i) {
            if (FRules.PumpBeforeComponents) Pump();
            Component(form->Components(i));
        }
    }

private:
    void Component(TComponent* c) {
        auto* control = dynamic_cast<TControl*>(c);
        if (!control) return;
        // FText keeps the Form set in Form() across components; only the fields a visit needs are
        // overwritten before each call.
        FText.Component = c;
        const std::string name = c->ClassName();
        const bool filledOnly = FRules.FilledOnly;
        // Some classes match by exact name and others by substring, so a class whose name contains
        // "TCheckBox" is caught, while one not named exactly TLabel is skipped.
        if (name == "TLabel" || name == "TButton") Own(control, TUiTextKind::Caption, filledOnly);
        else if (name == "TEdit") Own(control, TUiTextKind::Text, filledOnly);
        else if (Contains(name, "TCheckBox") || Contains(name, "TRadioButton")) Own(control, TUiTextKind::Caption, filledOnly);
        else if (Contains(name, "TListBox")) ListItems(c, true);
        else if (name == "TComboBox") {
            Own(control, TUiTextKind::Text, false);
            ListItems(c, FRules.PumpBeforeComboItems);
        } else if (Contains(name, "TGroupBox")) Own(control, TUiTextKind::Caption, filledOnly);
        else if (Contains(name, "TRadioGroup")) {
            Own(control, TUiTextKind::Caption, filledOnly);
            // Radio-group items are taken without the numeric probe.
            AllItems(c, false);
        } else if (Contains(name, "TBitBtn")) Own(control, TUiTextKind::Caption, filledOnly);
        else if (Contains(name, "TLabeledEdit")) {
            // The label's caption is offered before the edit's text and regardless of FilledOnly.
            if (auto* edit = dynamic_cast<TLabeledEdit*>(c)) Offer(edit->EditLabel(), TUiTextKind::Caption);
            Own(control, TUiTextKind::Text, false);
        } else if (Contains(name, "TMaskEdit")) Own(control, TUiTextKind::Text, filledOnly);
        else if (name == "TTabSheet") Own(control, TUiTextKind::Caption, filledOnly);
    }

    void Own(TControl* holder, TUiTextKind kind, bool filledOnly) {
        if (filledOnly && !Filled(holder->Text())) return;
        Offer(holder, kind);
    }

    void Offer(TControl* holder, TUiTextKind kind) {
        FText.Kind = kind;
        FText.Holder = holder;
        FText.Items = nullptr;
        FText.Item = -1;
        FVisit(FText);
    }

    void ListItems(TComponent* c, bool pump) {
        TStrings* items = ItemsOf(c);
        if (items && ItemsAreTexts(*items, FRules)) AllItems(c, pump);
    }

    void AllItems(TComponent* c, bool pump) {
        TStrings* items = ItemsOf(c);
        if (!items) return;
        for (int i = 0; i < items->Count(); ++i) {
            if (pump) Pump();
            FText.Kind = TUiTextKind::Item;
            FText.Holder = nullptr;
            FText.Items = items;
            FText.Item = i;
            FVisit(FText);
        }
    }

    void Pump() {
        if (FRules.Pump) FRules.Pump();
        else Application->ProcessMessages();
    }

    const TUiTextRules& FRules;
    // Held by reference: the rules and visitor must outlive the walk, as they do inside
    // WalkUiTexts.
    const std::function<void(const TUiText&)>& FVisit;
    TUiText FText;
};

}  // namespace

void WalkUiTexts(const TUiTextRules& rules, const std::function<void(const TUiText&)>& visit) {
    TWalk walk(rules, visit);
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        TComponent* form = Application->Components(i);
        if (Contains(form->ClassName(), "Form")) walk.Form(form);
    }
}

void CollectUiTextLines(const TUiTextRules& rules, std::vector<std::string>& header,
                        std::vector<std::string>& resource) {
    header.clear();
    resource.clear();
    WalkUiTexts(rules, [&](const TUiText& text) {
        const std::string key = text.Key();
        // size() before the push is the count of earlier texts, so the first text gets number 1.
        header.push_back("#define " + key + " " + std::to_string(header.size() + 1));
        resource.push_back(key + " \"" + text.Get() + "\"");
    });
}
