// The chart pack: point order, how series paint, metafiles read back by an independent reader.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "platform/chart/Chart.h"
#include "platform/chart/Metafile.h"
#include "platform/chart/Printers.h"
#include "platform/vcl/SysUtils.h"
#include "tests/support/Capture.h"

namespace {

// Collects the x of each stored point in the series' own order, so a whole ordering can be
// compared to one expected vector.
std::vector<double> Xs(const TChartSeries& s) {
    std::vector<double> xs;
    for (const TChartPoint& p : s.Points()) xs.push_back(p.X);
    return xs;
}

TEST(ChartSeries, PointOrderFollowsXValuesOrder) {
    struct Case { TChartListOrder order; std::vector<double> added, stored; };
    // Each case adds its x values in the given order and lists the order in which the series must
    // then hold them; the duplicate 2s and 3s show that sorting never drops or merges equal x.
    const Case cases[] = {
        {loNone, {3, 1, 2, 1}, {3, 1, 2, 1}},
        {loAscending, {3, 1, 2, 5}, {1, 2, 3, 5}},
        {loAscending, {2, 2, 1, 2, 0}, {0, 1, 2, 2, 2}},
        {loDescending, {1, 3, 2, 3}, {3, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        // The series is created with new and handed to this owner; the test never deletes it
        // itself.
        TComponent owner(nullptr);
        auto* s = new TLineSeries(&owner);
        s->XValues.Order = c.order;
        int label = 0;
        // Every point gets y 0 and a running number as its label, so only x decides where it
        // lands.
        for (double x : c.added) s->AddXY(x, 0, std::to_string(label++));
        // Streaming c.order names the failing case by its list order when a comparison fails.
        EXPECT_EQ(Xs(*s), c.stored) << c.order;
    }
    // Equal x keeps the order of addition, the newest last, with y, label and colour alongside.
    TComponent owner(nullptr);
    auto* s = new TLineSeries(&owner);
    // With the default order, ascending in x, the four points must end up as c, a, b, d: x 2 goes
    // first, and the three points at x 4 keep the order in which they were added.
    s->AddXY(4, 1, "a", clRed);
    s->AddXY(4, 2, "b", clWhite);
    s->AddXY(2, 3, "c", clBlack);
    s->AddXY(4, 4, "d", clGray);
    ASSERT_EQ(s->Count(), 4);
    const char* labels[] = {"c", "a", "b", "d"};
    const TColor colors[] = {clBlack, clRed, clWhite, clGray};
    const double ys[] = {3, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s->Point(i).Label, labels[i]);
        EXPECT_EQ(s->Point(i).Color, colors[i]);
        EXPECT_EQ(s->Point(i).Y, ys[i]);
    }
    // Clear must leave an empty series that can be filled again.
    s->Clear();
    EXPECT_EQ(s->Count(), 0);
}

// Records what the chart draws, one entry per call.
struct TRecordCanvas : TChartCanvas {
    std::vector<std::string> Calls;
    TColor Pen = 0;
    void SetPen(TColor color, int width, TPenStyle style) override {
        Pen = color;
        Calls.push_back("pen " + std::to_string(color) + " " + std::to_string(width) +
                        (style == TPenStyle::psClear ? " clear" : ""));
    }
    void SetBrush(TColor color, TBrushStyle style) override {
        Calls.push_back("brush " + std::to_string(color) + (style == TBrushStyle::bsClear ? " clear" : ""));
    }
    void SetFont(const std::string& name, int height, unsigned, TColor) override {
        Calls.push_back("font " + name + " " + std::to_string(height));
    }
    void MoveTo(int x, int y) override { Calls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    void LineTo(int x, int y) override { Calls.push_back("line " + std::to_string(x) + " " + std::to_string(y)); }
    void Rectangle(const TRect& r) override { Calls.push_back("rect " + Corners(r)); }
    void Polygon(const std::vector<TPoint>& p) override { Calls.push_back("polygon " + std::to_string(p.size())); }
    void TextOut(int x, int y, const std::string& t) override {
        Calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + t);
    }
    int TextWidth(const std::string& t) override { return (int)t.size() * 5; }
    int TextHeight(const std::string&) override { return 10; }
    void IntersectClipRect(const TRect& r) override { Calls.push_back("clip " + Corners(r)); }
    static std::string Corners(const TRect& r) {
        return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Right) + " " +
               std::to_string(r.Bottom);
    }
};

TChartMapping UnitMap() {
    // With this mapping, x 1 lands at pixel 10 and y 1 at pixel 90, y 5 at 50.
    TChartMapping map;   // one axis unit = 10 pixels, y upward from 100
    map.Plot = {0, 0, 100, 100};
    map.XMin = 0; map.XMax = 10; map.YMin = 0; map.YMax = 10;
    return map;
}

TEST(ChartSeries, SegmentsTakeTheColourOfTheirLaterPoint) {
    TComponent owner(nullptr);
    auto* s = new TLineSeries(&owner);
    s->SetSeriesColor(clFuchsia);
    // loNone keeps the points as added, so the two points at x 1 keep their order.
    s->XValues.Order = loNone;
    // The black of the first point is never drawn: it starts no segment of its own.
    s->AddXY(1, 1, "", clBlack);
    s->AddXY(1, 2, "", clWhite);
    s->AddXY(3, 2);   // no colour of its own: the series' colour
    TRecordCanvas canvas;
    s->Draw(canvas, UnitMap());
    // Point (1,1) maps to 10 90, (1,2) to 10 80 and (3,2) to 30 80; each segment sets its pen and
    // moves to its start, so the colour changes from white to fuchsia between them.
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"pen " + std::to_string(clWhite) + " 1", "move 10 90", "line 10 80",
                                                      "pen " + std::to_string(clFuchsia) + " 1", "move 10 80", "line 30 80"}));
    // Stairs: across at the earlier height, then up or down.
    s->Stairs = true;
    // The width 4 must show up in the pen call below.
    s->LinePen.Width = 4;
    s->Clear();
    s->AddXY(1, 1, "", clRed);
    s->AddXY(3, 5, "", clRed);
    canvas.Calls.clear();
    // From (1,1) to (3,5): across at pixel height 90 from 10 to 30, then up to 50, all under one
    // red pen.
    s->Draw(canvas, UnitMap());
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"pen " + std::to_string(clRed) + " 4", "move 10 90", "line 30 90",
                                                      "line 30 50"}));
}

TEST(ChartShape, BoxAndCentredBlockOfLines) {
    TComponent owner(nullptr);
    auto* shape = new TChartShape(&owner);
    // An invisible pen is still set, but with the clear style, as "pen 0 1 clear" below.
    shape->Pen.Visible = false;
    shape->Alignment = taLeftJustify;
    // The negative height reaches the canvas as 11.
    shape->Font.SetHeight(-11);
    shape->SetX0(2);
    shape->SetX1(4);
    shape->SetY0(5);
    shape->SetY1(3);
    shape->Text().Add("a");
    shape->Text().Add("bb");
    TRecordCanvas canvas;
    // The box runs from 20 to 40 across and 50 to 70 down, and the recorded rectangle reaches one
    // pixel further on the right and bottom, 41 and 71; two 10-pixel lines fill the 20-pixel
    // height exactly, so the block starts at 50, inset 2 pixels from the left edge.
    shape->Draw(canvas, UnitMap());
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"brush " + std::to_string(clWhite), "pen 0 1 clear",
                                                      "rect 20 50 41 71", "font MS Sans Serif 11", "text 22 50 a",
                                                      "text 22 60 bb"}));
    // Transparent with an invisible pen and no lines: nothing at all.
    shape->SetTransparent(true);
    shape->Text().Clear();
    canvas.Calls.clear();
    shape->Draw(canvas, UnitMap());
    EXPECT_TRUE(canvas.Calls.empty());
}

// Records every length the chart draws with, each call as its kind and its numbers; a font's
// letters are half as wide as they are high, so text measures grow with the font.
struct TLengthCanvas : TChartCanvas {
    struct Call {
        std::string Kind;
        std::vector<int> Numbers;
    };
    std::vector<Call> Calls;
    int Height = 10;
    // Only solid pens are recorded, so clear pens add neither calls nor lengths.
    void SetPen(TColor, int width, TPenStyle style) override {
        if (style == TPenStyle::psSolid) Calls.push_back({"pen", {width}});
    }
    void SetBrush(TColor, TBrushStyle) override {}
    void SetFont(const std::string&, int height, unsigned, TColor) override {
        // The height is kept so later text measures follow the most recent font.
        Height = height;
        Calls.push_back({"font", {height}});
    }
    void MoveTo(int x, int y) override { Calls.push_back({"move", {x, y}}); }
    void LineTo(int x, int y) override { Calls.push_back({"line", {x, y}}); }
    void Rectangle(const TRect& r) override { Calls.push_back({"rect", {r.Left, r.Top, r.Right, r.Bottom}}); }
    void Polygon(const std::vector<TPoint>& p) override {
        Call call{"polygon", {}};
        for (const TPoint& pt : p) call.Numbers.insert(call.Numbers.end(), {pt.X, pt.Y});
        Calls.push_back(call);
    }
    void TextOut(int x, int y, const std::string&) override { Calls.push_back({"text", {x, y}}); }
    // A 4-character string at height 10 measures 20 wide; at height 120 it measures 240.
    int TextWidth(const std::string& t) override { return (int)t.size() * Height / 2; }
    int TextHeight(const std::string&) override { return Height; }
    void IntersectClipRect(const TRect& r) override { Calls.push_back({"clip", {r.Left, r.Top, r.Right, r.Bottom}}); }
};

TEST(ChartPaint, PaintedLargerAtTheSameScaleItIsTheScreenPictureEnlarged) {
    TComponent owner(nullptr);
    auto* chart = new TChart(&owner);
    chart->SetBounds(0, 0, 400, 300);
    chart->BottomAxis = {0, 20, 1, true, true};
    chart->LeftAxis = {0, 50, 1, true, true};
    chart->Title.Font.SetHeight(-16);
    chart->Title.Text.Add("Title");
    chart->Title.Text.Add("(second line)");
    auto* trace = new TLineSeries(&owner);
    // Attaching the series to the chart is what makes Paint draw it.
    trace->SetParentChart(chart);
    trace->Stairs = true;
    trace->LinePen.Width = 4;
    trace->AddXY(1, 19, "", clRed);
    trace->AddXY(7, 33, "", clRed);
    auto* marks = new TLineSeries(&owner);
    marks->SetParentChart(chart);
    marks->PointerVisible = true;
    marks->AddXY(3, 10);
    marks->AddXY(12, 40);
    auto* label = new TChartShape(&owner);
    label->SetParentChart(chart);
    label->Alignment = taLeftJustify;
    label->Font.SetHeight(-11);
    // A tiny rectangle around (5, 25) holding two lines of text.
    label->SetX0(4.9); label->SetX1(5.1); label->SetY0(24.5); label->SetY1(25.5);
    label->Text().Add("Tр");
    label->Text().Add("10 сек");
    auto* box = new TChartShape(&owner);
    box->SetParentChart(chart);
    // A second shape in another style, so that its drawing is scaled too.
    box->Style = chasPyramid;
    box->SetX0(14); box->SetX1(16); box->SetY0(5); box->SetY1(9);

    TLengthCanvas screen, paper;
    // The same chart is painted twice: once at screen size, once into a rectangle 12 times larger
    // with scale 12.
    chart->Paint(screen, {0, 0, 400, 300});
    const int k = 12;
    chart->Paint(paper, {0, 0, 400 * k, 300 * k}, k);
    // Both paintings must make the same calls in the same order, so calls can be paired by index.
    ASSERT_EQ(paper.Calls.size(), screen.Calls.size());
    // Pens and fonts are k times as big as on screen; every place is k times as far, up to the
    // screen's rounding to whole pixels.
    for (size_t i = 0; i < screen.Calls.size(); ++i) {
        const auto& a = screen.Calls[i];
        const auto& b = paper.Calls[i];
        ASSERT_EQ(b.Kind, a.Kind) << i;
        ASSERT_EQ(b.Numbers.size(), a.Numbers.size()) << i;
        for (size_t j = 0; j < a.Numbers.size(); ++j) {
            // Pen widths and font heights must be exact multiples; positions may differ by up to
            // 1.5 screen pixels after dividing by k, because the screen picture is rounded to
            // whole pixels.
            if (a.Kind == "pen" || a.Kind == "font")
                EXPECT_EQ(b.Numbers[j], k * a.Numbers[j]) << a.Kind << " #" << i;
            else
                EXPECT_NEAR(double(b.Numbers[j]) / k, a.Numbers[j], 1.5) << a.Kind << " #" << i << "." << j;
        }
    }
}

// A print job whose page is a TLengthCanvas.
struct TLengthPrinter : TPrinter {
    TLengthCanvas Page;
    void BeginDoc() override {}
    void EndDoc() override {}
    void Abort() override {}
    bool Printing() const override { return true; }
    int PageWidth() const override { return 10000; }
    int PageHeight() const override { return 10000; }
    // The target rectangle is ignored and the chart paints straight onto Page, so its calls can be
    // compared with the screen's.
    void Draw(const TRect&, const std::function<void(TChartCanvas&)>& paint) override { paint(Page); }
    void SetCanvasFont(const std::string&, int, unsigned) override {}
};

TEST(ChartPrint, FontsAndPensGrowByTheSmallerSideOfTheRectangle) {
    TComponent owner(nullptr);
    auto* chart = new TChart(&owner);
    chart->SetBounds(0, 0, 400, 300);
    chart->Title.Font.SetHeight(-16);
    chart->Title.Text.Add("Title");
    auto* trace = new TLineSeries(&owner);
    trace->SetParentChart(chart);
    trace->LinePen.Width = 4;
    trace->AddXY(1, 1, "", clRed);
    trace->AddXY(7, 3, "", clRed);
    auto* label = new TChartShape(&owner);
    label->SetParentChart(chart);
    label->Font.SetHeight(-11);
    label->Text().Add("label");
    TLengthCanvas screen;
    chart->Paint(screen, {0, 0, 400, 300});

    // Squarer than the chart (the width grows 10 times, the height 20) and flatter (20 and 10): 10 times.
    for (TRect rect : {TRect{100, 200, 4100, 6200}, TRect{100, 200, 8100, 3200}}) {
        TLengthPrinter printer;
        // The printer is set globally for PrintPartial and reset to nullptr before this printer
        // goes out of scope at the end of the loop body.
        SetPrinter(&printer);
        chart->PrintPartial(rect);
        SetPrinter(nullptr);
        // Printing must make as many calls as painting on the screen, so calls can be paired by
        // index.
        ASSERT_EQ(printer.Page.Calls.size(), screen.Calls.size());
        for (size_t i = 0; i < screen.Calls.size(); ++i) {
            const auto& a = screen.Calls[i];
            if (a.Kind != "pen" && a.Kind != "font") continue;
            // Each pen width and font height on the page must be exactly 10 times its screen
            // value.
            EXPECT_EQ(printer.Page.Calls[i].Numbers, std::vector<int>{10 * a.Numbers[0]})
                << a.Kind << " #" << i << " into " << rect.Width() << " x " << rect.Height();
        }
    }
}

TEST(ChartMetafile, AnIndependentReaderSeesTheLinesAndTexts) {
    TComponent owner(nullptr);
    auto* chart = new TChart(&owner);
    chart->SetBounds(0, 0, 400, 300);
    chart->BottomAxis = {0, 20, 1, true, false};
    chart->LeftAxis = {0, 50, 1, true, false};
    chart->Title.Text.Add("Title 1");
    auto* line = new TLineSeries(&owner);
    line->SetParentChart(chart);
    line->XValues.Order = loNone;
    line->AddXY(0, 0, "", clRed);
    line->AddXY(20, 50, "", clRed);
    auto* shape = new TChartShape(&owner);
    shape->SetParentChart(chart);
    shape->Pen.Visible = false;
    shape->SetX0(9); shape->SetX1(11); shape->SetY0(20); shape->SetY1(22);
    shape->Text().Add("Label one");
    shape->Text().Add("Label two");

    // The process id keeps the files of runs going side by side apart.
    auto dir = std::filesystem::temp_directory_path() / ("chart_wmf_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string wmf = (dir / "chart.wmf").string();
    chart->SaveToMetafile(wmf);
    std::ifstream in(wmf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(bytes.size(), 40u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));   // placeable metafile key

    std::string svgPath = (dir / "chart.svg").string();
    // The external converter reads the file back; its output, with stderr, is shown if no SVG
    // results.
    std::string log = Capture("wmf2svg -o '" + svgPath + "' '" + wmf + "' 2>&1");
    std::ifstream svgIn(svgPath);
    std::string svg((std::istreambuf_iterator<char>(svgIn)), {});
    ASSERT_NE(svg.find("<svg"), std::string::npos) << log;
    for (const char* text : {"Title 1", "Label one", "Label two"}) EXPECT_NE(svg.find(text), std::string::npos) << text;
    // The red diagonal: one red stroke from the lower left to the upper right of the plot.
    std::smatch m;
    // Captures the four end coordinates of the first line whose stroke is red.
    std::regex red("<line x1=\"([0-9.]+)\" y1=\"([0-9.]+)\" x2=\"([0-9.]+)\" y2=\"([0-9.]+)\"[^>]*stroke:red");
    ASSERT_TRUE(std::regex_search(svg, m, red)) << svg;
    // The axes run 0 to 20 and 0 to 50, so (0,0) must lie near the lower left of the 400 by 300
    // picture and (20,50) near its upper right.
    EXPECT_LT(std::stod(m[1]), 20);
    EXPECT_GT(std::stod(m[2]), 280);
    EXPECT_GT(std::stod(m[3]), 380);
    EXPECT_LT(std::stod(m[4]), 40);

    // A file that cannot be written is reported, not left half-written.
    EXPECT_THROW(chart->SaveToMetafile((dir / "no" / "such" / "dir.wmf").string()), EFCreateError);
    // Removes both written files along with their directory.
    std::filesystem::remove_all(dir);
}

}  // namespace
