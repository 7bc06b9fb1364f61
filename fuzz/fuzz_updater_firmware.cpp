// A firmware file as the input: the Open command reads it into the real main window, which has
// identified a device of the file's own type so that good headers get as far as the image. The file
// lives in memory only (a memfd, opened by its /proc path), so nothing is left behind on disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vcl/Headless.h"
#include "updater/Main.h"

namespace {

int File() {
    static const int fd = ::memfd_create("fuzz_updater_firmware.vdn", MFD_CLOEXEC);
    return fd;
}

TMainForm* Window() {
    static TMainForm* form = [] {
        Application->CreateForm(MainForm);
        MainForm->Show();
        MainForm->OpenDialog1->DefaultExt = "";   // the memfd's path has no extension to keep
        return MainForm;
    }();
    return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMainForm* form = Window();
    if (File() < 0 || ::ftruncate(File(), 0) != 0 || ::pwrite(File(), data, size, 0) != ssize_t(size)) std::abort();
    form->ConnectedType = size > 2 ? data[2] : 0;
    form->OpenButton->SetEnabled(true);
    TScriptedDialogs& dialogs = Headless().Scripted;
    dialogs.Clear();
    dialogs.FileAnswers.push_back("/proc/self/fd/" + std::to_string(File()));
    if (!form->OpenButton->UserClick()) std::abort();
    // A good file's image holds the file and 7 more entries, each a byte.
    if (form->LoadButton->Enabled()) {
        if (!form->Firmware || form->Firmware->size() != size + 7) std::abort();
        for (size_t i = 0; i < size; ++i)
            if ((*form->Firmware)[i] != data[i]) std::abort();
    }
    return 0;
}
