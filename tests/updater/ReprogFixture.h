// The updater started as its program entry starts it, in a program folder of the test's own (its
// settings file, libraries and export files lie there) and with a registry store of its own.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vcl/Headless.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Shell.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ShownBoxes.h"
#include "updater/Error.h"
#include "updater/Main.h"
#include "updater/Transtableunit.h"

using namespace reprog;

namespace updater_test {

namespace fs = std::filesystem;

// The updater's windows on the headless widgetset, started by each test in a program folder; the
// registry store lives in the folder's "config". The other window fixtures of the updater derive
// from it.
struct ReprogWindow : ::testing::Test {
    TMainForm* form = nullptr;
    std::vector<std::vector<std::string>> launched;

    void StartIn(const ProgramFolder& folder) {
        Application->Reset();
        InitMessageTable();
        LangDll = MessDll = nullptr;
        std::error_code taken;   // a test may have put a file in its place
        fs::create_directories(folder.Dir / "config", taken);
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
};

}  // namespace updater_test
