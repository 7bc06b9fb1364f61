// The yardstick for start-up: an empty Qt window of the main window's size. With --label it shows one
// line of text, which is what reading the fonts and drawing any text at all costs.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Empty Qt window");
    window.resize(789, 557);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
        auto* label = new QLabel(QString::fromUtf8("Номер реле"), &window);
        label->move(8, 8);
    }
    window.show();
    return app.exec();
}
