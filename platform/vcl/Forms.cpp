/*
 * Implements forms, the application, the screen cursor and the mouse over whatever Widgetset()
 * returns. Forms run OnShow, OnHide and OnClose around the widgetset's show and hide calls, and
 * ShowModal and Close share FModal and FModalResult. Worker threads hand calls to the main thread
 * through a queue: Synchronize fills it and waits, and CheckSynchronize empties it.
 */
#include "platform/vcl/Forms.h"

#include <algorithm>
#include <cstdint>

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Widgetset.h"

// Built during static initialisation, so FMainThread holds the thread that ran it, which
// Synchronize treats as the main thread.
static TApplication TheApplication;
static TScreen TheScreen;
TApplication* Application = &TheApplication;
TScreen* Screen = &TheScreen;
static TMouse TheMouse;
TMouse* Mouse = &TheMouse;

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    TControl::SetVisible(false);
}

TForm::~TForm() {
    if (OnDestroy) OnDestroy(this);
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// FNV-1a of the name with ASCII letters in lower case.
size_t NameHash(const std::string& name) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) hash = (hash ^ uint8_t(LowerAscii(c))) * 1099511628211ull;
    return size_t(hash);
}

}  // namespace

TComponent* TForm::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    if (FIndexedCount == ComponentCount()) {
        const size_t hash = NameHash(name);
        // Pairs order by hash, then index, so (hash, -1) finds the first entry of that hash. Each
        // colliding entry is checked against the real name, because a rename leaves stale entries.
        auto it = std::lower_bound(FNameIndex.begin(), FNameIndex.end(), std::pair<size_t, int>(hash, -1));
        for (; it != FNameIndex.end() && it->first == hash; ++it)
            if (it->second < ComponentCount() && SameText(Components(it->second)->Name(), name))
                return Components(it->second);
    }
    // Not in the index: no such name, or a component added, freed or renamed since the index was made.
    TComponent* c = TComponent::FindComponent(name);
    // A hit the index missed means the index is stale, while a miss with an unchanged count keeps
    // it. Example: after a rename, looking up the new name falls through, finds it and rebuilds;
    // looking up the old name misses both and rebuilds nothing.
    if (c || FIndexedCount != ComponentCount()) {
        FNameIndex.clear();
        for (int i = 0; i < ComponentCount(); ++i) FNameIndex.emplace_back(NameHash(Components(i)->Name()), i);
        std::sort(FNameIndex.begin(), FNameIndex.end());
        FIndexedCount = ComponentCount();
    }
    return c;
}

void TForm::SetVisible(bool visible) {
    if (visible == Visible()) return;
    if (visible) {
        TControl::SetVisible(true);
        if (OnShow) OnShow(this);
        Widgetset().ShowForm(this);
    } else {
        TControl::SetVisible(false);
        if (OnHide) OnHide(this);
        Widgetset().HideForm(this);
    }
}

int TForm::ShowModal() {
    FModalResult = mrNone;
    // Makes Close record mrCancel instead of hiding the form or ending the application.
    FModal = true;
    TControl::SetVisible(true);
    if (OnShow) OnShow(this);
    int result = Widgetset().ShowModal(this);
    FModal = false;
    // Only a form that is still visible after the modal run gets OnHide and the widgetset hide
    // here.
    if (Visible()) {
        TControl::SetVisible(false);
        if (OnHide) OnHide(this);
        Widgetset().HideForm(this);
    }
    return result;
}

void TForm::Close() {
    // OnClose may change the action: caNone keeps the form open, and every other action takes one
    // of the paths below.
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    SetVisible(false);
}

void TApplication::Run() {
    // Cleared so that Run works after an earlier Terminate; a Terminate while the main form is
    // being shown skips the loop.
    FTerminated = false;
    if (FMainForm) FMainForm->Show();
    if (!FTerminated) Widgetset().Run();
}

void TApplication::Terminate() {
    FTerminated = true;
    Widgetset().Terminate();
}

void TApplication::ProcessMessages() {
    CheckSynchronize();
    Widgetset().ProcessMessages();
    CheckSynchronize();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    return Widgetset().Dialogs().MessageBox(text, caption, flags);
}

void TApplication::ShowException(const std::exception& e) {
    std::string message = e.what();
    if (!message.empty() && message.back() != '.') message += '.';
    MessageBox(message, Title(), MB_OK | MB_ICONSTOP);
}

std::string TApplication::Title() const {
    if (!FTitle.empty()) return FTitle;
    std::string name = ExtractFileName(ExeName());
    // The name is cut at the first dot, so "tool.v2.bin" gives "tool".
    auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string TApplication::ExeName() const { return ApplicationExeName(); }

void TApplication::SetHint(const std::string& hint) {
    if (FHint == hint) return;
    FHint = hint;
    if (OnHint) OnHint(this);
}

void TApplication::Synchronize(const std::function<void()>& call) {
    if (std::this_thread::get_id() == FMainThread) {
        call();
        return;
    }
    // Lives on this thread's stack; its address may sit in the queue because this thread waits
    // until done is set.
    Pending pending{call, false, nullptr};
    {
        std::unique_lock lock(FSyncLock);
        FSyncQueue.push_back(&pending);
    }
    Widgetset().WakeMainThread();
    std::unique_lock lock(FSyncLock);
    // done is set under FSyncLock, so no wake-up is missed. An exception from the call is rethrown
    // in this thread.
    FSyncDone.wait(lock, [&] { return pending.done; });
    if (pending.error) std::rethrow_exception(pending.error);
}

bool TApplication::CheckSynchronize() {
    bool ran = false;
    for (;;) {
        Pending* next = nullptr;
        {
            std::unique_lock lock(FSyncLock);
            if (FSyncQueue.empty()) break;
            next = FSyncQueue.front();
            FSyncQueue.pop_front();
        }
        try {
            // Runs without the lock, so other threads can queue meanwhile and the loop runs their
            // calls too; an exception is kept for the waiting thread.
            next->call();
        } catch (...) {
            next->error = std::current_exception();
        }
        {
            std::unique_lock lock(FSyncLock);
            // next is not touched after this, because its thread may return and destroy it as soon
            // as it sees done.
            next->done = true;
        }
        FSyncDone.notify_all();
        ran = true;
    }
    return ran;
}

void TApplication::Reset() {
    while (ComponentCount() > 0) DestroyComponent(Components(ComponentCount() - 1));
    FMainForm = nullptr;
    FTerminated = false;
    FHint.clear();
    OnHint = nullptr;
    HintHidePause = 2500;
    HintPause = 500;
    HintColor = clInfoBk;
}

void TScreen::SetCursor(TCursor cursor) {
    if (FCursor == cursor) return;
    FCursor = cursor;
    Widgetset().ScreenCursorChanged(cursor);
}

TPoint TMouse::CursorPos() const { return Widgetset().CursorPos(); }

std::string GetLongHint(const std::string& hint) {
    // Splits at the first bar only: "Save|Saves|now" gives short "Save" and long "Saves|now"; with
    // no bar, both return the whole hint.
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

std::string GetShortHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}
