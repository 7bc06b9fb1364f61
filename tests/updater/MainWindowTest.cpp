// The updater's main window as the user meets it: start-up state, the link choice, the keys, the
// port setting kept between runs, the language change, the help file and the logo links.
#include <sys/stat.h>

#include "tests/support/Unprivileged.h"
#include "tests/updater/ReprogFixture.h"

namespace {

using namespace updater_test;

struct MainWindow : ReprogWindow {
    ProgramFolder folder{"Reprog"};
    void SetUp() override { StartIn(folder); }
    fs::path PortStore() const { return folder.Dir / "config/registry/HKEY_CURRENT_USER/Software/Reprog.ini"; }
};

TEST_F(MainWindow, StartsWithTheUsbDeviceLinkChosen) {
    EXPECT_EQ(form->Caption(), "Reprog - процедура обновления программного обеспечения приборов");
    EXPECT_TRUE(form->USB->Checked());
    EXPECT_FALSE(form->COM->Checked());
    EXPECT_EQ(form->USB->Font().Color(), clRed);
    EXPECT_EQ(form->COM->Font().Color(), clWindowText);
    EXPECT_FALSE(form->PortNumber->Enabled());
    EXPECT_TRUE(form->USBtype->Enabled());
    EXPECT_EQ(form->USBtype->Text(), "прибор ");
    EXPECT_EQ(form->PortNumber->Text(), "COM1");
    EXPECT_TRUE(form->InitButton->Enabled());
    EXPECT_FALSE(form->OpenButton->Enabled());
    EXPECT_FALSE(form->LoadButton->Enabled());
    EXPECT_EQ(form->LangCmB->Text(), "Error");   // no language set
    EXPECT_EQ(form->Image1->Cursor(), crHandPoint);
    EXPECT_FALSE(form->Image1->Picture().Empty());
    EXPECT_EQ(Application->HintHidePause, 30000);
    EXPECT_EQ(Application->HintPause, 200);
    EXPECT_EQ(Application->HintColor, clLime);
    EXPECT_EQ(Application->Title(), "Reprog");   // an empty title shows the program's name
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
}

TEST_F(MainWindow, TheRadioButtonsChooseTheLinkAndRedMarksIt) {
    ASSERT_TRUE(form->COM->UserClick());
    EXPECT_TRUE(form->COM->Checked());
    EXPECT_FALSE(form->USB->Checked());
    EXPECT_TRUE(form->PortNumber->Enabled());
    EXPECT_FALSE(form->USBtype->Enabled());
    EXPECT_EQ(form->COM->Font().Color(), clRed);
    EXPECT_EQ(form->USB->Font().Color(), clWindowText);

    ASSERT_TRUE(form->USB->UserClick());
    EXPECT_TRUE(form->USB->Checked());
    EXPECT_FALSE(form->COM->Checked());
    EXPECT_FALSE(form->PortNumber->Enabled());
    EXPECT_TRUE(form->USBtype->Enabled());
    EXPECT_EQ(form->USB->Font().Color(), clRed);
    EXPECT_EQ(form->COM->Font().Color(), clWindowText);
}

TEST_F(MainWindow, ThePortChoiceIsKeptForTheNextStart) {
    // First start for this user: COM1, stored as "0" at exit.
    Stop();
    EXPECT_NE(ReadBytes(PortStore()).find("[Port]\r\nPortNumber=0\r\n"), std::string::npos) << ReadBytes(PortStore());

    for (int index : {9, 3}) {
        StartIn(folder);
        ASSERT_TRUE(form->COM->UserClick());
        SetComPortPath(index + 1, (folder.Dir / "no-such-tty").string());
        ASSERT_TRUE(form->PortNumber->UserSelect(index));   // opens the port at once; it fails here
        SetComPortPath(index + 1, "");
        Stop();
        StartIn(folder);
        EXPECT_EQ(form->PortNumber->ItemIndex(), index);
        EXPECT_EQ(form->PortNumber->Text(), "COM" + std::to_string(index + 1));
    }
}

TEST_F(MainWindow, AStoredPortThatIsNoNumberOrOutOfRange) {
    Stop();
    fs::create_directories(PortStore().parent_path());
    WriteBytes(PortStore(), "[Port]\r\nPortNumber=x1\r\n");
    StartIn(folder);
    EXPECT_EQ(form->PortNumber->ItemIndex(), 0);
    Stop();
    WriteBytes(PortStore(), "[Port]\r\nPortNumber=12\r\n");
    StartIn(folder);
    EXPECT_EQ(form->PortNumber->ItemIndex(), -1);
    Stop();
    EXPECT_NE(ReadBytes(PortStore()).find("PortNumber=-1\r\n"), std::string::npos);
}

TEST_F(MainWindow, ARegistryThatCannotBeOpenedIsReportedAndTheProgramGoesOn) {
    Stop();
    fs::remove_all(folder.Dir / "config");
    WriteBytes(folder.Dir / "config", "not a folder");
    StartIn(folder);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error in Opening Created Key"});
    EXPECT_EQ(form->PortNumber->ItemIndex(), 0);
    Stop();   // the setting cannot be kept either; nothing more is shown
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error in Opening Created Key"});
}

TEST_F(MainWindow, FunctionKeysRunTheCommandsOfEnabledButtons) {
    // F3 opens the file dialog once Open is enabled; F1 and other keys do nothing.
    form->OpenButton->SetEnabled(true);
    form->LoadButton->SetEnabled(true);
    // Load first: the cancelled dialog disables it.
    for (TControl* from : std::initializer_list<TControl*>{form->LoadButton, form, form->InitButton, form->OpenButton}) {
        Headless().Scripted.Clear();
        for (uint16_t key : {112, 116, 13}) EXPECT_TRUE(from->UserKeyDown(key));
        EXPECT_TRUE(Headless().Scripted.FileDialogs.empty()) << from->Name();
        EXPECT_TRUE(from->UserKeyDown(114));
        ASSERT_EQ(Headless().Scripted.FileDialogs.size(), 1u) << from->Name();
        EXPECT_EQ(Headless().Scripted.FileDialogs[0].Title, "Загрузка файла прошивки");
    }
    // A disabled button's key is ignored: no dialog.
    EXPECT_FALSE(form->LoadButton->Enabled());
    form->OpenButton->SetEnabled(false);
    Headless().Scripted.Clear();
    EXPECT_TRUE(form->UserKeyDown(114));
    EXPECT_TRUE(Headless().Scripted.FileDialogs.empty());

    // F2 runs Init: with no USB device present, its error box.
    FillMessages({137, 174});
    EXPECT_TRUE(form->InitButton->UserKeyDown(113));
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 1u);
    EXPECT_EQ(Headless().Scripted.Boxes[0].Text, "m137");
    EXPECT_EQ(Headless().Scripted.Boxes[0].Caption, "m174");
    // F4 without a loaded image starts nothing.
    form->LoadButton->SetEnabled(true);
    EXPECT_TRUE(form->UserKeyDown(115));
    EXPECT_FALSE(form->LinkRunning());
}

// An installed program whose settings file is opened to its users: an ordinary user, who may not
// make files in the program's folder, still changes the language; the file keeps its other lines,
// its owner and its mode, and nothing is left beside it.
TEST_F(MainWindow, AnOrdinaryUserChangesTheLanguageInTheProgramsOwnFolder) {
    if (!CanActAsAnotherUser()) GTEST_SKIP() << "files of another user can be made only as root";
    FillMessages({527, 99});
    ASSERT_EQ(::chmod(folder.Dir.c_str(), 0755), 0);
    WriteBytes(folder.Ini(), "; installed for every user\r\n[Lang]\r\nDefault=Russian\r\n[Port]\r\nNumber=3\r\n");
    ASSERT_EQ(::chmod(folder.Ini().c_str(), 0666), 0);
    const auto before = std::distance(fs::directory_iterator(folder.Dir), fs::directory_iterator());

    const std::string shown = AsUnprivilegedUser([&] {
        std::string boxes = form->LangCmB->UserSelect(2) ? "" : "(not selected)";
        for (const std::string& text : BoxTexts()) boxes += text + "|";
        return boxes;
    });
    EXPECT_EQ(shown, "m527|");
    EXPECT_EQ(ReadBytes(folder.Ini()), "; installed for every user\r\n[Lang]\r\nDefault=Turkish\r\n[Port]\r\nNumber=3\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(folder.Ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir), fs::directory_iterator()), before);
}

TEST_F(MainWindow, ChoosingALanguageWarnsStoresItAndCloses) {
    FillMessages({527, 99});
    ASSERT_TRUE(form->LangCmB->UserSelect(2));
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 1u);
    EXPECT_EQ(Headless().Scripted.Boxes[0].Text, "m527");
    EXPECT_EQ(Headless().Scripted.Boxes[0].Caption, "m99");
    EXPECT_EQ(Headless().Scripted.Boxes[0].Flags, MB_OK | MB_ICONWARNING);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(ReadBytes(folder.Ini()), "[Lang]\r\nDefault=Turkish\r\n");
    EXPECT_EQ(ReadLanguageSetting(), "Turkish");
}

TEST_F(MainWindow, OnlyTheThreeLanguagesAreWritten) {
    for (const char* text : {"english", "Error", "", "Deutsch"}) WriteLanguageSetting(text);
    EXPECT_FALSE(fs::exists(folder.Ini()));
    WriteLanguageSetting("Russian");
    EXPECT_EQ(ReadLanguageSetting(), "Russian");
}

TEST_F(MainWindow, HelpOpensTheLanguagesHelpFileByBareName) {
    struct Case { const char* exe; std::optional<std::string> setting; std::string file; };
    const std::vector<Case> cases{
        {"Reprog", "English", "Reprog_en-help.hlp"},
        {"Reprog.exe", "Turkish", "Reprog_tu-help.hlp"},
        {"Re.prog.bin", "Russian", "Reg.bin-help.hlp"},   // four characters from the first "."
        {"Reprog", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ProgramFolder own(c.exe);
        own.SetLanguage(c.setting);
        StartIn(own);
        launched.clear();
        EXPECT_EQ(HelpFileName(), c.file) << c.exe;
        ASSERT_TRUE(form->HelpButton->UserClick());
        if (c.file.empty()) {
            EXPECT_TRUE(launched.empty());
        } else {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(fs::path(launched[0].back()).filename(), c.file);
        }
        Stop();
    }
}

// The logo links by the language in use, whatever the language list shows (its text can be typed).
TEST_F(MainWindow, TheLogoLinksByTheLanguageInUse) {
    struct Case { const char* setting; const char* shown; const char* address; };
    for (const Case& c : {Case{"Russian", "Turkish", MakerWebAddress}, Case{"English", "Russian", BrandWebAddress},
                          Case{"Turkish", "Russian", BrandWebAddress}}) {
        folder.SetLanguage(std::string(c.setting));
        StartIn(folder);
        ASSERT_TRUE(form->LangCmB->UserType(c.shown));
        launched.clear();
        ASSERT_TRUE(form->Image1->UserClick());
        ASSERT_EQ(launched.size(), 1u) << c.setting;
        EXPECT_EQ(launched[0].back(), c.address) << c.setting;
        Stop();
    }
}

TEST_F(MainWindow, HintsGoToTheHiddenLabel) {
    form->Image1->SetHint("logo|the maker's site");
    form->Image1->UserHover();
    EXPECT_EQ(form->Label267->Caption(), "the maker's site");
}

TEST_F(MainWindow, TheErrorWindowShowsOneTextModally) {
    std::vector<std::string> shown;
    Headless().OnShowModal = [&](TForm* f) {
        shown.push_back(static_cast<TErrorForm*>(f)->Text->Caption());
        return int(mrOk);
    };
    ErrorForm->ShowError("first");
    ErrorForm->ShowError("second");
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ErrorForm->Caption(), "Ошибка");
    EXPECT_FALSE(ErrorForm->Visible());
}

}  // namespace
