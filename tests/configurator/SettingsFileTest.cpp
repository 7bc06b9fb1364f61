// Settings files through the Save and Load buttons and their dialogs: the bytes written, the model
// check, and files that must change nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "tests/configurator/SettingsFixture.h"
#include "tests/support/AccessList.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct Files : SettingsWindow {
    TTempFolder folder{"cfgtest"};

    void SetUp() override {
        SettingsWindow::SetUp();
        for (int i = 0; i < TMainForm::MessageCount; ++i) form->MessageTable[i] = "message " + std::to_string(i);
    }

    void Demo(int item) { ASSERT_TRUE(form->WorkMode->UserSelect(item)); }
    std::string Save(const std::string& name) {
        Headless().Scripted.FileAnswers.push_back(folder.Path(name));
        EXPECT_TRUE(form->SaveButton->UserClick());
        return folder.Path(name);
    }
    void Load(const std::string& path) {
        Headless().Scripted.FileAnswers.push_back(path);
        EXPECT_TRUE(form->LoadButton->UserClick());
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
};

TEST_F(Files, SavingRightAfterStartWritesTheFactorySettingsAndTheModel) {
    Demo(1);
    std::string path = Save("first");

    std::string bytes = ReadBytes(path + ".cfg");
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
    EXPECT_EQ(ReadBytes(path), FileOf(LinesOf(form->FormToImage(), "6")));
    EXPECT_EQ(Headless().Scripted.FileDialogs.back().FileName, "471");
    EXPECT_TRUE(Headless().Scripted.Boxes.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir), fs::directory_iterator()), 1);
}

TEST_F(Files, CancelledDialogsChangeNothing) {
    Demo(1);
    Headless().Scripted.FileAnswers.push_back(std::nullopt);
    ASSERT_TRUE(form->SaveButton->UserClick());
    Headless().Scripted.FileAnswers.push_back(std::nullopt);
    ASSERT_TRUE(form->LoadButton->UserClick());
    EXPECT_EQ(form->MainStatusBar->SimpleText(), "Версия v2_0");
    EXPECT_EQ(form->ListBox2->Items().Count(), 0);
    EXPECT_TRUE(fs::is_empty(folder.Dir));
}

TEST_F(Files, LoadingChecksTheModelLine) {
    // Settings that differ from the window's in every part, under both model codes.
    SelectDevice(7);
    SelectMode(3, 5);
    SelectMode(7, 2);
    ASSERT_TRUE(form->LoopBox(4, 33)->UserClick());
    SettingsImage saved = form->FormToImage();
    std::string file471 = folder.Write("a.cfg", FileOf(LinesOf(saved, "6")));
    std::string file472 = folder.Write("b.cfg", FileOf(LinesOf(saved, "5")));
    std::string file7 = folder.Write("c.cfg", FileOf(LinesOf(saved, "7")));
    std::vector<std::string> longer = LinesOf(saved, "5");
    longer.insert(longer.end(), {"not a number", "", "99"});
    std::string fileLonger = folder.Write("d.cfg", FileOf(longer));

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
        {"time2^31.cfg", with(82, "2147483648"), "'2147483648' is not a valid integer value."},
        {"time2^40.cfg", with(82, "1099511627776"), "'1099511627776' is not a valid integer value."},
        // A message quotes a short piece of what the file holds, in characters: 40 of them and "…".
        {"word.cfg", with(3, Repeat("ш", 2'000'000)), "'" + Repeat("ш", 40) + "…' is not a valid integer value."},
        {"digits.cfg", with(0, std::string(4'000'000, '7')), "'" + std::string(40, '7') + "…' is not a valid integer value."},
        {"forty.cfg", with(1, Repeat("ж", 40)), "'" + Repeat("ж", 40) + "' is not a valid integer value."},
    };
    Demo(1);
    SelectDevice(3);
    SelectMode(5, 4);
    form->MainStatusBar->SetSimpleText("before");
    SettingsImage before = form->FormToImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless().Scripted.Clear();
        Load(folder.Write(c.name, c.bytes));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.error});
        EXPECT_EQ(form->FormToImage(), before);
        EXPECT_EQ(Mode(5)->ItemIndex(), 4);
        EXPECT_EQ(form->MainStatusBar->SimpleText(), "before");
    }

    Headless().Scripted.Clear();
    std::string missing = folder.Path("missing.cfg");
    Load(missing);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open file \"" + missing + "\"."});
    EXPECT_EQ(form->FormToImage(), before);
}

TEST_F(Files, AFileThatCannotBeWrittenShowsTheErrorAndLeavesNoFile) {
    Demo(1);
    std::string path = Save("nowhere/x.cfg");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot create file \"" + path + "\"."});
    EXPECT_EQ(form->MainStatusBar->SimpleText(), "Версия v2_0");
    EXPECT_TRUE(fs::is_empty(folder.Dir));

    // A folder in the way of the chosen name stays as it was.
    fs::create_directory(folder.Dir / "taken.cfg");
    Headless().Scripted.Clear();
    Save("taken.cfg");
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_TRUE(fs::is_directory(folder.Dir / "taken.cfg"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir), fs::directory_iterator()), 1);
}

// Saving as an ordinary user: a read-only settings file, kept so that it is not overwritten, and
// another user's file are not replaced: the class library's file error, and the file as it was. A
// file the user may write is saved and stays the same file to everyone: another user's stays theirs,
// in a folder the user may not write or in one anyone may, a file with two names shows the save
// under both, and a file with an access control list keeps it: the group it leaves out stays out. A
// link that another user planted in a shared sticky folder leads nowhere: the file error, and the
// file it names as it was.
TEST_F(Files, ASaveReplacesOnlyAFileTheUserMayWrite) {
    if (!CanActAsAnotherUser()) GTEST_SKIP() << "files of another user can be made only as root";
    Demo(0);
    ASSERT_EQ(::chmod(folder.Dir.c_str(), 0755), 0);
    fs::create_directory(folder.Dir / "mine");
    GiveToUnprivilegedUser(folder.Path("mine"), 0755);
    fs::create_directory(folder.Dir / "locked");
    fs::create_directory(folder.Dir / "anyone");
    ASSERT_EQ(::chmod(folder.Path("anyone").c_str(), 0777), 0);
    fs::create_directory(folder.Dir / "shared");
    ASSERT_EQ(::chmod(folder.Path("shared").c_str(), 01777), 0);
    const std::string kept = FileOf(LinesOf(FactoryImage(), "5"));
    // The user and one other user may read and write; the group and the rest may not (ls: -rw-rw----+).
    const std::string acl = Acl({{AclUserObj, 6, NoId}, {AclUser, 6, AnotherUser()}, {AclGroupObj, 0, NoId},
                                 {AclMask, 6, NoId}, {AclOther, 0, NoId}});
    struct Case {
        std::string Name;
        bool UsersOwn;
        mode_t Mode;   // as ls shows it: a list's mask stands as the group's
        bool Saved;
        bool SecondName = false;   // a hard link beside it: <Name>.2
        bool Listed = false;       // with the access control list above
        bool Planted = false;      // a link that another user made, to locked/<its name>
    } cases[] = {
        {"mine/known-good.cfg", true, 0444, false},
        {"mine/roots.cfg", false, 0644, false},
        {"mine/linked.cfg", true, 0644, true, true},
        {"mine/listed.cfg", true, 0660, true, false, true},
        {"locked/shared.cfg", false, 0666, true},
        {"anyone/shared.cfg", false, 0666, true},
        {"shared/planted.cfg", false, 0666, false, false, false, true},
    };
    for (const Case& c : cases) {
        if (c.Planted) {
            const std::string target = folder.Write("locked/" + fs::path(c.Name).filename().string(), kept);
            ASSERT_EQ(::chmod(target.c_str(), c.Mode), 0);
            fs::create_symlink(target, folder.Path(c.Name));
            ASSERT_EQ(::lchown(folder.Path(c.Name).c_str(), AnotherUser(), -1), 0);
            continue;
        }
        folder.Write(c.Name, kept);
        if (c.UsersOwn) GiveToUnprivilegedUser(folder.Path(c.Name), c.Mode);
        else ASSERT_EQ(::chmod(folder.Path(c.Name).c_str(), c.Mode), 0);
        if (c.SecondName) fs::create_hard_link(folder.Path(c.Name), folder.Path(c.Name + ".2"));
        if (c.Listed) SetAttribute(folder.Path(c.Name), "system.posix_acl_access", acl);
    }

    const std::string shown = AsUnprivilegedUser([&] {
        std::string boxes;
        for (const Case& c : cases) {
            Headless().Scripted.Clear();
            Headless().Scripted.FileAnswers.push_back(folder.Path(c.Name));
            if (!form->SaveButton->UserClick()) boxes += "(Save not clicked)";
            for (const std::string& text : BoxTexts()) boxes += text;
            boxes += "|";
        }
        return boxes;
    });
    std::string expected;
    for (const Case& c : cases) expected += (c.Saved ? "" : "Cannot create file \"" + folder.Path(c.Name) + "\".") + "|"s;
    EXPECT_EQ(shown, expected);
    for (const Case& c : cases) {
        for (const std::string& name : c.SecondName ? std::vector{c.Name, c.Name + ".2"} : std::vector{c.Name}) {
            EXPECT_EQ(ReadBytes(folder.Path(name)), c.Saved ? FileOf(LinesOf(form->FormToImage(), "6")) : kept) << name;
            struct stat st {};
            ASSERT_EQ(::stat(folder.Path(name).c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, c.UsersOwn ? UnprivilegedUser().Uid : 0u) << name;
            EXPECT_EQ(st.st_mode & 07777, c.Mode) << name;
            EXPECT_EQ(st.st_nlink, c.SecondName ? 2u : 1u) << name;
            EXPECT_EQ(Attributes(folder.Path(name)), c.Listed ? "system.posix_acl_access=" + Hex(acl) + " " : "") << name;
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir / "mine"), fs::directory_iterator()), 5);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir / "locked"), fs::directory_iterator()), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir / "anyone"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir / "shared"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_symlink(folder.Path("shared/planted.cfg")));
}

// A time with nothing selected is -1 in the image, and its line in the file says so: such a file
// loads with nothing selected there and saves back the same lines. Any other value outside a time
// list selects nothing either.
TEST_F(Files, TimesWithNothingSelectedKeepTheirLinesAndLoadUnselected) {
    Demo(1);
    const char* const times[3] = {"TimeZmk", "TimeRzmk", "TimePeriod"};   // lines 79 + 3r, 80 + 3r, 81 + 3r
    for (const std::vector<int32_t>& values : {std::vector<int32_t>{-1, -1, -1}, std::vector<int32_t>{300, -5, 256}}) {
        SCOPED_TRACE(std::to_string(values[0]) + ", " + std::to_string(values[1]) + ", " + std::to_string(values[2]));
        Factory();
        SettingsImage image = form->FormToImage();
        for (int r = 1; r <= 8; ++r)
            for (int k = 0; k < 3; ++k) image[78 + 3 * r + k] = values[size_t(k)];
        const std::string path = folder.Write("unset.cfg", FileOf(LinesOf(image, "5")));
        Headless().Scripted.Clear();
        Load(path);
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_EQ(form->MainStatusBar->SimpleText(), "message 8");
        for (int r = 1; r <= 8; ++r)
            for (const char* family : times) EXPECT_EQ(Combo(family, r)->ItemIndex(), -1) << family << r;

        for (int r = 1; r <= 8; ++r)
            for (int k = 0; k < 3; ++k) image[78 + 3 * r + k] = -1;
        EXPECT_EQ(ReadBytes(Save("again.cfg")), FileOf(LinesOf(image, "5")));
    }
}

// Open takes the file picked, with or without an extension; the default extension helps only a
// typed name that names no file.
TEST_F(Files, TheFilePickedIsTheFileLoaded) {
    Demo(1);
    auto withSpeed = [&](int32_t speed) {
        SettingsImage image = form->FormToImage();
        image[49] = speed;
        return FileOf(LinesOf(image, "5"));
    };
    folder.Write("472.cfg", withSpeed(18));
    Load(folder.Write("472", withSpeed(72)));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(form->SpeedLineRadioGroup->ItemIndex(), 1);   // "4800 бод", from "472"

    Load(folder.Write("other.cfg", withSpeed(18)));
    ASSERT_EQ(form->SpeedLineRadioGroup->ItemIndex(), 0);
    fs::remove(folder.Dir / "472.cfg");
    Load(folder.Path("472"));
    EXPECT_EQ(form->SpeedLineRadioGroup->ItemIndex(), 1);

    Load(folder.Path("other.cfg"));
    ASSERT_EQ(form->SpeedLineRadioGroup->ItemIndex(), 0);
    folder.Write("typed.cfg", withSpeed(72));
    Load(folder.Path("typed"));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(form->SpeedLineRadioGroup->ItemIndex(), 1);
}

// Files that are not what they claim: the outcome a settings file gives, or the class library's
// error at once; the window, the hidden list and every file stay as they were.
TEST_F(Files, HostileFilesLoadAsSettingsOrFailAtOnceAndChangeNothing) {
    Demo(1);
    SelectMode(3, 5);
    SettingsImage saved = form->FormToImage();
    for (int32_t& value : saved) value &= 255;
    Factory();
    SelectMode(5, 4);
    const SettingsImage before = form->FormToImage();

    // 129 good lines, then a million more and a sparse end up to 200 MB, none of which is read.
    std::string big = folder.Write("big.cfg", FileOf(LinesOf(saved, "5")));
    {
        std::ofstream out(big, std::ios::binary | std::ios::app);
        const std::string more(3 << 20, '\n');
        out << more;
    }
    ASSERT_EQ(::truncate(big.c_str(), 200 << 20), 0);
    TFifoGuard fifo(folder.Path("fifo.cfg"));
    fs::create_directory(folder.Dir / "folder.cfg");
    auto notRegular = [](const std::string& path) {
        return "Cannot open file \"" + path + "\". Not a regular file.";
    };

    struct Case { std::string path; std::vector<std::string> boxes; bool loads; };
    const std::vector<Case> cases{
        {fifo.Path(), {notRegular(fifo.Path())}, false},
        {folder.Path("folder.cfg"), {notRegular(folder.Path("folder.cfg"))}, false},
        {big, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        form->ListBox2->Items().Assign({"kept"});
        Headless().Scripted.Clear();
        Load(c.path);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(form->FormToImage(), c.loads ? saved : before);
        EXPECT_EQ(form->ListBox2->Items().Count(), c.loads ? 129 : 1);
        if (!c.loads) { EXPECT_EQ(form->ListBox2->Items()[0], "kept"); }
    }
    EXPECT_FALSE(fifo.Done()) << "the load waited on the FIFO";

    // Chosen for a save, a FIFO or a folder is left as it is.
    for (const std::string& path : {fifo.Path(), folder.Path("folder.cfg")}) {
        Headless().Scripted.Clear();
        Save(fs::path(path).filename().string());
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot create file \"" + path + "\". Not a regular file."});
    }
    EXPECT_TRUE(fs::is_fifo(fifo.Path()));
    EXPECT_TRUE(fs::is_empty(folder.Dir / "folder.cfg"));
    EXPECT_EQ(fs::file_size(big), uintmax_t(200) << 20);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir), fs::directory_iterator()), 3);
}

// Started by the test, in a program folder of its own.
struct SettingFileInPlace : RelsetWindow {
    ProgramFolder folder{"relset47x"};
    void SetUp() override {}
};

// The language setting file and the libraries it names are files from outside too: a FIFO or a folder
// in their place must neither hold the window's creation nor keep it from showing.
TEST_F(SettingFileInPlace, TheWindowShowsWithItsOwnTextsWhateverStandsInTheSettingsPlace) {
    const std::string ini = folder.Ini().string();
    struct Case { std::string what; std::function<std::unique_ptr<TFifoGuard>()> lay; };
    const std::vector<Case> cases{
        {"a FIFO as the INI", [&] { return std::make_unique<TFifoGuard>(ini); }},
        {"a folder as the INI", [&] { fs::create_directory(ini); return nullptr; }},
        {"FIFOs as the libraries",
         [&] {
             folder.SetLanguage("English");
             auto messages = std::make_unique<TFifoGuard>(folder.Path("engmess.dll"));
             fs::create_directory(folder.Dir / "englng.dll");
             return messages;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TFifoGuard> fifo = c.lay();
        StartIn(folder);
        EXPECT_TRUE(form->Visible());
        EXPECT_EQ(form->TabSheet1->Caption(), "  Главная  ");
        EXPECT_EQ(form->MessageTable[8], "");
        EXPECT_TRUE(Headless().Scripted.Boxes.empty());
        if (fifo) { EXPECT_FALSE(fifo->Done()) << "the window waited on the FIFO"; }
        Application->Reset();
        fifo.reset();
        for (const char* name : {"relset47x.INI", "englng.dll", "engmess.dll"}) fs::remove_all(folder.Dir / name);
    }
    EXPECT_TRUE(fs::is_empty(folder.Dir));
}

}  // namespace
