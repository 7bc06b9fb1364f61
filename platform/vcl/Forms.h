// TForm, TApplication and TScreen.
#pragma once
#include <deque>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Widgetset.h"

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;
    std::string ClassName() const override { return "TForm"; }

    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style) { FBorderStyle = style; Changed(TProp::Style); }
    unsigned BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(unsigned icons) { FBorderIcons = icons; Changed(TProp::Style); }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }

    // Becoming visible runs OnShow, then the widgetset shows the window.
    void SetVisible(bool visible) override;
    int ShowModal();
    bool Modal() const { return FModal; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int result) { FModalResult = result; }
    // OnClose decides; the main form's close ends the application.
    void Close();
    // The person closes the window from its frame.
    void UserClose() { DispatchUserEvent([this] { Close(); }); }

    // Runs OnCreate: TApplication::CreateForm calls it right after the constructor.
    void DoCreate() { if (OnCreate) OnCreate(this); }

    // The owned component of that name, as TComponent::FindComponent finds it (names are unique
    // within their owner), through an index of the names: a form's handlers find its controls by
    // name, a thousand of them in the configurator's main window.
    TComponent* FindComponent(const std::string& name) const override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;

private:
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    unsigned FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = TPosition::poDesigned;
    bool FModal = false;
    int FModalResult = mrNone;
    // (hash of the lower-case name, component index), in order; made again when a name is missed or
    // the number of components changed.
    mutable std::vector<std::pair<size_t, int>> FNameIndex;
    mutable int FIndexedCount = -1;
};

class TApplication : public TComponent {
public:
    TApplication() : TComponent(nullptr) {}
    // The forms go first, while the application they may still reach is whole.
    ~TApplication() override { Reset(); }
    std::string ClassName() const override { return "TApplication"; }

    void Initialize() {}
    // Creates a form owned by the application; the first one becomes the main form. OnCreate runs
    // right after the constructor.
    template <class T> T* CreateForm(T*& reference) {
        reference = new T(this);
        if (!FMainForm) FMainForm = reference;
        reference->DoCreate();
        return reference;
    }
    TForm* MainForm() const { return FMainForm; }
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Serves pending window messages and synchronised calls of threads.
    void ProcessMessages();
    int MessageBox(const std::string& text, const std::string& caption, int flags = MB_OK);
    // The default exception display: the message in a box with the application's title.
    void ShowException(const std::exception& e);
    void HandleException(const std::exception& e) { ShowException(e); }

    std::string Title() const;
    void SetTitle(const std::string& title) { FTitle = title; }
    std::string ExeName() const;

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);   // runs OnHint when the text changes
    TNotifyEvent OnHint;
    int HintHidePause = 2500;
    int HintPause = 500;
    TColor HintColor = clInfoBk;

    // From a worker thread: queue the call for the main thread and wait until it has run.
    void Synchronize(const std::function<void()>& call);
    // Main thread: runs the queued calls; true when any ran.
    bool CheckSynchronize();
    bool IsMainThread() const { return std::this_thread::get_id() == FMainThread; }

    // Frees every form and forgets the main form and the handlers (between tests).
    void Reset();

private:
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    std::string FTitle;
    std::string FHint;
    struct Pending {
        std::function<void()> call;
        bool done = false;
        std::exception_ptr error;
    };
    std::thread::id FMainThread = std::this_thread::get_id();
    std::mutex FSyncLock;
    std::condition_variable FSyncDone;
    std::deque<Pending*> FSyncQueue;
};

class TScreen {
public:
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);

private:
    TCursor FCursor = crDefault;
};

// The mouse pointer, as the widgetset reports it.
class TMouse {
public:
    // Screen coordinates.
    TPoint CursorPos() const;
};

// "|"-separated hints: the part after the bar, or the whole hint.
std::string GetLongHint(const std::string& hint);
std::string GetShortHint(const std::string& hint);

extern TApplication* Application;
extern TScreen* Screen;
extern TMouse* Mouse;
