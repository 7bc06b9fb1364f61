/*
 * Radio groups hold an item list, a selected index and per-item disabled flags. Timers only store
 * their settings and tell the widgetset of each change; the widgetset drives Tick.
 */
#include "platform/vcl/ExtCtrls.h"

#include "platform/vcl/Widgetset.h"

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner) {
    FItems.OnChanged = [this](int index) {
        // Structural changes clamp the selection: with three items and index 2, a Delete leaves
        // index 1, and Clear leaves -1. Only an Items change is reported, not ItemIndex.
        if (index < 0 && FItemIndex >= FItems.Count()) FItemIndex = FItems.Count() - 1;
        Changed(TProp::Items);
    };
}

void TRadioGroup::SetItemIndex(int index) {
    if (index < -1) index = -1;
    if (index >= FItems.Count()) index = FItems.Count() - 1;
    if (index == FItemIndex) return;
    FItemIndex = index;
    Changed(TProp::ItemIndex);
    // Setting the index from code runs Click too, but only when the index actually changed to an
    // item.
    if (index >= 0) Click();
}

bool TRadioGroup::ItemEnabled(int index) const {
    // Indices outside the flags vector count as enabled, so items added later start enabled.
    return index < 0 || index >= (int)FItemDisabled.size() || !FItemDisabled[index];
}

void TRadioGroup::SetItemEnabled(int index, bool enabled) {
    if (index < 0) return;
    if (index >= (int)FItemDisabled.size()) FItemDisabled.resize(index + 1, false);
    FItemDisabled[index] = !enabled;
    Changed(TProp::Items);
}

bool TRadioGroup::UserSelect(int index) {
    if (!CanTakeInput() || index < 0 || index >= FItems.Count() || !ItemEnabled(index)) return false;
    // SetItemIndex runs inside the dispatch, so an exception from OnClick reaches the exception
    // display. Picking the item already selected returns true with no Click.
    DispatchUserEvent([&] { SetItemIndex(index); });
    return true;
}

TTimer::~TTimer() { Widgetset().TimerDestroying(this); }

void TTimer::SetEnabled(bool enabled) {
    FEnabled = enabled;
    Widgetset().TimerChanged(this);
}

void TTimer::SetInterval(int interval) {
    FInterval = interval;
    Widgetset().TimerChanged(this);
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    FOnTimer = std::move(handler);
    Widgetset().TimerChanged(this);
}

void TTimer::Tick() {
    // Runs the handler only while Active() holds, with exceptions routed as for user input.
    if (Active()) DispatchUserEvent([this] { FOnTimer(this); });
}
