// The peers of labels, edits, memos, buttons, check and radio boxes, combo and list boxes and group
// boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPeers.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// ---- labels ------------------------------------------------------------------------------------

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

// Check boxes and radio buttons: a click goes to the model, which sets what the button shows.
template <class TModel, class TButtonWidget>
class TCheckablePeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TCheckablePeer(TModel* model, QWidget* parent) : TQtPeer(model, new TButtonWidget(parent)), FModel(model) {
        QObject::connect(Button(), &QAbstractButton::clicked, Button(), [this] {
            TModel* m = FModel;
            User([m] { m->UserClick(); });
        });
    }
    void SyncValue() override { Button()->setChecked(FModel->Checked()); }

protected:
    TButtonWidget* Button() const { return static_cast<TButtonWidget*>(Widget()); }
    void SyncCaption() override { Button()->setText(QStr(FModel->Caption())); }
    bool HasCaption() const override { return true; }

private:
    TModel* FModel;
};

using TCheckBoxPeer = TCheckablePeer<TCheckBox, QCheckBox>;

class TRadioButtonPeer : public TCheckablePeer<TRadioButton, QRadioButton> {
public:
    TRadioButtonPeer(TRadioButton* radio, QWidget* parent) : TCheckablePeer(radio, parent) {
        Button()->setAutoExclusive(false);   // the model unchecks the siblings
    }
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

// ---- group boxes -------------------------------------------------------------------------------

class TGroupBoxPeer : public TQtPeer {
public:
    TGroupBoxPeer(TGroupBox* group, QWidget* parent) : TQtPeer(group, NewGroupBoxWidget(parent)) {}

protected:
    void SyncCaption() override { static_cast<QGroupBox*>(Widget())->setTitle(QStr(Control()->Caption())); }
    bool HasCaption() const override { return true; }
};

}  // namespace

TQtPeer* CreateStdCtrlsPeer(TControl* c, QWidget* parent) {
    if (auto* x = dynamic_cast<TLabel*>(c)) return new TLabelPeer(x, parent);
    if (auto* x = dynamic_cast<TEdit*>(c)) return new TEditPeer(x, parent);
    if (auto* x = dynamic_cast<TMemo*>(c)) return new TMemoPeer(x, parent);
    if (auto* x = dynamic_cast<TButton*>(c)) return new TButtonPeer(x, parent);
    if (auto* x = dynamic_cast<TCheckBox*>(c)) return new TCheckBoxPeer(x, parent);
    if (auto* x = dynamic_cast<TRadioButton*>(c)) return new TRadioButtonPeer(x, parent);
    if (auto* x = dynamic_cast<TComboBox*>(c)) return new TComboPeer(x, parent);
    if (auto* x = dynamic_cast<TListBox*>(c)) return new TListBoxPeer(x, parent);
    if (auto* x = dynamic_cast<TGroupBox*>(c)) return new TGroupBoxPeer(x, parent);
    return nullptr;
}
