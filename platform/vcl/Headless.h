// The headless widgetset: no windows, state only in the model. Tests drive it: a scripted dialog
// service that records every box and answers from queues, a virtual clock for timers, and a hook
// for modal forms.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "platform/vcl/Widgetset.h"

struct TShownBox {
    std::string Text;
    std::string Caption;
    int Flags = 0;
};

struct TShownFileDialog {
    std::string Kind;        // "open" or "save"
    std::string Title;
    std::string FileName;    // as proposed
    std::string Filter;
    std::string DefaultExt;
};

class TScriptedDialogs : public TDialogService {
public:
    // Answers taken in turn; with none queued a box answers with its first button.
    std::deque<int> BoxAnswers;
    // Chosen files in turn (nullopt: cancelled); with none queued a dialog is cancelled.
    std::deque<std::optional<std::string>> FileAnswers;
    std::deque<std::optional<TColor>> ColorAnswers;
    std::vector<TShownBox> Boxes;
    std::vector<TShownFileDialog> FileDialogs;
    // Runs while a box is up (a modal loop serves the application meanwhile).
    std::function<void(const TShownBox&)> WhileShown;

    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
    bool ExecuteOpen(TOpenDialog& dialog) override;
    bool ExecuteSave(TSaveDialog& dialog) override;
    bool ExecuteColor(TColorDialog& dialog) override;
    void Clear();
};

class THeadlessWidgetset : public TWidgetset {
public:
    TScriptedDialogs Scripted;
    // Runs while a form is shown modally; the default closes it at once with mrCancel.
    std::function<int(TForm*)> OnShowModal;
    std::vector<TForm*> ShownModal;

    void Changed(TControl*, TProp) override {}
    void Destroying(TControl*) override {}
    void ShowForm(TForm*) override {}
    void HideForm(TForm*) override {}
    int ShowModal(TForm* form) override;
    void ProcessMessages() override {}
    void Run() override {}
    void Terminate() override {}
    void TimerChanged(TTimer* timer) override;
    void TimerDestroying(TTimer* timer) override;
    void WakeMainThread() override {}
    void ScreenCursorChanged(TCursor) override {}
    // Where tests put the mouse pointer.
    TPoint MousePos;
    TPoint CursorPos() override { return MousePos; }
    TDialogService& Dialogs() override { return Scripted; }

    // Moves the virtual clock on by ms, ticking every active timer as often as its interval passed.
    void AdvanceTime(int ms);
    long long Now() const { return FNow; }

private:
    struct Due { TTimer* timer; long long at; };
    std::vector<Due> FTimers;
    long long FNow = 0;
};

// The headless widgetset that is in use before any other is installed.
THeadlessWidgetset& Headless();
