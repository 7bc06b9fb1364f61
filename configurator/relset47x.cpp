// Program entry of the configurator: the main window, then the hidden diagram window, then the
// message loop until the main window closes.
#include "configurator/Drawing.h"
#include "configurator/Main.h"
#include "platform/qt/QtWidgetset.h"
#include "platform/vcl/SysUtils.h"

int main(int argc, char** argv) {
    InstallQtWidgetset(argc, argv);
    try {
        Application->Initialize();
        Application->CreateForm(relset47x::MainForm);
        Application->CreateForm(relset47x::DrawForm);
        Application->Run();
        if (relset47x::MainForm) relset47x::MainForm->StopLinkThreads();   // no link thread outlives the message loop
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
