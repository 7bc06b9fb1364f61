// Standard controls: labels, edits, memos, buttons, check boxes, radio buttons, combo and list boxes,
// group boxes.
#pragma once
#include "platform/vcl/Controls.h"

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner) : TControl(AOwner) {}
    std::string ClassName() const override { return "TLabel"; }
    bool Transparent = true;
    // Breaks its text into lines of its width instead of growing to fit it.
    bool WordWrap = false;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner) : TWinControl(AOwner) { SetColor(clWindow); }
    std::string ClassName() const override { return "TEdit"; }
    // Any change of the text, from code or typed, runs OnChange.
    void SetText(const std::string& text) override;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; Changed(TProp::ReadOnly); }
    TNotifyEvent OnChange;
    bool UserType(const std::string& text);

private:
    bool FReadOnly = false;
};

// An edit whose input follows a mask; the programs use only its text.
class TMaskEdit : public TEdit {
public:
    explicit TMaskEdit(TComponent* AOwner) : TEdit(AOwner) {}
    std::string ClassName() const override { return "TMaskEdit"; }
};

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    std::string ClassName() const override { return "TMemo"; }
    TStrings& Lines() { return FLines; }
    std::string Text() const override { return FLines.Text(); }
    void SetText(const std::string& text) override { FLines.SetText(text); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; Changed(TProp::ReadOnly); }
    TNotifyEvent OnChange;

private:
    TStringList FLines;
    bool FReadOnly = false;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TButton"; }
    int ModalResult = 0;
    void Click() override;   // also ends a modal form with ModalResult
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TCheckBox"; }
    bool Checked() const { return FChecked; }
    // A change runs OnClick.
    void SetChecked(bool checked);
    bool UserClick() override;   // toggles

private:
    bool FChecked = false;
};

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TRadioButton"; }
    bool Checked() const { return FChecked; }
    // Checking unchecks the sibling radio buttons (without their OnClick) and runs OnClick;
    // unchecking runs nothing.
    void SetChecked(bool checked);
    bool UserClick() override;   // checks

private:
    bool FChecked = false;
};

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    std::string ClassName() const override { return "TComboBox"; }
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style) { FStyle = style; Changed(TProp::Style); }
    TStrings& Items() { return FItems; }
    const TStrings& Items() const { return FItems; }
    int ItemIndex() const { return FItemIndex; }
    // From code: runs no handler. An index outside the list leaves no item selected.
    void SetItemIndex(int index);
    // A drop-down list selects the item with that text; it refuses a text that none of its items
    // has, keeping its selection, as the system's list without an edit field does.
    void SetText(const std::string& text) override;
    int DropDownCount = 8;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    // The person picks item index: OnClick, then OnSelect (or OnChange when there is no OnSelect).
    bool UserSelect(int index);
    // The person types into an editable combo: no item stays selected, OnChange runs.
    bool UserType(const std::string& text);

private:
    void ItemsChanged(int index);
    TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;
    TStringList FItems;
    int FItemIndex = -1;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* AOwner);
    std::string ClassName() const override { return "TListBox"; }
    TStrings& Items() { return FItems; }
    const TStrings& Items() const { return FItems; }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    bool UserSelect(int index);   // selects, then OnClick

private:
    TStringList FItems;
    int FItemIndex = -1;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TGroupBox"; }
};

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner) : TButton(AOwner) {}
    std::string ClassName() const override { return "TBitBtn"; }
    TBitmap Glyph;
};
