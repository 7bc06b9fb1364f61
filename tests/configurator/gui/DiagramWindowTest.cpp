// The diagram window on screen: the chart widget paints the model's chart.
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

#include "configurator/Drawing.h"
#include "configurator/Main.h"
#include "tests/configurator/RelaySettings.h"
#include "tests/support/QtFixture.h"

using namespace relset47x;

namespace {

using DiagramOnScreen = QtFixture;

int Count(const QImage& image, QRect area, QColor color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += QColor(image.pixel(x, y)) == color;
    return n;
}

TEST_F(DiagramOnScreen, ChartShowsTheTraceLevelsAndLabels) {
    Application->CreateForm(MainForm);
    Application->CreateForm(DrawForm);
    for (int i = 0; i < TMainForm::MessageCount; ++i) MainForm->MessageTable[i] = "Сообщение " + std::to_string(i);
    // Relay 1: two loops, an alarm and arming by one loop, all three times set.
    SetRelay(MainForm, 1, 2, {"AlarmEvent", "OnOffLine"}, 20, 30, 0);
    DrawForm->GraphResult(nullptr);
    ASSERT_GT(DrawForm->Line(2)->Count(), 0);
    DrawForm->Show();
    QApplication::processEvents();

    QWidget* window = Window("DrawForm");
    ASSERT_NE(window, nullptr);
    QWidget* chart = Widget(window, "Chart1");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->size(), QSize(687, 473));
    // A wrapped caption keeps its width and takes the lines it needs.
    QWidget* caption = Widget(window, "Label7");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->width(), 90);
    EXPECT_GT(caption->height(), 2 * QFontMetrics(caption->font()).height() - 2);
    QImage image = window->grab().toImage();
    image.save(BINARY_DIR "/diagram-window.png");
    QImage plot = chart->grab().toImage();
    QRect all = plot.rect();
    // The red trace, the grey level dashes and the black arrows are all there.
    EXPECT_GT(Count(plot, all, QColor(255, 0, 0)), 500);
    EXPECT_GT(Count(plot, all, QColor(0x80, 0x80, 0x80)), 200);
    EXPECT_GT(Count(plot, all, QColor(0, 0, 0)), 300);
    DrawForm->Hide();
}

}  // namespace
