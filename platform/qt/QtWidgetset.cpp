#include "platform/qt/QtWidgetset.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <cstdlib>
#include <dlfcn.h>
#include <future>
#include <malloc.h>
#include <memory>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtPeers.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

// Reading the system's font configuration and listing its fonts is the largest part of the start-up,
// and nothing needs a font before the first window shows: a thread does it meanwhile. It reads the
// configuration while the application is made, and lists the fonts (through Qt) once it is there.
std::thread FontsReading;
std::promise<void> ApplicationMade;

void ReadFonts() {
    // Its memory comes from the one heap of the process: a heap of its own would keep its pages.
    mallopt(M_ARENA_MAX, 1);
    FontsReading = std::thread([made = ApplicationMade.get_future()]() mutable {
        // The font configuration library comes with Qt's; without it there is nothing to read.
        if (auto init = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
        made.get();
        QFontDatabase::families();
    });
}

void WaitForFonts() {
    if (FontsReading.joinable()) FontsReading.join();
}

// Fusion, with the hint pause of the application and drop-down lists that open below the box.
class TVclStyle : public QProxyStyle {
public:
    TVclStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay: return Application->HintPause;
        case SH_ComboBox_Popup: return 0;
        default: return QProxyStyle::styleHint(hint, option, widget, data);
        }
    }
};

class TQtWidgetset final : public TWidgetset, public QObject {
public:
    TQtWidgetset() {
        qApp->installEventFilter(this);
        QObject::connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
    }

    void Changed(TControl* control, TProp what) override {
        if (what == TProp::Parent) {
            Reparent(control);
            return;
        }
        auto it = FPeers.find(control);
        if (it == FPeers.end()) return;
        TMirroring mirroring(this);
        it->second->Sync(what);
    }

    void Destroying(TControl* control) override { Drop(control); }

    void ShowForm(TForm* form) override { ShowFormWindow(FormPeer(form), false); }

    void HideForm(TForm* form) override {
        auto it = FPeers.find(form);
        if (it == FPeers.end()) return;
        QWidget* window = it->second->Widget();
        window->hide();
        window->setWindowModality(Qt::NonModal);
    }

    int ShowModal(TForm* form) override {
        ShowFormWindow(FormPeer(form), true);
        // Serves everything (timers, synchronised calls, other windows' painting) until the
        // form has a result, is hidden, is freed or the application ends.
        for (;;) {
            if (!FPeers.count(form)) return mrCancel;
            if (form->ModalResult() != mrNone || !form->Visible()) break;
            if (Application->Terminated()) {
                form->SetModalResult(mrCancel);
                break;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return form->ModalResult() != mrNone ? form->ModalResult() : mrCancel;
    }

    void ProcessMessages() override { QCoreApplication::processEvents(); }

    void Run() override {
        while (!Application->Terminated()) QApplication::exec();
    }

    void Terminate() override { QCoreApplication::exit(0); }

    void TimerChanged(TTimer* timer) override {
        QTimer*& q = FTimers[timer];
        if (!q) {
            q = new QTimer(this);
            q->setTimerType(Qt::PreciseTimer);
            QObject::connect(q, &QTimer::timeout, this, [this, timer] { Served([timer] { timer->Tick(); }); });
        }
        q->stop();
        if (timer->Active()) q->start(timer->Interval());
    }

    void TimerDestroying(TTimer* timer) override {
        auto it = FTimers.find(timer);
        if (it == FTimers.end()) return;
        QTimer* q = it->second;
        FTimers.erase(it);
        q->stop();
        q->disconnect();
        q->deleteLater();   // its timeout may be the one running now
    }

    void WakeMainThread() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [this] { Served([] { Application->CheckSynchronize(); }); }, Qt::QueuedConnection);
    }

    void ScreenCursorChanged(TCursor cursor) override {
        Qt::CursorShape shape;
        if (ToQtCursor(cursor, shape)) {
            if (FOverrideCursor) QApplication::changeOverrideCursor(QCursor(shape));
            else QApplication::setOverrideCursor(QCursor(shape));
            FOverrideCursor = true;
        } else if (FOverrideCursor) {
            QApplication::restoreOverrideCursor();
            FOverrideCursor = false;
        }
    }

    TPoint CursorPos() override {
        QPoint p = QCursor::pos();
        return {p.x(), p.y()};
    }

    TDialogService& Dialogs() override { return FDialogs; }

    void UserAction(TQtPeer* peer, const std::function<void()>& action) {
        if (FMirroring > 0) return;
        TControl* control = peer->Control();
        Served(action);
        // The handler may have freed the control; otherwise show what the model made of the act.
        auto it = FPeers.find(control);
        if (it == FPeers.end() || it->second.get() != peer) return;
        TMirroring mirroring(this);
        peer->SyncValue();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: return KeyPressed(watched, static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: FLastKey = {}; break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return Pressed(watched, static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease: return Released(watched, static_cast<QMouseEvent*>(event));
        case QEvent::Enter: Hovered(watched); break;
        case QEvent::Leave: Left(watched); break;
        case QEvent::ToolTip: return ToolTip(watched, static_cast<QHelpEvent*>(event));
        case QEvent::Show: Opening(watched); break;
        default: break;
        }
        return false;
    }

private:
    struct TMirroring {
        explicit TMirroring(TQtWidgetset* ws) : FWs(ws) { ++FWs->FMirroring; }
        ~TMirroring() { --FWs->FMirroring; }
        TQtWidgetset* FWs;
    };

    // Runs model code for Qt: an exception reaching here would cross Qt's event handlers.
    void Served(const std::function<void()>& call) {
        ++FServing;
        try {
            call();
        } catch (const std::exception& e) {
            Application->ShowException(e);
        }
        --FServing;
    }

    TQtPeer* PeerOf(TControl* control) const {
        auto it = FPeers.find(control);
        return it == FPeers.end() ? nullptr : it->second.get();
    }

    // The peer of the widget or of its nearest ancestor that has one.
    TQtPeer* PeerAt(QObject* object) const {
        if (!object || !object->isWidgetType()) return nullptr;
        for (auto* w = static_cast<QWidget*>(object); w; w = w->parentWidget()) {
            auto it = FByWidget.find(w);
            if (it != FByWidget.end()) return it->second;
        }
        return nullptr;
    }

    TQtPeer* FormPeer(TForm* form) {
        if (TQtPeer* peer = PeerOf(form)) return peer;
        WaitForFonts();
        TMirroring mirroring(this);
        return Build(form, nullptr);
    }

    // Makes the peers of the control and of everything on it, parents before children. What lies
    // on a tab page is made when the page first shows (as the class library makes the windows of a
    // page): most pages are not opened at start, and a thousand widgets would slow the start down.
    TQtPeer* Build(TControl* control, TQtPeer* parent) {
        TQtPeer* peer = CreateQtPeer(control, parent ? parent->ClientArea() : nullptr);
        FPeers[control].reset(peer);
        FByWidget[peer->Widget()] = peer;
        peer->Attach(parent);
        if (parent) parent->AddChild(peer);
        peer->SyncAll();
        if (dynamic_cast<TTabSheet*>(control) && !peer->Widget()->isVisible())
            FUnopened.insert(peer);
        else
            BuildChildren(peer);
        if (parent) peer->SyncVisible();
        return peer;
    }

    void BuildChildren(TQtPeer* peer) {
        auto* container = dynamic_cast<TWinControl*>(peer->Control());
        if (!container) return;
        for (TControl* child : container->ControlList())
            if (!PeerOf(child)) Build(child, peer);
        Restack(container);
        peer->SyncValue();   // a page control's active page, now that its pages are there
    }

    // A tab page shows for the first time: its controls are made and shown with it.
    void Opening(QObject* watched) {
        // Windows (QWindow) show too: only a widget may be taken for one.
        if (FUnopened.empty() || !watched->isWidgetType()) return;
        auto it = FByWidget.find(static_cast<QWidget*>(watched));
        if (it == FByWidget.end() || !FUnopened.erase(it->second)) return;
        TMirroring mirroring(this);
        BuildChildren(it->second);
    }

    // Graphic controls are drawn on their parent, under every windowed sibling.
    void Restack(TWinControl* container) {
        const auto& children = container->ControlList();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (TQtPeer* p = PeerOf(*it); p && p->IsGraphic()) p->Widget()->lower();
    }

    void Reparent(TControl* control) {
        Drop(control);
        TWinControl* parent = control->Parent();
        TQtPeer* parentPeer = parent ? PeerOf(parent) : nullptr;
        if (!parentPeer) return;
        TMirroring mirroring(this);
        Build(control, parentPeer);
        Restack(parent);
    }

    void Forget(TControl* control) {
        if (auto* container = dynamic_cast<TWinControl*>(control))
            for (TControl* child : container->ControlList()) Forget(child);
        auto it = FPeers.find(control);
        if (it == FPeers.end()) return;
        FByWidget.erase(it->second->Widget());
        FUnopened.erase(it->second.get());
        for (auto& [window, focused] : FFocused)
            if (focused == control) focused = nullptr;
        FPeers.erase(it);
    }

    // Takes the peers of the control and of everything on it away, with their widgets.
    void Drop(TControl* control) {
        TQtPeer* peer = PeerOf(control);
        if (!peer) return;
        // Focus moving off a dying widget is no person's act: no OnEnter runs amid a destructor.
        TMirroring mirroring(this);
        QPointer<QWidget> widget = peer->Widget();
        if (peer->ParentPeer()) peer->ParentPeer()->RemoveChild(peer);
        peer->Detach();
        FFocused.erase(widget.data());
        Forget(control);
        if (!widget) return;
        if (FServing > 0) {
            // Qt may be inside one of this widget's handlers: it goes once the event is done.
            widget->hide();
            widget->setObjectName(QString());
            widget->deleteLater();
        } else {
            delete widget.data();
        }
    }

    // A key travels from the focus widget up its parents until one takes it: the first control
    // on the way gets it, once.
    bool KeyPressed(QObject* watched, QKeyEvent* key) {
        TKeyId id{key, key->key(), key->timestamp(), int(key->modifiers())};
        if (id == FLastKey) return false;
        FLastKey = id;
        TQtPeer* peer = PeerAt(watched);
        uint16_t vk = VirtualKey(key->key(), key->modifiers());
        if (!peer || vk == 0) return false;
        TControl* control = peer->Control();
        unsigned shift = ShiftState(key->modifiers());
        QPointer<QObject> alive = watched;
        UserAction(peer, [control, vk, shift] { control->UserKeyDown(vk, shift); });
        return !alive;
    }

    // Pressing and releasing the left button on a label, image, panel or form clicks it. The press
    // is theirs alone: it does not travel on to the parent.
    bool Pressed(QObject* watched, QMouseEvent* mouse) {
        TQtPeer* peer = PeerAt(watched);
        if (!peer || peer->Widget() != watched || !peer->TakesMouseClicks() || mouse->button() != Qt::LeftButton)
            return false;
        FPressed = peer->Widget();
        return true;
    }

    bool Released(QObject* watched, QMouseEvent* mouse) {
        if (!FPressed || watched != FPressed.data() || mouse->button() != Qt::LeftButton) return false;
        FPressed = nullptr;
        TQtPeer* peer = PeerAt(watched);
        if (peer && peer->Widget()->rect().contains(mouse->position().toPoint())) {
            TControl* control = peer->Control();
            UserAction(peer, [control] { control->UserClick(); });
        }
        return true;
    }

    void Hovered(QObject* watched) {
        if (TQtPeer* peer = PeerAt(watched)) {
            TControl* control = peer->Control();
            UserAction(peer, [control] { control->UserHover(); });
        }
    }

    // Back onto the parent (or a sibling): the control under the mouse has the hint now.
    void Left(QObject* watched) {
        if (!PeerAt(watched)) return;
        if (TQtPeer* under = PeerAt(QApplication::widgetAt(QCursor::pos()))) Hovered(under->Widget());
    }

    // The application's hint pause, hide pause and colour apply to a control's tooltip.
    bool ToolTip(QObject* watched, QHelpEvent* help) {
        if (!PeerAt(watched)) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->toolTip().isEmpty()) return false;
        QPalette palette = QToolTip::palette();
        palette.setColor(QPalette::ToolTipBase, ToQColor(Application->HintColor));
        palette.setColor(QPalette::ToolTipText, Qt::black);
        QToolTip::setPalette(palette);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), Application->HintHidePause);
        return true;
    }

    // Focus moving from one control to another within a window: the old one's OnExit, the new
    // one's OnEnter. A window losing and regaining the focus moves nothing.
    void FocusChanged(QWidget*, QWidget* now) {
        TQtPeer* peer = PeerAt(now);
        if (!peer) return;
        QPointer<QWidget> window = now->window();
        TControl* control = peer->Control();
        TControl* before = FFocused[window.data()];
        if (before == control) return;
        FFocused[window.data()] = control;
        if (FMirroring > 0) return;
        if (TQtPeer* old = before ? PeerOf(before) : nullptr) UserAction(old, [before] { before->UserExit(); });
        if (PeerOf(control) == peer) UserAction(peer, [control] { control->UserEnter(); });
    }

    struct TKeyId {
        const void* event = nullptr;
        int key = 0;
        quint64 time = 0;
        int modifiers = 0;
        bool operator==(const TKeyId&) const = default;
    };

    std::unordered_map<TControl*, std::unique_ptr<TQtPeer>> FPeers;
    std::unordered_map<QWidget*, TQtPeer*> FByWidget;
    std::unordered_map<QWidget*, TControl*> FFocused;   // per window
    std::unordered_map<TTimer*, QTimer*> FTimers;
    std::unordered_set<TQtPeer*> FUnopened;   // tab pages whose controls are not made yet
    TQtDialogs FDialogs;
    TKeyId FLastKey;
    QPointer<QWidget> FPressed;
    int FMirroring = 0;
    int FServing = 0;
    bool FOverrideCursor = false;
};

TQtWidgetset* Installed = nullptr;

}  // namespace

void QtUserAction(TQtPeer* peer, const std::function<void()>& action) {
    if (Installed) Installed->UserAction(peer, action);
}

void InstallQtWidgetset(int& argc, char** argv) {
    if (Installed) return;
    ReadFonts();
    new QApplication(argc, argv);
    ApplicationMade.set_value();
    // Qt's own texts (the standard buttons of boxes, the file dialogs) in the system's language.
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QLocale::system(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    QApplication::setStyle(new TVclStyle);
    QApplication::setQuitOnLastWindowClosed(false);   // closing is the model's decision
    // The system colours of the forms; disabled texts keep the style's grey.
    QPalette palette = QApplication::style()->standardPalette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, ToQColor(clWindowText));
        palette.setColor(group, QPalette::Highlight, ToQColor(clHighlight));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    for (auto role : {QPalette::Window, QPalette::Button}) palette.setColor(role, ToQColor(clBtnFace));
    palette.setColor(QPalette::Base, ToQColor(clWindow));
    palette.setColor(QPalette::ToolTipBase, ToQColor(clInfoBk));
    QApplication::setPalette(palette);
    QApplication::setFont(ToQFont(TFont()));
    Installed = new TQtWidgetset;
    SetWidgetset(Installed);
    // The model's forms are freed with the program's static objects, after Qt's own are gone:
    // by then they must not reach Qt any more.
    std::atexit([] {
        WaitForFonts();
        SetWidgetset(nullptr);
    });
}
