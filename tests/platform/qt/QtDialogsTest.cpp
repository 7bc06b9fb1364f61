// Message boxes and file dialogs on screen, answered as a person would, and the conversions the
// widgetset makes for them.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/support/DialogScript.h"
#include "tests/support/QtFixture.h"

namespace {

// Types a name into the file dialog and accepts it.
void Choose(QWidget* dialog, const char* name) {
    auto* fd = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(fd, nullptr);
    fd->selectFile(name);
    static_cast<QDialog*>(fd)->accept();
}

// Types the exact name into the name field, replacing the name the dialog proposed, and accepts
// it. (selectFile leaves the field alone while it has the focus, and the field's completion
// would offer the longer names that begin alike.)
void Pick(QWidget* dialog, const char* name) {
    auto* fd = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(fd, nullptr);
    auto* field = fd->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    field->setCompleter(nullptr);
    field->setText(name);
    static_cast<QDialog*>(fd)->accept();
}

// Enters the name into the name field (at once, as assistive technology sets a text) and clicks the
// dialog's Open button, which must be enabled. The click comes once this step has returned, so that
// a box it brings up is the script's next window.
void EnterAndOpen(QWidget* dialog, const QString& name) {
    auto* fd = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(fd, nullptr);
    auto* field = fd->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = fd->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(buttons, nullptr);
    field->setText(name);
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    if (!open || !open->isEnabled()) {
        ADD_FAILURE() << "Open is not offered for " << StdStr(name);
        fd->reject();
        return;
    }
    QTimer::singleShot(0, open, &QPushButton::click);
}

using Dialogs = QtFixture;

TEST_F(Dialogs, MessageBoxShowsItsFlagsAndAnswersWithTheButtonChosen) {
    struct Case {
        int flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;   // NoButton: closed with Escape
        int expect;
    };
    for (const Case& c : std::vector<Case>{
             {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No, IDNO},
             {MB_OK | MB_ICONSTOP, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, IDOK},
             {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning,
              QMessageBox::NoButton, IDCANCEL},
             {MB_ABORTRETRYIGNORE, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoIcon,
              QMessageBox::Retry, IDRETRY},
         }) {
        TDialogScript script;
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text, title;
        script.Steps.push_back([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            shown = box->standardButtons();
            icon = box->icon();
            text = box->text();
            title = box->windowTitle();
            if (c.press == QMessageBox::NoButton) QTest::keyClick(box, Qt::Key_Escape);
            else box->button(c.press)->click();
        });
        EXPECT_EQ(Application->MessageBox("Сохранить изменения?", "relset47x", c.flags), c.expect) << c.flags;
        EXPECT_EQ(shown, c.buttons) << c.flags;
        EXPECT_EQ(icon, c.icon) << c.flags;
        EXPECT_EQ(text, QString("Сохранить изменения?"));
        EXPECT_EQ(title, QString("relset47x"));
    }
}

TEST_F(Dialogs, TimersKeepTickingWhileABoxIsUp) {
    auto* form = new TForm(Application);
    auto* timer = new TTimer(form);
    int ticks = 0;
    timer->SetInterval(5);
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    TDialogScript script;
    script.Steps.push_back([&](QWidget* box) {
        auto* wait = new QTimer(box);
        QObject::connect(wait, &QTimer::timeout, box, [&, box] {
            if (ticks >= 3) static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        wait->start(5);
    });
    Application->MessageBox("Ждите", "", MB_OK);
    EXPECT_GE(ticks, 3);
}

struct FileDialogs : QtFixture {
    QTemporaryDir dir;
    TSaveDialog* save = nullptr;
    void SetUp() override {
        auto* form = new TForm(Application);
        save = new TSaveDialog(form);
        save->Filter = "Файлы конфигурации (*.cfg)|*.cfg|Все файлы|*.*";
        save->DefaultExt = "cfg";
        save->InitialDir = StdStr(dir.path());
        save->FileName = "relay";
    }
    QString Path(const char* name) { return dir.filePath(name); }
    // The firmware file dialog, with its options, in the test's folder.
    TOpenDialog* FirmwareDialog() {
        auto* open = new TOpenDialog(save->Owner());
        open->Filter = "Файлы прошивки (*.vdn)|*.vdn|Все файлы|*.*";
        open->FilterIndex = 1;
        open->DefaultExt = "qlm";
        open->Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;
        open->InitialDir = StdStr(dir.path());
        return open;
    }
};

TEST_F(FileDialogs, SaveDialogOffersTheFiltersAndAddsTheDefaultExtension) {
    TDialogScript script;
    QStringList filters;
    QString proposed;
    script.Steps.push_back([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(fd, nullptr);
        filters = fd->nameFilters();
        proposed = fd->selectedFiles().value(0);
        Choose(fd, "settings");
    });
    ASSERT_TRUE(save->Execute());
    EXPECT_EQ(filters, (QStringList{"Файлы конфигурации (*.cfg) (*.cfg)", "Все файлы (*)"}));
    EXPECT_EQ(proposed, Path("relay"));
    EXPECT_EQ(save->FileName, StdStr(Path("settings.cfg")));

    // The file exists now: without the overwrite option nobody is asked.
    QFile(Path("settings.cfg")).open(QIODevice::WriteOnly);
    script.Steps.push_back([](QWidget* w) { Choose(w, "settings"); });
    ASSERT_TRUE(save->Execute());
    EXPECT_EQ(script.Seen, (std::vector<QString>{"QFileDialog", "QFileDialog"}));
}

TEST_F(FileDialogs, OverwritePromptComesAfterTheExtensionIsAdded) {
    QFile(Path("chart.cfg")).open(QIODevice::WriteOnly);
    save->Options = ofOverwritePrompt;
    TDialogScript script;
    script.Steps.push_back([](QWidget* w) { Choose(w, "chart"); });
    script.Steps.push_back([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
    script.Steps.push_back([](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
    EXPECT_FALSE(save->Execute());
    EXPECT_EQ(script.Seen, (std::vector<QString>{"QFileDialog", "QMessageBox", "QFileDialog"}));
}

// An open dialog hands back the file picked, as it is: the default extension goes only to a typed
// name that names no file when the name with it does.
TEST_F(FileDialogs, OpenDialogReturnsTheFilePicked) {
    auto* open = new TOpenDialog(save->Owner());
    open->Filter = "Файлы прошивки (*.vdn)|*.vdn|Все файлы|*.*";
    open->DefaultExt = "qlm";
    open->InitialDir = StdStr(dir.path());
    for (const char* name : {"fw", "fw.qlm", "typed.qlm"}) QFile(Path(name)).open(QIODevice::WriteOnly);
    struct Case { unsigned options; const char* typed; const char* opened; };
    for (const Case& c : {Case{ofFileMustExist, "fw", "fw"}, Case{ofFileMustExist, "fw.qlm", "fw.qlm"},
                          Case{0, "fw", "fw"}, Case{0, "typed", "typed.qlm"},
                          Case{0, "none", "none"}}) {
        open->Options = c.options;
        open->FileName.clear();   // a dialog that proposes no file: nothing selected but the pick
        TDialogScript script;
        script.Steps.push_back([&](QWidget* w) { Pick(w, c.typed); });
        ASSERT_TRUE(open->Execute()) << c.typed;
        EXPECT_EQ(open->FileName, StdStr(Path(c.opened))) << c.typed;
    }
}

// The firmware file dialog: a typed name without its extension opens the file that has it, as the
// name picked is completed everywhere else; a name that names no file either way is refused by the
// dialog, which stays open.
TEST_F(FileDialogs, AFileThatMustExistIsFoundWithTheDefaultExtension) {
    TOpenDialog* open = FirmwareDialog();
    QFile(Path("fw2.qlm")).open(QIODevice::WriteOnly);

    TDialogScript script;
    script.Steps.push_back([&](QWidget* w) { EnterAndOpen(w, Path("fw2")); });
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName, StdStr(Path("fw2.qlm")));

    QString refusal;
    open->FileName.clear();   // a dialog that proposes no file: nothing selected but the name entered
    script.Steps.push_back([&](QWidget* w) { EnterAndOpen(w, Path("none")); });
    script.Steps.push_back([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        refusal = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    script.Steps.push_back([](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
    EXPECT_FALSE(open->Execute());
    EXPECT_EQ(script.Seen, (std::vector<QString>{"QFileDialog", "QFileDialog", "QMessageBox", "QFileDialog"}));
    EXPECT_TRUE(refusal.startsWith("none\nFile not found.")) << StdStr(refusal);
}

// A typed name that is a folder enters it; a name that is not, but that the default extension completes
// to a folder, enters that folder. So in the open dialog as in the save dialog, by Return as by the
// dialog's button: nothing is chosen until a file in the folder is.
TEST_F(FileDialogs, ANameCompletedToAFolderEntersIt) {
    TOpenDialog* open = FirmwareDialog();
    for (const char* folder : {"dirq.qlm", "dirq.cfg", "x", "x.qlm", "x.cfg"}) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        QFile(Path(folder) + "/inner.qlm").open(QIODevice::WriteOnly);
    }
    QFile(Path("fw.qlm")).open(QIODevice::WriteOnly);
    struct Case { bool save; const char* typed; bool byReturn; const char* entered; const char* chosen; };
    for (const Case& c : {Case{false, "dirq", true, "dirq.qlm", "dirq.qlm/inner.qlm"},
                          Case{false, "dirq", false, "dirq.qlm", "dirq.qlm/inner.qlm"},
                          Case{false, "dirq.qlm", true, "dirq.qlm", "dirq.qlm/inner.qlm"},
                          Case{false, "x", true, "x", "x/inner.qlm"},
                          Case{true, "dirq", true, "dirq.cfg", "dirq.cfg/inner.cfg"},
                          Case{true, "x", true, "x", "x/inner.cfg"},
                          Case{true, "x", false, "x", "x/inner.cfg"}}) {
        SCOPED_TRACE(std::string(c.save ? "save: " : "open: ") + c.typed + (c.byReturn ? " and Return" : " and the button"));
        TFileDialog* dialog = c.save ? static_cast<TFileDialog*>(save) : open;
        dialog->FileName.clear();
        QString entered;
        bool stayed = false;
        TDialogScript script;
        script.Steps.push_back([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(fd, nullptr);
            auto* field = fd->findChild<QLineEdit*>("fileNameEdit");
            QPushButton* button = fd->findChild<QDialogButtonBox*>("buttonBox")
                                      ->button(c.save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
            ASSERT_NE(field, nullptr);
            ASSERT_NE(button, nullptr);
            auto confirm = [&] {
                if (c.byReturn) QTest::keyClick(field, Qt::Key_Return);
                else if (button->isEnabled()) button->click();
                else ADD_FAILURE() << "the button is not offered for " << StdStr(field->text());
            };
            field->setText(c.typed);
            confirm();
            stayed = fd->isVisible();
            entered = fd->directory().absolutePath();
            // Only in the folder meant, where the file is, so that no box can come up that this step would wait for.
            if (stayed && entered == Path(c.entered)) {
                field->setText("inner");
                confirm();
            }
            if (fd->isVisible()) fd->reject();
        });
        const bool chosen = c.save ? save->Execute() : open->Execute();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(StdStr(entered), StdStr(Path(c.entered)));
        EXPECT_TRUE(chosen);
        if (chosen) { EXPECT_EQ(dialog->FileName, StdStr(Path(c.chosen))); }
        EXPECT_EQ(script.Seen, std::vector<QString>{"QFileDialog"});
    }
}

TEST(QtConvert, FileFiltersHintsColoursAndKeys) {
    struct FilterCase { const char* vcl; const char* qt; };
    for (auto c : std::vector<FilterCase>{
             {"Файлы прошивки (*.vdn)|*.vdn|Все файлы|*.*", "Файлы прошивки (*.vdn) (*.vdn);;Все файлы (*)"},
             {"Bitmap Format|*.BMP", "Bitmap Format (*.BMP)"},
             {"Pictures|*.bmp;*.dib", "Pictures (*.bmp *.dib)"},
             {"", ""},
         })
        EXPECT_EQ(QtFileFilter(c.vcl), QString(c.qt)) << c.vcl;

    EXPECT_EQ(TooltipText("Выставление заводских\rнастроек"), QString("Выставление заводских\nнастроек"));
    EXPECT_EQ(TooltipText("short|long"), QString("short"));

    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0x00804020), QColor(0x20, 0x40, 0x80));
    EXPECT_EQ(ToQColor(clBtnFace), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(FromQColor(QColor(0x20, 0x40, 0x80)), TColor(0x00804020));

    struct KeyCase { int key; Qt::KeyboardModifiers mods; uint16_t vk; };
    for (auto c : std::vector<KeyCase>{{Qt::Key_F2, {}, 113}, {Qt::Key_F4, {}, 115}, {Qt::Key_Q, {}, 'Q'},
                                       {Qt::Key_Exclam, Qt::ShiftModifier, '1'}, {Qt::Key_5, Qt::KeypadModifier, 101},
                                       {Qt::Key_Return, {}, 13}, {Qt::Key_Escape, {}, 27}, {0x0419, {}, 0}})
        EXPECT_EQ(VirtualKey(c.key, c.mods), c.vk) << c.key;

    QFont font = ToQFont(TFont());
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.families().value(0), QString("Liberation Sans"));
}

}  // namespace
