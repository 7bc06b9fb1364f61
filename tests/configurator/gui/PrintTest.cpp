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
#include "configurator/Messages.h"
#include "tests/configurator/RelaySettings.h"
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

// Every place where the words of line stand one after another on one line of the page: its extent.
std::vector<Box> FindLines(const Page& page, const std::string& line) {
    std::vector<std::string> tokens;
    for (size_t at = 0; at < line.size();) {
        size_t space = line.find(' ', at);
        if (space == std::string::npos) space = line.size();
        if (space > at) tokens.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    std::vector<Box> found;
    for (const Word& first : page.Words) {
        if (tokens.empty() || first.Text != tokens[0]) continue;
        Box box{first.XMin, first.YMin, first.XMax, first.YMax};
        size_t k = 1;
        for (; k < tokens.size(); ++k) {
            // The next word on the same line, a space or so to the right.
            auto next = std::find_if(page.Words.begin(), page.Words.end(), [&](const Word& w) {
                return w.Text == tokens[k] && std::abs(w.YMin - first.YMin) < 0.5 && w.XMin > box.Right &&
                       w.XMin < box.Right + first.Height();
            });
            if (next == page.Words.end()) break;
            box.Right = next->XMax;
        }
        if (k == tokens.size()) found.push_back(box);
    }
    return found;
}

// The diagram window shown and its print button clicked, printing into the PDF file pdf; false
// when the click did not go.
bool PrintShownDiagram(const std::string& pdf) {
    DrawForm->Show();
    QApplication::processEvents();
    const bool clicked = PrintIntoPdf(pdf, [] { return DrawForm->BitBtn1->UserClick(); });
    DrawForm->Hide();
    return clicked;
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

    // Print into a PDF; read its words back, and its picture at 300 dots per inch.
    TTempFolder dir{"diagram_print"};
    std::string pdf = dir.Path("page.pdf");
    ASSERT_TRUE(PrintShownDiagram(pdf));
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
    // pen) grow from the chart's 687 by 473 pixels on screen as the rectangle's smaller side does: on
    // this page, whose rectangle is squarer than the chart, as its width.
    const double grown = std::min(rect.Width() / 687, rect.Height() / 473);   // points per screen pixel
    ASSERT_LT(rect.Width() / 687, rect.Height() / 473);
    const Word* title = Find(page, "m426");
    const Word* label = Find(page, "m410");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(title->Height() / grown / ScreenTextHeight(16, true), 1, 0.1);
    EXPECT_NEAR(label->Height() / grown / ScreenTextHeight(11, false), 1, 0.1);
    auto px = [&](double points) { return (int)std::lround(points / 72 * dpi); };
    QRect area(QPoint(px(rect.Left), px(rect.Top)), QPoint(px(rect.Right) - 1, px(rect.Bottom)));
    int trace = CommonRedBand(image, area, 5);
    EXPECT_NEAR(trace / (grown / 72 * dpi) / 4.0, 1, 0.15) << trace << " pixels at " << dpi;

    std::cout << "page " << W << " x " << H << " px; print rectangle " << rect.Width() << " x " << rect.Height() << " pt; title " << title->Height()
              << " pt (" << ScreenTextHeight(16, true) << " px on screen); label " << label->Height()
              << " pt (" << ScreenTextHeight(11, false) << " px); trace " << trace << " px at " << dpi << " dpi\n";
}

// The case with long labels close together: other events with arming by all loops, the open time
// permanent, several loops. Texts of a real messages library's length.
TEST_F(Printing, OnPaperEveryLabelKeepsTheWidthItHasAgainstTheTimeAxisOnScreen) {
    Application->CreateForm(MainForm);
    Application->CreateForm(DrawForm);
    auto& messages = MainForm->MessageTable;
    messages[MsgLegendLine1] = "Контакты";
    messages[MsgLegendLine2] = "реле";
    messages[MsgLegendHigh] = "ЗАМКНУТЫ";
    messages[MsgLegendLow] = "РАЗОМКНУТЫ";
    messages[MsgAllLoopsArmed] = "Взятие всех шлейфов";
    messages[MsgArmedLoopEvent] = "Тревога взятого шлейфа";
    messages[MsgLaterSpanNote] = "Реле разомкнуто на время Тр,";
    messages[MsgNoteLine2] = "затем замкнуто до снятия";
    // Relay 1: two loops, an alarm and arming by all loops, Тр "пост.", Тз 1 s.
    SetRelay(MainForm, 1, 2, {"AlarmEvent", "OnOffAllLine"}, 255, 2, 0);
    DrawForm->GraphResult(nullptr);
    ASSERT_EQ(DrawForm->Shape(12)->Text().Items(), (std::vector<std::string>{"Взятие всех шлейфов"}));
    ASSERT_EQ(DrawForm->Shape(11)->Text().Items(),
              (std::vector<std::string>{"Реле разомкнуто на время Тр,", "затем замкнуто до снятия"}));

    TTempFolder dir{"diagram_print_widths"};
    std::string pdf = dir.Path("page.pdf");
    ASSERT_TRUE(PrintShownDiagram(pdf));
    Page page = ReadBack(pdf);

    // The time axis on paper: the bottom axis labels "0" and "20" stand centred under its ends.
    const Word *zero = nullptr, *twenty = nullptr;
    for (const Word& w : page.Words) {
        if (w.Text == "0" && (!zero || w.YMin > zero->YMin)) zero = &w;
        if (w.Text == "20" && (!twenty || w.YMin > twenty->YMin)) twenty = &w;
    }
    ASSERT_TRUE(zero && twenty);
    const double paperUnit = ((twenty->XMin + twenty->XMax) - (zero->XMin + zero->XMax)) / 2 / 20;
    // On screen: the chart's 687 by 473 pixels, with the fonts the shapes set.
    const double screenUnit = DrawForm->Chart1->Mapping({0, 0, 687, 473}).Plot.Width() / 20.0;

    int lines = 0;
    for (int n = 1; n <= 64; ++n) {
        const TChartShape* shape = DrawForm->Shape(n);
        if (!shape || shape->Transparent()) continue;
        QFont font(QString::fromStdString(shape->Font.Name()));
        font.setPixelSize(std::abs(shape->Font.Height()));
        font.setBold(shape->Font.Style() & fsBold);
        for (const std::string& line : shape->Text().Items()) {
            if (line.empty()) continue;
            ++lines;
            double screen = QFontMetricsF(font).horizontalAdvance(QString::fromStdString(line)) / screenUnit;
            std::vector<Box> printed = FindLines(page, line);
            ASSERT_FALSE(printed.empty()) << "Series" << n << ": " << line;
            for (const Box& box : printed)
                EXPECT_NEAR(box.Width() / paperUnit / screen, 1, 0.04)
                    << "Series" << n << ": " << line << " is " << box.Width() / paperUnit << " axis units wide on paper, "
                    << screen << " on screen";
        }
    }
    EXPECT_EQ(lines, 12);
}

}  // namespace
