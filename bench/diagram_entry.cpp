// The configurator as its program entry starts it, with one difference: the diagram window's button
// "Графика", which the main window keeps hidden, is shown, so that a person (or bench/pages.sh) can
// open the diagram window the way its handler does.
#include "configurator/Drawing.h"
#include "configurator/Main.h"
#include "platform/qt/QtWidgetset.h"
#include "platform/vcl/SysUtils.h"

using namespace relset47x;

int main(int argc, char** argv) {
    InstallQtWidgetset(argc, argv);
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        Application->CreateForm(DrawForm);
        MainForm->Graph->Show();
        Application->Run();
        if (MainForm) MainForm->StopLinkThreads();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
