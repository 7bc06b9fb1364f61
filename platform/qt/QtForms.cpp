// The form's peer: a form is a window of its own.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPeers.h"
#include "platform/vcl/Forms.h"

namespace {

class TFormPeer;

class TFormWindow : public QWidget {
public:
    // No parent widget: every form is a top-level window.
    explicit TFormWindow(TFormPeer* peer) : QWidget(nullptr), FPeer(peer) {}

protected:
    // The model decides whether a window closes: it hides the window through the widgetset.
    void closeEvent(QCloseEvent* event) override;

private:
    TFormPeer* FPeer;
};

class TFormPeer : public TQtPeer {
public:
    // Only the pointer to this peer is stored in the window; closeEvent uses it later. Auto-fill
    // lets SyncColor's Window colour be painted.
    explicit TFormPeer(TForm* form) : TQtPeer(form, new TFormWindow(this)), FForm(form) {
        Widget()->setAutoFillBackground(true);
    }
    TForm* Form() const { return FForm; }

    void Show(bool modal) {
        QWidget* w = Widget();
        Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
        // Qt applies a modality change only when the window is shown again, so a visible window is
        // hidden first.
        if (w->windowModality() != modality) {
            if (w->isVisible()) w->hide();
            w->setWindowModality(modality);
        }
        // Placement comes before show so the window appears where its Position puts it; raise and
        // activateWindow bring a window that is already shown to the front.
        Place();
        w->show();
        w->raise();
        w->activateWindow();
    }

    void SyncVisible() override {}   // ShowForm and HideForm show and hide the window

protected:
    // These border styles cannot be resized, so SyncBounds fixes their size.
    bool Fixed() const {
        auto s = FForm->BorderStyle();
        return s == TFormBorderStyle::bsSingle || s == TFormBorderStyle::bsDialog ||
               s == TFormBorderStyle::bsToolWindow || s == TFormBorderStyle::bsNone;
    }

    // Width and Height of a form are its client size.
    void SyncBounds() override {
        QWidget* w = Widget();
        QSize size(std::max(0, FForm->ClientWidth()), std::max(0, FForm->ClientHeight()));
        if (Fixed()) {
            w->setFixedSize(size);
        } else {
            // Clearing the limits undoes a fixed size left by an earlier fixed style, so a form
            // that turns sizeable can be resized again.
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            w->resize(size);
        }
        // Left and Top are applied here only for poDesigned; the other positions are applied by
        // Place when the form is shown.
        if (FForm->Position() == TPosition::poDesigned) w->move(FForm->Left(), FForm->Top());
    }

    void SyncCaption() override { Widget()->setWindowTitle(QStr(FForm->Caption())); }
    bool HasCaption() const override { return true; }
    void SyncColor() override { SetBackground(Widget(), QPalette::Window, FForm->Color()); }

    void SyncStyle() override {
        auto style = FForm->BorderStyle();
        unsigned icons = FForm->BorderIcons();
        Qt::WindowFlags flags = style == TFormBorderStyle::bsDialog ? Qt::Dialog : Qt::Window;
        if (style == TFormBorderStyle::bsNone) {
            flags |= Qt::FramelessWindowHint;
        } else {
            // CustomizeWindowHint makes only the buttons added below appear. For example, bsDialog
            // with biSystemMenu and biMinimize gets a close button but no minimize button, since
            // only bsSingle and bsSizeable are framed.
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (style == TFormBorderStyle::bsToolWindow || style == TFormBorderStyle::bsSizeToolWin) flags |= Qt::Tool;
            if (icons & biSystemMenu) {
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
                bool framed = style == TFormBorderStyle::bsSingle || style == TFormBorderStyle::bsSizeable;
                if (framed && (icons & biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
                if (framed && (icons & biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
            }
        }
        QWidget* w = Widget();
        // setWindowFlags hides a shown window, so unchanged flags return early, and a window that
        // was shown is shown again.
        if (w->windowFlags() == flags) return;
        bool shown = w->isVisible();
        w->setWindowFlags(flags);
        if (shown) w->show();
        // Whether the size is fixed depends on the border style, so the bounds are applied again.
        SyncBounds();
    }

private:
    void Place() {
        QWidget* w = Widget();
        QScreen* screen = QGuiApplication::primaryScreen();
        switch (FForm->Position()) {
        case TPosition::poScreenCenter:
            if (screen) w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
            break;
        case TPosition::poMainFormCenter:
            // Centres the form on the main form's bounds; the main form itself, or a form shown
            // when there is no main form, is centred on the primary screen instead.
            if (TForm* main = Application->MainForm(); main && main != FForm)
                w->move(main->Left() + (main->Width() - w->width()) / 2, main->Top() + (main->Height() - w->height()) / 2);
            else if (screen)
                w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
            break;
        case TPosition::poDesigned: w->move(FForm->Left(), FForm->Top()); break;
        // poDefault leaves placement to the window system.
        case TPosition::poDefault: break;
        }
    }

    TForm* FForm;
};

void TFormWindow::closeEvent(QCloseEvent* event) {
    // The close is refused here. The model's UserClose decides, and hides the window through the
    // widgetset if it agrees.
    event->ignore();
    TForm* form = FPeer->Form();
    QtUserAction(FPeer, [form] { form->UserClose(); });
}

}  // namespace

TQtPeer* CreateFormsPeer(TControl* c, QWidget*) {
    if (auto* form = dynamic_cast<TForm*>(c)) return new TFormPeer(form);
    return nullptr;
}

void ShowFormWindow(TQtPeer* formPeer, bool modal) {
    if (auto* p = dynamic_cast<TFormPeer*>(formPeer)) p->Show(modal);
}
