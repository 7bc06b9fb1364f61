// The timing diagram window, created hidden at start-up right after the main window: it draws one
// relay's settings of the main window as a schematic timing diagram, saves it as a metafile and prints it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/chart/Chart.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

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

    // What one run of the diagram operation reads of the shown relay.
    struct TRelay {
        int N = 1;
        int iR = 0, iZ = 0, iD = 0;   // item indexes of TimeRzmk, TimeZmk, TimePeriod
        bool Inverted = false;
    };
    TRelay ReadRelay() const;
    std::string Message(int entry) const;
    void DrawDimensionArrow(double a, double b, double y, int upper, int lower);
    void DrawPointerArrow(double a, double b, double y, int upper, int lower);
    void DrawLeaderArrow(double x, double y, double y2, double x2, int first);
    // Trace points on Series2.
    void Trace(double x, double y, TColor color = clRed);
    // The dashed stretch of the trace from x1 to x2 at level y (the step-w form).
    void DashedStretch(double x1, double x2, double y, bool strict);
    void EqualLengthRule(const TRelay& relay, float& Lz, float& Lr) const;

    void OtherEventsOneLoop(const TRelay& relay);
    void OtherEventsAllLoops(const TRelay& relay);
    void OtherEventsAlone(const TRelay& relay);
    void OtherEventsAllTimes(const TRelay& relay);
    void OneLoopAlone(const TRelay& relay);
    void AllLoopsAlone(const TRelay& relay);
};

extern TDrawForm* DrawForm;

// Builds the window's components in definition order (forms/relset47x/DrawForm.cpp).
void BuildDrawForm(TDrawForm* form);
