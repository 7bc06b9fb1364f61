// The peers of images, bevels, panels and radio groups.
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPeers.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

class TImagePeer : public TQtPeer {
public:
    TImagePeer(TImage* image, QWidget* parent) : TQtPeer(image, new QLabel(parent)), FImage(image) {
        // Top-left alignment keeps a picture that is not stretched at the control's top-left
        // corner, whatever room is left over.
        static_cast<QLabel*>(Widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void SyncPicture() override {
        auto* label = static_cast<QLabel*>(Widget());
        // Stretch scales the pixmap to fill the whole label, without keeping its proportions.
        label->setScaledContents(FImage->Stretch);
        // Each call converts the whole picture again through ToQImage; nothing is cached between
        // calls.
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
        // Each pair of line shapes gives one QFrame style, so which edge a line belongs to is not
        // kept. The switch has no default, so a shape not listed leaves the frame style as it was.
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
        // Without auto-fill, the Window colour that TPanelPeer::SyncColor sets would not be
        // painted behind the caption.
        setAutoFillBackground(true);
    }
    QString Caption;

protected:
    // The frame is drawn first and the caption over it, centred in contentsRect so it stays inside
    // the frame. An empty caption skips the painter entirely.
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (Caption.isEmpty()) return;
        QPainter painter(this);
        // WindowText is the role SetTextColor sets from the control's font colour in the base
        // SyncFont.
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
        // The caption is drawn only in paintEvent, so a changed caption needs a repaint.
        Widget()->update();
    }
    bool HasCaption() const override { return true; }
    void SyncColor() override { SetBackground(Widget(), QPalette::Window, Control()->Color()); }
};

class TRadioGroupPeer : public TQtPeer {
public:
    // The radio buttons report their own clicks through UserSelect, so a click on the group box
    // itself is not the control's click.
    bool TakesMouseClicks() const override { return false; }
    TRadioGroupPeer(TRadioGroup* group, QWidget* parent) : TQtPeer(group, NewGroupBoxWidget(parent)), FGroup(group) {}

    void SyncValue() override {
        // Only the button at ItemIndex is checked; an index of -1 or one past the end unchecks
        // every button.
        for (int i = 0; i < int(FButtons.size()); ++i) FButtons[i]->setChecked(i == FGroup->ItemIndex());
    }

protected:
    QGroupBox* Box() const { return static_cast<QGroupBox*>(Widget()); }
    void SyncCaption() override { Box()->setTitle(QStr(FGroup->Caption())); }
    bool HasCaption() const override { return true; }

    // Buttons are reused. Surplus ones are deleted from the end and new ones appended, so a button
    // keeps the index its click handler captured. Texts and enabled states are then refreshed for
    // all of them.
    void SyncItems() override {
        int count = FGroup->Items().Count();
        while (int(FButtons.size()) > count) {
            delete FButtons.back();
            FButtons.pop_back();
        }
        while (int(FButtons.size()) < count) {
            int index = int(FButtons.size());
            auto* button = new QRadioButton(Box());
            // Qt's own exclusivity would uncheck the other buttons by itself. Here the model
            // decides through UserSelect, and QtUserAction mirrors the resulting ItemIndex back
            // through SyncValue.
            button->setAutoExclusive(false);
            QObject::connect(button, &QRadioButton::clicked, button, [this, index] {
                TRadioGroup* g = FGroup;
                User([g, index] { g->UserSelect(index); });
            });
            FButtons.push_back(button);
            // A button added to a group box that is already visible stays hidden until it is
            // shown.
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
    // Row heights depend on the control's height and on the caption font's height, so either
    // change lays the items out again.
    void SyncBounds() override { TQtPeer::SyncBounds(); Arrange(); }
    void SyncFont() override { TQtPeer::SyncFont(); Arrange(); }

private:
    // Items fill the columns top to bottom, in rows of equal height below the caption.
    void Arrange() {
        int count = int(FButtons.size());
        if (count == 0) return;
        // A Columns of zero or less is treated as one column.
        int columns = std::max(1, FGroup->Columns());
        int rows = (count + columns - 1) / columns;
        // Worked example: 5 items in 2 columns gives 3 rows. With a text height of 13 and Height
        // 100, inner is 82, rowHeight 27 and top 14. With Width 210, columnWidth is 100, so item 3
        // lands at x 108, y 14.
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

}  // namespace

// Null for a control of another unit, so CreateQtPeer goes on to the next factory.
TQtPeer* CreateExtCtrlsPeer(TControl* c, QWidget* parent) {
    if (auto* x = dynamic_cast<TImage*>(c)) return new TImagePeer(x, parent);
    if (auto* x = dynamic_cast<TBevel*>(c)) return new TBevelPeer(x, parent);
    if (auto* x = dynamic_cast<TPanel*>(c)) return new TPanelPeer(x, parent);
    if (auto* x = dynamic_cast<TRadioGroup*>(c)) return new TRadioGroupPeer(x, parent);
    return nullptr;
}
