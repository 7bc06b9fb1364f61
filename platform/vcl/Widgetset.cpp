/*
 * Chooses the widgetset in use, falling back to one headless instance, and implements the scripted
 * dialog responder and the headless widgetset's modal forms and simulated timers. Scripted dialogs
 * record every request and answer from queues that tests fill ahead, each answer used once; an
 * empty queue gives the default button or a cancelled dialog. Headless timers run only when
 * AdvanceTime moves a simulated clock, firing in due order.
 */
#include "platform/vcl/Widgetset.h"

#include <algorithm>
#include <string_view>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"

THeadlessWidgetset& Headless() {
    // Never destroyed: the application's forms are freed among the static objects at exit and
    // still tell the widgetset about their controls and timers.
    static THeadlessWidgetset* headless = new THeadlessWidgetset;
    return *headless;
}

static TWidgetset* Current = nullptr;

TWidgetset& Widgetset() { return Current ? *Current : Headless(); }
void SetWidgetset(TWidgetset* widgetset) { Current = widgetset; }

static int FirstButton(int flags) {
    // Only the low four bits pick the buttons, so MB_YESNO | MB_ICONQUESTION (0x24) still answers
    // IDYES.
    switch (flags & 0xF) {
    case MB_OKCANCEL: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL: case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

int TScriptedDialogs::MessageBox(const std::string& text, const std::string& caption, int flags) {
    Boxes.push_back({text, caption, flags});
    // The callback sees the box while it is shown, before its answer is taken.
    if (WhileShown) WhileShown(Boxes.back());
    if (BoxAnswers.empty()) return FirstButton(flags);
    int answer = BoxAnswers.front();
    BoxAnswers.pop_front();
    return answer;
}

template <class Dialog>
static bool RunFileDialog(TScriptedDialogs& s, Dialog& dialog, const char* kind) {
    s.FileDialogs.push_back({kind, dialog.Title, dialog.FileName, dialog.Filter, dialog.DefaultExt});
    if (s.FileAnswers.empty()) return false;
    auto answer = s.FileAnswers.front();
    s.FileAnswers.pop_front();
    // A queued empty answer stands for a cancelled dialog and is consumed like any other.
    if (!answer) return false;
    dialog.FileName = DialogFileName(*answer, dialog.DefaultExt, std::string_view(kind) == "save");
    return true;
}

bool TScriptedDialogs::ExecuteOpen(TOpenDialog& dialog) { return RunFileDialog(*this, dialog, "open"); }
bool TScriptedDialogs::ExecuteSave(TSaveDialog& dialog) { return RunFileDialog(*this, dialog, "save"); }

bool TScriptedDialogs::ExecuteColor(TColorDialog& dialog) {
    if (ColorAnswers.empty()) return false;
    auto answer = ColorAnswers.front();
    ColorAnswers.pop_front();
    if (!answer) return false;
    dialog.Color = *answer;
    return true;
}

void TScriptedDialogs::Clear() {
    BoxAnswers.clear();
    FileAnswers.clear();
    ColorAnswers.clear();
    Boxes.clear();
    FileDialogs.clear();
    WhileShown = nullptr;
}

int THeadlessWidgetset::ShowModal(TForm* form) {
    ShownModal.push_back(form);
    if (OnShowModal) return OnShowModal(form);
    return mrCancel;
}

void THeadlessWidgetset::TimerChanged(TTimer* timer) {
    // Removing first means a restarted timer is due a full interval from now and is never queued
    // twice.
    TimerDestroying(timer);
    if (timer->Active()) FTimers.push_back({timer, FNow + timer->Interval()});
}

void THeadlessWidgetset::TimerDestroying(TTimer* timer) {
    FTimers.erase(std::remove_if(FTimers.begin(), FTimers.end(), [&](const Due& d) { return d.timer == timer; }),
                  FTimers.end());
}

void THeadlessWidgetset::AdvanceTime(int ms) {
    long long end = FNow + ms;
    for (;;) {
        auto next = std::min_element(FTimers.begin(), FTimers.end(),
                                     [](const Due& a, const Due& b) { return a.at < b.at; });
        // The earliest due timer is picked afresh each round because Tick may add, move or remove
        // entries; a timer with interval 100 advanced by 250 ms fires at 100 and 200.
        if (next == FTimers.end() || next->at > end) break;
        FNow = next->at;
        TTimer* timer = next->timer;
        next->at += timer->Interval();
        timer->Tick();   // may change or free timers
    }
    FNow = end;
}
