// Program entry of the updater: the main window, then the hidden error window, then the message
// loop until the main window closes.
#include "platform/qt/QtWidgetset.h"
#include "platform/vcl/SysUtils.h"
#include "updater/Error.h"
#include "updater/Main.h"

int main(int argc, char** argv) {
    InstallQtWidgetset(argc, argv);
    try {
        Application->Initialize();
        Application->SetTitle("");
        Application->CreateForm(reprog::MainForm);
        Application->CreateForm(reprog::ErrorForm);
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
