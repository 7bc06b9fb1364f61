// Settings files through the Save and Load buttons and their dialogs: the bytes written, the model
// check, and files that must change nothing.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/configurator/SettingsFixture.h"

namespace {

namespace fs = std::filesystem;

struct Files : SettingsWindow {
    fs::path dir;

    void SetUp() override {
        SettingsWindow::SetUp();
        std::string pattern = (fs::temp_directory_path() / "cfgtest-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir = pattern;
        for (int i = 0; i < TMainForm::MessageCount; ++i) form->MessageTable[i] = "message " + std::to_string(i);
    }
    void TearDown() override {
        SettingsWindow::TearDown();
        fs::remove_all(dir);
    }

    void Demo(int item) { ASSERT_TRUE(form->WorkMode->UserSelect(item)); }
    std::string Save(const std::string& name) {
        Headless().Scripted.FileAnswers.push_back((dir / name).string());
        EXPECT_TRUE(form->SaveButton->UserClick());
        return (dir / name).string();
    }
    void Load(const std::string& path) {
        Headless().Scripted.FileAnswers.push_back(path);
        EXPECT_TRUE(form->LoadButton->UserClick());
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A file as the program writes it: the lines, each ended by CR LF.
    static std::string FileOf(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        return bytes;
    }
    static std::vector<std::string> LinesOf(const SettingsImage& image, const std::string& model) {
        std::vector<std::string> lines;
        for (int32_t v : image) lines.push_back(std::to_string(v));
        lines.push_back(model);
        return lines;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TShownBox& box : Headless().Scripted.Boxes) texts.push_back(box.Text);
        return texts;
    }
};

TEST_F(Files, SavingRightAfterStartWritesTheFactorySettingsAndTheModel) {
    Demo(1);
    std::string path = Save("first");

    std::string bytes = Read(path + ".cfg");
    SettingsImage expected = FactoryImage();
    expected[0] = 96;
    expected[57] = 255;
    // Relay 1 shows what the window set when it was first shown.
    expected[81] = 1;
    expected[82] = 1;
    expected[83] = 1;
    expected[74] |= 1;
    expected[75] &= ~1;
    expected[70] &= ~1;
    expected[68] &= ~1;
    expected[65] &= ~1;
    EXPECT_EQ(bytes, FileOf(LinesOf(expected, "5")));
    EXPECT_EQ(bytes.substr(0, 4), "96\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "5\r\n");
    EXPECT_EQ(form->ListBox2->Items().Count(), 129);
    EXPECT_EQ(form->MainStatusBar->SimpleText(), "message 2");

    ASSERT_EQ(Headless().Scripted.FileDialogs.size(), 1u);
    const TShownFileDialog& dialog = Headless().Scripted.FileDialogs[0];
    EXPECT_EQ(dialog.Kind, "save");
    EXPECT_EQ(dialog.Title, "message 387");
    EXPECT_EQ(dialog.FileName, "472");
    EXPECT_EQ(dialog.Filter, "Файлы конфигурации (*.cfg)|*.cfg|Все файлы|*.*");
    EXPECT_EQ(dialog.DefaultExt, "cfg");
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
}

TEST_F(Files, SavingAgainReplacesTheFileWithoutAsking) {
    Demo(0);
    std::string path = Save("same.cfg");
    SelectMode(2, 1);
    Save("same.cfg");
    EXPECT_EQ(Read(path), FileOf(LinesOf(form->FormToImage(), "6")));
    EXPECT_EQ(Headless().Scripted.FileDialogs.back().FileName, "471");
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(Files, CancelledDialogsChangeNothing) {
    Demo(1);
    Headless().Scripted.FileAnswers.push_back(std::nullopt);
    ASSERT_TRUE(form->SaveButton->UserClick());
    Headless().Scripted.FileAnswers.push_back(std::nullopt);
    ASSERT_TRUE(form->LoadButton->UserClick());
    EXPECT_EQ(form->MainStatusBar->SimpleText(), "Версия v2_0");
    EXPECT_EQ(form->ListBox2->Items().Count(), 0);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Files, LoadingChecksTheModelLine) {
    // Settings that differ from the window's in every part, under both model codes.
    SelectDevice(7);
    SelectMode(3, 5);
    SelectMode(7, 2);
    ASSERT_TRUE(form->LoopBox(4, 33)->UserClick());
    SettingsImage saved = form->FormToImage();
    std::string file471 = Write("a.cfg", FileOf(LinesOf(saved, "6")));
    std::string file472 = Write("b.cfg", FileOf(LinesOf(saved, "5")));
    std::string file7 = Write("c.cfg", FileOf(LinesOf(saved, "7")));
    std::vector<std::string> longer = LinesOf(saved, "5");
    longer.insert(longer.end(), {"not a number", "", "99"});
    std::string fileLonger = Write("d.cfg", FileOf(longer));

    struct Case { int demo; std::string file; std::vector<std::string> boxes; bool loads; };
    const std::vector<Case> cases{
        {1, file471, {"message 388"}, false},
        {0, file472, {"message 389"}, false},
        {0, file7, {}, false},
        {1, file7, {}, false},
        {0, file471, {}, true},
        {1, file472, {}, true},
        {1, fileLonger, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " in demo " + std::to_string(c.demo));
        Factory();
        Demo(c.demo);
        form->MainStatusBar->SetSimpleText("before");
        Headless().Scripted.Clear();
        SettingsImage before = form->FormToImage();

        Load(c.file);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(form->FormToImage(), c.loads ? saved : before);
        EXPECT_EQ(form->MainStatusBar->SimpleText(), c.loads ? "message 8" : "before");
        if (c.loads) { EXPECT_EQ(Mode(3)->ItemIndex(), 5); }
        ASSERT_EQ(Headless().Scripted.FileDialogs.size(), 1u);
        EXPECT_EQ(Headless().Scripted.FileDialogs[0].Kind, "open");
        EXPECT_EQ(Headless().Scripted.FileDialogs[0].Title, "message 390");
        EXPECT_EQ(Headless().Scripted.FileDialogs[0].FileName, c.demo == 0 ? "471.cfg" : "472.cfg");
    }
}

TEST_F(Files, MalformedFilesShowTheErrorAndKeepEverySetting) {
    std::vector<std::string> good = LinesOf(FactoryImage(), "5");
    auto with = [&](int line, const std::string& text) {
        std::vector<std::string> lines = good;
        lines[line] = text;
        return FileOf(lines);
    };
    struct Case { std::string name; std::string bytes; std::string error; };
    const std::vector<Case> cases{
        {"short.cfg", FileOf(std::vector<std::string>(good.begin(), good.end() - 1)), "List index out of bounds (128)."},
        {"empty.cfg", "", "List index out of bounds (128)."},
        {"letters.cfg", with(50, "2x5"), "'2x5' is not a valid integer value."},
        {"blank.cfg", with(0, ""), "'' is not a valid integer value."},
        {"huge.cfg", with(7, "99999999999"), "'99999999999' is not a valid integer value."},
        {"model.cfg", with(128, "five"), "'five' is not a valid integer value."},
    };
    Demo(1);
    SelectDevice(3);
    SelectMode(5, 4);
    form->MainStatusBar->SetSimpleText("before");
    SettingsImage before = form->FormToImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless().Scripted.Clear();
        Load(Write(c.name, c.bytes));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.error});
        EXPECT_EQ(form->FormToImage(), before);
        EXPECT_EQ(Mode(5)->ItemIndex(), 4);
        EXPECT_EQ(form->MainStatusBar->SimpleText(), "before");
    }

    Headless().Scripted.Clear();
    std::string missing = (dir / "missing.cfg").string();
    Load(missing);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open file \"" + missing + "\"."});
    EXPECT_EQ(form->FormToImage(), before);
}

TEST_F(Files, AFileThatCannotBeWrittenShowsTheErrorAndLeavesNoFile) {
    Demo(1);
    std::string path = Save("nowhere/x.cfg");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot create file \"" + path + "\"."});
    EXPECT_EQ(form->MainStatusBar->SimpleText(), "Версия v2_0");
    EXPECT_TRUE(fs::is_empty(dir));

    // A folder in the way of the chosen name stays as it was.
    fs::create_directory(dir / "taken.cfg");
    Headless().Scripted.Clear();
    Save("taken.cfg");
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_TRUE(fs::is_directory(dir / "taken.cfg"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
