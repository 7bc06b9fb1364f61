// The main window's languages and UI-text export, with real language libraries built beside a
// program folder of the test's own: which texts the user sees, what MessageTable holds, and the
// bytes of the exported files.
#include <filesystem>
#include <map>
#include <optional>

#include "configurator/Drawing.h"
#include "platform/vcl/UiTexts.h"
#include "platform/win/CodePage.h"
#include "tests/configurator/RelsetFixture.h"
#include "tests/support/CrLfLines.h"

namespace {

namespace fs = std::filesystem;

// Each test starts the window in a program folder of its own.
struct Window : RelsetWindow {
    void SetUp() override {}
    // Every text of the windows in walk order, as a person sees them.
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        WalkUiTexts({}, [&](const TUiText& t) { texts.push_back(t.Get()); });
        return texts;
    }
    bool AllMessagesEmpty() const {
        for (const std::string& m : form->MessageTable)
            if (!m.empty()) return false;
        return true;
    }
};

// ---- The language step ----

struct Languages : Window {
    static inline ProgramFolder* Folder = nullptr;
    static inline std::string BuildError;

    static const std::string& LongUiText() { static const std::string t = Repeat("ж", 120); return t; }
    static const std::string& LongMessage() { static const std::string t = Repeat("щ", 120); return t; }

    static void SetUpTestSuite() {
        Folder = new ProgramFolder("relset47x");
        std::map<unsigned, std::string> ui{
            {1, "Nothing linked"},   // Label1; 2 (TabSheet1) is missing
            {3, "Controlling device"},
            {22, "  Relay modes "},  // TabSheet3, right after the numeric ListBox1
            {24, "Relay mode:"},     // ReleWorkMode1 and its seven items
            {32, "Extra:"},          // ExtraGroup1, the next control
            {33, LongUiText()},
        };
        for (int i = 0; i < 7; ++i) ui[25 + i] = "Mode " + std::to_string(i);
        BuildError = Folder->BuildLibrary("englng.dll", ui);
        if (BuildError.empty())
            BuildError = Folder->BuildLibrary(
                "engmess.dll", {{1000, "first"}, {1005, LongMessage()}, {1499, "last"}, {1500, "beyond"}});
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }
    void SetUp() override { ASSERT_EQ(BuildError, ""); }
};

TEST_F(Languages, WithoutAKnownSettingTheRussianTextsStayAndMessagesAreEmpty) {
    Folder->SetLanguage(std::nullopt);
    StartIn(*Folder);
    const std::vector<std::string> russian = Texts();
    EXPECT_EQ(form->Label1->Caption(), "Нет связи");
    EXPECT_EQ(form->ControlDeviceRadioGroup->Caption(), "Управляющее устройство прибором");
    EXPECT_TRUE(AllMessagesEmpty());
    EXPECT_EQ(form->LangDll, nullptr);

    // Compared exactly, letter case included; a known language without its libraries changes nothing either.
    for (const char* setting : {"english", "Error", "ENGLISH", "", "Turkish"}) {
        Folder->SetLanguage(setting);
        StartIn(*Folder);
        EXPECT_EQ(Texts(), russian) << setting;
        EXPECT_TRUE(AllMessagesEmpty()) << setting;
    }
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
}

TEST_F(Languages, StringsReplaceTheTextsWithTheirNumbers) {
    Folder->SetLanguage("English");
    StartIn(*Folder);
    EXPECT_NE(form->LangDll, nullptr);
    EXPECT_NE(form->MessDll, nullptr);
    EXPECT_EQ(form->Label1->Caption(), "Nothing linked");
    // String 2 is missing: TabSheet1 keeps its text, and the radio group still takes 3.
    EXPECT_EQ(form->TabSheet1->Caption(), "  Главная  ");
    EXPECT_EQ(form->ControlDeviceRadioGroup->Caption(), "Controlling device");
    EXPECT_EQ(form->ControlDeviceRadioGroup->Items()[0], "Quelvar ВЛК-КП");
    // The 128 numeric items of ListBox1 take no numbers and keep their texts.
    EXPECT_EQ(form->TabSheet3->Caption(), "  Relay modes ");
    EXPECT_EQ(form->ListBox1->Items()[0], "97");
    // A radio group of seven items takes eight numbers: its caption, then the items.
    auto* mode = form->Relay<TRadioGroup>("ReleWorkMode", 1);
    EXPECT_EQ(mode->Caption(), "Relay mode:");
    EXPECT_EQ(mode->Items().Items(),
              (std::vector<std::string>{"Mode 0", "Mode 1", "Mode 2", "Mode 3", "Mode 4", "Mode 5", "Mode 6"}));
    EXPECT_EQ(mode->ItemIndex(), 6);   // the factory settings show every relay as special
    EXPECT_EQ(form->Named<TGroupBox>("ExtraGroup1")->Caption(), "Extra:");
    // Strings come cut to 99 characters.
    EXPECT_EQ(form->Named<TLabel>("TimeRzmkLabel1")->Caption(), Repeat("ж", 99));
    // Other relays keep their texts.
    EXPECT_EQ(form->Relay<TRadioGroup>("ReleWorkMode", 2)->Caption(), "Режим работы реле:");
}

TEST_F(Languages, TheMessagesLibraryFillsMessageTableFromString1000) {
    Folder->SetLanguage("English");
    StartIn(*Folder);
    std::map<int, std::string> expected{{0, "first"}, {5, Repeat("щ", 99)}, {499, "last"}};
    for (int i = 0; i < TMainForm::MessageCount; ++i)
        EXPECT_EQ(form->MessageTable[i], expected.count(i) ? expected[i] : "") << "entry " << i;
}

TEST_F(Languages, LibraryMessagesAreFormattedWithOnlyTheGivenArguments) {
    Folder->SetLanguage(std::nullopt);
    StartIn(*Folder);
    struct Case { std::string format; std::vector<FormatArg> args; std::string shown; };
    const std::vector<Case> cases{
        {"Порт COM%d занят", {int64_t(3)}, "Порт COM3 занят"},
        {"Попытка %d", {int64_t(2)}, "Попытка 2"},
        {"%s%s%n at %d%%", {int64_t(7)}, "%s%s%n at 7%"},   // a hostile text reads nothing
        {"", {int64_t(1)}, ""},
    };
    for (const Case& c : cases) {
        form->MessageTable[95] = c.format;
        EXPECT_EQ(form->FormatMessage(95, c.args), c.shown) << c.format;
    }
}

// ---- The UI-text export ----

struct Export : Window {
    ProgramFolder folder{"relset47x"};
    void SetUp() override {
        folder.SetLanguage(std::nullopt);
        StartIn(folder);
    }
    void RunExport(int answer) {
        Headless().Scripted.BoxAnswers.push_back(answer);
        // Through the message loop's way in: a file error goes to the application's display.
        DispatchUserEvent([this] { form->Button1Click(form->Button1); });
    }
    int IdOf(const std::string& key) const {
        const std::string prefix = "#define " + key + " ";
        for (const std::string& line : form->Memo1->Lines().Items())
            if (line.rfind(prefix, 0) == 0) return std::stoi(line.substr(prefix.size()));
        return 0;
    }
};

TEST_F(Export, HeaderAndResourceLinesNumberEveryTextOfTheWindowsInWalkOrder) {
    auto* draw = new TDrawForm(Application);   // the diagram window follows the main window
    auto* chartTitle = new TLabel(draw);
    chartTitle->SetName("TitleLabel");
    chartTitle->SetCaption("Диаграмма");

    RunExport(IDYES);
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 1u);
    const TShownBox& box = Headless().Scripted.Boxes[0];
    EXPECT_EQ(box.Text, "Do you want to save existing files?");
    EXPECT_EQ(box.Caption, "System message");
    EXPECT_EQ(box.Flags, MB_YESNO | MB_ICONQUESTION);

    const std::vector<std::string>& header = form->Memo1->Lines().Items();
    const std::vector<std::string>& resource = form->Memo2->Lines().Items();
    ASSERT_EQ(header.size(), resource.size());
    ASSERT_GT(header.size(), 7000u);
    struct Line { size_t id; std::string header; std::string resource; };
    const std::vector<Line> lines{
        {1, "#define rsMainForm_Label1_Caption 1", "rsMainForm_Label1_Caption \"Нет связи\""},
        {2, "#define rsMainForm_TabSheet1_Caption 2", "rsMainForm_TabSheet1_Caption \"  Главная  \""},
        {11, "#define rsMainForm_ControlDeviceRadioGroup_Item7 11",
         "rsMainForm_ControlDeviceRadioGroup_Item7 \"Quelvar 560-ВЛ\""},
        {15, "#define rsMainForm_InfoGroup_Caption 15", "rsMainForm_InfoGroup_Caption \"\""},
        {22, "#define rsMainForm_TabSheet3_Caption 22", "rsMainForm_TabSheet3_Caption \"  Режимы реле \""},
        {31, "#define rsMainForm_ReleWorkMode1_Item6 31", "rsMainForm_ReleWorkMode1_Item6 \"Специальный\""},
        {header.size(), "#define rsDrawForm_TitleLabel_Caption " + std::to_string(header.size()),
         "rsDrawForm_TitleLabel_Caption \"Диаграмма\""},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(header[l.id - 1], l.header);
        EXPECT_EQ(resource[l.id - 1], l.resource);
    }
    // A combo box: its text, then its 256 items, one number each.
    const int text = IdOf("rsMainForm_TimeRzmk1_Text");
    EXPECT_EQ(resource[text - 1], "rsMainForm_TimeRzmk1_Text \"0.5 сек\"");
    EXPECT_EQ(IdOf("rsMainForm_TimeRzmk1_Item0"), text + 1);
    EXPECT_EQ(IdOf("rsMainForm_TimeRzmk1_Item255"), text + 256);
    EXPECT_EQ(resource[text + 1], "rsMainForm_TimeRzmk1_Item1 \"0.5 сек\"");
    for (const std::string& line : header) {
        EXPECT_EQ(line.find("ListBox1"), std::string::npos) << line;   // a numeric list
        EXPECT_EQ(line.find("Memo"), std::string::npos) << line;
    }

    // The files hold the same lines, in Windows-1251 with CR LF.
    EXPECT_EQ(CrLfLines(ReadBytes(folder.Dir / "outf.h")), header);
    std::vector<std::string> rc = CrLfLines(ReadBytes(folder.Dir / "outf.rc"));
    ASSERT_EQ(rc.size(), resource.size());
    EXPECT_EQ(rc[0], "rsMainForm_Label1_Caption \"\xCD\xE5\xF2 \xF1\xE2\xFF\xE7\xE8\"");
    for (size_t i = 0; i < rc.size(); ++i) EXPECT_EQ(Cp1251ToUtf8(rc[i]), resource[i]);
}

TEST_F(Export, TextsAreWrittenAsTheControlsHoldThem) {
    form->Label1->SetCaption("say \"hi\" \\n");
    form->Label73->SetCaption("✓ Тип");   // no such character in Windows-1251
    RunExport(IDYES);
    const std::vector<std::string> rc = CrLfLines(ReadBytes(folder.Dir / "outf.rc"));
    EXPECT_EQ(rc[0], "rsMainForm_Label1_Caption \"say \"hi\" \\n\"");
    EXPECT_EQ(rc[16], "rsMainForm_Label73_Caption \"? \xD2\xE8\xEF\"");
    EXPECT_EQ(form->Memo2->Lines()[16], "rsMainForm_Label73_Caption \"✓ Тип\"");
}

TEST_F(Export, AnsweringNoWritesNothingButTheListsStayFilled) {
    WriteBytes(folder.Dir / "outf.h", "old header");
    WriteBytes(folder.Dir / "outf.rc", "old resources");
    form->Memo1->Lines().Add("left over");
    RunExport(IDNO);
    EXPECT_EQ(ReadBytes(folder.Dir / "outf.h"), "old header");
    EXPECT_EQ(ReadBytes(folder.Dir / "outf.rc"), "old resources");
    EXPECT_EQ(form->Memo1->Lines()[0], "#define rsMainForm_Label1_Caption 1");
    EXPECT_EQ(form->Memo2->Lines().Count(), form->Memo1->Lines().Count());
}

TEST_F(Export, AHeaderFileThatCannotBeWrittenIsShownAndStopsTheExport) {
    fs::create_directory(folder.Dir / "outf.h");   // a folder where the file should go
    RunExport(IDYES);
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 2u);
    const TShownBox& error = Headless().Scripted.Boxes[1];
    EXPECT_NE(error.Text.find("outf.h"), std::string::npos) << error.Text;
    EXPECT_EQ(error.Flags, MB_OK | MB_ICONSTOP);
    EXPECT_TRUE(fs::is_directory(folder.Dir / "outf.h"));
    EXPECT_FALSE(fs::exists(folder.Dir / "outf.rc"));
}

// ---- Round trip: a library made from the export translates the window ----

TEST_F(Window, ALibraryMadeFromTheExportTranslatesEveryTextByItsNumber) {
    ProgramFolder folder("relset47x");
    folder.SetLanguage(std::nullopt);
    StartIn(folder);
    std::map<std::string, int> selected;   // combo name -> selected item
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* combo = dynamic_cast<TComboBox*>(form->Components(i))) selected[combo->Name()] = combo->ItemIndex();
    Headless().Scripted.BoxAnswers.push_back(IDYES);
    form->Button1Click(form->Button1);

    // outf.rc, each text changed to carry its number, becomes the string table of englng.dll.
    const std::vector<std::string> rc = CrLfLines(ReadBytes(folder.Dir / "outf.rc"));
    std::map<std::string, std::string> changed;   // key -> translated text
    std::vector<std::string> keys;
    std::string script = "#include \"outf.h\"\nSTRINGTABLE\nBEGIN\n";
    for (size_t i = 0; i < rc.size(); ++i) {
        const std::string line = Cp1251ToUtf8(rc[i]);
        const size_t blank = line.find(' ');
        ASSERT_TRUE(blank != std::string::npos && line.size() >= blank + 3 && line.back() == '"') << line;
        const std::string key = line.substr(0, blank);
        std::string text = "#";
        text += std::to_string(i + 1);
        text += ' ';
        text += line.substr(blank + 2, line.size() - blank - 3);
        keys.push_back(key);
        changed[key] = text;
        script += "  " + key + " " + RcQuote(text) + "\n";
    }
    script += "END\n";
    ASSERT_EQ(BuildResourceDll(script, (folder.Dir / "englng.dll").string()), "");
    std::map<unsigned, std::string> messages;
    for (int i = 0; i < TMainForm::MessageCount; ++i) messages[1000 + i] = "message " + std::to_string(i);
    ASSERT_EQ(folder.BuildLibrary("engmess.dll", messages), "");

    folder.SetLanguage("English");
    StartIn(folder);
    EXPECT_EQ(form->Label1->Caption(), "#1 Нет связи");
    EXPECT_EQ(form->ControlDeviceRadioGroup->Items()[7], "#11 Quelvar 560-ВЛ");
    for (int i = 0; i < TMainForm::MessageCount; ++i)
        EXPECT_EQ(form->MessageTable[i], "message " + std::to_string(i));

    // Exported again, the window shows each changed text under its key. A drop-down list cannot
    // take a text that is none of its items: it keeps its selection, now shown translated.
    Headless().Scripted.BoxAnswers.push_back(IDNO);
    form->Button1Click(form->Button1);
    const std::vector<std::string>& now = form->Memo2->Lines().Items();
    ASSERT_EQ(now.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string expected = changed[keys[i]];
        const std::string comboText = "_Text";
        if (keys[i].size() > comboText.size() && keys[i].ends_with(comboText)) {
            const std::string name = keys[i].substr(std::string("rsMainForm_").size(),
                                                    keys[i].size() - std::string("rsMainForm_").size() - 5);
            auto* combo = form->Named<TComboBox>(name);
            EXPECT_EQ(combo->ItemIndex(), selected[name]) << name;
            expected = combo->ItemIndex() < 0 ? "" : changed[keys[i].substr(0, keys[i].size() - 5) + "_Item" +
                                                             std::to_string(combo->ItemIndex())];
        }
        EXPECT_EQ(now[i], keys[i] + " \"" + expected + "\"");
    }
}

}  // namespace
