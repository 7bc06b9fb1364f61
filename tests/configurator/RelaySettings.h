// A relay's settings set on the main window as code sets them, for the tests that draw its diagram.
#pragma once
#include <vector>

#include "configurator/Main.h"

// Relay r's page made active; loops 1..loops bound, the named events checked and no other; the item
// indexes of Тр, Тз and Тд; inversion.
inline void SetRelay(relset47x::TMainForm* form, int r, int loops, const std::vector<const char*>& events, int iR,
                     int iZ, int iD, bool inverted = false) {
    form->PageControl2->SetActivePageIndex(r - 1);
    for (int l = 1; l <= 48; ++l) form->LoopBox(r, l)->SetChecked(l <= loops);
    for (const char* e : {"AlarmEvent", "ErrorFire", "AttentionFire", "OnOffLine", "OnOffAllLine", "ErrorPower",
                          "BoxDamage", "NoConnect", "RadioChanBlck", "PowerCD", "DamageCD", "OwnDamage"})
        form->Relay<TCheckBox>(e, r)->SetChecked(false);
    for (const char* e : events) form->Relay<TCheckBox>(e, r)->SetChecked(true);
    form->Relay<TComboBox>("TimeRzmk", r)->SetItemIndex(iR);
    form->Relay<TComboBox>("TimeZmk", r)->SetItemIndex(iZ);
    form->Relay<TComboBox>("TimePeriod", r)->SetItemIndex(iD);
    form->Relay<TComboBox>("InvRele", r)->SetItemIndex(inverted ? 1 : 0);
}
