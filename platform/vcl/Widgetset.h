// What the component model asks of a widgetset: mirror state, show forms, run the message loop,
// serve timers and dialogs. The headless widgetset (tests) and the Qt one implement it.
#pragma once
#include <string>

#include "platform/vcl/Controls.h"

class TForm;
class TTimer;
class TOpenDialog;
class TSaveDialog;
class TColorDialog;

// Message box flags and results, as the system's message box takes and gives them.
enum : int {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Dialogs and message boxes: real ones on screen, a scripted responder in tests.
class TDialogService {
public:
    virtual ~TDialogService() = default;
    virtual int MessageBox(const std::string& text, const std::string& caption, int flags) = 0;
    // On acceptance the dialog's FileName holds the chosen file.
    virtual bool ExecuteOpen(TOpenDialog& dialog) = 0;
    virtual bool ExecuteSave(TSaveDialog& dialog) = 0;
    virtual bool ExecuteColor(TColorDialog& dialog) = 0;
};

class TWidgetset {
public:
    virtual ~TWidgetset() = default;
    virtual void Changed(TControl* control, TProp what) = 0;
    virtual void Destroying(TControl* control) = 0;
    virtual void ShowForm(TForm* form) = 0;
    virtual void HideForm(TForm* form) = 0;
    // Shows the form modally and serves messages until its ModalResult is set or it is hidden.
    virtual int ShowModal(TForm* form) = 0;
    virtual void ProcessMessages() = 0;
    // The message loop: serves until Terminate.
    virtual void Run() = 0;
    virtual void Terminate() = 0;
    virtual void TimerChanged(TTimer* timer) = 0;
    virtual void TimerDestroying(TTimer* timer) = 0;
    // A worker thread queued a call for the main thread (any thread may call this).
    virtual void WakeMainThread() = 0;
    virtual void ScreenCursorChanged(TCursor cursor) = 0;
    // The mouse pointer's place on the screen.
    virtual TPoint CursorPos() = 0;
    virtual TDialogService& Dialogs() = 0;
};

// The widgetset in use; the headless one until a program installs another.
TWidgetset& Widgetset();
void SetWidgetset(TWidgetset* widgetset);
