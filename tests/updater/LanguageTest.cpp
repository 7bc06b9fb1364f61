// The updater's languages with real language libraries beside the program: which texts the user
// sees, MessageTable, the logo per language, and the bytes of the UI-text export.
#include "platform/win/CodePage.h"
#include "tests/support/CrLfLines.h"
#include "tests/updater/ReprogFixture.h"

namespace {

using namespace updater_test;

// A 3 by 2 bitmap, six pixels all of one colour; the logos get different colours so a test can
// tell which library's logo is shown.
TBitmap Picture(uint32_t colour) { return TBitmap{3, 2, std::vector<uint32_t>(6, colour)}; }

struct Languages : ReprogWindow {
    // Held for the whole suite, so the libraries are built once, not per test.
    static inline ProgramFolder* Folder = nullptr;
    // Kept rather than asserted, so a failed build fails each test in SetUp with its message.
    static inline std::string BuildError;

    static void SetUpTestSuite() {
        Folder = new ProgramFolder("Reprog");
        // Strings are keyed by number; string 3 is 120 characters long, so the tests can check how
        // long a text may be.
        BuildError = Folder->BuildLibrary("englng.dll", {
            {1, "Reprog - firmware update"},
            {2, "0 %"},
            {3, Repeat("ж", 120)},        // Label2
            {9, "tip"},                   // Label267
            {13, "COM1"},                 // PortNumber's text
            {14, "Port 1"},               // its item 0
            {24, "USB port"},
            {33, "Export"},               // Button1
            {34, "Error"},                // beyond the main window: the error window is not there yet
        });
        // Each build runs only while the earlier ones succeeded, so BuildError holds the first
        // failure.
        if (BuildError.empty())
            BuildError = Folder->BuildLibrary("engmess.dll", {
                {1000, "first"}, {1005, Repeat("щ", 160)}, {1571, "Reprog %s of %s"}, {1999, "last"}, {2000, "beyond"},
            }, {{"VELKR", Picture(0x00FF00)}});
        // The language list translated (its text is string 29, its items 30 to 32).
        if (BuildError.empty())
            BuildError = Folder->BuildLibrary("turklng.dll",
                                              {{24, "USB portu"}, {30, "İngilizce"}, {31, "Rusça"}, {32, "Türkçe"}});
        // The Russian messages library gets a logo of another colour; no Russian texts library is
        // built.
        if (BuildError.empty())
            BuildError = Folder->BuildLibrary("rusmess.dll", {{1000, "первое"}}, {{"Tolvex", Picture(0x0000FF)}});
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }
    void SetUp() override { ASSERT_EQ(BuildError, ""); }
};

TEST_F(Languages, EnglishReplacesTheMainWindowsTextsByTheirNumbers) {
    Folder->SetLanguage("English");
    StartIn(*Folder);
    EXPECT_EQ(form->Caption(), "Reprog - firmware update");
    EXPECT_EQ(form->Plabel->Caption(), "0 %");
    // The 120-character string 3 appears cut to 99 characters.
    EXPECT_EQ(form->Label2->Caption(), Repeat("ж", 99));
    // Where a number has no string, the design text stays.
    EXPECT_EQ(form->Label3->Caption(), "Тип подключенного устройства:");   // string 4 is missing
    EXPECT_EQ(form->Label267->Caption(), "tip");
    EXPECT_EQ(form->PortNumber->Items()[0], "Port 1");
    EXPECT_EQ(form->USB->Caption(), "USB port");
    EXPECT_EQ(form->Button1->Caption(), "Export");
    // The error window keeps its design caption although string 34 exists.
    EXPECT_EQ(ErrorForm->Caption(), "Ошибка");
    EXPECT_EQ(form->LangCmB->Text(), "English");

    // Message 1000 + i fills entry i: 1005 is cut to 149 characters, and 2000 appears in no entry.
    std::map<int, std::string> expected{{0, "first"}, {5, Repeat("щ", 149)}, {571, "Reprog %s of %s"}, {999, "last"}};
    for (int i = 0; i < MessageCount; ++i)
        EXPECT_EQ(MessageTable[size_t(i)], expected.count(i) ? expected[i] : "") << "entry " << i;
    // The status text is message 571 with both %s filled in.
    EXPECT_EQ(form->StatusBar1->SimpleText(), "Reprog v5_3 of 25.01.2011");
    EXPECT_EQ(form->Image1->Picture().Pixels, Picture(0x00FF00).Pixels);
}

// Each item of the translated list chooses its language: the setting keeps the words every
// existing setting file holds.
TEST_F(Languages, ATranslatedLanguageListStillChoosesTheLanguage) {
    // The words written to the setting file, in the list's item order.
    const char* const settings[] = {"English", "Russian", "Turkish"};
    for (int item = 0; item < 3; ++item) {
        Folder->SetLanguage("Turkish");
        StartIn(*Folder);
        // The list shows the Turkish library's strings 30 to 32.
        ASSERT_EQ(form->LangCmB->Items()[item], (std::vector<std::string>{"İngilizce", "Rusça", "Türkçe"}[item]));
        ASSERT_TRUE(form->LangCmB->UserSelect(item));
        // Choosing a language ends the application, and the chosen word is then found in the
        // setting file.
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(ReadLanguageSetting(), settings[item]) << "item " << item;
        // Stopped so the next round can start the window again.
        Stop();
    }
}

TEST_F(Languages, WithoutALanguageTheDesignStays) {
    Folder->SetLanguage(std::nullopt);
    StartIn(*Folder);
    const TBitmap design = form->Image1->Picture();
    EXPECT_FALSE(design.Empty());
    EXPECT_EQ(form->Caption(), "Reprog - процедура обновления программного обеспечения приборов");
    EXPECT_EQ(form->USB->Caption(), "USB - порт");
    // Without a language the list shows Error rather than a language name.
    EXPECT_EQ(form->LangCmB->Text(), "Error");
    for (const std::string& m : MessageTable) EXPECT_EQ(m, "");
    EXPECT_EQ(form->StatusBar1->SimpleText(), "");
    // Neither library handle is set when no language is chosen.
    EXPECT_EQ(LangDll, nullptr);
    EXPECT_EQ(MessDll, nullptr);
}

TEST_F(Languages, AMissingMessagesLibraryEmptiesTheLogoAndTheMessages) {
    Folder->SetLanguage("Turkish");
    StartIn(*Folder);
    // The Turkish texts library exists but no Turkish messages library does, so the texts change
    // while the logo and messages are emptied.
    EXPECT_EQ(form->USB->Caption(), "USB portu");
    EXPECT_TRUE(form->Image1->Picture().Empty());
    for (const std::string& m : MessageTable) EXPECT_EQ(m, "");
}

TEST_F(Languages, RussianTakesItsOwnLogoAndKeepsTheDesignTexts) {
    // Only the messages library exists for Russian, so texts stay as designed while message 1000
    // and the logo come from it.
    Folder->SetLanguage("Russian");   // ruslng.dll is missing
    StartIn(*Folder);
    EXPECT_EQ(form->USB->Caption(), "USB - порт");
    EXPECT_EQ(MessageTable[0], "первое");
    EXPECT_EQ(form->Image1->Picture().Pixels, Picture(0x0000FF).Pixels);
}

// ---- The UI-text export ----

struct Export : ReprogWindow {
    ProgramFolder folder{"Reprog.exe"};
    void SetUp() override { StartIn(folder); }
    // Both export files are named after the program folder's name with _outf added.
    fs::path Header() const { return folder.Dir / "Reprog_outf.h"; }
    fs::path Resource() const { return folder.Dir / "Reprog_outf.rc"; }
    // Queues the answer to the yes/no question, then calls the click handler directly.
    void Run(int answer) {
        Headless().Scripted.BoxAnswers.push_back(answer);
        form->Button1Click(form->Button1);
    }
};

TEST_F(Export, WritesEveryFilledTextOfBothWindowsNumberedByTheWalk) {
    const int components = form->ComponentCount();
    Run(IDYES);
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 1u);
    EXPECT_EQ(Headless().Scripted.Boxes[0].Text, "Do you want to save existing files?");
    EXPECT_EQ(Headless().Scripted.Boxes[0].Caption, "System message");
    EXPECT_EQ(Headless().Scripted.Boxes[0].Flags, MB_YESNO | MB_ICONQUESTION);
    // Lists added to the window during the export are removed again, so the component count
    // returns to its start.
    EXPECT_EQ(form->ComponentCount(), components);   // the two lists are gone again

    // Keys in walk order: the main window's components, then the error window's; line i of the
    // header numbers key i as i + 1.
    const std::vector<std::string> keys{
        "rsMainForm_Caption", "rsMainForm_Plabel_Caption", "rsMainForm_Label2_Caption", "rsMainForm_Label3_Caption",
        "rsMainForm_Label4_Caption", "rsMainForm_Label6_Caption", "rsMainForm_Label8_Caption",
        "rsMainForm_Label10_Caption", "rsMainForm_Label267_Caption", "rsMainForm_HelpButton_Caption",
        "rsMainForm_PortGroup_Caption", "rsMainForm_LangLabel_Caption", "rsMainForm_PortNumber_Text",
        "rsMainForm_PortNumber_Item0", "rsMainForm_PortNumber_Item1", "rsMainForm_PortNumber_Item2",
        "rsMainForm_PortNumber_Item3", "rsMainForm_PortNumber_Item4", "rsMainForm_PortNumber_Item5",
        "rsMainForm_PortNumber_Item6", "rsMainForm_PortNumber_Item7", "rsMainForm_PortNumber_Item8",
        "rsMainForm_PortNumber_Item9", "rsMainForm_USB_Caption", "rsMainForm_COM_Caption", "rsMainForm_USBtype_Text",
        "rsMainForm_USBtype_Item0", "rsMainForm_USBtype_Item1", "rsMainForm_LangCmB_Text", "rsMainForm_LangCmB_Item0",
        "rsMainForm_LangCmB_Item1", "rsMainForm_LangCmB_Item2", "rsMainForm_Button1_Caption", "rsErrorForm_Caption",
        "rsErrorForm_Text_Caption", "rsErrorForm_OKBtn_Caption"};
    const std::vector<std::string> header = CrLfLines(ReadBytes(Header()));
    const std::vector<std::string> resource = CrLfLines(ReadBytes(Resource()));
    ASSERT_EQ(header.size(), keys.size());
    ASSERT_EQ(resource.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(header[i], "#define " + keys[i] + " " + std::to_string(i + 1));
    // Resource lines hold CP1251 bytes, so Cyrillic lines are converted before comparing.
    EXPECT_EQ(Cp1251ToUtf8(resource[2]), "rsMainForm_Label2_Caption \"Имя файла обновления:\"");
    EXPECT_EQ(resource[12], "rsMainForm_PortNumber_Text \"COM1\"");
    // The trailing space inside the quotes is kept as it is.
    EXPECT_EQ(Cp1251ToUtf8(resource[26]), "rsMainForm_USBtype_Item0 \"прибор \"");
    EXPECT_EQ(resource[28], "rsMainForm_LangCmB_Text \"Error\"");
    EXPECT_EQ(resource[35], "rsErrorForm_OKBtn_Caption \"OK\"");
}

TEST_F(Export, ABlankLabelGetsNoLineAndTheShownErrorTextIsExported) {
    // A caption of one space counts as blank.
    form->Label267->SetCaption(" ");
    ErrorForm->Text->SetCaption("Port busy");
    Run(IDYES);
    const std::vector<std::string> header = CrLfLines(ReadBytes(Header()));
    const std::vector<std::string> resource = CrLfLines(ReadBytes(Resource()));
    // With Label267 dropped there are 35 lines, and HelpButton moves from number 10 to 9.
    ASSERT_EQ(header.size(), 35u);
    EXPECT_EQ(header[8], "#define rsMainForm_HelpButton_Caption 9");
    // The error window's text is exported as it stands now, not as designed.
    EXPECT_EQ(resource[33], "rsErrorForm_Text_Caption \"Port busy\"");
}

TEST_F(Export, AnsweringNoWritesNothing) {
    const int components = form->ComponentCount();
    Run(IDNO);
    EXPECT_FALSE(fs::exists(Header()));
    EXPECT_FALSE(fs::exists(Resource()));
    EXPECT_EQ(form->ComponentCount(), components);
}

TEST_F(Export, AHeaderThatCannotBeWrittenStopsTheExportWithTheFileError) {
    // A folder at the header's path makes writing the header fail.
    fs::create_directories(Header());   // a folder where the file should go
    const int components = form->ComponentCount();
    Headless().Scripted.BoxAnswers.push_back(IDYES);
    // Dispatched as a user event so that the error box is shown.
    DispatchUserEvent([this] { form->Button1Click(form->Button1); });
    // Two boxes: the question, then the file error.
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 2u);
    EXPECT_EQ(Headless().Scripted.Boxes[1].Flags, MB_OK | MB_ICONSTOP);
    EXPECT_FALSE(fs::exists(Resource()));
    // After the failure the two lists are not removed.
    EXPECT_EQ(form->ComponentCount(), components + 2);   // the lists stay on the window
}

}  // namespace
