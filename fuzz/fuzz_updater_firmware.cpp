// A firmware file as the input: the Open command reads it into the real main window, which has
// identified a device of the file's own type so that good headers get as far as the image.
#include <cstdint>
#include <cstdlib>

#include "fuzz/MemoryFile.h"
#include "platform/vcl/Headless.h"
#include "updater/Main.h"

using namespace reprog;

namespace {

TMainForm* Window() {
    static TMainForm* form = [] {
        // The window keeps its port setting in the user's settings store: here it finds none and
        // writes nothing there.
        ::setenv("XDG_CONFIG_HOME", "/dev/null/fuzz", 1);
        Application->CreateForm(MainForm);
        MainForm->Show();
        MainForm->OpenDialog1->DefaultExt = "";   // the memory file's name has no extension to keep
        return MainForm;
    }();
    return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TMemoryFile file;
    TMainForm* form = Window();
    file.Write(data, size);
    form->ConnectedType = size > 2 ? data[2] : 0;
    form->OpenButton->SetEnabled(true);
    TScriptedDialogs& dialogs = Headless().Scripted;
    dialogs.Clear();
    dialogs.FileAnswers.push_back(file.Path());
    if (!form->OpenButton->UserClick()) std::abort();
    // A good file's image holds the file and 7 more entries, each a byte.
    if (form->LoadButton->Enabled()) {
        if (!form->Firmware || form->Firmware->size() != size + 7) std::abort();
        for (size_t i = 0; i < size; ++i)
            if ((*form->Firmware)[i] != data[i]) std::abort();
    }
    return 0;
}
