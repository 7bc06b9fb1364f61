// The diagram shows only its axes' range: what its series draw past the end of the bottom axis (0..20)
// is cut at the plot area on screen, on paper (a PDF read back by poppler's pdftoppm) and in the saved
// metafile (read back by libwmf's wmf2gd). The case drawn has the two dashed level lines, which run to
// x 29.85, and a label box that reaches x 25.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "configurator/Drawing.h"
#include "configurator/Main.h"
#include "configurator/Messages.h"
#include "tests/configurator/RelaySettings.h"
#include "tests/support/Bytes.h"
#include "tests/support/Capture.h"
#include "tests/support/PdfPrint.h"
#include "tests/support/QtFixture.h"
#include "tests/support/TempFolder.h"

using namespace relset47x;

namespace {

// Pixels of area in another colour than color.
int Foreign(const QImage& image, const QRect& area, QColor color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) != color;
    return n;
}

struct PlotClip : QtFixture {
    const int ChartWidth = 687, ChartHeight = 473;

    void SetUp() override {
        Application->CreateForm(MainForm);
        Application->CreateForm(DrawForm);
        for (int i = 0; i < TMainForm::MessageCount; ++i) MainForm->MessageTable[i] = "m" + std::to_string(i);
        // A label as long as a real one, so that its text too runs past the axis end.
        MainForm->MessageTable[MsgLoopDisarmed] = "Снятие шлейфа с охраны";
        // Relay 1: one loop, an alarm and arming by all loops, Тр 0.5 s, Тз 1 s, no Тд.
        SetRelay(MainForm, 1, 1, {"AlarmEvent", "OnOffAllLine"}, 1, 2, 0);
        DrawForm->GraphResult(nullptr);
        ASSERT_NEAR(DrawForm->Line(27)->Points().back().X, 29.85, 1e-4);
        ASSERT_NEAR(DrawForm->Line(30)->Points().back().X, 29.85, 1e-4);
        ASSERT_DOUBLE_EQ(DrawForm->Shape(11)->X1(), 25);
        ASSERT_EQ(DrawForm->Shape(11)->Text().Items(), (std::vector<std::string>{"Снятие шлейфа с охраны"}));
        DrawForm->Show();
        QApplication::processEvents();
    }
    void TearDown() override {
        DrawForm->Hide();
        QtFixture::TearDown();
    }

    // The plot area of the chart painted into rect at scale: its last column and row hold the ends
    // of the axes.
    TRect Plot(const TRect& rect, double scale = 1) const { return DrawForm->Chart1->Mapping(rect, scale).Plot; }
};

TEST_F(PlotClip, OnScreenNothingIsDrawnRightOfTheAxisEnd) {
    QWidget* chart = Widget(Window("DrawForm"), "Chart1");
    ASSERT_NE(chart, nullptr);
    QImage image = chart->grab().toImage();
    ASSERT_EQ(image.size(), QSize(ChartWidth, ChartHeight));
    TRect plot = Plot({0, 0, ChartWidth, ChartHeight});
    // Beside the plot, over its height: the chart's white background alone.
    QRect margin(QPoint(plot.Right + 1, plot.Top), QPoint(ChartWidth - 1, plot.Bottom));
    EXPECT_EQ(Foreign(image, margin, Qt::white), 0);
    // The column of the axis end itself still shows the level lines and the trace.
    EXPECT_GT(Foreign(image, QRect(QPoint(plot.Right, plot.Top), QPoint(plot.Right, plot.Bottom)), Qt::white), 2);
}

TEST_F(PlotClip, OnPaperNothingIsPrintedRightOfTheAxisEnd) {
    TTempFolder dir{"plot_clip_print"};
    std::string pdf = dir.Path("page.pdf");
    ASSERT_TRUE(PrintIntoPdf(pdf, [] { return DrawForm->BitBtn1->UserClick(); }));
    const int dpi = 300, printerDpi = 1200;
    QImage image = RenderedPage(pdf, dpi);
    ASSERT_FALSE(image.isNull());

    // The print rectangle in the printer's pixels, from the page's size, and the chart's plot in it.
    int W = (int)std::lround(image.width() * double(printerDpi) / dpi);
    int H = (int)std::lround(image.height() * double(printerDpi) / dpi);
    TRect rect{W / 5, H / 7, W - W / 5, H - H / 2};
    TRect plot = Plot(rect, DrawForm->Chart1->PrintScale(rect));
    auto px = [&](int printerPixels) { return (int)std::lround(printerPixels * double(dpi) / printerDpi); };
    // Between the plot and the rectangle's right edge, over the plot's height: blank paper (a pixel
    // kept clear of each edge, which the reader blends).
    QRect margin(QPoint(px(plot.Right + 1) + 1, px(plot.Top) + 1), QPoint(px(rect.Right) - 2, px(plot.Bottom) - 1));
    ASSERT_GT(margin.width(), 20);
    EXPECT_EQ(Foreign(image, margin, Qt::white), 0);
    // Up to the axis end the level lines and the trace are printed.
    QRect end(QPoint(px(plot.Right) - 10, px(plot.Top)), QPoint(px(plot.Right), px(plot.Bottom)));
    EXPECT_GT(Foreign(image, end, Qt::white), 0);
}

TEST_F(PlotClip, TheSavedMetafileClipsToThePlotAndAReaderDrawsNothingRightOfTheAxisEnd) {
    // A background the reader's empty picture lacks, so that the chart can be found in its rendering.
    DrawForm->Chart1->BackColor = clYellow;
    const QColor yellow(255, 255, 0);
    TTempFolder dir{"plot_clip_wmf"};
    std::string wmf = dir.Path("diagram.wmf"), png = dir.Path("diagram.png");
    DrawForm->Chart1->SaveToMetafile(wmf);
    TRect plot = Plot({0, 0, ChartWidth, ChartHeight});

    // The clip record: IntersectClipRect (7 words, function 0x0416) with bottom, right, top, left of
    // the plot; right and bottom lie outside the clip.
    std::string record;
    for (int w : {7, 0, 0x0416, plot.Bottom + 1, plot.Right + 1, plot.Top, plot.Left})
        record += {char(w & 0xFF), char((w >> 8) & 0xFF)};
    EXPECT_NE(ReadBytes(wmf).find(record), std::string::npos);

    std::string log = Capture("wmf2gd -t png -o '" + png + "' '" + wmf + "' 2>&1");
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull()) << log;
    // The chart in the picture: the extent of its background. The reader fits its picture to all the
    // coordinates the file holds, so the chart need not fill it.
    QRect chart;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == yellow) chart |= QRect(x, y, 1, 1);
    ASSERT_GT(chart.width(), 100) << log;
    auto px = [&](int x) { return chart.left() + (int)std::lround(x * double(chart.width()) / ChartWidth); };
    auto py = [&](int y) { return chart.top() + (int)std::lround(y * double(chart.height()) / ChartHeight); };
    int top = py(plot.Top) + 1, bottom = py(plot.Bottom) - 1;
    // Right of the plot within the chart, its background; right of the chart, the empty picture.
    EXPECT_EQ(Foreign(image, QRect(QPoint(px(plot.Right + 1) + 1, top), QPoint(chart.right(), bottom)), yellow), 0);
    EXPECT_EQ(Foreign(image, QRect(QPoint(chart.right() + 1, top), QPoint(image.width() - 1, bottom)), Qt::white), 0);
    // Up to the axis end the level lines and the trace are drawn.
    EXPECT_GT(Foreign(image, QRect(QPoint(px(plot.Right) - 4, top), QPoint(px(plot.Right), bottom)), yellow), 0);
}

}  // namespace
