#include "platform/qt/QtPeers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStringListModel>
#include <QTabWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/qt/QtChart.h"
#include "platform/qt/QtConvert.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// ---- the base ----------------------------------------------------------------------------------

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

// ---- forms -------------------------------------------------------------------------------------

class TFormPeer;

class TFormWindow : public QWidget {
public:
    explicit TFormWindow(TFormPeer* peer) : QWidget(nullptr), FPeer(peer) {}

protected:
    // The model decides whether a window closes: it hides the window through the widgetset.
    void closeEvent(QCloseEvent* event) override;

private:
    TFormPeer* FPeer;
};

class TFormPeer : public TQtPeer {
public:
    explicit TFormPeer(TForm* form) : TQtPeer(form, new TFormWindow(this)), FForm(form) {
        Widget()->setAutoFillBackground(true);
    }
    TForm* Form() const { return FForm; }

    void Show(bool modal) {
        QWidget* w = Widget();
        Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
        if (w->windowModality() != modality) {
            if (w->isVisible()) w->hide();
            w->setWindowModality(modality);
        }
        Place();
        w->show();
        w->raise();
        w->activateWindow();
    }

    void SyncVisible() override {}   // ShowForm and HideForm show and hide the window

protected:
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
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            w->resize(size);
        }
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
        if (w->windowFlags() == flags) return;
        bool shown = w->isVisible();
        w->setWindowFlags(flags);
        if (shown) w->show();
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
            if (TForm* main = Application->MainForm(); main && main != FForm)
                w->move(main->Left() + (main->Width() - w->width()) / 2, main->Top() + (main->Height() - w->height()) / 2);
            else if (screen)
                w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
            break;
        case TPosition::poDesigned: w->move(FForm->Left(), FForm->Top()); break;
        case TPosition::poDefault: break;
        }
    }

    TForm* FForm;
};

void TFormWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    TForm* form = FPeer->Form();
    QtUserAction(FPeer, [form] { form->UserClose(); });
}

// ---- labels, images, bevels, panels ------------------------------------------------------------

// A label sized to its text. Laying the text out takes time: a label not yet shown is sized when it
// is first polished for showing.
class TLabelWidget : public QLabel {
public:
    explicit TLabelWidget(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // A wrapped label keeps its width and grows downward; any other fits its text.
    int WrapWidth = 0;
    void Fit() {
        if (testAttribute(Qt::WA_WState_Polished)) Resize();
    }

protected:
    bool event(QEvent* e) override {
        bool done = QLabel::event(e);
        if (e->type() == QEvent::Polish) Resize();
        return done;
    }

private:
    void Resize() {
        setWordWrap(WrapWidth > 0);
        // Labels of the same text, font and width have the same size, and many labels repeat (the
        // loop numbers of every relay page): a text is laid out once for them all.
        static QHash<QString, QSize> sizes;
        QString key = text() + QChar(0) + font().key() + QChar(0) + QString::number(WrapWidth);
        auto it = sizes.constFind(key);
        if (it == sizes.cend())
            it = sizes.insert(key, WrapWidth > 0 ? QSize(WrapWidth, heightForWidth(WrapWidth)) : sizeHint());
        resize(*it);
    }
};

class TLabelPeer : public TQtPeer {
public:
    TLabelPeer(TLabel* label, QWidget* parent) : TQtPeer(label, new TLabelWidget(parent)), FLabel(label) {}

protected:
    TLabelWidget* Label() const { return static_cast<TLabelWidget*>(Widget()); }
    void Fit() {
        Label()->WrapWidth = FLabel->WordWrap ? FLabel->Width() : 0;
        Label()->Fit();
    }
    void SyncCaption() override { Label()->setText(QStr(FLabel->Caption())); Fit(); }
    bool HasCaption() const override { return true; }
    void SyncBounds() override { Label()->move(FLabel->Left(), FLabel->Top()); Fit(); }
    void SyncFont() override { TQtPeer::SyncFont(); Fit(); }
    void SyncColor() override {
        Label()->setAutoFillBackground(!FLabel->Transparent);
        if (!FLabel->Transparent) SetBackground(Label(), QPalette::Window, FLabel->Color());
    }

private:
    TLabel* FLabel;
};

class TImagePeer : public TQtPeer {
public:
    TImagePeer(TImage* image, QWidget* parent) : TQtPeer(image, new QLabel(parent)), FImage(image) {
        static_cast<QLabel*>(Widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void SyncPicture() override {
        auto* label = static_cast<QLabel*>(Widget());
        label->setScaledContents(FImage->Stretch);
        label->setPixmap(QPixmap::fromImage(ToQImage(FImage->Picture())));
    }

private:
    TImage* FImage;
};

class TBevelPeer : public TQtPeer {
public:
    TBevelPeer(TBevel* bevel, QWidget* parent) : TQtPeer(bevel, new QFrame(parent)), FBevel(bevel) {}

protected:
    void SyncStyle() override {
        auto* frame = static_cast<QFrame*>(Widget());
        switch (FBevel->Shape) {
        case TBevelShape::bsTopLine:
        case TBevelShape::bsBottomLine: frame->setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
        case TBevelShape::bsLeftLine:
        case TBevelShape::bsRightLine: frame->setFrameStyle(QFrame::VLine | QFrame::Sunken); break;
        case TBevelShape::bsSpacer: frame->setFrameStyle(QFrame::NoFrame); break;
        case TBevelShape::bsBox:
        case TBevelShape::bsFrame: frame->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
        }
    }

private:
    TBevel* FBevel;
};

// A raised panel with its caption in the middle.
class TPanelWidget : public QFrame {
public:
    explicit TPanelWidget(QWidget* parent) : QFrame(parent) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setAutoFillBackground(true);
    }
    QString Caption;

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (Caption.isEmpty()) return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignCenter, Caption);
    }
};

class TPanelPeer : public TQtPeer {
public:
    TPanelPeer(TPanel* panel, QWidget* parent) : TQtPeer(panel, new TPanelWidget(parent)) {}

protected:
    void SyncCaption() override {
        static_cast<TPanelWidget*>(Widget())->Caption = QStr(Control()->Caption());
        Widget()->update();
    }
    bool HasCaption() const override { return true; }
    void SyncColor() override { SetBackground(Widget(), QPalette::Window, Control()->Color()); }
};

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

class TGroupBoxPeer : public TQtPeer {
public:
    TGroupBoxPeer(TGroupBox* group, QWidget* parent) : TQtPeer(group, new TGroupBoxWidget(parent)) {}

protected:
    void SyncCaption() override { static_cast<QGroupBox*>(Widget())->setTitle(QStr(Control()->Caption())); }
    bool HasCaption() const override { return true; }
};

// ---- edits and memos ---------------------------------------------------------------------------

class TEditPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TEditPeer(TEdit* edit, QWidget* parent) : TQtPeer(edit, new QLineEdit(parent)), FEdit(edit) {
        QObject::connect(Line(), &QLineEdit::textEdited, Line(), [this](const QString& text) {
            std::string typed = StdStr(text);
            TEdit* e = FEdit;
            User([e, typed] { e->UserType(typed); });
        });
    }
    void SyncValue() override {
        QString text = QStr(FEdit->Text());
        if (Line()->text() != text) Line()->setText(text);
    }

protected:
    QLineEdit* Line() const { return static_cast<QLineEdit*>(Widget()); }
    void SyncCaption() override { SyncValue(); }
    void SyncReadOnly() override { Line()->setReadOnly(FEdit->ReadOnly()); }
    void SyncColor() override { SetBackground(Widget(), QPalette::Base, FEdit->Color()); }
    void SyncBounds() override {
        int h = FEdit->Height() > 0 ? FEdit->Height() : Line()->sizeHint().height();
        Line()->setGeometry(FEdit->Left(), FEdit->Top(), std::max(0, FEdit->Width()), h);
    }

private:
    TEdit* FEdit;
};

// The model has no way for a person to type into a memo: the peer only shows its lines.
class TMemoPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TMemoPeer(TMemo* memo, QWidget* parent) : TQtPeer(memo, new QPlainTextEdit(parent)), FMemo(memo) {
        static_cast<QPlainTextEdit*>(Widget())->setReadOnly(true);
    }
    void SyncVisible() override {
        TQtPeer::SyncVisible();
        if (FMemo->Visible() && FStale) SyncItems();
    }

protected:
    // Lines of a hidden memo are mirrored once it is shown: filling a hidden log line by line
    // would copy the whole text for every line.
    void SyncItems() override {
        if (!FMemo->Visible()) {
            FStale = true;
            return;
        }
        FStale = false;
        QStringList lines;
        for (const auto& line : FMemo->Lines().Items()) lines << QStr(line);
        QString text = lines.join('\n');
        auto* edit = static_cast<QPlainTextEdit*>(Widget());
        if (edit->toPlainText() != text) edit->setPlainText(text);
    }
    void SyncColor() override { SetBackground(Widget(), QPalette::Base, FMemo->Color()); }

private:
    TMemo* FMemo;
    bool FStale = true;
};

// ---- buttons -----------------------------------------------------------------------------------

class TButtonPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TButtonPeer(TButton* button, QWidget* parent) : TQtPeer(button, new QPushButton(parent)), FButton(button) {
        Button()->setAutoDefault(true);   // Enter on the focused button clicks it
        QObject::connect(Button(), &QPushButton::clicked, Button(), [this] {
            TButton* b = FButton;
            User([b] { b->UserClick(); });
        });
    }

protected:
    QPushButton* Button() const { return static_cast<QPushButton*>(Widget()); }
    void SyncCaption() override { Button()->setText(QStr(FButton->Caption())); }
    bool HasCaption() const override { return true; }
    void SyncPicture() override {
        auto* bit = dynamic_cast<TBitBtn*>(FButton);
        if (!bit) return;
        QImage glyph = GlyphImage(bit->Glyph);
        Button()->setIcon(glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph)));
        if (!glyph.isNull()) Button()->setIconSize(glyph.size());
    }

private:
    TButton* FButton;
};

class TCheckBoxPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TCheckBoxPeer(TCheckBox* box, QWidget* parent) : TQtPeer(box, new QCheckBox(parent)), FBox(box) {
        QObject::connect(Box(), &QCheckBox::clicked, Box(), [this] {
            TCheckBox* b = FBox;
            User([b] { b->UserClick(); });
        });
    }
    void SyncValue() override { Box()->setChecked(FBox->Checked()); }

protected:
    QCheckBox* Box() const { return static_cast<QCheckBox*>(Widget()); }
    void SyncCaption() override { Box()->setText(QStr(FBox->Caption())); }
    bool HasCaption() const override { return true; }

private:
    TCheckBox* FBox;
};

class TRadioButtonPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TRadioButtonPeer(TRadioButton* radio, QWidget* parent)
        : TQtPeer(radio, new QRadioButton(parent)), FRadio(radio) {
        Radio()->setAutoExclusive(false);   // the model unchecks the siblings
        QObject::connect(Radio(), &QRadioButton::clicked, Radio(), [this] {
            TRadioButton* r = FRadio;
            User([r] { r->UserClick(); });
        });
    }
    void SyncValue() override { Radio()->setChecked(FRadio->Checked()); }

protected:
    QRadioButton* Radio() const { return static_cast<QRadioButton*>(Widget()); }
    void SyncCaption() override { Radio()->setText(QStr(FRadio->Caption())); }
    bool HasCaption() const override { return true; }

private:
    TRadioButton* FRadio;
};

class TRadioGroupPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TRadioGroupPeer(TRadioGroup* group, QWidget* parent) : TQtPeer(group, new TGroupBoxWidget(parent)), FGroup(group) {}

    void SyncValue() override {
        for (int i = 0; i < int(FButtons.size()); ++i) FButtons[i]->setChecked(i == FGroup->ItemIndex());
    }

protected:
    QGroupBox* Box() const { return static_cast<QGroupBox*>(Widget()); }
    void SyncCaption() override { Box()->setTitle(QStr(FGroup->Caption())); }
    bool HasCaption() const override { return true; }

    void SyncItems() override {
        int count = FGroup->Items().Count();
        while (int(FButtons.size()) > count) {
            delete FButtons.back();
            FButtons.pop_back();
        }
        while (int(FButtons.size()) < count) {
            int index = int(FButtons.size());
            auto* button = new QRadioButton(Box());
            button->setAutoExclusive(false);
            QObject::connect(button, &QRadioButton::clicked, button, [this, index] {
                TRadioGroup* g = FGroup;
                User([g, index] { g->UserSelect(index); });
            });
            FButtons.push_back(button);
            button->show();
        }
        for (int i = 0; i < count; ++i) {
            FButtons[i]->setText(QStr(FGroup->Items()[i]));
            FButtons[i]->setEnabled(FGroup->ItemEnabled(i));
        }
        SyncValue();
        Arrange();
    }
    void SyncStyle() override { Arrange(); }
    void SyncBounds() override { TQtPeer::SyncBounds(); Arrange(); }
    void SyncFont() override { TQtPeer::SyncFont(); Arrange(); }

private:
    // Items fill the columns top to bottom, in rows of equal height below the caption.
    void Arrange() {
        int count = int(FButtons.size());
        if (count == 0) return;
        int columns = std::max(1, FGroup->Columns());
        int rows = (count + columns - 1) / columns;
        int text = QFontMetrics(Box()->font()).height();
        int inner = std::max(0, FGroup->Height() - text - 5);
        int rowHeight = inner / rows;
        int top = text + 1 + (inner - rowHeight * rows) / 2;
        int columnWidth = std::max(0, (FGroup->Width() - 10) / columns);
        for (int i = 0; i < count; ++i)
            FButtons[i]->setGeometry(8 + (i / rows) * columnWidth, top + (i % rows) * rowHeight, columnWidth, rowHeight);
    }

    TRadioGroup* FGroup;
    std::vector<QRadioButton*> FButtons;
};

// ---- combo and list boxes ----------------------------------------------------------------------

// Mirrors a list of texts into a Qt list by changing only what differs (a language load replaces
// item texts one by one).
template <class SetText, class Insert, class Remove>
void MirrorItems(const std::vector<std::string>& items, int shown, SetText setText, Insert insert, Remove remove,
                 const std::function<QString(int)>& textAt) {
    int count = int(items.size());
    for (int i = shown - 1; i >= count; --i) remove(i);
    for (int i = 0; i < std::min(count, shown); ++i) {
        QString text = QStr(items[i]);
        if (textAt(i) != text) setText(i, text);
    }
    QStringList more;
    for (int i = shown; i < count; ++i) more << QStr(items[i]);
    if (!more.isEmpty()) insert(more);
}

// The lists of items that combo boxes show, one for all the boxes that show the same items (the time
// boxes of the eight relay pages show two lists of 256 items): made when a box first shows it, freed
// with its last box. No box changes its list: a box whose items change takes the list of its new items.
class TItemLists {
public:
    QAbstractItemModel* Acquire(const std::vector<std::string>& items) {
        auto it = FLists.find(items);
        if (it == FLists.end()) {
            QStringList texts;
            texts.reserve(qsizetype(items.size()));
            for (const std::string& item : items) texts << QStr(item);
            it = FLists.emplace(items, TList{new QStringListModel(texts), 0}).first;
        }
        ++it->second.Users;
        return it->second.Model;
    }
    void Release(QAbstractItemModel* model) {
        for (auto it = FLists.begin(); it != FLists.end(); ++it)
            if (it->second.Model == model) {
                if (--it->second.Users == 0) {
                    delete it->second.Model;
                    FLists.erase(it);
                }
                return;
            }
    }

private:
    struct TList {
        QStringListModel* Model;
        int Users;
    };
    std::map<std::vector<std::string>, TList> FLists;
};

// Never freed: the boxes that show the lists outlive the program's static objects.
TItemLists& ItemLists() {
    static auto* lists = new TItemLists;
    return *lists;
}

class TComboPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TComboPeer(TComboBox* combo, QWidget* parent) : TQtPeer(combo, new QComboBox(parent)), FCombo(combo) {
        QObject::connect(Combo(), &QComboBox::activated, Combo(), [this](int index) {
            TComboBox* c = FCombo;
            User([c, index] { c->UserSelect(index); });
        });
    }
    ~TComboPeer() override {
        if (FList) ItemLists().Release(FList);
    }

    void SyncValue() override {
        QComboBox* combo = Combo();
        int index = FCombo->ItemIndex();
        if (combo->currentIndex() != index) combo->setCurrentIndex(index);
        if (combo->isEditable()) {
            // Typed text with no item selected, or the item's text.
            QString text = QStr(FCombo->Text());
            if (combo->currentText() != text) {
                int cursor = combo->lineEdit()->cursorPosition();
                combo->setEditText(text);
                combo->lineEdit()->setCursorPosition(std::min(cursor, int(text.size())));
            }
        }
    }

protected:
    QComboBox* Combo() const { return static_cast<QComboBox*>(Widget()); }
    void SyncCaption() override { SyncValue(); }
    void SyncColor() override { SetBackground(Widget(), QPalette::Base, FCombo->Color()); }

    void SyncStyle() override {
        QComboBox* combo = Combo();
        bool editable = FCombo->Style() != TComboBoxStyle::csDropDownList;
        combo->setMaxVisibleItems(std::max(1, FCombo->DropDownCount));
        if (combo->isEditable() == editable) return;
        combo->setEditable(editable);
        if (editable) {
            // Typing neither completes from the items nor adds to them: the model keeps the text.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this](const QString& text) {
                std::string typed = StdStr(text);
                TComboBox* c = FCombo;
                User([c, typed] { c->UserType(typed); });
            });
        }
        SyncValue();
    }

    void SyncItems() override {
        QAbstractItemModel* list = ItemLists().Acquire(FCombo->Items().Items());
        if (list == FList) {
            ItemLists().Release(list);
        } else {
            Combo()->setModel(list);   // the box's own first list goes; a shared one stays
            if (FList) ItemLists().Release(FList);
            FList = list;
        }
        SyncValue();
    }

    // The box is as high as its font makes it unless the form says otherwise.
    void SyncBounds() override {
        int h = FCombo->Height() > 0 ? FCombo->Height() : Combo()->sizeHint().height();
        Combo()->setGeometry(FCombo->Left(), FCombo->Top(), std::max(0, FCombo->Width()), h);
    }

private:
    TComboBox* FCombo;
    QAbstractItemModel* FList = nullptr;
};

class TListBoxPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TListBoxPeer(TListBox* list, QWidget* parent) : TQtPeer(list, new QListWidget(parent)), FList(list) {
        QObject::connect(List(), &QListWidget::currentRowChanged, List(), [this](int row) {
            if (row < 0) return;
            TListBox* l = FList;
            User([l, row] { l->UserSelect(row); });
        });
    }

    void SyncValue() override {
        if (FStale) return;
        int index = FList->ItemIndex();
        if (List()->currentRow() != index) List()->setCurrentRow(index);
        if (index < 0) List()->clearSelection();
    }
    void SyncVisible() override {
        TQtPeer::SyncVisible();
        if (FList->Visible() && FStale) SyncItems();
    }

protected:
    QListWidget* List() const { return static_cast<QListWidget*>(Widget()); }
    // A hidden list (a line buffer) is mirrored once it is shown.
    void SyncItems() override {
        if (!FList->Visible()) {
            FStale = true;
            return;
        }
        FStale = false;
        QListWidget* list = List();
        MirrorItems(
            FList->Items().Items(), list->count(), [list](int i, const QString& t) { list->item(i)->setText(t); },
            [list](const QStringList& more) { list->addItems(more); }, [list](int i) { delete list->takeItem(i); },
            [list](int i) { return list->item(i)->text(); });
        SyncValue();
    }
    void SyncColor() override { SetBackground(Widget(), QPalette::Base, FList->Color()); }

private:
    TListBox* FList;
    bool FStale = true;
};

// ---- pages, status and progress ----------------------------------------------------------------

class TPageControlPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TPageControlPeer(TPageControl* pages, QWidget* parent) : TQtPeer(pages, new QTabWidget(parent)), FPages(pages) {
        QObject::connect(Tabs(), &QTabWidget::currentChanged, Tabs(), [this](int index) {
            int page = PageIndexOf(index);
            if (page < 0) return;
            TPageControl* p = FPages;
            User([p, page] { p->UserSelectPage(page); });
        });
    }

    QTabWidget* Tabs() const { return static_cast<QTabWidget*>(Widget()); }

    void AddChild(TQtPeer* child) override {
        auto* sheet = dynamic_cast<TTabSheet*>(child->Control());
        if (!sheet) {
            TQtPeer::AddChild(child);
            return;
        }
        FSheets[child->Widget()] = sheet;
        int at = std::min(std::max(0, sheet->PageIndex()), Tabs()->count());
        Tabs()->insertTab(at, child->Widget(), QStr(sheet->Caption()));
    }
    void RemoveChild(TQtPeer* child) override {
        FSheets.erase(child->Widget());
        int at = Tabs()->indexOf(child->Widget());
        if (at >= 0) Tabs()->removeTab(at);
    }

    void SyncValue() override {
        for (int i = 0; i < Tabs()->count(); ++i)
            if (SheetOf(i) && SheetOf(i) == FPages->ActivePage()) {
                if (Tabs()->currentIndex() != i) Tabs()->setCurrentIndex(i);
                return;
            }
    }

private:
    TTabSheet* SheetOf(int tab) const {
        auto it = FSheets.find(Tabs()->widget(tab));
        return it == FSheets.end() ? nullptr : it->second;
    }
    int PageIndexOf(int tab) const {
        TTabSheet* sheet = SheetOf(tab);
        return sheet ? sheet->PageIndex() : -1;
    }

    std::map<QWidget*, TTabSheet*> FSheets;
    TPageControl* FPages;
};

class TTabSheetPeer : public TQtPeer {
public:
    explicit TTabSheetPeer(TTabSheet* sheet) : TQtPeer(sheet, new QWidget(nullptr)), FSheet(sheet) {
        Widget()->setAutoFillBackground(true);   // the sheet's colour, not the style's lighter pane
    }

    void SyncVisible() override {}   // the tab widget shows its current page

protected:
    QTabWidget* Tabs() const {
        auto* parent = dynamic_cast<TPageControlPeer*>(ParentPeer());
        return parent ? parent->Tabs() : nullptr;
    }
    void SyncBounds() override {}    // the tab widget places its pages
    void SyncColor() override { SetBackground(Widget(), QPalette::Window, FSheet->Color()); }
    void SyncCaption() override {
        if (QTabWidget* tabs = Tabs(); tabs && tabs->indexOf(Widget()) >= 0)
            tabs->setTabText(tabs->indexOf(Widget()), QStr(FSheet->Caption()));
    }
    bool HasCaption() const override { return true; }
    void SyncTabVisible() override {
        if (QTabWidget* tabs = Tabs(); tabs && tabs->indexOf(Widget()) >= 0)
            tabs->setTabVisible(tabs->indexOf(Widget()), FSheet->TabVisible());
    }

private:
    TTabSheet* FSheet;
};

class TStatusBarPeer : public TQtPeer {
public:
    TStatusBarPeer(TStatusBar* bar, QWidget* parent) : TQtPeer(bar, new QStatusBar(parent)), FBar(bar) {
        auto* status = static_cast<QStatusBar*>(Widget());
        status->setSizeGripEnabled(false);
        FText = new QLabel(status);
        FText->setTextFormat(Qt::PlainText);
        FText->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        status->addWidget(FText, 1);
    }

protected:
    void SyncCaption() override { FText->setText(QStr(FBar->SimpleText())); }
    void SyncFont() override {
        TQtPeer::SyncFont();
        FText->setFont(Widget()->font());
    }

private:
    TStatusBar* FBar;
    QLabel* FText;
};

class TProgressBarPeer : public TQtPeer {
public:
    TProgressBarPeer(TProgressBar* bar, QWidget* parent) : TQtPeer(bar, new QProgressBar(parent)), FBar(bar) {
        static_cast<QProgressBar*>(Widget())->setTextVisible(false);
    }
    void SyncValue() override {
        auto* progress = static_cast<QProgressBar*>(Widget());
        progress->setRange(FBar->Min(), FBar->Max());
        progress->setValue(FBar->Position());
    }

private:
    TProgressBar* FBar;
};

// A control the widgetset has no widget for: a plain area at its place.
class TPlainPeer : public TQtPeer {
public:
    TPlainPeer(TControl* control, QWidget* parent) : TQtPeer(control, new QWidget(parent)) {}
};

}  // namespace

TQtPeer* CreateQtPeer(TControl* c, QWidget* parent) {
    if (auto* form = dynamic_cast<TForm*>(c)) return new TFormPeer(form);
    if (auto* sheet = dynamic_cast<TTabSheet*>(c)) return new TTabSheetPeer(sheet);
    if (auto* x = dynamic_cast<TLabel*>(c)) return new TLabelPeer(x, parent);
    if (auto* x = dynamic_cast<TEdit*>(c)) return new TEditPeer(x, parent);
    if (auto* x = dynamic_cast<TMemo*>(c)) return new TMemoPeer(x, parent);
    if (auto* x = dynamic_cast<TButton*>(c)) return new TButtonPeer(x, parent);
    if (auto* x = dynamic_cast<TCheckBox*>(c)) return new TCheckBoxPeer(x, parent);
    if (auto* x = dynamic_cast<TRadioButton*>(c)) return new TRadioButtonPeer(x, parent);
    if (auto* x = dynamic_cast<TRadioGroup*>(c)) return new TRadioGroupPeer(x, parent);
    if (auto* x = dynamic_cast<TGroupBox*>(c)) return new TGroupBoxPeer(x, parent);
    if (auto* x = dynamic_cast<TPanel*>(c)) return new TPanelPeer(x, parent);
    if (auto* x = dynamic_cast<TBevel*>(c)) return new TBevelPeer(x, parent);
    if (auto* x = dynamic_cast<TImage*>(c)) return new TImagePeer(x, parent);
    if (auto* x = dynamic_cast<TComboBox*>(c)) return new TComboPeer(x, parent);
    if (auto* x = dynamic_cast<TListBox*>(c)) return new TListBoxPeer(x, parent);
    if (auto* x = dynamic_cast<TPageControl*>(c)) return new TPageControlPeer(x, parent);
    if (auto* x = dynamic_cast<TStatusBar*>(c)) return new TStatusBarPeer(x, parent);
    if (auto* x = dynamic_cast<TProgressBar*>(c)) return new TProgressBarPeer(x, parent);
    if (auto* x = dynamic_cast<TChart*>(c)) return CreateChartPeer(x, parent);
    return new TPlainPeer(c, parent);
}

void ShowFormWindow(TQtPeer* formPeer, bool modal) {
    if (auto* p = dynamic_cast<TFormPeer*>(formPeer)) p->Show(modal);
}
