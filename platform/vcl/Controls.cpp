/*
 * Implements control state and its two ways in. Each setter that really changes a value stores it
 * and calls Changed, which hands the control and the property to the widgetset. The user entry
 * points check reachability through the parent chain, then run the handler through
 * DispatchUserEvent. Parent links are kept both ways, FParent and the parent's FControls, and
 * SetParent updates them together.
 */
#include "platform/vcl/Controls.h"

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Widgetset.h"

void DispatchUserEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Exception& e) {
        Application->HandleException(e);
    }
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // Edits to the font reach the widgetset as a Font change of this control.
    FFont.OnChange = [this] { Changed(TProp::Font); };
}

TControl::~TControl() {
    // The widgetset hears of the destruction before the control leaves its parent.
    Widgetset().Destroying(this);
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
    if (FParent == parent) return;
    if (FParent) {
        auto& list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FParent = parent;
    // A new child goes to the end of the parent's list, so the list holds the order of attachment.
    if (FParent) FParent->FControls.push_back(this);
    Changed(TProp::Parent);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (FLeft == left && FTop == top && FWidth == width && FHeight == height) return;
    FLeft = left; FTop = top; FWidth = width; FHeight = height;
    Changed(TProp::Bounds);
}

void TControl::SetVisible(bool visible) {
    if (FVisible == visible) return;
    FVisible = visible;
    Changed(TProp::Visible);
}

void TControl::SetEnabled(bool enabled) {
    if (FEnabled == enabled) return;
    FEnabled = enabled;
    Changed(TProp::Enabled);
}

bool TControl::CanTakeInput() const {
    // For example, an enabled button on a hidden panel cannot take input.
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible || !c->FEnabled) return false;
    return true;
}

void TControl::SetText(const std::string& text) {
    if (FText == text) return;
    FText = text;
    Changed(TProp::Caption);
}

void TControl::SetHint(const std::string& hint) {
    FHint = hint;
    Changed(TProp::Hint);
}

void TControl::SetColor(TColor color) {
    if (FColor == color) return;
    FColor = color;
    Changed(TProp::Color);
}

void TControl::SetCursor(TCursor cursor) {
    if (FCursor == cursor) return;
    FCursor = cursor;
    Changed(TProp::Cursor);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

bool TControl::UserClick() {
    if (!CanTakeInput()) return false;
    DispatchUserEvent([this] { Click(); });
    return true;
}

bool TControl::UserDblClick() {
    if (!CanTakeInput()) return false;
    DispatchUserEvent([this] { if (OnDblClick) OnDblClick(this); });
    return true;
}

bool TControl::UserEnter() {
    if (!CanTakeInput()) return false;
    DispatchUserEvent([this] { if (OnEnter) OnEnter(this); });
    return true;
}

bool TControl::UserExit() {
    // Checks no reachability and always returns true, so OnExit runs even for a control that is
    // now hidden or disabled.
    DispatchUserEvent([this] { if (OnExit) OnExit(this); });
    return true;
}

bool TControl::UserKeyDown(uint16_t key, unsigned shift) {
    if (!CanTakeInput()) return false;
    DispatchUserEvent([&] { if (OnKeyDown) OnKeyDown(this, key, shift); });
    return true;
}

void TControl::UserHover() {
    DispatchUserEvent([this] { Application->SetHint(GetLongHint(FHint)); });
}

void TControl::Changed(TProp what) {
    Widgetset().Changed(this, what);
}

TWinControl::~TWinControl() {
    // Children still here (owned elsewhere) outlive their parent: detach them.
    while (!FControls.empty()) FControls.back()->SetParent(nullptr);
}
