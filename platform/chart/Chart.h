// The chart pack: a chart with fixed axes, line series and shape series, painted through TChartCanvas.
#pragma once
#include <string>
#include <vector>

#include "platform/chart/Canvas.h"
#include "platform/vcl/Controls.h"

class TChart;

// A point without a colour of its own is drawn in its series' colour.
constexpr TColor clTeeColor = 0x20000000;

enum TChartListOrder { loNone, loAscending, loDescending };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TChartPoint {
    double X = 0, Y = 0;
    std::string Label;
    TColor Color = clTeeColor;
};

struct TChartValueList {
    TChartListOrder Order = loAscending;
};

struct TChartPen {
    TColor Color = clBlack;
    int Width = 1;
    bool Visible = true;
};

struct TChartBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// Axis units to pixels of the plot rectangle (y grows upward), and the size of the chart's own
// pixels (fonts, pens, insets) on the canvas: 1 on screen, more on a printer's page.
struct TChartMapping {
    TRect Plot;
    double XMin = 0, XMax = 1, YMin = 0, YMax = 1;
    double Scale = 1;
    int X(double x) const;
    int Y(double y) const;
    // A length in the chart's pixels on the canvas.
    int Px(double pixels) const;
    // A pen of that width, never thinner than one canvas pixel.
    int PenWidth(int width) const;
};

class TChartSeries : public TComponent {
public:
    explicit TChartSeries(TComponent* AOwner) : TComponent(AOwner) {}
    ~TChartSeries() override;
    std::string ClassName() const override { return "TChartSeries"; }

    TChart* ParentChart() const { return FParentChart; }
    void SetParentChart(TChart* chart);
    bool Active() const { return FActive; }
    void SetActive(bool active);
    TColor SeriesColor() const { return FSeriesColor; }
    void SetSeriesColor(TColor color);

    TChartValueList XValues;
    TChartValueList YValues{loNone};

    int Count() const { return (int)FPoints.size(); }
    const TChartPoint& Point(int index) const { return FPoints.at(index); }
    const std::vector<TChartPoint>& Points() const { return FPoints; }
    // Stores the point where XValues.Order puts it; returns its index.
    int AddXY(double x, double y, const std::string& label = {}, TColor color = clTeeColor);
    void Clear();

    virtual void Draw(TChartCanvas& canvas, const TChartMapping& map) const = 0;

protected:
    // The parent chart repaints.
    void Repaint();
    std::vector<TChartPoint> FPoints;
    TColor PointColor(const TChartPoint& point) const;

private:
    TChart* FParentChart = nullptr;
    bool FActive = true;
    TColor FSeriesColor = clRed;
};

class TLineSeries : public TChartSeries {
public:
    explicit TLineSeries(TComponent* AOwner) : TChartSeries(AOwner) {}
    std::string ClassName() const override { return "TLineSeries"; }
    bool Stairs = false;
    bool ColorEachPoint = false;
    bool PointerVisible = false;
    TChartPen LinePen{clTeeColor, 1, true};
    void Draw(TChartCanvas& canvas, const TChartMapping& map) const override;
};

enum TChartShapeStyle { chasRectangle, chasPyramid };

// A box given by two corner points, with lines of text in it.
class TChartShape : public TChartSeries {
public:
    explicit TChartShape(TComponent* AOwner);
    std::string ClassName() const override { return "TChartShape"; }

    double X0() const { return FPoints[0].X; }
    double Y0() const { return FPoints[0].Y; }
    double X1() const { return FPoints[1].X; }
    double Y1() const { return FPoints[1].Y; }
    void SetX0(double v) { FPoints[0].X = v; Repaint(); }
    void SetY0(double v) { FPoints[0].Y = v; Repaint(); }
    void SetX1(double v) { FPoints[1].X = v; Repaint(); }
    void SetY1(double v) { FPoints[1].Y = v; Repaint(); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    TStringList& Text() { return FText; }
    const TStringList& Text() const { return FText; }

    TChartShapeStyle Style = chasRectangle;
    TAlignment Alignment = taCenter;
    TChartBrush Brush;
    TChartPen Pen;
    TFont Font;

    void Draw(TChartCanvas& canvas, const TChartMapping& map) const override;

private:
    bool FTransparent = false;
    TStringList FText;
};

struct TChartAxis {
    double Minimum = 0, Maximum = 10;
    double Increment = 1;
    bool Visible = true;
    bool LabelsVisible = true;
};

struct TChartTitle {
    TStringList Text;
    TAlignment Alignment = taCenter;
    TFont Font;
};

class TChart : public TControl {
public:
    explicit TChart(TComponent* AOwner);
    ~TChart() override;
    std::string ClassName() const override { return "TChart"; }

    TChartAxis BottomAxis;
    TChartAxis LeftAxis;
    TChartTitle Title;
    TColor BackColor = clWhite;
    bool View3D = false;
    bool LegendVisible = false;

    int SeriesCount() const { return (int)FSeries.size(); }
    TChartSeries* Series(int index) const { return FSeries.at(index); }

    // The whole chart into rect of the canvas: background, title, axis labels, then the series in
    // order, clipped to the plot.
    // scale is the canvas pixels per chart pixel: fonts, pens and insets grow with it, so a chart
    // painted larger keeps the look it has on screen.
    void Paint(TChartCanvas& canvas, const TRect& rect, double scale = 1) const;
    // The rectangle of the plot within rect, and the mapping onto it.
    TChartMapping Mapping(const TRect& rect, double scale = 1) const;
    // A Windows metafile (placeable, not enhanced) of the chart at its size, written as every save
    // is (WriteRegularFile); EFCreateError when the file cannot be written.
    void SaveToMetafile(const std::string& path) const;
    // Paints the chart into rect of the current print job's page. The chart fills rect; its fonts,
    // pens and insets grow by PrintScale(rect).
    void PrintPartial(const TRect& rect) const;
    // The smaller of rect's width over the chart's and rect's height over the chart's. A text then
    // keeps the size it has on screen against the axis along rect's tighter side and grows no more
    // than the other axis, so a label that shows whole on screen is not cut or covered on paper.
    double PrintScale(const TRect& rect) const;

    // A series or the title changed: the widgetset repaints.
    void Invalidate() { Changed(TProp::Data); }

private:
    friend class TChartSeries;
    std::vector<TChartSeries*> FSeries;
};
