// The diagram on paper: the print button's job goes to a PDF file at 1200 dots per inch, which an
// independent reader (poppler's pdftotext) reads back with the place of every word.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "configurator/Drawing.h"
#include "configurator/Main.h"
#include "tests/support/QtFixture.h"
#include "tests/support/Capture.h"
#include "tests/support/PdfPrint.h"
#include "tests/support/TempFolder.h"

using namespace relset47x;

namespace {

struct Word {
    std::string Text;
    double XMin, YMin, XMax, YMax;   // points, y downward from the top of the page
    double Height() const { return YMax - YMin; }
};

struct Page {
    double Width = 0, Height = 0;   // points
    std::vector<Word> Words;
};

Page ReadBack(const std::string& pdf) {
    std::string html = Capture("pdftotext -bbox '" + pdf + "' - 2>&1");
    Page page;
    std::smatch m;
    if (std::regex_search(html, m, std::regex(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re"))) {
        page.Width = std::stod(m[1]);
        page.Height = std::stod(m[2]);
    }
    std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        page.Words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                              std::stod((*it)[4])});
    return page;
}

const Word* Find(const Page& page, const std::string& text) {
    for (const Word& w : page.Words)
        if (w.Text == text) return &w;
    return nullptr;
}

// A text's height on screen: the height of its font as the screen sets it.
double ScreenTextHeight(int pixels, bool bold) {
    QFont font("Arial");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return QFontMetricsF(font).height();
}

// A box in points, y downward.
struct Box {
    double Left, Top, Right, Bottom;
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
};

// The most common height of a red band across the columns of area, in pixels of image; gaps of up
// to bridge pixels (the dashed level line drawn over the trace) do not split a band.
int CommonRedBand(const QImage& image, const QRect& area, int bridge) {
    std::map<int, int> bands;
    for (int x = area.left(); x <= area.right(); ++x) {
        int first = -1, last = -1;
        for (int y = area.top(); y <= area.bottom() + bridge + 1; ++y) {
            QColor c = y <= area.bottom() ? image.pixelColor(x, y) : QColor(Qt::white);
            if (c.red() > 200 && c.green() < 100 && c.blue() < 100) {
                if (first < 0) first = y;
                last = y;
            } else if (first >= 0 && y - last > bridge) {
                ++bands[last - first + 1];
                first = -1;
            }
        }
    }
    auto most = std::max_element(bands.begin(), bands.end(), [](auto& a, auto& b) { return a.second < b.second; });
    return most == bands.end() ? 0 : most->first;
}

using Printing = QtFixture;

TEST_F(Printing, TheChartFillsThePrintRectangleAndKeepsItsLookOnPaper) {
    Application->CreateForm(MainForm);
    Application->CreateForm(DrawForm);
    for (int i = 0; i < TMainForm::MessageCount; ++i) MainForm->MessageTable[i] = "m" + std::to_string(i);
    // Relay 1 as the factory sets it, in work mode 2.
    MainForm->Relay<TRadioGroup>("ReleWorkMode", 1)->SetItemIndex(1);
    DrawForm->GraphResult(nullptr);
    ASSERT_GT(DrawForm->Line(2)->Count(), 0);
    DrawForm->Show();
    QApplication::processEvents();

    // Print into a PDF; read its words back, and its picture at 300 dots per inch.
    TTempFolder dir{"diagram_print"};
    std::string pdf = dir.Path("page.pdf");
    bool clicked = PrintIntoPdf(pdf, [] { return DrawForm->BitBtn1->UserClick(); });
    DrawForm->Hide();
    ASSERT_TRUE(clicked);
    Page page = ReadBack(pdf);
    const int dpi = 300;
    QImage image = RenderedPage(pdf, dpi);
    ASSERT_GT(page.Width, 0);
    ASSERT_FALSE(page.Words.empty());
    ASSERT_FALSE(image.isNull());

    // The print rectangle from the page's size in the printer's pixels, in points.
    int W = (int)std::lround(page.Width / 72 * 1200), H = (int)std::lround(page.Height / 72 * 1200);
    auto pt = [](int pixels) { return pixels * 72.0 / 1200; };
    const Box rect{pt(W / 5), pt(H / 7), pt(W - W / 5), pt(H - H / 2)};

    // Every word lies in the rectangle, and the chart's outermost texts (the title, the axis labels)
    // reach close to each of its edges.
    Box words{1e9, 1e9, 0, 0};
    for (const Word& w : page.Words) {
        EXPECT_TRUE(w.XMin >= rect.Left - 0.5 && w.XMax <= rect.Right + 0.5 && w.YMin >= rect.Top - 0.5 &&
                    w.YMax <= rect.Bottom + 0.5)
            << w.Text << " at " << w.XMin << " " << w.YMin << " " << w.XMax << " " << w.YMax;
        words = {std::min(words.Left, w.XMin), std::min(words.Top, w.YMin), std::max(words.Right, w.XMax),
                 std::max(words.Bottom, w.YMax)};
    }
    EXPECT_LT(words.Left - rect.Left, 0.03 * rect.Width());
    EXPECT_LT(rect.Right - words.Right, 0.03 * rect.Width());
    EXPECT_LT(words.Top - rect.Top, 0.03 * rect.Height());
    EXPECT_LT(rect.Bottom - words.Bottom, 0.03 * rect.Height());

    // The title (Arial 16 pixels, bold), a level legend (Arial 11 pixels) and the relay trace (a 4-pixel
    // pen) stand to the rectangle's height as they stand to the chart's 473 pixels on screen.
    const Word* title = Find(page, "m426");
    const Word* label = Find(page, "m410");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(title->Height() / rect.Height() / (ScreenTextHeight(16, true) / 473), 1, 0.1);
    EXPECT_NEAR(label->Height() / rect.Height() / (ScreenTextHeight(11, false) / 473), 1, 0.1);
    auto px = [&](double points) { return (int)std::lround(points / 72 * dpi); };
    QRect area(QPoint(px(rect.Left), px(rect.Top)), QPoint(px(rect.Right) - 1, px(rect.Bottom)));
    int trace = CommonRedBand(image, area, 5);
    EXPECT_NEAR(trace / (rect.Height() / 72 * dpi) / (4.0 / 473), 1, 0.15) << trace << " pixels at " << dpi;

    std::cout << "page " << W << " x " << H << " px; print rectangle " << rect.Width() << " x " << rect.Height() << " pt; title " << title->Height()
              << " pt (" << ScreenTextHeight(16, true) << " px of 473 on screen); label " << label->Height()
              << " pt (" << ScreenTextHeight(11, false) << " px); trace " << trace << " px at " << dpi << " dpi\n";
}

}  // namespace
