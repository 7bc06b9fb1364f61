// TControl and TWinControl: visible components, their state and their two ways in: property setters
// for code, and user entry points (User*) that a widgetset or a test calls when a person acts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TWinControl;

// What changed on a control, for the widgetset to mirror.
enum class TProp {
    Bounds, Visible, Enabled, Caption, Font, Color, Hint, Cursor, Items, ItemIndex, Checked,
    TabVisible, ActivePage, Position, Picture, Style, Parent, ReadOnly, Data
};

// Shift: TShiftStateBit bits.
enum TShiftStateBit : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, unsigned Shift)>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    std::string ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return FParent; }
    void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);
    // Visible and enabled, and so are all its parents: a person can reach it.
    bool CanTakeInput() const;

    // Caption and Text are one window text, as in the class library.
    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& text) { SetText(text); }
    virtual std::string Text() const { return FText; }
    virtual void SetText(const std::string& text);

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show) { FShowHint = show; Changed(TProp::Hint); }
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;

    // Runs OnClick, as the class library's Click does.
    virtual void Click();

    // User entry points. Each returns false, doing nothing, when a person could not reach the
    // control. An exception of the class library's family raised by a handler goes to the
    // application's exception display, as one raised in a window message would.
    virtual bool UserClick();
    bool UserDblClick();
    bool UserEnter();
    bool UserExit();
    bool UserKeyDown(uint16_t key, unsigned shift = 0);
    // The mouse rests on the control: the application's hint becomes its long hint.
    void UserHover();

    // Tells the widgetset what changed.
    void Changed(TProp what);

protected:
    std::string FText;

private:
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    std::string FHint;
    bool FShowHint = false;
    TFont FFont;
    TColor FColor = clBtnFace;
    TCursor FCursor = crDefault;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner) : TControl(AOwner) {}
    ~TWinControl() override;
    std::string ClassName() const override { return "TWinControl"; }
    int ControlCount() const { return (int)FControls.size(); }
    TControl* Controls(int index) const { return FControls.at(index); }
    const std::vector<TControl*>& ControlList() const { return FControls; }

private:
    friend class TControl;
    std::vector<TControl*> FControls;
};

// Runs a handler as the message loop would: a class-library exception goes to the application's
// exception display instead of further up.
void DispatchUserEvent(const std::function<void()>& handler);
