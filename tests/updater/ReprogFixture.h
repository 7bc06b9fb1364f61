// The updater started as its program entry starts it, in a program folder of the test's own (its
// settings file, libraries and export files lie there) and with a registry store of its own.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vcl/Headless.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Shell.h"
#include "tests/support/ResourceDll.h"
#include "updater/Error.h"
#include "updater/Main.h"
#include "updater/Transtableunit.h"

namespace updater_test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& exeName = "Reprog") : FExeName(exeName) {
        static std::atomic<int> counter{0};
        Dir = fs::temp_directory_path() / ("reprog-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(Dir);
        fs::create_directories(Dir / "config");
    }
    ~ProgramFolder() {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
    std::string Exe() const { return (Dir / FExeName).string(); }
    fs::path Ini() const { return Dir / fs::path(FExeName).replace_extension(".INI"); }
    void SetLanguage(const std::optional<std::string>& setting) const {
        fs::remove(Ini());
        if (setting) WriteBytes(Ini(), "[Lang]\r\nDefault=" + *setting + "\r\n");
    }
    // A library of strings by number (and bitmaps by name), built beside the program.
    std::string BuildLibrary(const std::string& name, const std::map<unsigned, std::string>& strings,
                             const std::map<std::string, TBitmap>& bitmaps = {}) const {
        std::string rc;
        for (auto& [bitmap, picture] : bitmaps) {
            WriteBmpFile((Dir / (bitmap + ".bmp")).string(), picture, 24);
            rc += bitmap + " BITMAP \"" + bitmap + ".bmp\"\n";
        }
        rc += "STRINGTABLE\nBEGIN\n";
        for (auto& [id, text] : strings) rc += "  " + std::to_string(id) + " " + RcQuote(text) + "\n";
        return BuildResourceDll(rc + "END\n", (Dir / name).string());
    }
    fs::path Dir;

private:
    std::string FExeName;
};

// Starts the updater in a folder; the registry store lives in the folder's "config".
struct Updater : ::testing::Test {
    TMainForm* form = nullptr;
    std::vector<std::vector<std::string>> launched;

    void StartIn(const ProgramFolder& folder) {
        Application->Reset();
        InitMessageTable();
        LangDll = MessDll = nullptr;
        setenv("XDG_CONFIG_HOME", (folder.Dir / "config").c_str(), 1);
        OverrideApplicationExeName(folder.Exe());
        Headless().Scripted.Clear();
        SetShellLauncher([this](const std::vector<std::string>& argv, const std::string&) {
            launched.push_back(argv);
            return true;
        });
        Application->CreateForm(MainForm);
        Application->CreateForm(ErrorForm);
        form = MainForm;
        form->Show();
    }
    // The application frees the windows, as at the end of the program.
    void Stop() {
        Application->Reset();
        form = nullptr;
    }
    void TearDown() override {
        Stop();
        OverrideApplicationExeName("");
        SetShellLauncher(nullptr);
        unsetenv("XDG_CONFIG_HOME");
        Headless().OnShowModal = nullptr;
        InitMessageTable();
    }
    // Some MessageTable entries with texts of their own, as a messages library would give them.
    static void FillMessages(std::initializer_list<int> entries) {
        for (int e : entries) MessageTable[size_t(e)] = "m" + std::to_string(e);
    }
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const TShownBox& b : Headless().Scripted.Boxes) texts.push_back(b.Text);
        return texts;
    }
};

}  // namespace updater_test
