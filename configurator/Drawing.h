// The timing diagram window, created hidden at start-up right after the main window: it draws one
// relay's settings of the main window as a schematic timing diagram, saves it as a metafile and prints it.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "configurator/DrawingCases.h"
#include "configurator/Messages.h"
#include "platform/chart/Chart.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace relset47x {

class TDrawForm : public TForm {
public:
    explicit TDrawForm(TComponent* AOwner);
    ~TDrawForm() override;
    std::string ClassName() const override { return "TDrawForm"; }

    TPanel* Panel1 = nullptr;
    TChart* Chart1 = nullptr;
    TPanel* Panel3 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    TBitBtn* BitBtn4 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Back = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel* Panel4 = nullptr;
    TLabel* Label1 = nullptr;
    TPanel* Panel11 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* NumRele = nullptr;
    TPanel* Panel5 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Rzmk = nullptr;
    TPanel* Panel6 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Zmk = nullptr;
    TPanel* Panel7 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* TimeVal = nullptr;
    TPanel* Panel8 = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* Inversion = nullptr;
    TPanel* Panel9 = nullptr;
    TLabel* AllRzd = nullptr;
    TLabel* Label10 = nullptr;
    TPanel* Panel10 = nullptr;
    TLabel* OneRzd = nullptr;
    TLabel* Label11 = nullptr;
    TPanel* Panel12 = nullptr;
    TLabel* Label12 = nullptr;
    TLabel* Label14 = nullptr;
    TLabel* II = nullptr;
    TPanel* Panel14 = nullptr;
    TLabel* Label13 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TTimer* Timer2 = nullptr;
    TColorDialog* ColorDialog = nullptr;
    // Series[n] is "Series" n of Chart1, n = 1..64.
    std::array<TChartSeries*, 65> Series{};
    TLineSeries* Line(int n) const;
    TChartShape* Shape(int n) const;

    void BackClick(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void Timer2Timer(TObject* Sender);
    void Button1Click(TObject* Sender);
    // The diagram of the relay that the main window shows.
    void GraphResult(TObject* Sender);

    // The drawing kit.
    void ClearDiagram();
    void PlaceChartLabel(double x, double y, std::string text, TChartShape* shape);
    void DrawHeadedArrow(double x1, double x2, double y, int direction, TLineSeries* series);
    void DrawSpanArrow(double x1, double x2, double y, TLineSeries* series);
    void DrawDashedMarker(double x, double y0, int32_t count, int32_t direction, TLineSeries* series);
    // Close-time bar (element 0) and open-time bar (element 1) of the shown relay.
    std::array<float, 2> TimeBarLengths();
    int32_t BinaryTextToInt(std::string text);
    std::string IntToBinaryText(int32_t value);

    void DrawDimensionArrow28(double a, double b, double y);
    void DrawDimensionArrow36(double a, double b, double y);
    void DrawDimensionArrow38(double a, double b, double y);
    void DrawDimensionArrow46(double a, double b, double y);
    void DrawDimensionArrow48(double a, double b, double y);
    void DrawDimensionArrow50(double a, double b, double y);
    void DrawPointerArrow42(double a, double b, double y);
    void DrawPointerArrow44(double a, double b, double y);
    void DrawPointerArrow60(double a, double b, double y);
    void DrawPointerArrow25(double a, double b, double y);
    void DrawLeaderArrow52(double x, double y, double y2, double x2);
    void DrawLeaderArrow56(double x, double y, double y2, double x2);

    int IICount = 0;

private:
    TColor LineColor = clBlack;
    // Label10 and Label11 as the form builds them: each run starts from them.
    std::string DesignCaption10, DesignCaption11;
    int DesignWidth10 = 0, DesignWidth11 = 0;

    TDiagramInputs ReadInputs() const;
    std::string Message(int entry) const;
    void DrawDimensionArrow(double a, double b, double y, int upper, int lower);
    void DrawPointerArrow(double a, double b, double y, int upper, int lower);
    void DrawLeaderArrow(double x, double y, double y2, double x2, int first);

    // The drawing vocabulary of the diagrams, in the kit's argument order: where, what, on which series.
    // The series the diagrams draw on, named once.
    enum TLineId {
        Series2 = 2, Series4 = 4, Series5 = 5, Series9 = 9, Series31 = 31, Series32 = 32, Series33 = 33,
        Series34 = 34, Series35 = 35, Series40 = 40, Series41 = 41, Series42 = 42, Series43 = 43, Series44 = 44,
        Series45 = 45, Series46 = 46, Series47 = 47, Series48 = 48, Series61 = 61, Series64 = 64
    };
    enum TShapeId {
        Series6 = 6, Series7 = 7, Series8 = 8, Series10 = 10, Series11 = 11, Series12 = 12, Series13 = 13,
        Series14 = 14, Series15 = 15, Series16 = 16, Series17 = 17, Series63 = 63
    };
    enum TDirection { Up = 0, Down = 1 };
    enum THead { HeadAtA = 0, HeadAtB = 1 };
    // The stop test of a dashed stretch: at or past its limit, or past it.
    enum TStop { AtOrPast, Past };
    struct TTracePoint {
        long double X, Y;
        TColor Color = clRed;
    };
    // Trace points on Series2, red unless given another colour.
    void Trace(long double x, long double y, TColor color = clRed, const std::string& label = {});
    void Trace(std::initializer_list<TTracePoint> points);
    // From the red point at x1, white and red trace points 0.2 apart at level y, stopping after the
    // red point that meets the limit x2; the running x is single precision. Gives the last red x.
    long double DashedStretch(long double x1, double x2, double y, TStop stop);
    void DrawDashedMarker(double x, double y0, int32_t count, int32_t direction, TLineId series);
    // The marker's pattern in grey, drawn point by point: steps grey-white pairs from y0.
    void GreyMarker(double x, double y0, int steps, int direction, TLineId series);
    // Grey dashes from y0 towards y1, one step per unit.
    void GreyDashes(double x, double y0, double y1, TLineId series);
    void DrawHeadedArrow(double x1, double x2, double y, int direction, TLineId series);
    void DrawSpanArrow(double x1, double x2, double y, TLineId series);
    void PlaceChartLabel(double x, double y, const std::string& text, TShapeId shape);
    // A label box set corner by corner: opaque, the lines in order, then X0, X1, Y0, Y1.
    void PlaceBox(double x0, double x1, double y0, double y1, std::initializer_list<std::string> lines,
                  TShapeId shape);
    // The panel's two condition captions, each 96 wide.
    void SetCaptions(const std::string& caption10, const std::string& caption11);
    // Expressions are evaluated in extended precision; a value the diagrams keep in single precision
    // is rounded to it once, where it is stored.
    static long double Single(long double value) { return (float)value; }
    // The two lengths of TimeBarLengths, single-precision values.
    struct TBars {
        long double Lz, Lr;
    };
    TBars Bars();
    // The bar of the longer time gets 0.2 more: only when the bars are equal, or always.
    void EqualLengthRule(const TDiagramInputs& inputs, long double& Lz, long double& Lr) const;
    void LongerBarRule(const TDiagramInputs& inputs, long double& Lz, long double& Lr) const;

    // The families of diagrams, one source file each.
    void OtherEventsOneLoop(const TDiagramInputs& inputs);
    void OtherEventsOneLoopStretch(long double x1, long double x2, double y, TStop stop);
    void OtherEventsAllLoops(const TDiagramInputs& inputs);
    void OtherEventsAlone(const TDiagramInputs& inputs);
    void OtherEventsOneOccurrence(double A, double B, long double Lr);
    // Cases 3 to 6 of the other-events-alone family, with the case and level A chosen for them.
    void OtherEventsAllTimes(const TDiagramInputs& inputs, int c, double A);
    void OneLoopArming(const TDiagramInputs& inputs);
    void AllLoopsArming(const TDiagramInputs& inputs);
};

extern TDrawForm* DrawForm;

// Builds the window's components in definition order (forms/relset47x/DrawForm.cpp).
void BuildDrawForm(TDrawForm* form);

}  // namespace relset47x
