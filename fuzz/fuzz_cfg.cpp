// A settings file as the input: the Load button reads it into the real main window. Errors of the
// class library's family are shown as the application shows them; anything else is a fault.
#include <cstdint>
#include <cstdlib>

#include "configurator/Main.h"
#include "fuzz/MemoryFile.h"
#include "platform/vcl/Headless.h"

using namespace relset47x;

namespace {

TMainForm* Window() {
    static TMainForm* form = [] {
        Application->CreateForm(MainForm);
        MainForm->Show();
        if (!MainForm->WorkMode->UserSelect(1)) std::abort();   // "демо 472": the file buttons work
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
    TScriptedDialogs& dialogs = Headless().Scripted;
    dialogs.Clear();
    dialogs.FileAnswers.push_back(file.Path());
    if (!form->LoadButton->UserClick()) std::abort();
    return 0;
}
