/*
 * Draws a relay's timing diagram on Chart1 from the settings on the active page of MainForm's
 * PageControl2. GraphResult drives a run: it restores the label captions, counts checked loops and
 * events, draws the dashed grid lines, leader arrows and legends, fills the panel captions and
 * chart title, and then either clears the diagram or picks one of five diagram routines by the mix
 * of events. The drawing helpers address chart series and shapes by index through Line and Shape,
 * or through TLineId and TShapeId overloads that resolve to the same calls. Printing copies the
 * panel captions into a second title line and then restores the title.
 */
#include "configurator/Drawing.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "configurator/Main.h"
#include "platform/chart/Printers.h"
#include "platform/vcl/SysUtils.h"

namespace relset47x {

TDrawForm* DrawForm = nullptr;

// The design captions and widths are recorded once after the form is built. GraphResult puts them
// back at the start of each run, because SetCaptions widens both labels to 96.
TDrawForm::TDrawForm(TComponent* AOwner) : TForm(AOwner) {
    SetName("DrawForm");
    BuildDrawForm(this);
    DesignCaption10 = Label10->Caption();
    DesignCaption11 = Label11->Caption();
    DesignWidth10 = Label10->Width();
    DesignWidth11 = Label11->Width();
}

// The global is cleared only when it points at this instance, so destroying any other instance
// leaves it alone.
TDrawForm::~TDrawForm() {
    if (DrawForm == this) DrawForm = nullptr;
}

// Series.at throws std::out_of_range for an index outside the list, and dynamic_cast gives null
// when the series is of the other kind.
TLineSeries* TDrawForm::Line(int n) const { return dynamic_cast<TLineSeries*>(Series.at(n)); }
TChartShape* TDrawForm::Shape(int n) const { return dynamic_cast<TChartShape*>(Series.at(n)); }

// MessageTable.at throws for an entry outside the table.
std::string TDrawForm::Message(int entry) const { return MainForm->MessageTable.at(entry); }

// ---- buttons and clock

void TDrawForm::BackClick(TObject*) { Close(); }

// Nothing is saved when the dialog is cancelled.
void TDrawForm::BitBtn2Click(TObject*) {
    if (!SaveDialog1->Execute()) return;
    Chart1->SaveToMetafile(SaveDialog1->FileName);
}

// The chart is printed into a page rectangle running from a fifth of the width to four fifths, and
// from a seventh of the height to half of it. For example, W=5000 and H=7000 give {1000, 1000,
// 4000, 3500}. Restore keeps only the first title line, and it runs both on success and when
// printing throws.
void TDrawForm::BitBtn1Click(TObject*) {
    Screen->SetCursor(crHourGlass);
    // An empty title still gives an empty first line, which restore adds back.
    std::string first = Chart1->Title.Text.Count() > 0 ? Chart1->Title.Text[0] : std::string();
    auto restore = [&] {
        Screen->SetCursor(crDefault);
        Chart1->Title.Text.Clear();
        Chart1->Title.Text.Add(first);
    };
    Chart1->Title.Text.Clear();
    Chart1->Title.Text.Add(first);
    Chart1->Title.Text.Add("(Тр=" + Rzmk->Caption() + "; Тз=" + Zmk->Caption() + "; Тд=" + TimeVal->Caption() +
                           "; ИИ=" + II->Caption() + "; Инв-я=" + Inversion->Caption() + ")");
    try {
        TPrinter& printer = Printer();
        printer.BeginDoc();
        try {
            printer.SetCanvasFont("Arial", 10, 0);
            int W = printer.PageWidth(), H = printer.PageHeight();
            Chart1->PrintPartial({W / 5, H / 7, W - W / 5, H - H / 2});
            printer.EndDoc();
        } catch (...) {
            // The document is aborted before the exception goes on to the outer handler, which
            // restores the title and cursor.
            printer.Abort();
            throw;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// The timer stays off while Label13 is set to the local time as HH:MM:SS, which is eight
// characters and fits the 16-byte buffer.
void TDrawForm::Timer2Timer(TObject*) {
    Timer2->SetEnabled(false);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    Label13->SetCaption(text);
    Timer2->SetEnabled(true);
}

void TDrawForm::Button1Click(TObject*) {
    // These two points stay on series 64 after the handler ends. The temporary line is removed
    // only once ShowMessage has returned.
    Line(64)->AddXY(1, 5, "", 255);
    Line(64)->AddXY(15, 5, "", 255);
    auto* line = new TLineSeries(this);
    line->SetName("MyLine");
    line->SetParentChart(Chart1);
    line->SetActive(true);
    line->LinePen.Width = 2;
    line->AddXY(0, 0, "", 255);
    line->AddXY(20, 50, "", 255);
    ShowMessage("Hi! How r u?");
    DestroyComponent(line);
}

// ---- the kit: its sums are formed in double precision, with double constants

void TDrawForm::ClearDiagram() {
    // A component named Series31 to Series51 that is not a line series makes the reference cast
    // throw std::bad_cast.
    for (int n = 31; n <= 51; ++n) dynamic_cast<TLineSeries&>(*FindComponent("Series" + std::to_string(n))).Clear();
    Line(2)->Clear();
    Line(64)->Clear();
    for (int n : {63, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 15}) {
        // The shapes stay on the chart but show nothing until PlaceChartLabel or PlaceBox makes
        // them opaque again.
        Shape(n)->Text().Clear();
        Shape(n)->SetTransparent(true);
    }
    for (int n : {9, 25, 26, 4, 5, 28, 29, 60, 61}) Line(n)->Clear();
}

// The box is 0.2 wide and 1 high around (x, y). Each '+' starts a new line, so "A+B" gives the
// lines "A" and "B", and a trailing '+' gives an empty last line.
void TDrawForm::PlaceChartLabel(double x, double y, std::string text, TChartShape* shape) {
    std::string s = text;
    shape->SetTransparent(false);
    shape->Text().Clear();
    shape->SetX0(x - 0.1);
    shape->SetX1(x + 0.1);
    shape->SetY0(y - 0.5);
    shape->SetY1(y + 0.5);
    for (size_t p; (p = s.find('+')) != std::string::npos;) {
        shape->Text().Add(s.substr(0, p));
        s.erase(0, p + 1);
    }
    shape->Text().Add(s);
}

// The points trace the shaft and then a closed head. With direction 0 the head is at x1 with its
// tip at x1−0.2; with direction 1 it is at x2 with its tip at x2+0.2. Any other direction leaves
// the series empty.
void TDrawForm::DrawHeadedArrow(double x1, double x2, double y, int direction, TLineSeries* series) {
    series->Clear();
    if (direction == 0) {
        for (auto [px, py] : {std::pair{x2, y}, {x1, y}, {x1, y - 0.5}, {x1 - 0.2, y}, {x1, y + 0.5}, {x1, y}})
            series->AddXY(px, py, "", clBlack);
    } else if (direction == 1) {
        for (auto [px, py] : {std::pair{x1, y}, {x2, y}, {x2, y - 0.5}, {x2 + 0.2, y}, {x2, y + 0.5}, {x2, y}})
            series->AddXY(px, py, "", clBlack);
    }
}

// Draws a head at x1, the shaft, and then a head at x2, so the arrow points both ways.
void TDrawForm::DrawSpanArrow(double x1, double x2, double y, TLineSeries* series) {
    series->Clear();
    for (auto [px, py] : {std::pair{x1, y}, {x1, y + 0.5}, {x1 - 0.2, y}, {x1, y - 0.5}, {x1, y},
                          {x2, y}, {x2, y - 0.5}, {x2 + 0.2, y}, {x2, y + 0.5}, {x2, y}})
        series->AddXY(px, py, "", clBlack);
}

// Draws count−1 pairs of points upward for direction 0 and downward for direction 1. For example,
// count 3 from y0=10 upward gives black at 10.5, white at 11, black at 11.5 and white at 12.
void TDrawForm::DrawDashedMarker(double x, double y0, int32_t count, int32_t direction, TLineSeries* series) {
    series->Clear();
    if (direction != 0 && direction != 1) return;
    if (count <= 1) return;
    double sign = direction == 0 ? 1 : -1;
    float acc = 0;   // 0.5·i plus this running sum gives i − 0.5
    for (int32_t i = 1; i <= count - 1; ++i) {
        series->AddXY(x, y0 + sign * (0.5 * i + (double)acc), "", clBlack);
        series->AddXY(x, y0 + sign * i, "", clWhite);
        acc += 0.5f;
    }
}

std::array<float, 2> TDrawForm::TimeBarLengths() {
    // Relay r is the active page index plus one, so the combo boxes are TimeZmk r and TimeRzmk r.
    int r = MainForm->PageControl2->ActivePageIndex() + 1;
    auto* rzmk = dynamic_cast<TComboBox*>(MainForm->FindComponent("TimeRzmk" + std::to_string(r)));
    auto* zmk = dynamic_cast<TComboBox*>(MainForm->FindComponent("TimeZmk" + std::to_string(r)));
    if (!rzmk || !zmk) throw std::logic_error("TimeBarLengths: no time lists of relay " + std::to_string(r));
    // step maps index −1 to 0, 0 to 1, 1–48 to 1 and 49–96 to 2. length is 0.8 + 0.2·(step−1)
    // rounded to float, so index 60 gives 1.0 and index −1 gives 0.6.
    auto step = [](int i) { return i < 0 ? 0 : i == 0 ? 1 : (i + 47) / 48; };
    auto length = [&](int i) { return (float)(0.8L + 0.2L * (step(i) - 1)); };
    std::array<float, 2> bars{length(zmk->ItemIndex()), length(rzmk->ItemIndex())};
    if (zmk->ItemIndex() == 0) bars[0] = bars[1];
    if (rzmk->ItemIndex() == 0) bars[1] = bars[0];
    return bars;
}

// Weights each character by 2^p counted from the right, so "101" gives 5. Any decimal digit is
// taken as it stands, so "12" gives 1·2+2=4. Empty text gives 0, and a non-digit throws
// EConvertError.
int32_t TDrawForm::BinaryTextToInt(std::string text) {
    uint32_t sum = 0;   // kept in 32 bits: longer texts keep the low bits
    int p = 0;
    for (size_t i = text.size(); i > 0; --i, ++p) {
        char c = text[i - 1];
        if (c < '0' || c > '9') throw EConvertError("'" + text.substr(i - 1, 1) + "' is not a valid integer value");
        uint32_t d = uint32_t(c - '0');
        sum += p < 32 ? d << p : 0;
    }
    return (int32_t)sum;
}

std::string TDrawForm::IntToBinaryText(int32_t value) {
    // A negative value is written as its magnitude with a leading minus sign.
    bool negative = value < 0;
    // Widened to 64 bits so the magnitude of the most negative int32 fits.
    int64_t v = negative ? -(int64_t)value : value;
    std::string work;
    // Remainders are collected least significant first and then reversed. For example, 6 gives
    // "011", which becomes "110".
    do {
        work += std::to_string(v % 2);
        v /= 2;
    } while (v > 1);
    work += std::to_string(v);
    std::reverse(work.begin(), work.end());
    return negative ? "-" + work : work;
}

// ---- arrow families

namespace {
using TXY = std::pair<long double, long double>;
}

// Both series run from a to b. The upper series rises 0.5 at 0.3 from each end and the lower
// series falls 0.5 there, so together they form a barbed head at each end.
void TDrawForm::DrawDimensionArrow(double a, double b, double y, int upper, int lower) {
    Line(upper)->Clear();
    Line(lower)->Clear();
    for (auto [n, dy] : {std::pair{upper, 0.5}, {lower, -0.5}})
        for (auto [px, py] : {TXY{a, y}, {a + 0.3L, y + dy}, {a + 0.3L, y}, {b - 0.3L, y}, {b - 0.3L, y + dy}, {b, y}})
            Line(n)->AddXY(px, py, "", clBlack);
}

// Same barbs as DrawDimensionArrow, but only at a; the shaft runs straight on to b.
void TDrawForm::DrawPointerArrow(double a, double b, double y, int upper, int lower) {
    Line(upper)->Clear();
    Line(lower)->Clear();
    for (auto [n, dy] : {std::pair{upper, 0.5}, {lower, -0.5}})
        for (auto [px, py] : {TXY{a, y}, {a + 0.3L, y + dy}, {a + 0.3L, y}, {b, y}})
            Line(n)->AddXY(px, py, "", clBlack);
}

// Uses four consecutive series starting at first. Two sides and a base 0.3 wide make a triangle
// with its tip at (x, y) and its base 1.1 above it; a stem then runs from the base centre up to y2
// and across to x2.
void TDrawForm::DrawLeaderArrow(double x, double y, double y2, double x2, int first) {
    for (int n = first; n < first + 4; ++n) Line(n)->Clear();
    Line(first)->AddXY(x, y, "", clBlack);
    Line(first)->AddXY(x - 0.15L, y + 1.1L, "", clBlack);
    Line(first + 1)->AddXY(x, y, "", clBlack);
    Line(first + 1)->AddXY(x + 0.15L, y + 1.1L, "", clBlack);
    Line(first + 2)->AddXY(x - 0.15L, y + 1.1L, "", clBlack);
    Line(first + 2)->AddXY(x + 0.15L, y + 1.1L, "", clBlack);
    Line(first + 3)->AddXY(x, y + 1.1L, "", clBlack);
    Line(first + 3)->AddXY(x, y2, "", clBlack);
    Line(first + 3)->AddXY(x2, y2, "", clBlack);
}

void TDrawForm::DrawDimensionArrow28(double a, double b, double y) { DrawDimensionArrow(a, b, y, 28, 29); }
// The upper series of this pair is 37 and the lower is 36, the reverse of the other pairs.
void TDrawForm::DrawDimensionArrow36(double a, double b, double y) { DrawDimensionArrow(a, b, y, 37, 36); }
void TDrawForm::DrawDimensionArrow38(double a, double b, double y) { DrawDimensionArrow(a, b, y, 38, 39); }
void TDrawForm::DrawDimensionArrow46(double a, double b, double y) { DrawDimensionArrow(a, b, y, 46, 47); }
void TDrawForm::DrawDimensionArrow48(double a, double b, double y) { DrawDimensionArrow(a, b, y, 48, 49); }
void TDrawForm::DrawDimensionArrow50(double a, double b, double y) { DrawDimensionArrow(a, b, y, 50, 51); }
void TDrawForm::DrawPointerArrow42(double a, double b, double y) { DrawPointerArrow(a, b, y, 42, 43); }
void TDrawForm::DrawPointerArrow44(double a, double b, double y) { DrawPointerArrow(a, b, y, 44, 45); }
void TDrawForm::DrawPointerArrow60(double a, double b, double y) { DrawPointerArrow(a, b, y, 60, 61); }
void TDrawForm::DrawPointerArrow25(double a, double b, double y) { DrawPointerArrow(a, b, y, 25, 26); }
void TDrawForm::DrawLeaderArrow52(double x, double y, double y2, double x2) { DrawLeaderArrow(x, y, y2, x2, 52); }
void TDrawForm::DrawLeaderArrow56(double x, double y, double y2, double x2) { DrawLeaderArrow(x, y, y2, x2, 56); }

// ---- the diagram operation

namespace {
// The order sets the flag string: the first name is the leftmost character and so carries the
// highest weight in BinaryTextToInt.
const char* const EventNames[12] = {"AlarmEvent", "ErrorFire", "AttentionFire", "OnOffLine", "OnOffAllLine",
                                    "ErrorPower", "BoxDamage", "NoConnect", "RadioChanBlck", "PowerCD",
                                    "DamageCD", "OwnDamage"};
}

TDiagramInputs TDrawForm::ReadInputs() const {
    TDiagramInputs in;
    in.N = MainForm->PageControl2->ActivePageIndex() + 1;
    in.iR = MainForm->Relay<TComboBox>("TimeRzmk", in.N)->ItemIndex();
    in.iZ = MainForm->Relay<TComboBox>("TimeZmk", in.N)->ItemIndex();
    in.iD = MainForm->Relay<TComboBox>("TimePeriod", in.N)->ItemIndex();
    in.Inverted = MainForm->Relay<TComboBox>("InvRele", in.N)->ItemIndex() != 0;
    // IICount comes from GraphResult's loop count, so ReadInputs gives a current value only after
    // that count has run.
    in.Loops = IICount;
    return in;
}

// ---- the drawing vocabulary of the diagrams

void TDrawForm::Trace(long double x, long double y, TColor color, const std::string& label) {
    Line(Series2)->AddXY(x, y, label, color);
}

void TDrawForm::Trace(std::initializer_list<TTracePoint> points) {
    for (const TTracePoint& p : points) Trace(p.X, p.Y, p.Color);
}

long double TDrawForm::DashedStretch(long double x1, double x2, double y, TStop stop) {
    long double x = Single(x1);
    do {
        x = Single(x + 0.2L);
        Trace(x, y, clWhite);
        x = Single(x + 0.2L);
        Trace(x, y);
    } while (stop == Past ? !(x > x2) : !(x >= x2));
    return x;
}

// The id overloads resolve the id through Line or Shape and then draw exactly as the pointer
// overloads do.
void TDrawForm::DrawDashedMarker(double x, double y0, int32_t count, int32_t direction, TLineId series) {
    DrawDashedMarker(x, y0, count, direction, Line(series));
}

// Unlike DrawDashedMarker, this adds to the series without clearing it. Two steps from y0=5 going
// Up give gray at 5.5, white at 6, gray at 6.5 and white at 7.
void TDrawForm::GreyMarker(double x, double y0, int steps, int direction, TLineId series) {
    double sign = direction == Up ? 1 : -1;
    for (int k = 1; k <= steps; ++k) {
        Line(series)->AddXY(x, y0 + sign * (k - 0.5L), "", clGray);
        Line(series)->AddXY(x, y0 + sign * k, "", clWhite);
    }
}

void TDrawForm::GreyDashes(double x, double y0, double y1, TLineId series) {
    // The step count is the rounded distance, so y0=2 and y1=5 give three steps upward; equal
    // values draw nothing.
    GreyMarker(x, y0, (int)std::lround(std::fabs(y1 - y0)), y1 > y0 ? Up : Down, series);
}

void TDrawForm::DrawHeadedArrow(double x1, double x2, double y, int direction, TLineId series) {
    DrawHeadedArrow(x1, x2, y, direction, Line(series));
}

void TDrawForm::DrawSpanArrow(double x1, double x2, double y, TLineId series) {
    DrawSpanArrow(x1, x2, y, Line(series));
}

void TDrawForm::PlaceChartLabel(double x, double y, const std::string& text, TShapeId shape) {
    PlaceChartLabel(x, y, text, Shape(shape));
}

void TDrawForm::PlaceBox(double x0, double x1, double y0, double y1, std::initializer_list<std::string> lines,
                         TShapeId shape) {
    TChartShape* box = Shape(shape);
    box->SetTransparent(false);
    box->Text().Clear();
    for (const std::string& line : lines) box->Text().Add(line);
    box->SetX0(x0);
    box->SetX1(x1);
    box->SetY0(y0);
    box->SetY1(y1);
}

void TDrawForm::SetCaptions(const std::string& caption10, const std::string& caption11) {
    for (auto [label, text] : {std::pair{Label10, caption10}, {Label11, caption11}}) {
        label->SetBounds(label->Left(), label->Top(), 96, label->Height());
        label->SetCaption(text);
    }
}

// The first bar is TimeZmk's and the second is TimeRzmk's, as TimeBarLengths returns them.
TDrawForm::TBars TDrawForm::Bars() {
    const std::array<float, 2> bars = TimeBarLengths();
    return {bars[0], bars[1]};
}

// Applies LongerBarRule only when both bars already have the same length.
void TDrawForm::EqualLengthRule(const TDiagramInputs& in, long double& Lz, long double& Lr) const {
    if (Lz != Lr) return;
    LongerBarRule(in, Lz, Lr);
}

void TDrawForm::LongerBarRule(const TDiagramInputs& in, long double& Lz, long double& Lr) const {
    // The bar whose list has the larger index grows by 0.2: iZ=10 and iR=3 lengthen Lz. Equal
    // indexes change neither bar.
    if (in.iZ < in.iR) Lr = Single(Lr + 0.2L);
    else if (in.iR < in.iZ) Lz = Single(Lz + 0.2L);
}

void TDrawForm::GraphResult(TObject*) {
    // The condition captions show what this run's diagram sets, or their design texts.
    Label10->SetBounds(Label10->Left(), Label10->Top(), DesignWidth10, Label10->Height());
    Label10->SetCaption(DesignCaption10);
    Label11->SetBounds(Label11->Left(), Label11->Top(), DesignWidth11, Label11->Height());
    Label11->SetCaption(DesignCaption11);
    TMainForm* main = MainForm;
    int N = main->PageControl2->ActivePageIndex() + 1;
    IICount = 0;
    // Counts the checked loop boxes 1 to 48 of relay N.
    for (int l = 1; l <= 48; ++l)
        if (main->LoopBox(N, l)->Checked()) ++IICount;
    int eventCount = 0;
    std::string flags;
    for (const char* name : EventNames) {
        bool on = main->Relay<TCheckBox>(name, N)->Checked();
        eventCount += on;
        flags += on ? "1" : "0";
    }
    // The event flags pass through the binary conversions; the diagram reads neither result.
    IntToBinaryText(BinaryTextToInt(flags));
    auto* rzmk = main->Relay<TComboBox>("TimeRzmk", N);
    auto* zmk = main->Relay<TComboBox>("TimeZmk", N);
    // Counts the time lists left at index 0; when both are at 0, no diagram is drawn.
    int blank = (rzmk->ItemIndex() == 0) + (zmk->ItemIndex() == 0);

    // Grid lines at the two levels.
    for (auto [n, y] : {std::pair{27, 33.0}, {30, 19.0}}) {
        Line(n)->Clear();
        long double sum = 0;   // a single-precision running sum
        // The points fall at 0.3·i and at 0.3·i+0.15, because sum has also grown by 0.15 for each
        // earlier i. For example, i=2 gives 0.30+0.30=0.6, and the last point lies near 29.85.
        for (int i = 0; i <= 99; ++i) {
            const long double x = i * 0.15L + sum;
            Line(n)->AddXY(x, y, "", clGray);
            Line(n)->AddXY(x + 0.15L, y, "", clWhite);
            sum = Single(sum + 0.15L);
        }
    }
    // The tips sit just above the grid lines at 33 and 19, and the stems rise to 35 and 21 before
    // turning across to x=2.
    DrawLeaderArrow52(0.3, 33.1, 35, 2);
    DrawLeaderArrow56(0.3, 19.1, 21, 2);
    // Legends 18 and 19 share their first two lines and differ in the third. Each box is 0.2 to 2
    // wide and spans y0 to y0+2.
    for (auto [n, last, y0] : {std::tuple{18, MsgLegendHigh, 37.0}, {19, MsgLegendLow, 23.0}}) {
        TChartShape* legend = Shape(n);
        legend->SetTransparent(false);
        legend->Text().Clear();
        for (int entry : {MsgLegendLine1, MsgLegendLine2, last}) legend->Text().Add(Message(entry));
        legend->SetX0(0.2);
        legend->SetX1(2);
        legend->SetY0(y0);
        legend->SetY1(y0 + 2);
    }

    // The panel states the shown relay whether or not it is drawn: printing copies it into the title.
    TimeVal->SetCaption(main->Relay<TComboBox>("TimePeriod", N)->Text());
    Inversion->SetCaption(main->Relay<TComboBox>("InvRele", N)->Text());
    Rzmk->SetCaption(rzmk->Text());
    Zmk->SetCaption(zmk->Text());
    bool onOffLine = false, onOffAllLine = false, otherEvent = false, noDiagram = false;
    // A diagram needs at least one checked loop, at least one event and at least one time list
    // that is not at 0. otherEvent means some event other than the two line events is checked.
    // When both line events are checked, the all-loops case wins: three events with both line
    // events checked lead to OtherEventsAllLoops.
    if (IICount > 0 && eventCount > 0 && blank < 2) {
        onOffLine = main->Relay<TCheckBox>("OnOffLine", N)->Checked();
        onOffAllLine = main->Relay<TCheckBox>("OnOffAllLine", N)->Checked();
        otherEvent = eventCount > onOffLine + onOffAllLine;
        if (onOffLine && onOffAllLine) onOffLine = false;
    } else {
        ClearDiagram();
        noDiagram = true;
    }
    II->SetCaption(IntToStr(IICount));
    NumRele->SetCaption(IntToStr(N));
    int m = main->Relay<TRadioGroup>("ReleWorkMode", N)->ItemIndex();
    Chart1->Title.Text.Clear();
    // Mode indexes 0 to 6 pick a title message; any other index, such as −1 for no selection,
    // gives an empty line. The title is set before the early return, so a run without a diagram is
    // titled too.
    Chart1->Title.Text.Add(m >= 0 && m <= 6 ? Message(MsgWorkModeTitle + m) : std::string());
    if (noDiagram) return;

    const TDiagramInputs in = ReadInputs();
    // The first matching case is taken; with no match, nothing more is drawn.
    if (otherEvent && onOffLine) OtherEventsOneLoop(in);
    else if (otherEvent && onOffAllLine) OtherEventsAllLoops(in);
    else if (otherEvent) OtherEventsAlone(in);
    else if (onOffLine) OneLoopArming(in);
    else if (onOffAllLine) AllLoopsArming(in);
}

}  // namespace relset47x
