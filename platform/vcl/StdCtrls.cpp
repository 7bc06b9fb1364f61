/*
 * Implements the standard controls. Setters change state, report it through Changed and run
 * handlers, while the User methods stand for input: they refuse it when CanTakeInput is false and
 * run inside DispatchUserEvent. Controls that hold a string list hook its OnChanged so that their
 * selection and text follow the list.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/vcl/Forms.h"

void TEdit::SetText(const std::string& text) {
    // Equal text returns early, so OnChange runs only on a real change.
    if (text == FText) return;
    TControl::SetText(text);
    if (OnChange) OnChange(this);
}

bool TEdit::UserType(const std::string& text) {
    if (!CanTakeInput() || FReadOnly) return false;
    DispatchUserEvent([&] { SetText(text); });
    return true;
}

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
    SetColor(clWindow);
    FLines.OnChanged = [this](int) {
        Changed(TProp::Items);
        if (OnChange) OnChange(this);
    };
}

void TButton::Click() {
    // Only a nonzero ModalResult is passed on, to the nearest enclosing form, before the base
    // Click runs.
    if (ModalResult != 0)
        for (TControl* c = Parent(); c; c = c->Parent())
            if (auto* form = dynamic_cast<TForm*>(c)) {
                form->SetModalResult(ModalResult);
                break;
            }
    TWinControl::Click();
}

void TCheckBox::SetChecked(bool checked) {
    if (FChecked == checked) return;
    FChecked = checked;
    Changed(TProp::Checked);
    Click();
}

bool TCheckBox::UserClick() {
    if (!CanTakeInput()) return false;
    DispatchUserEvent([this] { SetChecked(!FChecked); });
    return true;
}

void TRadioButton::SetChecked(bool checked) {
    if (FChecked == checked) return;
    FChecked = checked;
    Changed(TProp::Checked);
    // Siblings are unchecked through this same method, which returns here for them, so they run no
    // OnClick.
    if (!checked) return;
    if (Parent())
        for (TControl* sibling : Parent()->ControlList())
            if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
    Click();
}

bool TRadioButton::UserClick() {
    if (!CanTakeInput()) return false;
    DispatchUserEvent([this] { SetChecked(true); });
    return true;
}

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetColor(clWindow);
    FItems.OnChanged = [this](int index) { ItemsChanged(index); };
}

void TComboBox::ItemsChanged(int index) {
    // Example: with item 4 selected and the list down to four items, 4 >= 4, so nothing is
    // selected; only a drop-down list also loses its text.
    if (index < 0) {
        // The selection stays while its index is still in the list (an emptied list has none).
        if (FItemIndex >= FItems.Count()) {
            FItemIndex = -1;
            if (FStyle == TComboBoxStyle::csDropDownList) FText.clear();
        }
    } else if (index == FItemIndex) {
        // The selected item's own text changed, so the shown text follows it.
        FText = FItems[index];
    }
    Changed(TProp::Items);
}

void TComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= FItems.Count()) index = -1;
    FItemIndex = index;
    FText = index >= 0 ? FItems[index] : std::string();
    Changed(TProp::ItemIndex);
}

void TComboBox::SetText(const std::string& text) {
    if (FStyle == TComboBoxStyle::csDropDownList) {
        const int index = FItems.IndexOf(text);
        if (index >= 0) SetItemIndex(index);
        return;
    }
    // An editable combo keeps any text; ItemIndex becomes that text's item, or -1.
    FItemIndex = FItems.IndexOf(text);
    FText = text;
    Changed(TProp::ItemIndex);
}

bool TComboBox::UserSelect(int index) {
    if (!CanTakeInput() || index < 0 || index >= FItems.Count()) return false;
    DispatchUserEvent([&] {
        SetItemIndex(index);
        Click();
        if (OnSelect) OnSelect(this);
        else if (OnChange) OnChange(this);
    });
    return true;
}

bool TComboBox::UserType(const std::string& text) {
    if (!CanTakeInput() || FStyle == TComboBoxStyle::csDropDownList) return false;
    DispatchUserEvent([&] {
        // Cleared even when the typed text matches an item, unlike SetText.
        FItemIndex = -1;
        FText = text;
        Changed(TProp::ItemIndex);
        if (OnChange) OnChange(this);
    });
    return true;
}

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetColor(clWindow);
    FItems.OnChanged = [this](int index) {
        // The selection is checked only on a negative index: one past the end of the shorter list
        // is dropped.
        if (index < 0 && FItemIndex >= FItems.Count()) FItemIndex = -1;
        Changed(TProp::Items);
    };
}

void TListBox::SetItemIndex(int index) {
    if (index < -1 || index >= FItems.Count()) index = -1;
    FItemIndex = index;
    Changed(TProp::ItemIndex);
}

bool TListBox::UserSelect(int index) {
    if (!CanTakeInput() || index < 0 || index >= FItems.Count()) return false;
    DispatchUserEvent([&] {
        SetItemIndex(index);
        Click();
    });
    return true;
}
