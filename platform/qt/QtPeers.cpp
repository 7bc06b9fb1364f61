#include "platform/qt/QtPeers.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <algorithm>

#include "platform/qt/QtChart.h"
#include "platform/qt/QtConvert.h"

TQtPeer::TQtPeer(TControl* control, QWidget* widget) : FControl(control), FWidget(widget) {}

void TQtPeer::Attach(TQtPeer* parent) {
    FParent = parent;
    if (parent) parent->FChildren.push_back(this);
}

void TQtPeer::Detach() {
    if (!FParent) return;
    auto& siblings = FParent->FChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    FParent = nullptr;
}

// Each control has a font and colours of its own: a child whose widget only inherits them (they
// were equal when it was made) must not follow a change of its parent's.
void TQtPeer::PinChildren(bool font, bool palette) {
    for (TQtPeer* child : FChildren) {
        QWidget* w = child->FWidget;
        if (font && !w->testAttribute(Qt::WA_SetFont)) {
            QFont own = w->font();
            own.setResolveMask(QFont::AllPropertiesResolved);   // all of it set here, none inherited
            w->setFont(own);
        }
        if (palette && !w->testAttribute(Qt::WA_SetPalette)) {
            QPalette own = w->palette();
            own.setResolveMask(~QPalette::ResolveMask(0));
            w->setPalette(own);
        }
    }
}

void TQtPeer::AddChild(TQtPeer* child) {
    if (child->FWidget->parentWidget() != ClientArea()) child->FWidget->setParent(ClientArea());
}

bool TQtPeer::IsGraphic() const { return !dynamic_cast<TWinControl*>(FControl); }

void TQtPeer::Sync(TProp what) {
    switch (what) {
    case TProp::Bounds: SyncBounds(); break;
    case TProp::Visible: SyncVisible(); break;
    case TProp::Enabled: SyncEnabled(); break;
    case TProp::Caption: SyncCaption(); SyncNames(); break;
    case TProp::Font: PinChildren(true, true); SyncFont(); break;
    case TProp::Color: PinChildren(false, true); SyncColor(); break;
    case TProp::Hint: SyncHint(); break;
    case TProp::Cursor: SyncCursor(); break;
    case TProp::Items: SyncItems(); break;
    case TProp::ItemIndex:
    case TProp::Checked:
    case TProp::ActivePage:
    case TProp::Position: SyncValue(); break;
    case TProp::TabVisible: SyncTabVisible(); break;
    case TProp::Picture: SyncPicture(); break;
    case TProp::Style: SyncStyle(); break;
    case TProp::ReadOnly: SyncReadOnly(); break;
    case TProp::Data: FWidget->update(); break;
    case TProp::Parent: break;   // the widgetset rebuilds the peer
    }
}

void TQtPeer::SyncAll() {
    // The font before the items: a combo box lays out its whole list again when its font changes.
    SyncFont();
    SyncColor();
    SyncStyle();
    SyncItems();
    SyncCaption();
    SyncNames();
    SyncValue();
    SyncReadOnly();
    SyncPicture();
    SyncHint();
    SyncCursor();
    SyncEnabled();
    SyncTabVisible();
    SyncBounds();
}

void TQtPeer::SyncVisible() {
    QWidget* parent = FWidget->parentWidget();
    // A child never hidden shows with its parent: showing it now would also polish it, on a page
    // nobody may open.
    if (FControl->Visible() && parent && !parent->isVisible() && !FWidget->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    FWidget->setVisible(FControl->Visible());
}

void TQtPeer::SyncBounds() {
    FWidget->setGeometry(FControl->Left(), FControl->Top(), std::max(0, FControl->Width()),
                         std::max(0, FControl->Height()));
}

void TQtPeer::SyncEnabled() { FWidget->setEnabled(FControl->Enabled()); }

// A widget whose inherited font or colour is already the control's is left inheriting: setting
// them on each of a thousand widgets costs a copy each, and a combo box a layout of its list.
void TQtPeer::SyncFont() {
    QFont font = ToQFont(FControl->Font());
    if (FWidget->font() != font) FWidget->setFont(font);
    SetTextColor(FWidget, FControl->Font().Color());
}

// Only what differs is set: each setting is an event, and with assistive technology listening, a
// message to it.
void TQtPeer::SyncHint() {
    bool shows = FControl->ShowHint() && !FControl->Hint().empty();
    QString tip = shows ? TooltipText(FControl->Hint()) : QString();
    if (FWidget->toolTip() != tip) FWidget->setToolTip(tip);
}

void TQtPeer::SyncCursor() {
    Qt::CursorShape shape;
    if (ToQtCursor(FControl->Cursor(), shape)) {
        if (!FWidget->testAttribute(Qt::WA_SetCursor) || FWidget->cursor().shape() != shape) FWidget->setCursor(shape);
    } else if (FWidget->testAttribute(Qt::WA_SetCursor)) {
        FWidget->unsetCursor();
    }
}

void TQtPeer::SyncNames() {
    QString name = QStr(FControl->Name());
    if (FWidget->objectName() != name) FWidget->setObjectName(name);
    if (FWidget->accessibleDescription() != name) FWidget->setAccessibleDescription(name);
    bool captioned = HasCaption() && !FControl->Caption().empty();
    QString accessible = captioned ? QString() : name;
    if (FWidget->accessibleName() != accessible) FWidget->setAccessibleName(accessible);
}

void TQtPeer::User(const std::function<void()>& action) { QtUserAction(this, action); }

void TQtPeer::SetTextColor(QWidget* widget, TColor color) {
    // Only the active and inactive groups: a disabled control keeps the style's grey text.
    QPalette p = widget->palette();
    QColor c = ToQColor(color);
    bool same = true;
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            same = same && p.color(group, role) == c;
            p.setColor(group, role, c);
        }
    if (!same) widget->setPalette(p);
}

void TQtPeer::SetBackground(QWidget* widget, QPalette::ColorRole role, TColor color) {
    QPalette p = widget->palette();
    QColor c = ToQColor(color);
    if (p.color(QPalette::Active, role) == c && p.color(QPalette::Inactive, role) == c) return;
    for (auto group : {QPalette::Active, QPalette::Inactive}) p.setColor(group, role, c);
    widget->setPalette(p);
}

namespace {

// A group box drawn as the forms were laid out for: an etched frame from half the caption's height,
// the caption over it near the left (the style's own box starts lower and would cut the controls).
class TGroupBoxWidget : public QGroupBox {
public:
    explicit TGroupBoxWidget(QWidget* parent) : QGroupBox(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFontMetrics metrics(font());
        QRect caption(8, 0, title().isEmpty() ? 0 : metrics.horizontalAdvance(title()) + 4, metrics.height());
        QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
        painter.setClipRegion(QRegion(rect()) - QRegion(caption));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, 0, 0));
        if (title().isEmpty()) return;
        painter.setClipping(false);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
};

// A control the widgetset has no widget for: a plain area at its place.
class TPlainPeer : public TQtPeer {
public:
    TPlainPeer(TControl* control, QWidget* parent) : TQtPeer(control, new QWidget(parent)) {}
};

}  // namespace

QGroupBox* NewGroupBoxWidget(QWidget* parent) { return new TGroupBoxWidget(parent); }

TQtPeer* CreateQtPeer(TControl* c, QWidget* parent) {
    for (auto create : {CreateFormsPeer, CreateStdCtrlsPeer, CreateExtCtrlsPeer, CreateComCtrlsPeer})
        if (TQtPeer* peer = create(c, parent)) return peer;
    if (auto* x = dynamic_cast<TChart*>(c)) return CreateChartPeer(x, parent);
    return new TPlainPeer(c, parent);
}
