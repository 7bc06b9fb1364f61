// pages_floor: the yardstick for a page's first show. A plain Qt window, written the way one writes Qt
// by hand, with the same pages as the configurator's main window: the same tabs and, on each page, the
// same number and kinds of widgets at the same places with the same texts and item lists, made when
// the page first shows. A button "Графика" opens a plain window with the widgets of the diagram
// window, made when it first shows. What to make is read from the configurator's own forms (built
// headless before Qt starts); nothing of the component model or of the Qt widgetset runs once the
// window is up.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "configurator/Drawing.h"
#include "configurator/Main.h"
#include "platform/chart/Chart.h"

using namespace relset47x;

namespace {

// One control as plain data.
struct TPlain {
    std::string Kind;
    QRect Bounds;
    QString Text;
    QStringList Items;
    int Index = -1;
    int Columns = 1;
    bool Checked = false;
    bool Visible = true;
    bool Enabled = true;
    bool Editable = false;
    bool Wrap = false;
    bool Bold = false;
    int Pixels = 0;   // a font height of its own, or 0
    std::vector<TPlain> Children;
};

QStringList List(const TStrings& items) {
    QStringList list;
    for (const std::string& s : items.Items()) list << QString::fromStdString(s);
    return list;
}

TPlain Describe(TControl* c) {
    TPlain p;
    p.Kind = c->ClassName();
    p.Bounds = QRect(c->Left(), c->Top(), c->Width(), c->Height());
    p.Text = QString::fromStdString(c->Caption());
    p.Visible = c->Visible();
    p.Enabled = c->Enabled();
    p.Bold = c->Font().Style() & fsBold;
    p.Pixels = c->Font().Height() < 0 ? -c->Font().Height() : 0;
    if (auto* combo = dynamic_cast<TComboBox*>(c)) {
        p.Kind = "TComboBox";
        p.Items = List(combo->Items());
        p.Index = combo->ItemIndex();
        p.Editable = combo->Style() != TComboBoxStyle::csDropDownList;
    } else if (auto* list = dynamic_cast<TListBox*>(c)) {
        p.Items = List(list->Items());
    } else if (auto* group = dynamic_cast<TRadioGroup*>(c)) {
        p.Items = List(group->Items());
        p.Index = group->ItemIndex();
        p.Columns = std::max(1, group->Columns());
    } else if (auto* box = dynamic_cast<TCheckBox*>(c)) {
        p.Checked = box->Checked();
    } else if (auto* radio = dynamic_cast<TRadioButton*>(c)) {
        p.Checked = radio->Checked();
    } else if (auto* label = dynamic_cast<TLabel*>(c)) {
        p.Kind = "TLabel";
        p.Wrap = label->WordWrap;
    } else if (dynamic_cast<TButton*>(c)) {
        p.Kind = "TButton";
    }
    if (auto* container = dynamic_cast<TWinControl*>(c))
        for (TControl* child : container->ControlList()) p.Children.push_back(Describe(child));
    return p;
}

// Makes the widgets; a tab page's contents wait until the page first shows.
class TFloor : public QObject {
public:
    // A window of the form's size in the middle of the screen, its contents made now or, when later,
    // as it first shows.
    QWidget* Window(const TPlain& form, const QString& title, bool later) {
        auto* window = new QWidget;
        window->setWindowTitle(title);
        window->setFixedSize(form.Bounds.size());
        if (later) {
            window->installEventFilter(this);
            FWaiting[window] = &form;
        } else {
            for (const TPlain& child : form.Children) Make(child, window);
        }
        QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        window->move(screen.center() - QPoint(window->width() / 2, window->height() / 2));
        return window;
    }

    // The diagram window opens from this button.
    std::function<void()> OnGraph;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto it = FWaiting.find(watched);
            if (it != FWaiting.end()) {
                const TPlain* page = it->second;
                FWaiting.erase(it);
                for (const TPlain& child : page->Children) Make(child, static_cast<QWidget*>(watched));
            }
        }
        return false;
    }

private:
    QWidget* Make(const TPlain& p, QWidget* parent) {
        QWidget* w = nullptr;
        const std::string& k = p.Kind;
        if (k == "TLabel") {
            auto* label = new QLabel(p.Text, parent);
            label->setWordWrap(p.Wrap);
            w = label;
        } else if (k == "TCheckBox") {
            auto* box = new QCheckBox(p.Text, parent);
            box->setChecked(p.Checked);
            w = box;
        } else if (k == "TRadioButton") {
            auto* radio = new QRadioButton(p.Text, parent);
            radio->setChecked(p.Checked);
            w = radio;
        } else if (k == "TRadioGroup") {
            w = RadioGroup(p, parent);
        } else if (k == "TGroupBox") {
            w = new QGroupBox(p.Text, parent);
        } else if (k == "TPanel") {
            auto* panel = new QFrame(parent);
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            w = panel;
        } else if (k == "TBevel") {
            auto* bevel = new QFrame(parent);
            bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
            w = bevel;
        } else if (k == "TComboBox") {
            auto* combo = new QComboBox(parent);
            combo->setEditable(p.Editable);
            combo->addItems(p.Items);
            combo->setCurrentIndex(p.Index);
            w = combo;
        } else if (k == "TListBox") {
            auto* list = new QListWidget(parent);
            list->addItems(p.Items);
            w = list;
        } else if (k == "TMemo") {
            w = new QPlainTextEdit(parent);
        } else if (k == "TButton") {
            auto* button = new QPushButton(p.Text, parent);
            if (p.Text == "Графика") QObject::connect(button, &QPushButton::clicked, [this] { OnGraph(); });
            w = button;
        } else if (k == "TEdit") {
            w = new QLineEdit(p.Text, parent);
        } else if (k == "TPageControl") {
            auto* tabs = new QTabWidget(parent);
            for (const TPlain& page : p.Children) {
                auto* sheet = new QWidget;
                sheet->installEventFilter(this);
                FWaiting[sheet] = &page;
                tabs->addTab(sheet, page.Text);
            }
            w = tabs;
        } else if (k == "TStatusBar") {
            w = new QStatusBar(parent);
        } else if (k == "TProgressBar") {
            w = new QProgressBar(parent);
        } else {
            w = new QWidget(parent);   // the chart, the picture
            w->setAutoFillBackground(true);
        }
        if (p.Bold || p.Pixels) {
            QFont font = w->font();
            font.setBold(p.Bold);
            if (p.Pixels) font.setPixelSize(p.Pixels);
            w->setFont(font);
        }
        w->setGeometry(p.Bounds);
        if (k == "TLabel") w->resize(p.Wrap ? QSize(p.Bounds.width(), w->heightForWidth(p.Bounds.width())) : w->sizeHint());
        w->setEnabled(p.Enabled);
        if (k != "TPageControl")
            for (const TPlain& child : p.Children) Make(child, w);
        // A child made on a shown page shows only when told to.
        if (!p.Visible && p.Text != "Графика") w->setVisible(false);
        else if (parent->isVisible()) w->show();
        return w;
    }

    QWidget* RadioGroup(const TPlain& p, QWidget* parent) {
        auto* box = new QGroupBox(p.Text, parent);
        int count = int(p.Items.size());
        int rows = std::max(1, (count + p.Columns - 1) / p.Columns);
        int text = box->fontMetrics().height();
        int rowHeight = std::max(0, p.Bounds.height() - text - 5) / rows;
        int columnWidth = std::max(0, (p.Bounds.width() - 10) / p.Columns);
        for (int i = 0; i < count; ++i) {
            auto* radio = new QRadioButton(p.Items[i], box);
            radio->setChecked(i == p.Index);
            radio->setGeometry(8 + (i / rows) * columnWidth, text + 1 + (i % rows) * rowHeight, columnWidth, rowHeight);
        }
        return box;
    }

    std::map<QObject*, const TPlain*> FWaiting;
};

}  // namespace

int main(int argc, char** argv) {
    // What the configurator's windows hold when they first show (the diagram with relay 1's diagram).
    Application->CreateForm(MainForm);
    Application->CreateForm(DrawForm);
    MainForm->Show();
    DrawForm->GraphResult(MainForm->Relay<TCheckBox>("AlarmEvent", 1));
    const TPlain main = Describe(MainForm);
    const TPlain diagram = Describe(DrawForm);
    Application->Reset();

    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font;
    font.setFamilies({"Liberation Sans", "Arimo", "DejaVu Sans", "Sans Serif"});
    font.setPixelSize(11);
    QApplication::setFont(font);

    TFloor floor;
    std::unique_ptr<QWidget> diagramWindow;
    floor.OnGraph = [&] {
        if (!diagramWindow) {
            diagramWindow.reset(floor.Window(diagram, "Plain Qt diagram", true));
            diagramWindow->setWindowModality(Qt::ApplicationModal);
        }
        diagramWindow->show();
    };
    std::unique_ptr<QWidget> window(floor.Window(main, "Plain Qt pages", false));
    window->show();
    return app.exec();
}
