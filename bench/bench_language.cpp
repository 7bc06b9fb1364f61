// The configurator's language step and UI-text export over the full main window, with real language
// libraries made from the window's own export: prints the times against their targets and fails
// when the median misses one. Meant for a release build:
//   scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release && build/release/bin/bench_language
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "configurator/Main.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/CodePage.h"
#include "tests/support/Bytes.h"
#include "tests/support/ResourceDll.h"

using namespace relset47x;

namespace fs = std::filesystem;

namespace {

constexpr int Runs = 25;

// The file's lines as a string list splits them (unlike tests/support/CrLfLines.h, which checks the
// line ends with the test framework's assertions).
std::vector<std::string> CrLfLines(const fs::path& path) {
    TStringList lines;
    lines.SetText(ReadBytes(path));
    return lines.Items();
}

TMainForm* Start() {
    Application->Reset();
    Application->CreateForm(MainForm);
    MainForm->Show();
    return MainForm;
}

// Median and worst of Runs runs, in milliseconds.
std::pair<double, double> Time(const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

bool Report(const char* what, std::pair<double, double> times, double target, size_t texts) {
    const bool met = times.first < target;
    std::printf("%-48s median %7.2f ms  worst %7.2f ms  target < %g ms  %s\n", what, times.first, times.second,
                target, met ? "met" : "MISSED");
    std::printf("%-48s %zu texts\n", "", texts);
    return met;
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("relset47x-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    OverrideApplicationExeName((dir / "relset47x").string());

    // The libraries: every exported text, changed, under its number; 500 messages.
    TMainForm* form = Start();
    Headless().Scripted.BoxAnswers.push_back(IDYES);
    form->Button1Click(form->Button1);
    std::string script = "#include \"outf.h\"\nSTRINGTABLE\nBEGIN\n";
    const std::vector<std::string> rc = CrLfLines(dir / "outf.rc");
    for (const std::string& raw : rc) {
        const std::string line = Cp1251ToUtf8(raw);
        const size_t blank = line.find(' ');
        script += "  " + line.substr(0, blank) + " " + RcQuote("en " + line.substr(blank + 2, line.size() - blank - 3)) + "\n";
    }
    std::string error = BuildResourceDll(script + "END\n", (dir / "englng.dll").string());
    std::string messages = "STRINGTABLE\nBEGIN\n";
    for (int i = 0; i < TMainForm::MessageCount; ++i)
        messages += "  " + std::to_string(1000 + i) + " \"message number " + std::to_string(i) + "\"\n";
    if (error.empty()) error = BuildResourceDll(messages + "END\n", (dir / "engmess.dll").string());
    if (!error.empty()) {
        std::fprintf(stderr, "cannot build the language libraries:\n%s\n", error.c_str());
        return 2;
    }
    std::ofstream(dir / "relset47x.INI") << "[Lang]\r\nDefault=English\r\n";

    form = Start();
    if (form->Label1->Caption().rfind("en ", 0) != 0) {
        std::fprintf(stderr, "the libraries did not translate the window\n");
        return 2;
    }
    bool met = Report("language step (INI, both libraries, walk, messages)",
                      Time([&] { form->LoadLanguage(); }), 20, rc.size());
    met &= Report("UI-text export (walk, outf.h, outf.rc)", Time([&] {
                      Headless().Scripted.BoxAnswers.push_back(IDYES);
                      form->Button1Click(form->Button1);
                  }),
                  50, rc.size());

    Application->Reset();
    OverrideApplicationExeName("");
    fs::remove_all(dir);
    return met ? 0 : 1;
}
