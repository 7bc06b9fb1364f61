// The real configurator started on a fresh virtual X display (scripts/screenshot.sh): its main
// window must appear with its title, and the screenshot must show it.
#include <QColor>

#include "tests/support/Screenshot.h"

namespace {

using namespace gui;

TEST(RealProgram, ConfiguratorShowsItsMainWindowOnAVirtualDisplay) {
    const QImage image = ScreenshotOf("relset47x", "Программа задания режимов работы прибора Quelvar-471(472)",
                                      "relset47x-gui-test.png");
    // The window lies centred on a black root: its face colour fills the middle.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1280, 1024));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::black));
    int face = 0;
    for (int y = 240; y < 780; y += 10)
        for (int x = 250; x < 1030; x += 10) face += QColor(image.pixel(x, y)) == QColor(0xF0, 0xF0, 0xF0);
    EXPECT_GT(face, 500) << "the window's face colour is missing from the screenshot";
}

}  // namespace
