// The translatable texts of the application's windows, selected by class name and numbered in walk
// order. A language library holds the translation of text n as its string n, and the UI-text export
// writes the numbered keys with their texts, so both go through this one walk.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"

class TControl;

enum class TUiTextKind { Caption, Text, Item };

// One selected text: where it lives, and how to read and replace it.
struct TUiText {
    const TComponent* Form = nullptr;
    const TComponent* Component = nullptr;   // nullptr for the form's own caption
    TUiTextKind Kind = TUiTextKind::Caption;
    TControl* Holder = nullptr;              // whose caption or text (a labelled edit's label for its caption)
    TStrings* Items = nullptr;               // whose item
    int Item = -1;

    // "rs" + form + "_" + component + "_Caption", "_Text" or "_Item" and the index; for the form's own
    // caption "rs" + form + "_Caption".
    std::string Key() const;
    std::string Get() const;
    void Set(const std::string& text) const;
};

// Where the programs' walks differ. The defaults are the configurator's language step.
struct TUiTextRules {
    // The form's own caption is a text, ahead of its components.
    bool FormCaption = false;
    // A caption or text that is "" or " " is no text. Combo-box texts, labelled edits and items are
    // always texts.
    bool FilledOnly = false;
    // Lists: when false, a list is numeric when its item 1 converts to an integer (a missing item 1 does
    // not); when true, the probe is item 1, or item 0 of a one-item list, and an empty list or an empty
    // probe counts as numeric too. Numeric lists give no item texts.
    bool ProbeSingleItem = false;
    // Pending window messages run before each list-box item; these add other places.
    bool PumpBeforeComboItems = false;
    bool PumpBeforeComponents = false;
    // What runs the pending messages; Application->ProcessMessages when empty.
    std::function<void()> Pump;
};

// Calls visit for each selected text of every component of the application whose class name contains
// "Form", in the application's order, and of each such form's components in the form's order (parents
// before their contents). The n-th call is text number n.
void WalkUiTexts(const TUiTextRules& rules, const std::function<void(const TUiText&)>& visit);

// The export's two lists, line n for text n: "#define <key> <n>" and "<key> \"<text>\"" with the text
// exactly as the control holds it.
void CollectUiTextLines(const TUiTextRules& rules, std::vector<std::string>& header,
                        std::vector<std::string>& resource);
