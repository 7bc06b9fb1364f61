// The real main window and the diagram window on the headless widgetset, with short ways to a
// relay's settings and to what a series holds.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "configurator/Drawing.h"
#include "platform/chart/Printers.h"
#include "tests/configurator/RelaySettings.h"
#include "tests/configurator/RelsetFixture.h"

struct Pt {
    double X, Y;
    TColor Color = clBlack;
};

inline std::string Show(const std::vector<Pt>& points) {
    std::ostringstream out;
    for (const Pt& p : points) out << "(" << p.X << ", " << p.Y << ", " << std::hex << p.Color << std::dec << ") ";
    return out.str();
}

// Within tolerance of the expected value; a tolerance of 0: exactly it.
inline bool Near(double got, double expected, double tolerance) {
    return tolerance == 0 ? got == expected : std::fabs(got - expected) < tolerance;
}

// The series holds the points in order: x and y each within its tolerance, the same colour.
inline ::testing::AssertionResult SamePoints(const std::vector<Pt>& expected, const TChartSeries* series,
                                             double xTolerance = 1e-5, double yTolerance = 1e-5) {
    std::vector<Pt> got;
    for (const TChartPoint& p : series->Points()) got.push_back({p.X, p.Y, p.Color});
    bool same = got.size() == expected.size();
    for (size_t i = 0; same && i < got.size(); ++i)
        same = Near(got[i].X, expected[i].X, xTolerance) && Near(got[i].Y, expected[i].Y, yTolerance) &&
               got[i].Color == expected[i].Color;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << series->Name() << "\n  expected " << Show(expected) << "\n  got      "
                                         << Show(got);
}

struct DiagramWindow : RelsetWindow {
    TDrawForm* draw = nullptr;

    void CreateForms() override {
        RelsetWindow::CreateForms();
        Application->CreateForm(DrawForm);
        draw = DrawForm;
    }
    void SetUp() override {
        RelsetWindow::SetUp();
        NumberMessages();
        RecordingPrinter().Calls.clear();
        RecordingPrinter().Fails = false;
    }

    TLineSeries* Line(int n) const { return draw->Line(n); }
    TChartShape* Shape(int n) const { return draw->Shape(n); }
    TComboBox* Combo(const char* family, int r) const { return form->Relay<TComboBox>(family, r); }

    // SetRelay on the fixture's main window.
    void Relay(int r, int loops, std::vector<const char*> events, int iR, int iZ, int iD, bool inverted = false) {
        SetRelay(form, r, loops, events, iR, iZ, iD, inverted);
    }

    std::vector<std::string> Lines(int shape) const { return Shape(shape)->Text().Items(); }

    // One row of a family's table: the relay's settings and what the diagram must show.
    struct Row;
    void ExpectDiagram(const std::vector<const char*>& events, const Row& row);
};

// A trace as the diagrams list it, point by point, red unless marked white.
struct TTrace {
    std::vector<Pt> Points;
    TTrace& operator()(double x, double y) { return Add(x, y, clRed); }
    TTrace& White(double x, double y) { return Add(x, y, clWhite); }
    // n white-red pairs 0.2 apart after the red point at x0: white x0 + 0.2, red x0 + 0.4, ...
    TTrace& Pairs(double x0, double y, int n) {
        for (int k = 0; k < n; ++k) White(x0 + 0.2 + 0.4 * k, y)(x0 + 0.4 + 0.4 * k, y);
        return *this;
    }
    // n red-white pairs: red x0 + 0.2, white x0 + 0.4, ...
    TTrace& RedWhite(double x0, double y, int n) {
        for (int k = 0; k < n; ++k) (*this)(x0 + 0.2 + 0.4 * k, y).White(x0 + 0.4 + 0.4 * k, y);
        return *this;
    }
    // n red points 0.2 apart from x0 on.
    TTrace& Reds(double x0, double y, int n) {
        for (int k = 0; k < n; ++k) (*this)(x0 + 0.2 * k, y);
        return *this;
    }
    TTrace& Add(double x, double y, TColor color) {
        Points.push_back({x, y, color});
        return *this;
    }
};

// What a line series holds: its first point, its number of points and the first point's colour.
struct TSeriesHolds {
    int Series;
    double X, Y;
    int Count;
    TColor Color = clBlack;
};
// A marker of the kit: count − 1 black dashes from y0, up (0) or down (1).
inline TSeriesHolds Marker(int series, double x, double y0, int count, int dir) {
    return {series, x, dir == 0 ? y0 + 0.5 : y0 - 0.5, 2 * (count - 1), clBlack};
}
// Grey dashes drawn point by point: steps grey-white pairs from y0 towards y1.
inline TSeriesHolds Grey(int series, double x, double y0, double y1) {
    return {series, x, y1 > y0 ? y0 + 0.5 : y0 - 0.5, 2 * (int)std::lround(std::fabs(y1 - y0)), clGray};
}
inline TSeriesHolds Empty(int series) { return {series, 0, 0, 0}; }

// What a label shape shows; no lines means blank and transparent.
struct TBox {
    int Shape;
    std::vector<std::string> Lines;
    double X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
};
// A label placed by the kit about (x, y).
inline TBox Label(int shape, double x, double y, std::vector<std::string> lines) {
    return {shape, std::move(lines), x - 0.1, x + 0.1, y - 0.5, y + 0.5};
}
inline TBox Blank(int shape) { return {shape, {}}; }

// A value the diagrams hold in single precision, met exactly: point Index of Series.
struct TExact {
    int Series, Index;
    float X;
};

struct DiagramWindow::Row {
    const char* Name;
    int Loops, iR, iZ, iD;
    bool Inverted = false;
    TTrace Trace = {};
    std::vector<TSeriesHolds> Series = {};
    std::vector<TBox> Boxes = {};
    std::vector<TExact> Exact = {};
    // The two condition captions; empty: not looked at.
    std::string Caption10 = {}, Caption11 = {};
};

inline void DiagramWindow::ExpectDiagram(const std::vector<const char*>& events, const Row& row) {
    SCOPED_TRACE(row.Name);
    Relay(1, row.Loops, events, row.iR, row.iZ, row.iD, row.Inverted);
    draw->GraphResult(nullptr);
    // The dashed stretches carry the drift of their single-precision sums; 5e-5 still tells every
    // 0.2 step apart. The levels are exact.
    EXPECT_TRUE(SamePoints(row.Trace.Points, Line(2), 5e-5, 0)) << "trace";
    for (const TSeriesHolds& h : row.Series) {
        ASSERT_EQ(Line(h.Series)->Count(), h.Count) << "Series" << h.Series;
        if (h.Count == 0) continue;
        EXPECT_NEAR(Line(h.Series)->Point(0).X, h.X, 1e-5) << "Series" << h.Series;
        EXPECT_NEAR(Line(h.Series)->Point(0).Y, h.Y, 1e-9) << "Series" << h.Series;
        EXPECT_EQ(Line(h.Series)->Point(0).Color, h.Color) << "Series" << h.Series;
    }
    for (const TBox& b : row.Boxes) {
        EXPECT_EQ(Lines(b.Shape), b.Lines) << "Series" << b.Shape;
        EXPECT_EQ(Shape(b.Shape)->Transparent(), b.Lines.empty()) << "Series" << b.Shape;
        if (b.Lines.empty()) continue;
        EXPECT_NEAR(Shape(b.Shape)->X0(), b.X0, 1e-5) << "Series" << b.Shape;
        EXPECT_NEAR(Shape(b.Shape)->X1(), b.X1, 1e-5) << "Series" << b.Shape;
        EXPECT_NEAR(Shape(b.Shape)->Y0(), b.Y0, 1e-9) << "Series" << b.Shape;
        EXPECT_NEAR(Shape(b.Shape)->Y1(), b.Y1, 1e-9) << "Series" << b.Shape;
    }
    for (const TExact& e : row.Exact) {
        ASSERT_LT(e.Index, Line(e.Series)->Count()) << "Series" << e.Series;
        EXPECT_EQ(Line(e.Series)->Point(e.Index).X, (double)e.X)
            << std::setprecision(9) << "Series" << e.Series << " point " << e.Index << ": "
            << Line(e.Series)->Point(e.Index).X << " for " << e.X;
    }
    if (!row.Caption10.empty()) {
        EXPECT_EQ(draw->Label10->Caption(), row.Caption10);
    }
    if (!row.Caption11.empty()) {
        EXPECT_EQ(draw->Label11->Caption(), row.Caption11);
    }
}
