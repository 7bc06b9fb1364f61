// The main window's Save on screen: the settings file dialog as the user meets it, typing names into
// it, with folders whose names differ from a typed name only by the settings extension.
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "configurator/Main.h"
#include "tests/support/DialogScript.h"
#include "tests/support/QtFixture.h"
#include "tests/support/TempFolder.h"

using namespace relset47x;

namespace {

namespace fs = std::filesystem;

using SaveOnScreen = QtFixture;

// Every file and folder under dir, as paths relative to it.
std::set<std::string> Tree(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
        names.insert(e.path().lexically_relative(dir).string());
    return names;
}

// A typed name that is a folder enters it; one that is not gets ".cfg" and enters the folder that
// names. The name typed in that folder then saves the settings there, with no box and nothing
// written anywhere else.
TEST_F(SaveOnScreen, ANameTypedInTheSaveDialogEntersItsFolderAndTheNextNameIsSavedThere) {
    Application->CreateForm(MainForm);
    for (int i = 0; i < TMainForm::MessageCount; ++i) MainForm->MessageTable[i] = "message " + std::to_string(i);
    MainForm->Show();
    ASSERT_TRUE(MainForm->WorkMode->UserSelect(1));   // the 472 demo, where Save is offered
    QApplication::processEvents();
    auto* saveButton = Widget<QPushButton>(Window("MainForm"), "SaveButton");
    ASSERT_NE(saveButton, nullptr);
    ASSERT_TRUE(saveButton->isEnabled());

    struct Case {
        std::vector<std::string> folders;
        std::vector<std::string> files;   // each holding its own name
        const char* typed;
        const char* entered;
    };
    for (const Case& c : std::vector<Case>{
             {{"dirq.cfg"}, {}, "dirq", "dirq.cfg"},
             {{"dirq.cfg"}, {"dirq.cfg/old.cfg"}, "dirq", "dirq.cfg"},
             {{"dirq.cfg"}, {"dirq"}, "dirq", "dirq.cfg"},
             {{"x", "x.cfg"}, {}, "x", "x"},
         }) {
        SCOPED_TRACE(std::string("typed ") + c.typed + ", to enter " + c.entered);
        TTempFolder folder("savedialog");
        std::set<std::string> planted;
        for (const std::string& name : c.folders) {
            ASSERT_TRUE(fs::create_directory(folder.Dir / name));
            planted.insert(name);
        }
        for (const std::string& name : c.files) {
            folder.Write(name, name);
            planted.insert(name);
        }
        MainForm->MainStatusBar->SetSimpleText("before");

        QString navigated, entered;
        bool stayed = false;
        TDialogScript script;
        script.Steps.push_back([&](QWidget* w) {
            QLineEdit* field = FileNameField(w);
            if (!field) return;
            auto* fd = qobject_cast<QFileDialog*>(w);
            // The user goes to the folder first, by its path.
            TypeName(field, QStr(folder.Dir.string()));
            navigated = fd->directory().absolutePath();
            if (navigated == QStr(folder.Dir.string())) {
                TypeName(field, c.typed);
                stayed = fd->isVisible();
                entered = fd->directory().absolutePath();
                if (stayed && entered == QStr(folder.Path(c.entered))) TypeName(field, "inner");
            }
            if (fd->isVisible()) fd->reject();
        });
        // Any window after the dialog is seen, and closed.
        script.Steps.push_back([](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            else w->close();
        });
        QTest::mouseClick(saveButton, Qt::LeftButton);

        ASSERT_EQ(StdStr(navigated), folder.Dir.string());
        EXPECT_TRUE(stayed);
        EXPECT_EQ(StdStr(entered), folder.Path(c.entered));
        EXPECT_EQ(script.Seen, std::vector<QString>{"QFileDialog"});
        const std::string saved = std::string(c.entered) + "/inner.cfg";
        std::set<std::string> expected = planted;
        expected.insert(saved);
        EXPECT_EQ(Tree(folder.Dir), expected);
        for (const std::string& name : c.folders) EXPECT_TRUE(fs::is_directory(folder.Dir / name)) << name;
        for (const std::string& name : c.files) EXPECT_EQ(ReadBytes(folder.Path(name)), name);
        // The settings file: one line per byte of the window's settings and the model line, CR LF.
        std::string settings;
        for (int32_t v : MainForm->FormToImage()) settings += std::to_string(v) + "\r\n";
        settings += "5\r\n";
        if (fs::exists(folder.Dir / saved)) { EXPECT_EQ(ReadBytes(folder.Path(saved)), settings); }
        EXPECT_EQ(MainForm->MainStatusBar->SimpleText(), "message 2");
    }
}

}  // namespace
