// The parts of relset47x's start-up, timed inside a copy of its program entry on the Qt widgetset (run
// by bench/startup.sh on its virtual display). Prints one line per part: "<part>\t<ms>".
//
// The main window's creation runs the factory settings (in its constructor) and the language step (in
// its creation handler) as the program does; both are then run once more on the same window, still
// unshown, to time them alone, and the rest of the creation counts as its components.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <functional>

#include "configurator/Drawing.h"
#include "configurator/Main.h"
#include "platform/qt/QtWidgetset.h"

using namespace relset47x;

namespace {

using Clock = std::chrono::steady_clock;

double Time(const std::function<void()>& step) {
    auto start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(const char* part, double ms) { std::printf("%s\t%.2f\n", part, ms); }

// Notes the first paint of a window.
class TPaintWatch : public QObject {
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) Painted = true;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    double app = Time([&] { InstallQtWidgetset(argc, argv); });
    Application->Initialize();
    double created = Time([] { Application->CreateForm(MainForm); });
    double factory = Time([] { MainForm->DefaultButtonClick(MainForm->DefaultButton); });
    double language = Time([] { MainForm->LoadLanguage(); });
    double diagram = Time([] { Application->CreateForm(DrawForm); });
    double shown = Time([] { MainForm->Show(); });
    TPaintWatch watch;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "MainForm") w->installEventFilter(&watch);
    double painted = Time([&] {
        while (!watch.Painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });

    Report("Qt application and widgetset", app);
    Report("main window: components", created - factory - language);
    Report("main window: factory settings", factory);
    Report("main window: language step (no language set)", language);
    Report("diagram window: components", diagram);
    Report("main window shown: widgets of its shown page", shown);
    Report("first paint", painted);
    Report("all of these", app + created + diagram + shown + painted);
    return 0;
}
