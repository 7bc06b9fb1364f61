// Panels, bevels, images, radio groups and timers.
#pragma once
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TPanel"; }
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
public:
    explicit TBevel(TComponent* AOwner) : TControl(AOwner) {}
    std::string ClassName() const override { return "TBevel"; }
    TBevelShape Shape = TBevelShape::bsBox;
    TBevelStyle Style = TBevelStyle::bsLowered;
};

class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner) : TControl(AOwner) {}
    std::string ClassName() const override { return "TImage"; }
    const TBitmap& Picture() const { return FPicture; }
    void SetPicture(const TBitmap& picture) { FPicture = picture; Changed(TProp::Picture); }
    bool Stretch = false;

private:
    TBitmap FPicture;
};

// A group of radio items; ItemIndex is the selected one (-1: none).
class TRadioGroup : public TWinControl {
public:
    explicit TRadioGroup(TComponent* AOwner);
    std::string ClassName() const override { return "TRadioGroup"; }
    TStrings& Items() { return FItems; }
    const TStrings& Items() const { return FItems; }
    int ItemIndex() const { return FItemIndex; }
    // From code as from a click: a value past the last item selects the last item; a change of
    // the selection to an item runs OnClick.
    void SetItemIndex(int index);
    int Columns() const { return FColumns; }
    void SetColumns(int columns) { FColumns = columns; Changed(TProp::Style); }
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    // The person clicks item index.
    bool UserSelect(int index);

private:
    TStringList FItems;
    std::vector<bool> FItemDisabled;
    int FItemIndex = -1;
    int FColumns = 1;
};

// The caption of a labelled edit: a label that belongs to its edit, not to the form.
class TBoundLabel : public TLabel {
public:
    explicit TBoundLabel(TComponent* AOwner) : TLabel(AOwner) {}
    std::string ClassName() const override { return "TBoundLabel"; }
};

// An edit with its own caption label.
class TLabeledEdit : public TEdit {
public:
    explicit TLabeledEdit(TComponent* AOwner) : TEdit(AOwner), FEditLabel(new TBoundLabel(this)) {
        FEditLabel->SetName("SubLabel");
    }
    std::string ClassName() const override { return "TLabeledEdit"; }
    TBoundLabel* EditLabel() const { return FEditLabel; }

private:
    TBoundLabel* FEditLabel;   // owned as a component of the edit
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner) : TComponent(AOwner) {}
    ~TTimer() override;
    std::string ClassName() const override { return "TTimer"; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return FInterval; }
    void SetInterval(int interval);
    void SetOnTimer(TNotifyEvent handler);
    // Counts only while enabled with an interval and a handler.
    bool Active() const { return FEnabled && FInterval > 0 && FOnTimer; }
    // One tick: runs the handler (the widgetset calls it when the interval has passed).
    void Tick();

private:
    bool FEnabled = true;
    int FInterval = 1000;
    TNotifyEvent FOnTimer;
};
