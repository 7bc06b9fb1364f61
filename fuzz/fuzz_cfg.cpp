// A settings file as the input: the Load button reads it into the real main window. Errors of the
// class library's family are shown as the application shows them; anything else is a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "configurator/Main.h"
#include "platform/vcl/Headless.h"

namespace {

const std::string& FilePath() {
    static const std::string path = "/tmp/fuzz_cfg_" + std::to_string(::getpid()) + ".cfg";
    return path;
}

TMainForm* Window() {
    static TMainForm* form = [] {
        Application->CreateForm(MainForm);
        MainForm->Show();
        if (!MainForm->WorkMode->UserSelect(1)) std::abort();   // "демо 472": the file buttons work
        std::atexit([] { std::remove(FilePath().c_str()); });
        return MainForm;
    }();
    return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMainForm* form = Window();
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    TScriptedDialogs& dialogs = Headless().Scripted;
    dialogs.Clear();
    dialogs.FileAnswers.push_back(FilePath());
    if (!form->LoadButton->UserClick()) std::abort();
    return 0;
}
