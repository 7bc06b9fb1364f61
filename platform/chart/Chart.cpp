/*
 * Maps axis values to canvas pixels and paints a chart and its series through any TChartCanvas.
 * Series join a chart through SetParentChart, which keeps the chart's FSeries list in step and
 * invalidates the chart. Setters that change what is drawn go through Repaint to the parent chart.
 * Paint builds a TChartMapping from the rectangle and scale and draws the background, title and
 * axis labels. It then clips to the plot and lets each active series draw itself. Metafile saving
 * and printing reuse Paint on another canvas, the printer's at the scale from PrintScale.
 */
#include "platform/chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/chart/Metafile.h"
#include "platform/chart/Printers.h"
#include "platform/vcl/SysUtils.h"

int TChartMapping::X(double x) const {
    // Linear in the axis range: with XMin 0, XMax 10, Plot.Left 28 and a width of 200, x = 5 lands
    // at 128.
    return Plot.Left + (int)std::lround((x - XMin) / (XMax - XMin) * Plot.Width());
}

int TChartMapping::Y(double y) const {
    // Measured up from Plot.Bottom, because canvas y grows downward.
    return Plot.Bottom - (int)std::lround((y - YMin) / (YMax - YMin) * Plot.Height());
}

int TChartMapping::Px(double pixels) const { return (int)std::lround(pixels * Scale); }

// Widths below 1 count as 1, and a scale that rounds the width to 0 still gives 1: at scale 0.4,
// width 1 becomes Px(1) = 0, which is raised to 1.
int TChartMapping::PenWidth(int width) const { return std::max(1, Px(std::max(1, width))); }

// ---- series

TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

void TChartSeries::SetParentChart(TChart* chart) {
    if (chart == FParentChart) return;
    if (FParentChart) {
        auto& list = FParentChart->FSeries;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        FParentChart->Invalidate();
    }
    FParentChart = chart;
    if (chart) {
        chart->FSeries.push_back(this);
        chart->Invalidate();
    }
}

void TChartSeries::SetActive(bool active) {
    if (FActive == active) return;
    FActive = active;
    Repaint();
}

void TChartSeries::SetSeriesColor(TColor color) {
    FSeriesColor = color;
    Repaint();
}

void TChartSeries::Repaint() {
    if (FParentChart) FParentChart->Invalidate();
}

TColor TChartSeries::PointColor(const TChartPoint& point) const {
    return point.Color == clTeeColor ? FSeriesColor : point.Color;
}

int TChartSeries::AddXY(double x, double y, const std::string& label, TColor color) {
    // An ordered series inserts after the last stored point that may precede the new one
    // (searching from the end), so points of equal x keep the order of their addition.
    size_t at = FPoints.size();
    if (XValues.Order != loNone) {
        auto precedes = [&](double stored) { return XValues.Order == loAscending ? stored <= x : stored >= x; };
        while (at > 0 && !precedes(FPoints[at - 1].X)) --at;
    }
    FPoints.insert(FPoints.begin() + (std::ptrdiff_t)at, TChartPoint{x, y, label, color});
    Repaint();
    return (int)at;
}

void TChartSeries::Clear() {
    FPoints.clear();
    Repaint();
}

void TLineSeries::Draw(TChartCanvas& canvas, const TChartMapping& map) const {
    for (size_t i = 1; i < FPoints.size(); ++i) {
        const TChartPoint& p = FPoints[i - 1];
        const TChartPoint& q = FPoints[i];
        // Each segment takes the colour of the point it ends at.
        canvas.SetPen(PointColor(q), map.PenWidth(LinePen.Width),
                      LinePen.Visible ? TPenStyle::psSolid : TPenStyle::psClear);
        canvas.MoveTo(map.X(p.X), map.Y(p.Y));
        // Stairs draws a horizontal step at the earlier point's height, then the rise at q's x.
        if (Stairs) canvas.LineTo(map.X(q.X), map.Y(p.Y));
        canvas.LineTo(map.X(q.X), map.Y(q.Y));
    }
    if (!PointerVisible) return;
    int half = map.Px(3);
    for (const TChartPoint& p : FPoints) {
        canvas.SetPen(clBlack, map.PenWidth(1));
        canvas.SetBrush(PointColor(p));
        int x = map.X(p.X), y = map.Y(p.Y);
        // Right and bottom are outside the rectangle, hence the +1: at scale 1, half is 3, so each
        // marker is a 7 by 7 square centred on the point.
        canvas.Rectangle({x - half, y - half, x + half + 1, y + half + 1});
    }
}

TChartShape::TChartShape(TComponent* AOwner) : TChartSeries(AOwner) {
    XValues.Order = loNone;
    // The shape starts with the two corner points that X0 to Y1 read. loNone keeps them in the
    // order given.
    FPoints = {TChartPoint{}, TChartPoint{}};
    Pen.Color = clBlack;
    FText.OnChanged = [this](int) { Repaint(); };
    Font.OnChange = [this] { Repaint(); };
}

void TChartShape::SetTransparent(bool transparent) {
    if (FTransparent == transparent) return;
    FTransparent = transparent;
    Repaint();
}

void TChartShape::Draw(TChartCanvas& canvas, const TChartMapping& map) const {
    // Corners may be given in any order. The top takes the larger y because the mapping turns y
    // upward.
    int l = map.X(std::min(X0(), X1())), r = map.X(std::max(X0(), X1()));
    int t = map.Y(std::max(Y0(), Y1())), b = map.Y(std::min(Y0(), Y1()));
    // A transparent shape with a hidden pen draws no box, only its text.
    if (!FTransparent || Pen.Visible) {
        canvas.SetBrush(Brush.Color, FTransparent ? TBrushStyle::bsClear : Brush.Style);
        canvas.SetPen(Pen.Color, map.PenWidth(Pen.Width), Pen.Visible ? TPenStyle::psSolid : TPenStyle::psClear);
        if (Style == chasPyramid)
            canvas.Polygon({{l, b}, {(l + r) / 2, t}, {r, b}});
        else
            canvas.Rectangle({l, t, r + 1, b + 1});
    }
    if (FText.Count() == 0) return;
    canvas.SetFont(Font.Name(), map.Px(std::abs(Font.Height())), Font.Style(), Font.Color());
    int lineHeight = canvas.TextHeight("Wg");
    // Lines are centred as a block: with t = 10 and b = 50, two lines of height 12 start at y =
    // 18.
    int y = (t + b) / 2 - lineHeight * FText.Count() / 2;
    int inset = map.Px(2);
    for (const std::string& line : FText.Items()) {
        int x = Alignment == taLeftJustify ? l + inset
              : Alignment == taRightJustify ? r - inset - canvas.TextWidth(line)
              : (l + r) / 2 - canvas.TextWidth(line) / 2;
        canvas.TextOut(x, y, line);
        y += lineHeight;
    }
}

// ---- chart

TChart::TChart(TComponent* AOwner) : TControl(AOwner) {
    SetColor(clWhite);
    Title.Text.OnChanged = [this](int) { Invalidate(); };
    Title.Font.SetName("Arial");
    Title.Font.SetColor(clBlue);
    Title.Font.SetHeight(-13);
}

TChart::~TChart() {
    // Iterates over a copy, because each SetParentChart(nullptr) erases that series from FSeries.
    for (TChartSeries* s : std::vector<TChartSeries*>(FSeries)) s->SetParentChart(nullptr);
}

namespace {

// Axis labels: Arial of this height, this far from the plot.
constexpr int LabelFont = 11, LabelGap = 4;
// Chart pixels above and beside the title's lines.
constexpr int TitleTop = 4, TitleSide = 8;

// Whole numbers print without decimals.
std::string AxisLabel(double v) {
    char text[32];
    // %g drops trailing zeros, so 2 prints as "2" and 2.5 as "2.5".
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Every k-th increment gets a label, so that labels keep some room between them.
double LabelStep(const TChartAxis& axis, double pixels, int room) {
    double step = axis.Increment > 0 ? axis.Increment : 1;
    double span = axis.Maximum - axis.Minimum;
    if (span <= 0) return step;
    while (step / span * pixels < room && step < span) step += axis.Increment > 0 ? axis.Increment : 1;
    return step;
}

}  // namespace

TChartMapping TChart::Mapping(const TRect& rect, double scale) const {
    TChartMapping map;
    map.Scale = scale;
    // The title takes the height of its lines; the labels take fixed margins.
    int lines = Title.Text.Count();
    // Integer steps: a font height of -13 and one line give 13 * 5 / 4 = 16, plus TitleTop 4, so
    // the plot starts Px(26) below rect.Top.
    int title = TitleTop + (lines == 0 ? 0 : std::abs(Title.Font.Height()) * 5 / 4 * lines);
    map.Plot = {rect.Left + map.Px(LeftAxis.LabelsVisible ? 28 : 8), rect.Top + map.Px(title + 6),
                rect.Right - map.Px(12), rect.Bottom - map.Px(BottomAxis.LabelsVisible ? 22 : 8)};
    map.XMin = BottomAxis.Minimum;
    map.XMax = BottomAxis.Maximum;
    map.YMin = LeftAxis.Minimum;
    map.YMax = LeftAxis.Maximum;
    return map;
}

void TChart::Paint(TChartCanvas& canvas, const TRect& rect, double scale) const {
    TChartMapping map = Mapping(rect, scale);
    canvas.SetPen(BackColor, 1, TPenStyle::psClear);
    canvas.SetBrush(BackColor);
    canvas.Rectangle(rect);

    canvas.SetFont(Title.Font.Name(), map.Px(std::abs(Title.Font.Height())), Title.Font.Style(), Title.Font.Color());
    int lineHeight = canvas.TextHeight("Wg");
    int y = rect.Top + map.Px(TitleTop);
    for (const std::string& line : Title.Text.Items()) {
        int w = canvas.TextWidth(line);
        int x = Title.Alignment == taLeftJustify ? rect.Left + map.Px(TitleSide)
              : Title.Alignment == taRightJustify ? rect.Right - map.Px(TitleSide) - w
              : (rect.Left + rect.Right - w) / 2;
        canvas.TextOut(x, y, line);
        y += lineHeight;
    }

    canvas.SetFont("Arial", map.Px(LabelFont), 0, clBlack);
    int th = canvas.TextHeight("0");
    int gap = map.Px(LabelGap);
    if (BottomAxis.Visible && BottomAxis.LabelsVisible) {
        double step = LabelStep(BottomAxis, map.Plot.Width(), canvas.TextWidth("00") * 2);
        // The 1e-9 allowance keeps the last label when repeated adding of step lands just above
        // Maximum.
        for (double v = BottomAxis.Minimum; v <= BottomAxis.Maximum + 1e-9; v += step) {
            std::string text = AxisLabel(v);
            canvas.TextOut(map.X(v) - canvas.TextWidth(text) / 2, map.Plot.Bottom + gap, text);
        }
    }
    if (LeftAxis.Visible && LeftAxis.LabelsVisible) {
        double step = LabelStep(LeftAxis, map.Plot.Height(), th * 13 / 10);
        for (double v = LeftAxis.Minimum; v <= LeftAxis.Maximum + 1e-9; v += step) {
            std::string text = AxisLabel(v);
            // Left labels end gap pixels left of the plot and are centred on their value's height.
            canvas.TextOut(map.Plot.Left - gap - canvas.TextWidth(text), map.Y(v) - th / 2, text);
        }
    }

    // The series show what lies in the axes' range; the plot's last column and row hold the axes' ends.
    canvas.IntersectClipRect({map.Plot.Left, map.Plot.Top, map.Plot.Right + 1, map.Plot.Bottom + 1});
    // The title and labels lie outside the plot, so they are drawn before the clip, which holds
    // until the painting ends.
    for (const TChartSeries* s : FSeries)
        if (s->Active()) s->Draw(canvas, map);
}

void TChart::SaveToMetafile(const std::string& path) const {
    TMetafileCanvas canvas(Width(), Height());
    Paint(canvas, {0, 0, Width(), Height()});
    // The whole image is built in memory first, then written with one WriteRegularFile call.
    const std::vector<uint8_t> bytes = canvas.Bytes();
    CheckFileCreated(WriteRegularFile(path, std::string(bytes.begin(), bytes.end())), path);
}

double TChart::PrintScale(const TRect& rect) const {
    // A chart without a size gives scale 1 rather than dividing by zero. Otherwise a 400 by 300
    // chart in a 2000 by 1200 rectangle gives min(5, 4) = 4.
    if (Width() <= 0 || Height() <= 0) return 1;
    return std::min(double(rect.Width()) / Width(), double(rect.Height()) / Height());
}

void TChart::PrintPartial(const TRect& rect) const {
    double scale = PrintScale(rect);
    Printer().Draw(rect, [this, rect, scale](TChartCanvas& canvas) { Paint(canvas, rect, scale); });
}
