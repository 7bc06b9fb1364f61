// The Qt widgetset against a small form of every kind of control: what appears, that model changes
// show at once, and that a person's acts reach the model's handlers exactly once.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <atomic>
#include <thread>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/QtFixture.h"

namespace {

// Fixture whose SetUp builds one form with a control of each kind, each named and placed at fixed
// client coordinates, shows it and finds its Qt window; the tests then drive the model through
// these pointers and check the widgets through W_.
struct SmallForm : QtFixture {
    TForm* form = nullptr;
    TLabel* label = nullptr;
    TPanel* panel = nullptr;
    TCheckBox* box = nullptr;
    TButton* button = nullptr;
    TComboBox* list = nullptr;
    TComboBox* editable = nullptr;
    TRadioGroup* group = nullptr;
    TRadioButton* radioA = nullptr;
    TRadioButton* radioB = nullptr;
    TGroupBox* frame = nullptr;
    TEdit* edit = nullptr;
    TPageControl* pages = nullptr;
    // The three tab sheets, indexed as their pages are: sheets[1] holds onPage2 and sheets[2] is
    // the one a test hides.
    TTabSheet* sheets[3] = {};
    TCheckBox* onPage2 = nullptr;
    TStatusBar* status = nullptr;
    TProgressBar* progress = nullptr;
    // The form's Qt window, found by the form's name once the form is shown; every W_ lookup
    // searches under it.
    QWidget* window = nullptr;

    // Every control is made before form->Show(), so the first showing has them all; the window is
    // only looked up after Show, and the ASSERT ends the test there if the form did not appear.
    void SetUp() override {
        form = new TForm(Application);
        form->SetName("TestForm");
        form->SetCaption("Проверка окна");
        // A single border with the minimise icon alone is what the first test checks: a minimum
        // and maximum size both 420x320, and a minimise hint without a maximise hint.
        form->SetBorderStyle(TFormBorderStyle::bsSingle);
        form->SetBorderIcons(biSystemMenu | biMinimize);
        form->SetPosition(TPosition::poScreenCenter);
        form->SetClientSize(420, 320);
        // Made with a zero size on purpose: the test expects the label to be wider than 20 pixels
        // afterwards. It is also made before Panel1, which is what the check on the order of the
        // window's children relies on.
        label = Make<TLabel>(form, "Label1", nullptr, 10, 10, 0, 0);
        label->SetCaption("Нет связи");
        panel = Make<TPanel>(form, "Panel1", nullptr, 5, 5, 60, 30);
        // A check box without a caption, so the first test expects its accessible name to fall
        // back to the component name "iz11".
        box = Make<TCheckBox>(form, "iz11", nullptr, 10, 40, 17, 17);
        button = Make<TButton>(form, "ConnectButton", nullptr, 10, 70, 110, 25);
        button->SetCaption("Установить связь");
        list = Make<TComboBox>(form, "WorkMode", nullptr, 130, 10, 120, 21);
        // A drop-down list, unlike the editable box below; only the editable one may show a text
        // that is not among its items.
        list->SetStyle(TComboBoxStyle::csDropDownList);
        list->Items().Assign({"демо 471", "демо 472", "on-line"});
        editable = Make<TComboBox>(form, "TimeRzmk5", nullptr, 130, 40, 120, 21);
        editable->Items().Assign({"---", "0.5 сек", "1 сек"});
        group = Make<TRadioGroup>(form, "SpeedLineRadioGroup", nullptr, 260, 10, 150, 70);
        group->SetCaption("Скорость");
        group->Items().Assign({"1200 бод", "4800 бод", "9600 бод"});
        // The third radio item is disabled in the model; the first test expects its QRadioButton
        // to be disabled too.
        group->SetItemEnabled(2, false);
        radioA = Make<TRadioButton>(form, "COM", nullptr, 10, 100, 100, 17);
        radioA->SetCaption("COM - порт");
        radioB = Make<TRadioButton>(form, "USB", nullptr, 10, 120, 100, 17);
        radioB->SetCaption("USB - через ");
        frame = Make<TGroupBox>(form, "PortGroup", nullptr, 130, 70, 120, 60);
        // Parented to the group box, so its geometry (8, 20) is expected relative to the box and
        // not to the form.
        edit = Make<TEdit>(form, "PortEdit", frame, 8, 20, 100, 21);
        pages = Make<TPageControl>(form, "PageControl2", nullptr, 10, 140, 400, 140);
        // Sheets are owned by the form but placed by SetPageControl, so each one becomes a tab in
        // the order made: Rele1 at index 0 up to Rele3 at index 2.
        for (int i = 0; i < 3; ++i) {
            sheets[i] = new TTabSheet(form);
            sheets[i]->SetName("Rele" + std::to_string(i + 1));
            sheets[i]->SetCaption("Реле №" + std::to_string(i + 1));
            sheets[i]->SetPageControl(pages);
        }
        // On the second page, which is not active after SetUp; one test expects no Qt widget for
        // it until that page is first shown.
        onPage2 = Make<TCheckBox>(form, "iz21", sheets[1], 8, 8, 17, 17);
        // The status bar and the progress bar share the bottom row at y 300: 0..340 and 340..420.
        status = Make<TStatusBar>(form, "MainStatusBar", nullptr, 0, 300, 340, 20);
        status->SetSimplePanel(true);
        status->SetSimpleText("Версия v2_0");
        progress = Make<TProgressBar>(form, "pb1", nullptr, 340, 300, 80, 20);
        form->Show();
        window = Window("TestForm");
        ASSERT_NE(window, nullptr);
    }

    // Looks a widget up by component name under window and casts it to W (a plain QWidget by
    // default); tests compare the result with nullptr to check that no such widget exists.
    template <class W = QWidget> W* W_(const std::string& name) { return Widget<W>(window, name); }
};

TEST_F(SmallForm, WindowShowsTheFormsControlsByNameAtTheirPlaces) {
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString("Проверка окна"));
    EXPECT_EQ(window->minimumSize(), QSize(420, 320));   // a single border: fixed client size
    EXPECT_EQ(window->maximumSize(), QSize(420, 320));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Case { const char* name; const char* qtClass; QRect geometry; };
    for (const Case& c : std::vector<Case>{
             {"iz11", "QCheckBox", {10, 40, 17, 17}},
             {"ConnectButton", "QPushButton", {10, 70, 110, 25}},
             {"WorkMode", "QComboBox", {130, 10, 120, 21}},
             {"SpeedLineRadioGroup", "QGroupBox", {260, 10, 150, 70}},
             {"COM", "QRadioButton", {10, 100, 100, 17}},
             {"PortEdit", "QLineEdit", {8, 20, 100, 21}},   // relative to its group box
             {"PageControl2", "QTabWidget", {10, 140, 400, 140}},
             {"MainStatusBar", "QStatusBar", {0, 300, 340, 20}},
             {"pb1", "QProgressBar", {340, 300, 80, 20}},
         }) {
        QWidget* w = W_(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_STREQ(w->metaObject()->className(), c.qtClass) << c.name;
        EXPECT_EQ(w->geometry(), c.geometry) << c.name;
        // Each widget carries its component name as its accessible description, whatever its
        // caption.
        EXPECT_EQ(w->accessibleDescription(), QString(c.name));
    }
    EXPECT_EQ(W_("PortEdit")->parentWidget(), W_("PortGroup"));

    // Names for assistive technology: a control without a caption is named by its component name.
    EXPECT_EQ(W_("iz11")->accessibleName(), QString("iz11"));
    // A button with a caption gets no accessible name of its own, unlike the caption-less check
    // box above.
    EXPECT_EQ(W_("ConnectButton")->accessibleName(), QString());
    EXPECT_EQ(W_<QPushButton>("ConnectButton")->text(), QString("Установить связь"));

    // A label sizes itself to its text and lies under the panel drawn over it.
    auto* lab = W_<QLabel>("Label1");
    EXPECT_EQ(lab->text(), QString("Нет связи"));
    EXPECT_EQ(lab->pos(), QPoint(10, 10));
    EXPECT_GT(lab->width(), 20);
    // Qt paints later siblings over earlier ones, so the label coming before Panel1 among the
    // window's children puts it under the panel.
    EXPECT_LT(window->children().indexOf(lab), window->children().indexOf(W_("Panel1")));

    auto* tabs = W_<QTabWidget>("PageControl2");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QString("Реле №3"));
    EXPECT_EQ(tabs->widget(1)->objectName(), QString("Rele2"));

    auto radios = W_("SpeedLineRadioGroup")->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    EXPECT_EQ(radios[1]->text(), QString("4800 бод"));
    EXPECT_FALSE(radios[2]->isEnabled());
    // The group's radio buttons are expected not to use Qt's own auto-exclusivity.
    EXPECT_FALSE(radios[0]->autoExclusive());
    EXPECT_EQ(W_("MainStatusBar")->findChild<QLabel*>()->text(), QString("Версия v2_0"));
}

TEST_F(SmallForm, ModelChangesShowAtOnceAndRunNoHandlers) {
    // Five handlers log "handler"; only the check box's OnClick and the edit's OnChange may fire
    // from code, so each other change below must leave the log alone.
    for (TNotifyEvent* e : {&box->OnClick, &list->OnChange, &list->OnClick, &pages->OnChange, &edit->OnChange})
        *e = Record("handler");
    button->SetCaption("Разорвать связь");
    EXPECT_EQ(W_<QPushButton>("ConnectButton")->text(), QString("Разорвать связь"));
    button->SetEnabled(false);
    EXPECT_FALSE(W_("ConnectButton")->isEnabled());
    form->SetCaption("Другой заголовок");
    EXPECT_EQ(window->windowTitle(), QString("Другой заголовок"));

    list->SetItemIndex(2);
    EXPECT_EQ(W_<QComboBox>("WorkMode")->currentText(), QString("on-line"));
    // Index -1 selects nothing, and the box is expected to show an empty text.
    list->SetItemIndex(-1);
    EXPECT_EQ(W_<QComboBox>("WorkMode")->currentText(), QString());
    list->Items().Put(1, "demo 472");
    EXPECT_EQ(W_<QComboBox>("WorkMode")->itemText(1), QString("demo 472"));
    editable->SetText("7 сек");   // no such item: the editable box shows the model's text
    EXPECT_EQ(W_<QComboBox>("TimeRzmk5")->currentText(), QString("7 сек"));
    // "7 сек" matches no item, so the box keeps no current index while it shows the text.
    EXPECT_EQ(W_<QComboBox>("TimeRzmk5")->currentIndex(), -1);

    group->SetItemIndex(1);
    auto radios = W_("SpeedLineRadioGroup")->findChildren<QRadioButton*>();
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_FALSE(radios[0]->isChecked());
    radioB->SetChecked(true);
    EXPECT_TRUE(W_<QRadioButton>("USB")->isChecked());
    // The font colour maps to the palette's WindowText role; red clRed is expected as QColor(255,
    // 0, 0).
    radioB->Font().SetColor(clRed);
    EXPECT_EQ(W_("USB")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A control's font is its own: the group's new font does not reach the edit inside it.
    frame->Font().SetColor(clBlue);
    frame->Font().SetStyle(fsBold);
    EXPECT_EQ(W_("PortGroup")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(W_("PortGroup")->font().bold());
    // The edit inside the group keeps black text and a normal weight after the group turns blue
    // and bold.
    EXPECT_EQ(W_("PortEdit")->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_FALSE(W_("PortEdit")->font().bold());

    box->SetChecked(true);   // a check box's OnClick runs from code: the model's rule
    EXPECT_TRUE(W_<QCheckBox>("iz11")->isChecked());
    // Exactly one entry: the check box's own OnClick; the list, page and edit changes made so far
    // logged nothing. The clear lets the later check see the edit's entry alone.
    EXPECT_EQ(log.size(), 1u);
    log.clear();

    auto* tabs = W_<QTabWidget>("PageControl2");
    pages->SetActivePageIndex(2);
    EXPECT_EQ(tabs->currentIndex(), 2);
    // Hiding the active third tab is expected to move the current tab to index 0.
    sheets[2]->SetTabVisible(false);
    EXPECT_FALSE(tabs->isTabVisible(2));
    EXPECT_EQ(tabs->currentIndex(), 0);
    edit->SetText("com 3");   // an edit's OnChange runs from code
    EXPECT_EQ(W_<QLineEdit>("PortEdit")->text(), QString("com 3"));
    EXPECT_EQ(log, std::vector<std::string>{"handler"});

    status->SetSimpleText("Нет ответа");
    EXPECT_EQ(W_("MainStatusBar")->findChild<QLabel*>()->text(), QString("Нет ответа"));
    progress->SetPosition(40);
    EXPECT_EQ(W_<QProgressBar>("pb1")->value(), 40);
    label->SetVisible(false);
    EXPECT_FALSE(W_("Label1")->isVisible());
}

// Boxes with the same items show one list between them (the relay pages' time boxes): a change of
// one box's items, its selection or a person's pick reaches that box alone.
TEST_F(SmallForm, BoxesWithTheSameItemsKeepTheirOwnItemsAndSelections) {
    // Two drop-down boxes given identical items, each then picking a different one: 1 and 3.
    auto* open = Make<TComboBox>(form, "TimeRzmk1", nullptr, 260, 90, 120, 21);
    auto* close = Make<TComboBox>(form, "TimeZmk1", nullptr, 260, 115, 120, 21);
    for (TComboBox* c : {open, close}) {
        c->SetStyle(TComboBoxStyle::csDropDownList);
        c->Items().Assign({"---", "0.5 сек", "1 сек", "пост."});
    }
    open->SetItemIndex(1);
    close->SetItemIndex(3);
    auto* openBox = W_<QComboBox>("TimeRzmk1");
    auto* closeBox = W_<QComboBox>("TimeZmk1");
    ASSERT_NE(openBox, nullptr);
    ASSERT_NE(closeBox, nullptr);
    EXPECT_EQ(openBox->currentText(), QString("0.5 сек"));
    EXPECT_EQ(closeBox->currentText(), QString("пост."));

    // Changing item 2 of open alone: close keeps "1 сек" and its selection "пост.".
    open->Items().Put(2, "1 sec");
    EXPECT_EQ(openBox->itemText(2), QString("1 sec"));
    EXPECT_EQ(closeBox->itemText(2), QString("1 сек"));
    EXPECT_EQ(closeBox->currentText(), QString("пост."));
    // Deleting close's selected fourth item leaves close with 3 items while open keeps 4 and its
    // selection at index 1.
    close->Items().Delete(3);
    EXPECT_EQ(closeBox->count(), 3);
    EXPECT_EQ(openBox->count(), 4);
    EXPECT_EQ(openBox->currentText(), QString("0.5 сек"));

    open->OnChange = Record("open");
    close->OnChange = Record("close");
    // After this Assign both boxes hold the very same four items again, the case where a shared
    // list would leak a pick from one box into the other.
    close->Items().Assign({"---", "0.5 сек", "1 sec", "пост."});   // the same items as open's again
    QApplication::setActiveWindow(window);
    // Emitting activated stands for a person's pick of index 2 in close; open must stay at 1 and
    // only close's OnChange may run.
    closeBox->activated(2);
    EXPECT_EQ(close->ItemIndex(), 2);
    EXPECT_EQ(open->ItemIndex(), 1);
    EXPECT_EQ(openBox->currentIndex(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"close"});
}

TEST_F(SmallForm, PersonsActsReachTheHandlersExactlyOnce) {
    button->OnClick = Record("button");
    QTest::mouseClick(W_("ConnectButton"), Qt::LeftButton);
    EXPECT_EQ(log, std::vector<std::string>{"button"});

    log.clear();
    box->OnClick = Record("box");
    QTest::mouseClick(W_("iz11"), Qt::LeftButton);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(log, std::vector<std::string>{"box"});

    // Clicking the checked radio button keeps it checked, as the model has it.
    log.clear();
    radioA->OnClick = Record("COM");
    radioB->OnClick = Record("USB");
    QTest::mouseClick(W_("USB"), Qt::LeftButton);
    // The second click lands on a radio button that is already checked: it stays checked and logs
    // nothing more, so the log holds one "USB".
    QTest::mouseClick(W_("USB"), Qt::LeftButton);
    EXPECT_TRUE(radioB->Checked());
    EXPECT_TRUE(W_<QRadioButton>("USB")->isChecked());
    EXPECT_EQ(log, std::vector<std::string>{"USB"});
    // COM and USB share the form as parent, so checking COM is expected to uncheck USB.
    QTest::mouseClick(W_("COM"), Qt::LeftButton);
    EXPECT_FALSE(W_<QRadioButton>("USB")->isChecked());

    log.clear();
    group->OnClick = Record("group");
    auto radios = W_("SpeedLineRadioGroup")->findChildren<QRadioButton*>();
    QTest::mouseClick(radios[1], Qt::LeftButton);
    // As with the loose radio buttons, the second click on the group's checked item must not run
    // OnClick again.
    QTest::mouseClick(radios[1], Qt::LeftButton);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_EQ(log, std::vector<std::string>{"group"});

    log.clear();
    list->OnChange = Record("change");
    // Setting the index from code runs no OnChange; only the Down key's move to item 1 logs
    // "change".
    list->SetItemIndex(0);
    QTest::keyClick(W_("WorkMode"), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"change"});

    log.clear();
    editable->SetItemIndex(2);
    editable->OnChange = Record("typed");
    // Typing "5" after the selected "1 сек" makes a text matching no item, so ItemIndex becomes -1
    // and Text is "1 сек5".
    QTest::keyClicks(W_<QComboBox>("TimeRzmk5")->lineEdit(), "5");
    EXPECT_EQ(editable->ItemIndex(), -1);
    EXPECT_EQ(editable->Text(), "1 сек5");
    EXPECT_EQ(log, std::vector<std::string>{"typed"});

    log.clear();
    edit->OnChange = Record("edit");
    QTest::keyClicks(W_("PortEdit"), "ab");
    EXPECT_EQ(edit->Text(), "ab");
    // Two typed characters, two text changes: OnChange runs once for each.
    EXPECT_EQ(log.size(), 2u);

    // A label is clicked as a whole; the click does not reach the form under it.
    log.clear();
    label->OnClick = Record("label");
    form->OnClick = Record("form");
    QTest::mouseClick(W_("Label1"), Qt::LeftButton);
    EXPECT_EQ(log, std::vector<std::string>{"label"});

    log.clear();
    pages->OnChange = Record("page");
    auto* bar = W_<QTabWidget>("PageControl2")->tabBar();
    // Clicks the centre of the second tab's rectangle; the page control must report page 1 and log
    // one "page".
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"page"});
}

TEST_F(SmallForm, ControlsOfAPageAreMadeWhenItFirstShowsWithTheStateOfThen) {
    // The check box on the not yet shown page has no Qt widget.
    EXPECT_EQ(W_("iz21"), nullptr);
    onPage2->SetChecked(true);
    onPage2->SetEnabled(false);
    // Showing page 1 makes its controls with the checked and disabled state set while they had no
    // widget.
    pages->SetActivePageIndex(1);
    auto* box2 = W_<QCheckBox>("iz21");
    ASSERT_NE(box2, nullptr);
    EXPECT_TRUE(box2->isVisible());
    EXPECT_TRUE(box2->isChecked());
    EXPECT_FALSE(box2->isEnabled());
    EXPECT_EQ(box2->geometry(), QRect(8, 8, 17, 17));
    // Once made, the widget follows later model changes.
    onPage2->SetChecked(false);
    EXPECT_FALSE(box2->isChecked());
}

TEST_F(SmallForm, KeysGoToTheFocusedControlOnce) {
    std::vector<std::pair<uint16_t, unsigned>> keys;
    button->OnKeyDown = [&](TObject*, uint16_t& key, unsigned shift) { keys.push_back({key, shift}); };
    // The form's handler pushes a {0, 0} marker; the expected list holds none, so no key may reach
    // the form while the button has the focus.
    form->OnKeyDown = [&](TObject*, uint16_t&, unsigned) { keys.push_back({0, 0}); };
    // The window is made active and the button focused so that the key events reach the button.
    QApplication::setActiveWindow(window);
    W_("ConnectButton")->setFocus();
    QTest::keyClick(W_("ConnectButton"), Qt::Key_F2);
    QTest::keyClick(W_("ConnectButton"), Qt::Key_A, Qt::ShiftModifier);
    button->OnClick = Record("click");
    QTest::keyClick(W_("ConnectButton"), Qt::Key_Return);   // Enter clicks the focused button
    using Keys = std::vector<std::pair<uint16_t, unsigned>>;
    // F2 arrives as 113 and Return as 13; Shift+A gives two key downs: Shift itself as 16, then
    // 'A', both with ssShift.
    EXPECT_EQ(keys, (Keys{{113, 0}, {16, ssShift}, {'A', ssShift}, {13, 0}}));
    EXPECT_EQ(log, std::vector<std::string>{"click"});
}

TEST_F(SmallForm, ClosingFromTheFrameAsksTheModel) {
    TCloseAction answer = TCloseAction::caNone;
    form->OnClose = [&](TObject*, TCloseAction& action) {
        log.push_back("close");
        action = answer;
    };
    // caNone refuses the close: window and form stay visible. caHide then hides both, and OnClose
    // ran each time, so the log holds 2.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(form->Visible());
    answer = TCloseAction::caHide;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SmallForm, ControlsAddedFreedOrMovedLaterFollow) {
    // Made after the form was shown, the button must still get a visible widget; reparenting moves
    // that widget into the group box, and freeing the component removes it.
    auto* later = Make<TButton>(form, "LaterButton", nullptr, 300, 100, 80, 25);
    ASSERT_NE(W_("LaterButton"), nullptr);
    EXPECT_TRUE(W_("LaterButton")->isVisible());
    later->SetParent(frame);
    EXPECT_EQ(W_("LaterButton")->parentWidget(), W_("PortGroup"));
    form->DestroyComponent(later);
    EXPECT_EQ(W_("LaterButton"), nullptr);

    // A handler that frees its own form while Qt is still in the button's click.
    button->OnClick = [this](TObject*) { Application->DestroyComponent(form); };
    // The form is freed from inside its own button's click; sending the posted DeferredDelete
    // events runs the deletions Qt queued, after which no window named TestForm may remain.
    QTest::mouseClick(W_("ConnectButton"), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window("TestForm"), nullptr);
}

TEST_F(SmallForm, HintsShowAsTooltipsAndHoverSetsTheApplicationsHint) {
    // A hint "short|long": the tooltip shows the part before '|' and the application hint gets the
    // part after it.
    button->SetHint("Установка связи|с прибором");
    button->SetShowHint(true);
    // '\r' becomes '\n' in the tooltip and trailing spaces are kept; the list's hint is never
    // shown because ShowHint stays off.
    box->SetHint("Построение графиков\rработы реле  ");
    box->SetShowHint(true);
    list->SetHint("not shown");
    EXPECT_EQ(W_("ConnectButton")->toolTip(), QString("Установка связи"));
    EXPECT_EQ(W_("iz11")->toolTip(), QString("Построение графиков\nработы реле  "));
    EXPECT_EQ(W_("WorkMode")->toolTip(), QString());

    std::vector<std::string> hints;
    Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint()); };
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Entering the button sets Application->Hint to "с прибором" and runs OnHint exactly once.
    QApplication::sendEvent(W_("ConnectButton"), &enter);
    EXPECT_EQ(hints, std::vector<std::string>{"с прибором"});

    Application->HintColor = clLime;
    Application->HintHidePause = 30000;
    QWidget* b = W_("ConnectButton");
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(b, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString("Установка связи"));
    // HintColor clLime is expected to colour the tooltip's base as QColor(0, 255, 0).
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 0));
    QToolTip::hideText();
}

TEST_F(SmallForm, ScreenCursorOverridesEveryWindow) {
    button->SetCursor(crHandPoint);
    EXPECT_EQ(W_("ConnectButton")->cursor().shape(), Qt::PointingHandCursor);
    // The screen cursor is expected to become Qt's override cursor, above the button's own hand
    // cursor; crDefault removes the override altogether.
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SmallForm, ModalFormServesTimersAndEndsOnItsResult) {
    auto* dialog = new TForm(Application);
    dialog->SetName("Dialog");
    dialog->SetClientSize(200, 100);
    auto* ok = Make<TButton>(dialog, "OkButton", nullptr, 10, 10, 75, 25);
    // The button's ModalResult is what ends ShowModal: clicking it returns mrOk.
    ok->ModalResult = mrOk;
    auto* timer = new TTimer(dialog);
    int ticks = 0;
    timer->SetInterval(5);
    // Timers must tick inside the modal loop; the third tick clicks OK, and the loop ends before a
    // fourth, so ticks is exactly 3.
    timer->SetOnTimer([&](TObject*) {
        if (++ticks == 3) QTest::mouseClick(Widget(Window("Dialog"), "OkButton"), Qt::LeftButton);
    });
    QTimer guard;   // ends a hanging loop only
    // After 5 s the guard ends the loop with mrAbort, turning a hang into a failed comparison.
    QObject::connect(&guard, &QTimer::timeout, [dialog] { dialog->SetModalResult(mrAbort); });
    guard.start(5000);
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(Window("Dialog")->isVisible());
}

TEST_F(SmallForm, WorkerThreadsSynchronisedCallRunsInTheMessageLoop) {
    // Reset and CreateForm give the application a main form of its own before Run starts the
    // message loop.
    Application->Reset();
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetName("MainForm");
    std::atomic<bool> onMain{false};
    auto mainThread = std::this_thread::get_id();
    std::thread worker([&] {
        // Synchronize has to run the lambda on the main thread inside Run; the lambda then ends
        // Run, and the worker is joined only after Run has returned.
        Application->Synchronize([&] {
            onMain = std::this_thread::get_id() == mainThread;
            Application->Terminate();
        });
    });
    QTimer guard;   // ends a hanging loop only
    // After 5 s the guard ends Run, so a Synchronize that never runs fails the check instead of
    // hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { Application->Terminate(); });
    guard.start(5000);
    Application->Run();
    worker.join();
    EXPECT_TRUE(onMain);
}

}  // namespace
