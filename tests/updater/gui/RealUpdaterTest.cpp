// The real updater started on a fresh virtual X display (scripts/screenshot.sh): its main window
// must appear with its title, and the screenshot must show its logo.
#include <QColor>

#include "tests/support/Screenshot.h"

namespace {

using namespace gui;

TEST(RealProgram, UpdaterShowsItsMainWindowOnAVirtualDisplay) {
    const QImage image =
        ScreenshotOf("Reprog", "Reprog - процедура обновления программного обеспечения приборов", "reprog-gui-test.png");
    // A 575 x 279 window centred on a black root: its face colour, and the logo's ring in teal.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::black));
    int face = 0, ring = 0;
    for (int y = 372; y < 652; y += 4)
        for (int x = 352; x < 928; x += 4) {
            QColor c(image.pixel(x, y));
            face += c == QColor(0xF0, 0xF0, 0xF0);
            ring += c == QColor(0x00, 0x80, 0x80);
        }
    EXPECT_GT(face, 2000) << "the window's face colour is missing from the screenshot";
    EXPECT_GT(ring, 20) << "the logo is missing from the screenshot";
}

}  // namespace
