// The yardstick for start-up: an empty Qt window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Empty Qt window");
    window.resize(789, 557);
    window.show();
    return app.exec();
}
