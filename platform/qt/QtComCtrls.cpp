// The peers of page controls and their tab sheets, status bars and progress bars.
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <map>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPeers.h"
#include "platform/vcl/ComCtrls.h"

namespace {

class TPageControlPeer : public TQtPeer {
public:
    bool TakesMouseClicks() const override { return false; }
    TPageControlPeer(TPageControl* pages, QWidget* parent) : TQtPeer(pages, new QTabWidget(parent)), FPages(pages) {
        // A tab change is turned into the page index of that tab's sheet, and tabs with no known
        // sheet (including index -1, whose widget lookup finds nothing) are ignored. The lambda
        // copies the control pointer and the page number instead of using the peer.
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
        // FSheets maps each tab's widget back to its sheet, for SheetOf and PageIndexOf.
        FSheets[child->Widget()] = sheet;
        // The position is clamped to 0..count: page index -1 goes first, and page index 5 with 2
        // tabs goes last, at 2.
        int at = std::min(std::max(0, sheet->PageIndex()), Tabs()->count());
        Tabs()->insertTab(at, child->Widget(), QStr(sheet->Caption()));
    }
    void RemoveChild(TQtPeer* child) override {
        FSheets.erase(child->Widget());
        // A widget that is not a tab gives -1, and then only the map entry is removed.
        int at = Tabs()->indexOf(child->Widget());
        if (at >= 0) Tabs()->removeTab(at);
    }

    void SyncValue() override {
        // Stops at the first tab whose sheet is the active page; nothing changes when the active
        // page is null or has no tab.
        for (int i = 0; i < Tabs()->count(); ++i)
            if (SheetOf(i) && SheetOf(i) == FPages->ActivePage()) {
                if (Tabs()->currentIndex() != i) Tabs()->setCurrentIndex(i);
                return;
            }
    }

private:
    TTabSheet* SheetOf(int tab) const {
        // For an out-of-range index, widget returns null, which finds nothing in the map.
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
    // Created without a parent; insertTab in the page control's AddChild gives it one.
    explicit TTabSheetPeer(TTabSheet* sheet) : TQtPeer(sheet, new QWidget(nullptr)), FSheet(sheet) {
        Widget()->setAutoFillBackground(true);   // the sheet's colour, not the style's lighter pane
    }

    void SyncVisible() override {}   // the tab widget shows its current page

protected:
    QTabWidget* Tabs() const {
        // Null when the parent peer is not a page control, and then the caption and tab visibility
        // syncs do nothing.
        auto* parent = dynamic_cast<TPageControlPeer*>(ParentPeer());
        return parent ? parent->Tabs() : nullptr;
    }
    void SyncBounds() override {}    // the tab widget places its pages
    void SyncColor() override { SetBackground(Widget(), QPalette::Window, FSheet->Color()); }
    void SyncCaption() override {
        // Before the sheet is inserted, indexOf is -1 and the tab text is left alone; AddChild
        // sets the caption at insertion.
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
        // The label stretches across the bar with factor 1 and shows the simple text as plain
        // text, never as markup.
        FText = new QLabel(status);
        FText->setTextFormat(Qt::PlainText);
        FText->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        status->addWidget(FText, 1);
    }

protected:
    void SyncCaption() override { FText->setText(QStr(FBar->SimpleText())); }
    void SyncFont() override {
        // The base sets the widget's font first and the label then copies it; in the other order
        // the label would get the old font.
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
        // The bar shows no percentage text.
        static_cast<QProgressBar*>(Widget())->setTextVisible(false);
    }
    void SyncValue() override {
        auto* progress = static_cast<QProgressBar*>(Widget());
        // The range is set before the value, so the position is checked against the new bounds.
        progress->setRange(FBar->Min(), FBar->Max());
        progress->setValue(FBar->Position());
    }

private:
    TProgressBar* FBar;
};

}  // namespace

TQtPeer* CreateComCtrlsPeer(TControl* c, QWidget* parent) {
    // The sheet peer is built without the parent widget; a control of any type not listed here
    // gives nullptr.
    if (auto* sheet = dynamic_cast<TTabSheet*>(c)) return new TTabSheetPeer(sheet);
    if (auto* x = dynamic_cast<TPageControl*>(c)) return new TPageControlPeer(x, parent);
    if (auto* x = dynamic_cast<TStatusBar*>(c)) return new TStatusBarPeer(x, parent);
    if (auto* x = dynamic_cast<TProgressBar*>(c)) return new TProgressBarPeer(x, parent);
    return nullptr;
}
