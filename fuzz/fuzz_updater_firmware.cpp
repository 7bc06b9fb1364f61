// A firmware file as the input: the Open command reads it into the real main window, which has
// identified a device of the file's own type so that good headers get as far as the image.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/vcl/Headless.h"
#include "updater/Main.h"

namespace {

const std::string& FilePath() {
    static const std::string path = "/tmp/fuzz_updater_firmware_" + std::to_string(::getpid()) + ".vdn";
    return path;
}

TMainForm* Window() {
    static TMainForm* form = [] {
        Application->CreateForm(MainForm);
        MainForm->Show();
        std::atexit([] { std::remove(FilePath().c_str()); });
        return MainForm;
    }();
    return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMainForm* form = Window();
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    form->ConnectedType = size > 2 ? data[2] : 0;
    form->OpenButton->SetEnabled(true);
    TScriptedDialogs& dialogs = Headless().Scripted;
    dialogs.Clear();
    dialogs.FileAnswers.push_back(FilePath());
    if (!form->OpenButton->UserClick()) std::abort();
    // A good file's image holds the file and 7 more entries, each a byte.
    if (form->LoadButton->Enabled()) {
        if (!form->Firmware || form->Firmware->size() != size + 7) std::abort();
        for (size_t i = 0; i < size; ++i)
            if ((*form->Firmware)[i] != data[i]) std::abort();
    }
    return 0;
}
