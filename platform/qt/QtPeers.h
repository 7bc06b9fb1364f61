// The Qt side of the model's controls: one peer per control, owning nothing of the model. A peer's
// widget mirrors the control's state; what a person does to the widget goes back through the
// control's user entry points only. Here the peers' base and what they share; the peers of each unit
// of the class library are in a file of its own (QtForms, QtStdCtrls, QtExtCtrls, QtComCtrls), the
// chart's in QtChart.
#pragma once
#include <QPalette>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"

class QGroupBox;

class TQtPeer {
public:
    TQtPeer(TControl* control, QWidget* widget);
    virtual ~TQtPeer() = default;
    TQtPeer(const TQtPeer&) = delete;
    TQtPeer& operator=(const TQtPeer&) = delete;

    TControl* Control() const { return FControl; }
    QWidget* Widget() const { return FWidget; }
    TQtPeer* ParentPeer() const { return FParent; }
    // The widgetset links a new peer to its parent's, and unlinks it when it goes.
    void Attach(TQtPeer* parent);
    void Detach();

    // Where the widgets of child controls go (Left/Top are relative to it).
    virtual QWidget* ClientArea() const { return FWidget; }
    // Places a child's widget; the child's peer is already made.
    virtual void AddChild(TQtPeer* child);
    virtual void RemoveChild(TQtPeer*) {}
    // A graphic control (label, bevel, image) lies under its windowed siblings.
    bool IsGraphic() const;
    // A mouse click on the widget itself is the control's click (labels, images, panels, forms);
    // buttons, boxes and lists report their own clicks.
    virtual bool TakesMouseClicks() const { return true; }

    void Sync(TProp what);
    // Everything but Visible (the widgetset shows a new widget once its children are in place).
    void SyncAll();
    virtual void SyncVisible();
    // What a person can change: check, selection, text, page, position.
    virtual void SyncValue() {}

protected:
    virtual void SyncBounds();
    virtual void SyncEnabled();
    virtual void SyncCaption() {}
    virtual void SyncFont();
    virtual void SyncColor() {}
    virtual void SyncHint();
    virtual void SyncCursor();
    virtual void SyncItems() {}
    virtual void SyncStyle() {}
    virtual void SyncReadOnly() {}
    virtual void SyncPicture() {}
    virtual void SyncTabVisible() {}
    // A control with a caption of its own (a button, a check box) is named by it when it has one;
    // any other is named by its component name.
    virtual bool HasCaption() const { return false; }
    void SyncNames();

    // Runs a person's action through the model (see QtUserAction).
    void User(const std::function<void()>& action);
    void SetTextColor(QWidget* widget, TColor color);
    void SetBackground(QWidget* widget, QPalette::ColorRole role, TColor color);

private:
    // Children that inherit their font or palette from this widget keep what they have.
    void PinChildren(bool font, bool palette);
    TControl* FControl;
    QWidget* FWidget;
    TQtPeer* FParent = nullptr;
    std::vector<TQtPeer*> FChildren;
};

// A new peer for the control, its widget a child of parentArea (null for a window or a tab page).
TQtPeer* CreateQtPeer(TControl* control, QWidget* parentArea);
// The same for the controls of one unit; null for a control of another.
TQtPeer* CreateFormsPeer(TControl* control, QWidget* parentArea);
TQtPeer* CreateStdCtrlsPeer(TControl* control, QWidget* parentArea);
TQtPeer* CreateExtCtrlsPeer(TControl* control, QWidget* parentArea);
TQtPeer* CreateComCtrlsPeer(TControl* control, QWidget* parentArea);

// The widget of group boxes and radio groups: a group box drawn as the forms were laid out for.
QGroupBox* NewGroupBoxWidget(QWidget* parent);

// Shows a form's window: placed as its Position says, modal or not.
void ShowFormWindow(TQtPeer* formPeer, bool modal);

// Runs a person's action on the peer's control through the model and then mirrors the control's
// value again (the model may refuse or change it). Ignored while the widgetset is mirroring the
// model: a widget's signal raised by mirroring is nobody's act.
void QtUserAction(TQtPeer* peer, const std::function<void()>& action);
