// The diagrams of the diagram window: one drawing per class of the relay's events and times.
#include <array>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "configurator/Drawing.h"
#include "configurator/Main.h"

namespace {

// Draws the diagram window's timing charts for one relay, one method per class of events, each
// picking a case from the relay's time indices iR, iZ and iD, its Inverted flag and the form's
// IICount. Every method except OtherEventsAllTimes first clears the diagram. Each then adds the
// output level as a trace of points on a chart series, and adds grey step markers, pointer and
// dimension arrows and text boxes. Their x positions come from the bar lengths that TimeBarLengths
// returns, adjusted by EqualLengthRule or LongerBarRule. TPen wraps these form calls, and
// TFreeLabels collects labels by kind and assigns them to chart shapes in one pass at the end.
// OtherEventsAlone hands the all-times case to OtherEventsAllTimes only after it has cleared the
// chart and set the captions.
constexpr int Up = 0, Down = 1;
constexpr int HeadAtA = 0, HeadAtB = 1;
// L and H are the y values of the low and high trace levels, 14 apart. The 14 whole steps that
// AllLoopsAlone walks up or down an edge therefore land exactly on the other level.
constexpr double L = 19, H = 33;

// Only indices 1 to 254 count as a set time. Callers test 0 and 255 on their own, and 255 always
// takes the permanent-time branches before any other test.
bool Set(int index) { return index >= 1 && index <= 254; }

// The drawing vocabulary of the groups that add their points directly.
struct TPen {
    // Every member dereferences Form. Each method builds its pen from this, so the pen lives no
    // longer than the form call that made it.
    TDrawForm* Form;

    void Trace(double x, double y, TColor color = clRed, const std::string& label = {}) const {
        // All trace points go, in call order, to series 2 with an empty label unless one is
        // passed, so the order of Trace calls is the order of the points on the series.
        Form->Line(2)->AddXY(x, y, label, color);
    }
    void Trace(std::initializer_list<std::pair<double, double>> points) const {
        for (auto [x, y] : points) Trace(x, y);
    }
    // Dashed stretch of the trace from s (the red point just before it) at level y: white and red
    // points 0.2 apart until x reaches e; the x of the last red point is returned.
    float Dash(float s, double y, double e, bool strict = false) const {
        // Float steps of 0.2 add up rounding error, so the stop test can land one pair later than
        // exact arithmetic. For example s = 3, e = 6 gives points at 3.2 (white), 3.4 (red) and so
        // on, ending on a red point at about 6.2. The body runs at least once even when s already
        // reaches e.
        float x = s;
        do {
            x += 0.2f;
            Trace(x, y, clWhite);
            x += 0.2f;
            Trace(x, y);
        } while (strict ? !(x > e) : !(x >= e));
        return x;
    }
    // Grey marker on series n at x from level y0, n steps up or down.
    void Grey(int n, double x, double y0, int dir, int steps) const {
        // Each step adds a grey point half a unit out and a white point a full unit out, so the
        // series shows a dashed vertical line. Grey(32, 9, 19, Down, 5) gives grey at 18.5, 17.5 …
        // 14.5 and white at 18, 17 … 14.
        double sign = dir == Up ? 1 : -1;
        for (int k = 1; k <= steps; ++k) {
            Form->Line(n)->AddXY(x, y0 + sign * (k - 0.5), "", clGray);
            Form->Line(n)->AddXY(x, y0 + sign * k, "", clWhite);
        }
    }
    // Grey dashes on series n at x from y0 towards y1, one step per unit.
    void Dashes(int n, double x, double y0, double y1) const {
        // The step count is the distance rounded to whole units, so Dashes(40, 2.8, 33, 38) gives
        // 5 steps up from 33. Equal ends give 0 steps and add nothing. The direction is Down
        // whenever y1 is not above y0.
        Grey(n, x, y0, y1 > y0 ? Up : Down, (int)std::lround(std::fabs(y1 - y0)));
    }
    void Box(int n, std::initializer_list<std::string> lines, double x0, double x1, double y0, double y1) const {
        // The shape's text is replaced, not appended. Its corners take the given values as they
        // are, so callers may pass y0 above y1, and several do.
        TChartShape* shape = Form->Shape(n);
        shape->SetTransparent(false);
        shape->Text().Clear();
        for (const std::string& line : lines) shape->Text().Add(line);
        shape->SetX0(x0);
        shape->SetX1(x1);
        shape->SetY0(y0);
        shape->SetY1(y1);
    }
    void Captions(const std::string& text) const { Captions(text, text); }
    void Captions(const std::string& first, const std::string& second) const {
        // Label10 and Label11 get their width forced to 96 while left, top and height stay as they
        // are. The one-argument overload puts the same text in both.
        for (auto [label, text] : {std::pair{Form->Label10, first}, {Form->Label11, second}}) {
            label->SetBounds(label->Left(), label->Top(), 96, label->Height());
            label->SetCaption(text);
        }
    }
};

// The bar of the longer time gets 0.2 more, whether or not the bars were equal.
void LongerBarRule(int iZ, int iR, float& Lz, float& Lr) {
    // For example iZ = 3 and iR = 5 lengthen Lr by 0.2. Equal indices change neither length.
    if (iZ < iR) Lr += 0.2f;
    else if (iR < iZ) Lz += 0.2f;
}

}  // namespace

// Other events with arming by one loop.
void TDrawForm::OtherEventsOneLoop(const TRelay& relay) {
    // These lambdas only forward to form helpers, so each draw happens when the lambda is called.
    // The last argument always picks the series or shape number.
    auto marker = [this](double x, double y0, int n, int dir, int s) { DrawDashedMarker(x, y0, n, dir, Line(s)); };
    auto arrow = [this](double a, double b, double y, int dir, int s) { DrawHeadedArrow(a, b, y, dir, Line(s)); };
    auto span = [this](double a, double b, double y, int s) { DrawSpanArrow(a, b, y, Line(s)); };
    auto label = [this](double x, double y, const std::string& text, int s) { PlaceChartLabel(x, y, text, Shape(s)); };
    auto entry = [this](int k) { return Message(k); };
    auto trace = [this](std::initializer_list<std::pair<double, double>> points) {
        for (auto [x, y] : points) Trace(x, y);
    };
    // The cases are tested in a fixed order. A 255 in iR or iZ wins over everything, then all
    // three times set, then Тр and Тз set, then Тр alone, then Тз alone. Any other mix falls
    // through to the final early return.
    const int iR = relay.iR, iZ = relay.iZ, iD = relay.iD;
    const bool inv = relay.Inverted, one = IICount == 1;

    // The chart is cleared before any case is chosen, so every early return, including the
    // inverted all-set case, leaves an empty diagram.
    ClearDiagram();
    if (iR == 255 || iZ == 255) {
        // Cases 1 to 4: a permanent time; the inverted relay rests high.
        double rest = inv ? H : L, act = inv ? L : H, y0 = act;
        int dir = inv ? Down : Up;
        double ay = inv ? 17 : 35, ly = inv ? 16 : 36;
        trace({{0, rest}, {6, rest}, {6, act}, {14, act}, {14, rest}, {20, rest}});
        marker(6, y0, 5, dir, 5);
        arrow(6.2, 9, ay, HeadAtA, 42);
        marker(14, y0, 5, dir, 9);
        arrow(14.2, 17, ay, HeadAtA, 43);
        // When both indices are 255, the iR branch is taken.
        if (iR == 255) {
            label(6.5, ly, entry(one ? 434 : 432), 10);
            label(14.5, ly, entry(one ? 396 : 433), 11);
        } else {
            label(6.5, ly, entry(one ? 396 : 399), 10);
            label(14.5, ly, entry(one ? 439 : 437), 11);
        }
        return;
    }
    bool allSet = Set(iR) && Set(iZ) && Set(iD);
    if (allSet && inv) return;   // case 5: nothing of its own
    if (allSet) {
        auto [Lz, Lr] = TimeBarLengths();
        // Lz and Lr are adjusted in place here, before any x is derived from them. Every later x
        // depends on the adjusted values.
        EqualLengthRule(relay, Lz, Lr);
        if (one) {
            // E is where the first Тз bar ends, and X is chosen so that the second group ends at
            // 17, where the disarm marker stands. For example Lr = 1 and Lz = 1.5 give E = 8 and X
            // = 12, with dashes from 8 to 12 and the second group closing at 12 + 1 + 1.5 + 2.5 =
            // 17.
            float E = 5.5f + Lr + Lz, X = 17 - Lz - Lr - 2.5f;
            trace({{0, L}, {3, L}, {3, H}, {5.5, H}, {5.5, L}, {5.5 + Lr, L}, {5.5 + Lr, H}, {E, H}, {E, L}});
            DashedStretch(E, X, L, false);
            trace({{X, L}, {X, H}, {X + Lr, H}, {X + Lr, L}, {X + Lr + Lz, L}, {X + Lr + Lz, H},
                   {X + Lr + Lz + 2.5, H}, {X + Lr + Lz + 2.5, L}, {20, L}});
            marker(3, L, 5, Down, 5);
            arrow(3.2, 5, 17, HeadAtA, 42);
            label(3.3, 16, "Взятие ИИ", 10);
            marker(5.5, L, 5, Down, 9);
            arrow(5.7, 7.5, 17, HeadAtA, 43);
            label(5.8, 16, "Событие ИИ", 11);
            marker(5.5, H, 5, Up, 34);
            marker(5.5, H, 9, Up, 35);
            marker(14.5, H, 9, Up, 40);
            span(5.7, 14.3, 39, 48);
            label(9.5, 40, "Тд", 17);
            marker(5.5 + Lr, H, 5, Up, 33);
            marker(E, H, 5, Up, 32);
            span(5.7, 5.5 + Lr - 0.2, 35, 46);
            label(5.5 + Lr / 2 - 0.2, 36, "Тр", 15);
            span(5.5 + Lr + 0.2, E - 0.2, 35, 47);
            label(5.5 + Lr + Lz / 2 - 0.2, 36, "Тз", 16);
            marker(17, L, 5, Down, 41);
            arrow(17.2, 19, 17, HeadAtA, 44);
            label(17.3, 16, "Снятие ИИ", 12);
        } else {
            // T starts the second group 2 after E, and U ends its Тз bar, so the layout grows to
            // the right with the bars. For example Lr = Lz = 1 give E = 6.5, T = 8.5 and U = 12.5,
            // and the last pulse runs from 14.5 to 18.
            float E = 4.5f + Lr + Lz, T = E + 2, U = T + 2 + Lr + Lz;
            trace({{0, L}, {2.5, L}, {2.5, H}, {4.5, H}, {4.5, L}, {4.5 + Lr, L}, {4.5 + Lr, H}, {E, H}, {E, L}});
            DashedStretch(E, T, L, false);
            trace({{T, L}, {T, H}, {T + 2, H}, {T + 2, L}, {T + 2 + Lr, L}, {T + 2 + Lr, H}, {U, H}, {U, L}});
            DashedStretch(U, U + 2, L, false);
            trace({{U + 2, L}, {U + 2, H}, {U + 3.5, H}, {U + 3.5, L}, {20, L}});
            marker(2.5, L, 5, Down, 5);
            arrow(2.7, 4, 17, HeadAtA, 42);
            label(2.8, 14, "Взятие+любого+ИИ", 10);
            marker(4.5, L, 5, Down, 9);
            arrow(4.7, 6, 17, HeadAtA, 43);
            label(4.8, 14, "Событие+взятого+ИИ", 11);
            marker(4.5, H, 5, Up, 34);
            marker(4.5, H, 9, Up, 35);
            marker(T, H, 9, Up, 40);
            span(4.7, T - 0.2, 39, 48);
            label(4.5 + (Lz + Lr + 2) / 2, 40, "Тд", 17);
            marker(4.5 + Lr, H, 5, Up, 33);
            marker(E, H, 5, Up, 32);
            span(4.7, 4.5 + Lr - 0.2, 35, 46);
            label(4.5 + Lr / 2 - 0.2, 36, "Тр", 15);
            span(4.5 + Lr + 0.2, E - 0.2, 35, 47);
            label(4.5 + Lr + Lz / 2 - 0.2, 36, "Тз", 16);
            // These calls draw series 5, arrow 42 and shape 10 again with the same values as
            // before, so the arming marker and label stay unchanged.
            marker(2.5, L, 5, Down, 41);
            arrow(2.7, 4, 17, HeadAtA, 42);
            label(2.8, 14, "Взятие+любого+ИИ", 10);
            marker(T, L, 5, Down, 9);
            arrow(T + 0.2, T + 1.5, 17, HeadAtA, 43);
            label(T + 0.3, 14, "Событие+взятого+ИИ", 11);
        }
        return;
    }
    if (Set(iR) && Set(iZ)) {
        // Cases 7 and 8: Тд "---" or "пост."; the plain relay is the mirror of the inverted one.
        auto [Lz, Lr] = TimeBarLengths();
        EqualLengthRule(relay, Lz, Lr);
        // Y starts the second active pulse so that it ends at 15, one Lz long. For example Lr = Lz
        // = 1 give E = 10 and Y = 14, with dashes at rest from 10 to 14.
        float E = 8 + Lr + Lz, Y = 15 - Lz;
        double rest = inv ? H : L, act = inv ? L : H;
        int restDir = inv ? Up : Down, actDir = inv ? Down : Up;
        // The arrows and event labels sit on the rest side of the trace and the time spans on the
        // active side, and the two sides swap for the inverted relay.
        double ay = inv ? 35 : 17, ly = inv ? 36 : 16, ly2 = inv ? 37 : 15;
        double sy = inv ? 17 : 35, sly = inv ? 16 : 36;
        trace({{0, rest}, {5, rest}, {5, act}, {8, act}, {8, rest}, {8 + Lr, rest}, {8 + Lr, act}, {E, act}, {E, rest}});
        DashedStretch(E, Y, rest, false);
        trace({{Y, rest}, {Y, act}, {15, act}, {15, rest}, {20, rest}});
        marker(5, rest, 5, restDir, 5);
        arrow(5.2, 7, ay, HeadAtA, 42);
        label(5.3, one ? ly : ly2, one ? "Взятие ИИ" : "Взятие+любого ИИ", 10);
        marker(8, rest, 5, restDir, 9);
        arrow(8.2, 10, ay, HeadAtA, 43);
        label(8.3, one ? ly : ly2, one ? "Событие ИИ" : "Событие+взятого ИИ", 11);
        marker(8, act, 5, actDir, 34);
        marker(8 + Lr, act, 5, actDir, 33);
        marker(E, act, 5, actDir, 32);
        span(8.2, 8 + Lr - 0.2, sy, 46);
        label(8 + Lr / 2 - 0.2, sly, "Тр", 15);
        span(8 + Lr + 0.2, E - 0.2, sy, 47);
        label(8 + Lr + Lz / 2 - 0.2, sly, "Тз", 16);
        marker(15, rest, 5, restDir, 35);
        arrow(15.2, 17, ay, HeadAtA, 45);
        label(15.3, one ? ly : ly2, one ? "Снятие ИИ" : "Снятие+взятого ИИ", 12);
        return;
    }
    auto [Lz, Lr] = TimeBarLengths();
    EqualLengthRule(relay, Lz, Lr);
    if (Set(iR)) {
        // Cases 9 and 10: only Тр set, its pulse centred between arming and disarming.
        float E = 5 + (10 - Lr) / 2, F = E + Lr;
        double rest = inv ? H : L, act = inv ? L : H;
        int restDir = inv ? Up : Down, actDir = inv ? Down : Up;
        double ay = inv ? 35 : 17, ly = inv ? 36 : 16, sy = inv ? 17 : 35, tly = inv ? 16 : 36;
        trace({{0, rest}, {5, rest}, {5, act}, {E, act}, {E, rest}, {F, rest}, {F, act}, {15, act}, {15, rest}, {20, rest}});
        marker(5, rest, 5, restDir, 5);
        arrow(5.2, 8, ay, HeadAtA, 42);
        marker(15, rest, 5, restDir, 9);
        arrow(15.2, 18, ay, HeadAtA, 43);
        marker(E, rest, 5, restDir, 34);
        arrow(E + 0.2, E + 3, ay, HeadAtA, 44);
        marker(E, act, 5, actDir, 32);
        marker(F, act, 5, actDir, 33);
        span(E + 0.2, F - 0.2, sy, 46);
        // Only the single-loop plain relay takes its labels from Message. The other two cases use
        // fixed text and differ only in wording.
        if (!one) {
            label(5.5, ly, "Взятие любого ИИ", 10);
            label(E + 0.5, ly, "Событие взятого ИИ", 11);
            label(15.5, ly, "Снятие взятого ИИ", 12);
            label(E + Lr / 2 - 0.2, tly, "Тр", 63);
        } else if (inv) {
            label(5.5, ly, "Взятие ИИ", 10);
            label(E + 0.5, ly, "Событие ИИ", 11);
            label(15.5, ly, "Снятие ИИ", 12);
            label(E + Lr / 2 - 0.2, tly, "Тр", 63);
        } else {
            label(5.5, ly, entry(434), 10);
            label(E + 0.5, ly, entry(396), 11);
            label(15.5, ly, entry(439), 12);
            label(E + Lr / 2 - 0.2, tly, entry(402), 63);
        }
        return;
    }
    // Neither Тр nor Тз is set here, for example both are 0, so the diagram stays cleared.
    if (!Set(iZ)) return;
    // Cases 11 and 12: only Тз set.
    double rest = inv ? H : L, act = inv ? L : H;
    int actDir = inv ? Down : Up, restDir = inv ? Up : Down;
    double ay = inv ? 17 : 35, ly = inv ? 16 : 36;
    if (one) {
        // F ends the single Тз pulse, which starts at 9. For example Lz = 2 gives F = 11.
        float F = 9 + Lz;
        trace({{0, rest}, {9, rest}, {9, act}, {F, act}, {F, rest}, {20, rest}});
        marker(9, act, 5, actDir, 5);
        // The arrow points from 6 toward the rise at 9, stopping 0.2 short of it, with its head at
        // the second end.
        arrow(6, 8.8, ay, HeadAtB, 42);
        marker(F, act, 5, actDir, 9);
        arrow(F + 0.2, F + 3, ay, HeadAtA, 43);
        marker(9, rest, 5, restDir, 32);
        marker(F, rest, 5, restDir, 33);
        // The Тз span and its label: above the trace for the inverted relay, below for the plain one.
        span(9.2, F - 0.2, inv ? 35 : 16, 46);
        label(6, ly, entry(396), 10);
        label(F + 0.5, ly, entry(inv ? 439 : 396), 11);
        label(9 + Lz / 2 - 0.2, inv ? 36 : 17, entry(401), 63);
    } else {
        trace({{0, rest}, {6, rest}, {6, act}, {6 + Lz, act}, {6 + Lz, rest}});
        // The dashes stop at the first red point strictly past 14 − Lz, the start of the second Тз
        // pulse.
        DashedStretch(6 + Lz, 14 - Lz, rest, true);
        trace({{14 - Lz, rest}, {14 - Lz, act}, {14, act}, {14, rest}, {20, rest}});
        marker(6, act, 5, actDir, 5);
        arrow(3, 5.8, ay, HeadAtB, 42);
        marker(14, act, 5, actDir, 9);
        arrow(14.2, 17, ay, HeadAtA, 43);
        label(3, ly, entry(396), 10);
        label(14.5, ly, entry(inv ? 439 : 396), 11);
    }
}


// Other events alone.
void TDrawForm::OtherEventsAlone(const TRelay& relay) {
    const int iR = relay.iR, iZ = relay.iZ, iD = relay.iD;
    // one is true for IICount 0 or 1, which differs from the == 1 test in OtherEventsOneLoop.
    const bool inv = relay.Inverted, one = IICount < 2;
    TPen pen{this};
    auto entry = [this](int k) { return Message(k); };
    ClearDiagram();
    // The captions are set before the case is chosen, so they remain even when no case matches and
    // when OtherEventsAllTimes takes over.
    pen.Captions(entry(403));

    // kind 0 means no diagram, 1 means a single set time with the other 0, 2 means Тр and Тз set
    // with Тд 0 or 255, and 7 means a permanent time. A is the resting level, chosen per case and
    // flipped by Inverted.
    int kind = 0;
    double A = 0;
    if (iZ == 255) { kind = 7; A = inv ? H : L; }
    else if (iR != 255) {
        if (Set(iZ) && iR == 0) { kind = 1; A = inv ? H : L; }
        else if (Set(iR) && iZ == 0) { kind = 1; A = inv ? L : H; }
        else if (Set(iZ) && Set(iR) && (iD == 0 || iD == 255)) { kind = 2; A = inv ? L : H; }
        else if (Set(iZ) && Set(iR) && Set(iD)) { OtherEventsAllTimes(relay); return; }
    } else { kind = 7; A = inv ? L : H; }
    if (kind == 0) return;
    // B is the opposite level. outA and outB point the grey markers away from the trace, upward
    // from H and downward from L.
    const double B = A == H ? L : H;
    const int outA = A == H ? Up : Down, outB = B == H ? Up : Down;
    // Arrows at the high level go at 35, just above H, and at the low level at 16, just below L.
    auto height = [](double level) { return level == H ? 35.0 : 16.0; };
    const bool high = A == H;
    // The bar label comes from Message only when the resting level is high. Otherwise it is the
    // fixed two-character text.
    const std::string bar = high ? entry(402) : "Tр";   // Latin T, Cyrillic р

    if (kind == 1) {
        // Only Lr sizes the pulse in both kind 1 cases, the Тз-only one included.
        auto [Lz, Lr] = TimeBarLengths();
        (void)Lz;
        if (one) {
            pen.Trace({{0, A}, {3, A}});
            pen.Dash(3, A, 6);
            // The single pulse starts at 9 and is Lr wide, and the trace picks up again 3 after
            // it. For example Lr = 1.5 gives a pulse from 9 to 10.5, a return at 13.5 and dashes
            // from 13.5 to about 17.
            pen.Trace({{9, A}, {9, B}, {9 + Lr, B}, {9 + Lr, A}, {12 + Lr, A}});
            pen.Dash(12 + Lr, A, 17);
            pen.Trace(20, A);
            pen.Grey(41, 9, A, outA, 5);
            pen.Grey(33, 9, B, outB, 5);
            pen.Grey(34, 9 + Lr, B, outB, 5);
            DrawDimensionArrow36(9, 9 + Lr, height(B));
            DrawPointerArrow42(9, 12, height(A));
            pen.Box(13, {entry(405)}, 7 + Lr / 2, 11 + Lr / 2, high ? 14 : 38.5, high ? 13 : 40);
            pen.Box(12, {entry(396)}, 9, 14, high ? 35.5 : 15, high ? 37 : 14);
            pen.Box(7, {bar}, 8.7 + Lr / 2, 9.3 + Lr / 2, high ? 16.4 : 35.4, high ? 18 : 37);
        } else {
            // Several loops show two pulses of width Lr, at 4 and at 15.
            pen.Trace({{0, A}, {4, A}, {4, B}, {4 + Lr, B}, {4 + Lr, A}, {9, A}});
            pen.Dash(9, A, 12);
            pen.Trace({{15, A}, {15, B}, {15 + Lr, B}, {15 + Lr, A}, {20, A}});
            pen.Grey(40, 4, A, outA, 5);
            pen.Grey(41, 15, A, outA, 5);
            pen.Grey(32, 4, B, outB, 5);
            pen.Grey(35, 4 + Lr, B, outB, 5);
            pen.Grey(33, 15, B, outB, 5);
            pen.Grey(34, 15 + Lr, B, outB, 5);
            DrawPointerArrow42(4, 7, height(A));
            DrawPointerArrow44(15, 18, height(A));
            DrawDimensionArrow28(4, 4 + Lr, height(B));
            DrawDimensionArrow36(15, 15 + Lr, height(B));
            double y0 = high ? 13 : 42.5, y1 = high ? 12 : 39;
            pen.Box(13, {entry(405), entry(421)}, 2.5 + Lr / 2, 5.5 + Lr / 2, y0, y1);
            pen.Box(14, {entry(high ? 409 : 405), entry(408)}, 13.5 + Lr / 2, 16.5 + Lr / 2, y0, y1);
            pen.Box(12, {entry(399)}, 4, 10, high ? 35.5 : 15, high ? 37 : 13);
            pen.Box(11, {entry(406)}, 15, 18, high ? 35.5 : 15, high ? 37 : 13);
            pen.Box(7, {bar}, 3.7 + Lr / 2, 4.3 + Lr / 2, high ? 16.4 : 36.4, high ? 18 : 38);
            pen.Box(8, {bar}, 14.7 + Lr / 2, 15.3 + Lr / 2, high ? 16.4 : 36.4, high ? 18 : 38);
        }
        return;
    }
    if (kind == 2) {
        auto [Lz, Lr] = TimeBarLengths();
        // The indices, not the bar lengths, decide which bar grows by 0.2.
        LongerBarRule(iZ, iR, Lz, Lr);
        // The first step goes from the resting level at 0 straight to the other level at 4.
        pen.Trace({{0, A}, {4, B}, {4 + Lr, B}, {4 + Lr, A}, {4 + Lr + Lz, A}, {4 + Lr + Lz, B}, {4.7 + Lr + Lz, B}});
        pen.Dash(float(4.7 + Lr + Lz), B, 15.3);
        pen.Trace({{16, B}, {16, A}, {20, A}});
        pen.Grey(40, 4, H, Up, 5);
        pen.Grey(41, 16, H, Up, 5);
        pen.Grey(32, 4, L, Down, 7);
        pen.Grey(35, 4 + Lr, L, Down, 5);
        pen.Grey(34, 4 + Lr + Lz, L, Down, 5);
        pen.Grey(33, 16, L, Down, 7);
        DrawPointerArrow42(4, 7, 35);
        DrawPointerArrow44(16, 19, 35);
        DrawDimensionArrow28(4, 4 + Lr, 16);
        DrawDimensionArrow36(4 + Lr, 4 + Lr + Lz, 16);
        // This dimension arrow spans from the first event at 4 to the return at 16, below the
        // trace.
        DrawDimensionArrow38(4, 16, 13);
        pen.Box(6, {entry(402)}, 3.7 + Lr / 2, 4.3 + Lr / 2, 16.4, 18);
        pen.Box(7, {entry(401)}, 3.7 + Lr + Lz / 2, 4.3 + Lr + Lz / 2, 18, 16.4);
        if (one) {
            pen.Box(11, {entry(397)}, 7.5, 14, 12, 11);
            pen.Box(12, {entry(396)}, 4, 12, 35.5, 37);
            pen.Box(13, {entry(395)}, 16, 19, 35.5, 37);
        } else {
            pen.Box(11, {entry(400)}, 7, 14, 12, 11);
            pen.Box(12, {entry(399)}, 4, 12, 35.5, 37);
            pen.Box(13, {entry(395), entry(398)}, 16, 19, 36.5, 38);
        }
        return;
    }
    // A permanent time.
    pen.Trace({{0, A}, {5, A}, {5, B}, {8.2, B}});
    // Nine points 0.2 apart run from 8.4 to 10.0. Even i gives white and odd i gives red, so the
    // run starts and ends on white.
    double x = 8.2;
    for (int i = 0; i < 9; ++i) {
        x += 0.2;
        bool white = i % 2 == 0;
        // Only the last point, at x = 10, carries a label, made of 23 spaces.
        pen.Trace(x, B, white ? clWhite : clRed, i == 8 ? std::string(23, ' ') : std::string());
    }
    pen.Trace({{15, B}, {15, A}, {20, A}});
    DrawPointerArrow42(5, 9, 35);
    DrawPointerArrow44(15, 19, 35);
    DrawDimensionArrow28(5, 15, 16);
    PlaceChartLabel(10, 17, "Тд", Shape(63));
    pen.Grey(40, 5, H, Up, 5);
    pen.Grey(41, 15, H, Up, 5);
    pen.Grey(32, 5, L, Down, 5);
    pen.Grey(35, 15, L, Down, 5);
    if (one) {
        pen.Box(11, {entry(397)}, 7.5, 14, 14.5, 13.5);
        pen.Box(12, {entry(396)}, 5, 12, 35.5, 37);
        pen.Box(13, {entry(439)}, 15, 19, 35.5, 37);
    } else {
        pen.Box(11, {entry(400)}, 7, 14, 14.5, 13.5);
        pen.Box(12, {entry(399)}, 5, 12, 35.5, 37);
        pen.Box(13, {entry(439), entry(398)}, 15, 19, 36.5, 38);
    }
}

// Other events alone with all three times set: one or two occurrences of the event.
void TDrawForm::OtherEventsAllTimes(const TRelay& relay) {
    const int iR = relay.iR, iZ = relay.iZ, iD = relay.iD;
    // several is the exact complement of the one test in OtherEventsAlone, so the two methods
    // agree on the loop count.
    const bool several = IICount >= 2;
    TPen pen{this};
    auto entry = [this](int k) { return Message(k); };
    // A is high for the plain relay and low for the inverted one, the reverse of the
    // OtherEventsAlone cases that fall back to the other level.
    const double A = relay.Inverted ? L : H, B = A == H ? L : H;
    const bool high = A == H;
    // The notice duration in seconds against the two times together, in whole half-seconds.
    const bool longer = 10 * iD > iZ + iR;
    auto [Lz, Lr] = TimeBarLengths();
    // LongerBarRule applies only to the single-occurrence notice case. All other branches use
    // EqualLengthRule.
    if (longer && !several) LongerBarRule(iZ, iR, Lz, Lr);
    else EqualLengthRule(relay, Lz, Lr);
    // s is the full width of the two bars, and each group's x positions are offset from it.
    const float s = Lr + Lz;

    if (longer && !several) {
        // This layout is the same as kind 2 in OtherEventsAlone, without the disarm arrow at 16.
        pen.Trace({{0, A}, {4, B}, {4 + Lr, B}, {4 + Lr, A}, {4 + s, A}, {4 + s, B}, {4.7 + s, B}});
        pen.Dash(float(4.7 + s), B, 15.3);
        pen.Trace({{16, B}, {16, A}, {20, A}});
        pen.Grey(40, 4, H, Up, 5);
        pen.Grey(32, 4, L, Down, 7);
        pen.Grey(35, 4 + Lr, L, Down, 5);
        pen.Grey(34, 4 + s, L, Down, 5);
        pen.Grey(33, 16, L, Down, 7);
        DrawPointerArrow42(4, 7, 35);
        DrawDimensionArrow28(4, 4 + Lr, 16);
        DrawDimensionArrow36(4 + Lr, 4 + s, 16);
        DrawDimensionArrow38(4, 16, 13);
        pen.Box(11, {entry(397)}, 8, 12, 12, 11);
        pen.Box(12, {entry(396)}, 4, 7, 35.5, 37);
        pen.Box(6, {high ? entry(402) : "Tр"}, 3.7 + Lr / 2, 4.3 + Lr / 2, 16.4, 18);
        pen.Box(7, {high ? entry(401) : "Тз"}, 3.7 + Lr + Lz / 2, 4.3 + Lr + Lz / 2, 18, 16.4);
        pen.Box(15, {high ? entry(404) : "Тд"}, 9.7, 10.2, 14.7, 14.2);
        return;
    }
    if (longer) {
        // Each occurrence is the two bars followed by a 2.8-wide notice run of nine alternating
        // points. The first group starts at 2.8.
        pen.Trace({{0, A}, {2.8, A}, {2.8, B}, {2.8 + Lr, B}, {2.8 + Lr, A}, {2.8 + s, A}, {2.8 + s, B}, {3.3 + s, B}});
        for (int i = 0; i < 9; ++i) pen.Trace(3.5 + s + 0.2 * i, B, i % 2 == 0 ? clWhite : clRed);
        pen.Trace({{5.6 + s, B}, {5.6 + s, A}, {6.3 + s, A}});
        // The second group starts 0.9 after the last red dash point, leaving room for the single
        // white point at X + 0.2. For example s = 2 ends the first notice at 7.6, the dashes stop
        // near 11.1 and t2 is about 12.0.
        float X = pen.Dash(float(6.3 + s), A, 10.7, true);
        pen.Trace(X + 0.2, A, clWhite);
        float t2 = X + 0.9f;
        pen.Trace({{t2, A}, {t2, B}, {t2 + Lr, B}, {t2 + Lr, A}, {t2 + s, A}, {t2 + s, B}, {t2 + s + 0.5, B}});
        for (int i = 0; i < 9; ++i) pen.Trace(t2 + s + 0.7 + 0.2 * i, B, i % 2 == 0 ? clWhite : clRed);
        pen.Trace({{t2 + s + 2.8, B}, {t2 + s + 2.8, A}, {20, A}});
        pen.Grey(40, 2.8, H, Up, 5);
        pen.Grey(32, 2.8, L, Down, 7);
        pen.Grey(35, 2.8 + Lr, L, Down, 4);
        pen.Grey(33, 5.6 + s, L, Down, 7);
        pen.Grey(41, t2, H, Up, 5);
        pen.Grey(34, t2, L, Down, 7);
        pen.Grey(5, t2 + Lr, L, Down, 4);
        pen.Grey(9, t2 + s, L, Down, 4);
        pen.Grey(4, t2 + s + 2.8, L, Down, 7);
        pen.Grey(31, 2.8 + s, L, Down, 4);
        DrawDimensionArrow28(2.8, 2.8 + Lr, 16);
        DrawDimensionArrow36(2.8 + Lr, 2.8 + s, 16);
        DrawPointerArrow42(2.8, 5.8, 35);
        DrawDimensionArrow46(2.8, 5.6 + s, 13.5);
        DrawDimensionArrow38(t2, t2 + Lr, 16);
        DrawDimensionArrow48(t2 + Lr, t2 + s, 16);
        DrawPointerArrow44(t2, t2 + 3, 35);
        DrawDimensionArrow50(t2, t2 + s + 2.8, 13.5);
        pen.Box(8, {"Тp"}, 2.6 + Lr / 2, 3.0 + Lr / 2, 17.9, 16.9);   // Latin small p
        pen.Box(7, {"Тз"}, 2.6 + Lr + Lz / 2, 3.0 + Lr + Lz / 2, 17.9, 16.9);
        pen.Box(11, {entry(400)}, 1.2 + s / 2, 7.2 + s / 2, 12, 11);
        pen.Box(17, {high ? entry(404) : "Тд"}, 4 + s / 2, 4.4 + s / 2, 14.7, 14.2);
        pen.Box(6, {high ? entry(402) : "Тp"}, t2 - 0.2 + Lr / 2, t2 + 0.2 + Lr / 2, 17.9, 16.9);
        pen.Box(16, {high ? entry(401) : "Тз"}, t2 + Lr + Lz / 2 - 0.3, t2 + Lr + Lz / 2 + 0.2, 17.9, 16.9);
        pen.Box(15, {high ? entry(404) : "Тд"}, t2 + 1.2 + s / 2, t2 + 1.6 + s / 2, 14.7, 14.2);
        pen.Box(12, {entry(399)}, 2.8, 7, 35.5, 37);
        pen.Box(13, {entry(406)}, t2, t2 + 3, 35.5, 37);
        pen.Box(14, {entry(407)}, t2 + s / 2 - 1.6, t2 + s / 2 + 4.4, 12, 11);
        if (!high) pen.Captions("  Нет");
        return;
    }
    if (several) {
        // Without a notice pulse each occurrence is just the Тр gap, and the trace stays at A
        // after 2.8 + Lr.
        pen.Trace({{0, A}, {2.8, A}, {2.8, B}, {2.8 + Lr, B}, {2.8 + Lr, A}, {2.8 + s, A}, {9, A}});
        float X = pen.Dash(9, A, 12, true);
        // The second group starts 1.5 past the last dash point, for example about 13.7 when the
        // dashes stop near 12.2.
        float t2 = X + 1.5f;
        pen.Trace({{t2, A}, {t2, B}, {t2 + Lr, B}, {t2 + Lr, A}, {20, A}});
        pen.Grey(40, 2.8, H, Up, 5);
        pen.Grey(32, 2.8, L, Down, 7);
        pen.Grey(35, 2.8 + Lr, L, Down, 4);
        pen.Grey(41, t2, H, Up, 5);
        // Both branches end the marker at 12. From H it takes 21 steps down and crosses the low
        // level, and from L it takes 7.
        if (high) pen.Grey(31, 2.8 + s, H, Down, 21); else pen.Grey(31, 2.8 + s, L, Down, 7);
        pen.Grey(33, t2, L, Down, 7);
        pen.Grey(34, t2 + Lr, L, Down, 4);
        if (high) pen.Grey(4, t2 + s, H, Down, 22); else pen.Grey(4, t2 + s, L, Down, 7);
        DrawDimensionArrow28(2.8, 2.8 + Lr, 16);
        DrawDimensionArrow36(2.8 + Lr, 2.8 + s, 16);
        DrawPointerArrow42(2.8, 5.8, 35);
        DrawPointerArrow44(t2, t2 + 3, 35);
        DrawDimensionArrow38(t2, t2 + Lr, 16);
        DrawDimensionArrow46(2.8, 2.8 + s, 13.5);
        DrawDimensionArrow48(t2 + Lr, t2 + s, 16);
        DrawDimensionArrow50(t2, t2 + s, 13.5);
        pen.Box(8, {high ? entry(402) : "Тр"}, 2.6 + Lr / 2, 3.0 + Lr / 2, 17.9, 16.9);
        pen.Box(7, {high ? entry(401) : "Тз"}, 2.6 + Lr + Lz / 2, 3.0 + Lr + Lz / 2, 17.9, 16.9);
        pen.Box(6, {"Тp"}, t2 - 0.2 + Lr / 2, t2 + 0.2 + Lr / 2, 17.9, 16.9);
        pen.Box(17, {"Тд"}, 2.5 + s / 2, 3.0 + s / 2, 14.7, 14.2);
        pen.Box(16, {"Тз"}, t2 + Lr + Lz / 2 - 0.3, t2 + Lr + Lz / 2 + 0.2, 17.9, 16.9);
        pen.Box(15, {"Тд"}, t2 + s / 2 - 0.3, t2 + s / 2 + 0.2, 14.7, 14.2);
        pen.Box(11, {entry(400)}, 1.8, 14, 12, 11);
        pen.Box(12, {entry(399)}, 2.8, 7, 35.5, 37);
        pen.Box(13, {entry(407)}, t2 - 1, t2, 12, 11);
        pen.Box(14, {entry(406)}, t2, t2 + 3, 35.5, 37);
        if (!high) pen.Captions("  Нет");
        return;
    }
    // With one loop and no notice pulse this is the single-pulse layout of kind 1 in
    // OtherEventsAlone, at the same x positions.
    pen.Trace({{0, A}, {3, A}});
    pen.Dash(3, A, 6);
    pen.Trace({{9, A}, {9, B}, {9 + Lr, B}, {9 + Lr, A}, {12 + Lr, A}});
    pen.Dash(12 + Lr, A, 17);
    pen.Trace(20, A);
    pen.Grey(41, 9, H, Up, 5);
    pen.Grey(33, 9, L, Down, 7);
    pen.Grey(34, 9 + Lr, L, Down, 4);
    if (high) pen.Grey(31, 9 + s, H, Down, 21); else pen.Grey(31, 9 + s, L, Down, 7);
    DrawDimensionArrow36(9, 9 + Lr, 16);
    DrawDimensionArrow38(9 + Lr, 9 + s, 16);
    DrawDimensionArrow28(9, 9 + s, 14);
    DrawPointerArrow42(9, 12, 35);
    pen.Box(13, {entry(405)}, 7.5 + Lr / 2, 10.5 + Lr / 2, 12, 11);
    pen.Box(12, {entry(396)}, 9, 14, 35.5, 37);
    pen.Box(7, {entry(402)}, 8.7 + Lr / 2, 9.3 + Lr / 2, 16.4, 18);
    pen.Box(6, {entry(401)}, 8.7 + Lr + Lz / 2, 9.3 + Lr + Lz / 2, 16.4, 18);
    pen.Box(8, {entry(404)}, 8.7 + s / 2, 9.3 + s / 2, 14.2, 15.7);
}

// Arming by one loop alone.
void TDrawForm::OneLoopAlone(const TRelay& relay) {
    const int iR = relay.iR, iZ = relay.iZ, iD = relay.iD;
    // several is true from two loops up.
    const bool inv = relay.Inverted, several = IICount > 1;
    TPen pen{this};
    auto entry = [this](int k) { return Message(k); };
    // c picks the case. Odd values are the high-resting variants, and each pair 1–2, 3–4, 5–6 and
    // 7–8 is the same class for the two relay types. A 255 in iZ is tested before one in iR.
    int c = 0;
    if (iZ == 255) c = inv ? 1 : 2;
    else if (iR == 255) c = inv ? 2 : 1;
    else if (iZ == 0 && Set(iR)) c = inv ? 8 : 7;
    else if (Set(iZ) && Set(iR) && (iD == 0 || iD == 255)) c = inv ? 3 : 4;
    else if (Set(iZ) && Set(iR) && Set(iD)) c = inv ? 5 : 6;
    else if (Set(iZ) && iR == 0) c = inv ? 7 : 8;
    // The chart is cleared after the case is chosen but before the c == 0 return, so an unmatched
    // index mix leaves it empty.
    ClearDiagram();
    if (c == 0) return;
    // Odd cases rest high and switch low; even cases the other way up.
    const double rest = c % 2 ? H : L, on = c % 2 ? L : H;

    if (c <= 2) {
        // The permanent case is one long active stretch from 4 to 16 with no time bars.
        pen.Trace({{0, rest}, {4, rest}, {4, on}, {16, on}, {16, rest}, {20, rest}});
        int dir = c == 2 ? Up : Down;
        double y0 = c == 2 ? H : L, ay = c == 2 ? 35 : 17, ly = c == 2 ? 36 : 16;
        DrawDashedMarker(4, y0, 5, dir, Line(5));
        DrawHeadedArrow(4.2, 7, ay, HeadAtA, Line(42));
        DrawDashedMarker(16, y0, 5, dir, Line(9));
        DrawHeadedArrow(16.2, 19, ay, HeadAtA, Line(43));
        PlaceChartLabel(4.5, ly, entry(several ? 432 : 434), Shape(10));
        PlaceChartLabel(16.5, ly, entry(several ? 433 : 435), Shape(11));
        return;
    }
    // Lz and Lr are read once for all remaining cases. Cases 3 to 6 adjust them with
    // EqualLengthRule just before they use them.
    auto [Lz, Lr] = TimeBarLengths();
    pen.Captions(entry(403));

    if (c <= 4) {
        const bool four = c == 4;
        // The first group is Lz active, Lr at rest, and then a step back to active that returns to
        // rest at 2.8 + Lz + 2·Lr.
        pen.Trace({{0, rest}, {2.8, rest}, {2.8, on}});
        EqualLengthRule(relay, Lz, Lr);
        pen.Trace({{2.8 + Lz, on}, {2.8 + Lz, rest}, {2.8 + Lz + Lr, rest}, {2.8 + Lz + Lr, on}, {2.8 + Lz + 2 * Lr, rest},
                   {9, rest}});
        // The second group starts 1.5 past the last dash point, and its first red point is placed
        // there at the resting level.
        float x = pen.Dash(9, rest, 12, true);
        pen.Trace(x + 1.5, rest);
        pen.Trace({{13.7, on}, {13.7 + Lz, on}, {13.7 + Lz, rest}, {13.7 + Lz + Lr, on}, {13.7 + Lz + 2 * Lr, rest},
                   {20, rest}});
        // y returns its first value in case 4 and its second in case 3, so each call holds both
        // layouts.
        auto y = [four](double a, double b) { return four ? a : b; };
        DrawDimensionArrow36(2.8 + Lz, 2.8 + Lz + Lr, y(16, 36));
        pen.Dashes(40, 2.8, y(33, 19), y(37, 15));
        // A Тд of 255 stretches this marker to 11, or to 41 in case 3, reaching the Тд dimension
        // arrow. Otherwise it stops at 14 or 38.
        if (iD == 255) pen.Dashes(32, 2.8, y(19, 33), y(11, 41));
        else pen.Dashes(32, 2.8, y(19, 33), y(14, 38));
        DrawDimensionArrow28(2.8, 2.8 + Lz, y(16, 36));
        pen.Box(8, {entry(401)}, 2.6 + Lz / 2, 3 + Lz / 2, y(17.9, 37.9), y(16.9, 36.9));
        pen.Box(7, {entry(402)}, 2.6 + Lz + Lr / 2, 3 + Lz + Lr / 2, y(17.9, 37.9), y(16.9, 36.9));
        DrawPointerArrow42(2.8, 5.8, y(35, 16));
        pen.Dashes(35, 2.8 + Lz, y(19, 33), y(15, 37));
        pen.Dashes(61, 2.8 + Lz + Lr, y(19, 33), y(15, 37));
        pen.Dashes(41, 13.7, y(33, 19), y(37, 15));
        pen.Dashes(31, 13.7 + Lz + Lr, y(19, 33), y(15, 37));
        DrawPointerArrow44(13.7, 16.7, y(35, 16));
        DrawDimensionArrow38(13.7, 13.7 + Lz, y(16, 35));
        pen.Box(6, {entry(401)}, 13.5 + Lz / 2, 13.9 + Lz / 2, y(17.9, 37.4), y(16.9, 36.4));
        DrawDimensionArrow48(13.7 + Lz, 13.7 + Lz + Lr, y(16, 35));
        pen.Box(16, {entry(402)}, 13.4 + Lz + Lr / 2, 13.9 + Lz + Lr / 2, y(17.9, 37.4), y(16.9, 36.4));
        pen.Dashes(33, 13.7, y(19, 33), y(15, 37));
        pen.Dashes(34, 13.7 + Lz, y(19, 33), y(15, 37));
        pen.Dashes(4, 13.7 + Lz + Lr, y(19, 33), y(15, 37));
        // Series 64, arrow 50 and shape 63 appear only for a Тд of 255, marking Тд across both
        // groups from 2.8 to 13.7.
        if (iD == 255) {
            pen.Dashes(64, 13.7, y(19, 33), y(11, 41));
            DrawDimensionArrow50(2.8, 13.7, y(12, 32));
            pen.Box(63, {entry(404)}, 8.05, 8.45, y(13.5, 33.5), y(12.5, 32.5));
        }
        // The inverted relay's boxes at this height hold its own bars, so only case 4 names its loops.
        if (four) {
            pen.Box(12, {entry(several ? 432 : 434)}, 2.8, 10, 35.5, 37);
            pen.Box(11, {entry(several ? 442 : 439)}, 13.7, 18, 35.5, 37);
        }
        return;
    }
    if (c <= 6) {
        const bool five = c == 5;
        pen.Trace({{0, rest}, {2.8, rest}, {2.8, on}});
        EqualLengthRule(relay, Lz, Lr);
        // u is where the first Тр bar ends, and half is half the width of both bars, used to
        // centre the labels under each group.
        const float u = 2.8f + Lz + Lr, half = (Lz + Lr) / 2;
        pen.Trace({{2.8 + Lz, on}, {2.8 + Lz, rest}, {u, rest}});
        pen.Dashes(40, 2.8, 33, 38);
        pen.Dashes(32, 2.8, 19, 12);
        DrawDimensionArrow28(2.8, 2.8 + Lz, 16);
        DrawDimensionArrow36(2.8 + Lz, u, 16);
        pen.Box(8, {entry(401)}, 2.6 + Lz / 2, 3 + Lz / 2, 17.9, 16.9);
        pen.Box(7, {entry(402)}, 2.6 + Lz + Lr / 2, 3 + Lz + Lr / 2, 17.9, 16.9);
        DrawPointerArrow42(2.8, 5.8, 35);
        pen.Dashes(35, 2.8 + Lz, 19, 15);
        // The notice run is 0.5 on, nine points alternating from at + 0.7 to at + 2.3, then the
        // drop at at + 2.8, so it is always 2.8 wide.
        auto pulse = [&](double at) {   // the notice: on with dashes, 2.8 long
            pen.Trace({{at, on}, {at + 0.5, on}});
            for (int i = 0; i < 9; ++i) pen.Trace(at + 0.7 + 0.2 * i, on, i % 2 == 0 ? clWhite : clRed);
            pen.Trace({{at + 2.8, on}, {at + 2.8, rest}});
        };
        // The test is the same as in OtherEventsAllTimes, for example iD = 2 against iZ + iR = 15.
        if (10 * iD > iZ + iR) {
            pulse(u);
            pen.Trace(u + 3.5, rest);
            // The dashes begin 3.5 after u, past the 2.8-wide notice run, and stop at the first
            // red point past 10.7.
            float E = pen.Dash(u + 3.5f, rest, 10.7, true);
            pen.Trace(E + 0.2, rest, clWhite);
            // The red point at the second event takes the event's own x, so that the event's rise
            // stays after it on a series sorted by x.
            const float t2 = E + 0.9f, v = t2 + Lz + Lr;
            pen.Trace(t2, rest);
            pen.Trace({{t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {v, rest}});
            pulse(v);
            pen.Trace(20, rest);
            DrawDimensionArrow46(2.8, u + 2.8, 13.5);
            pen.Box(17, {entry(404)}, half + 4, half + 4.4, 14.7, 14.2);
            pen.Dashes(33, u + 2.8, 19, 12);
            pen.Dashes(41, t2, 33, 38);
            pen.Dashes(34, t2, 19, 12);
            DrawDimensionArrow38(t2, t2 + Lz, 16);
            pen.Box(6, {entry(401)}, t2 + Lz / 2 - 0.2, t2 + Lz / 2 + 0.2, 17.9, 16.9);
            DrawDimensionArrow48(t2 + Lz, v, 16);
            pen.Box(16, {entry(402)}, t2 + Lz + Lr / 2 - 0.3, t2 + Lz + Lr / 2 + 0.2, 17.9, 16.9);
            pen.Dashes(5, t2 + Lz, 19, 15);
            DrawPointerArrow44(t2, t2 + 3, 35);
            pen.Dashes(9, v, 19, 15);
            DrawDimensionArrow50(t2, v + 2.8, 13.5);
            pen.Box(15, {entry(404)}, t2 + half + 1.2, t2 + half + 1.6, 14.7, 14.2);
            pen.Dashes(4, v + 2.8, 19, 12);
            pen.Dashes(31, u, 19, 15);
            pen.Box(12, {entry(several ? 432 : 434)}, 2.8, 10, 35.5, 37);
            pen.Box(11, {entry(several ? 437 : 439)}, t2, 18, 35.5, 37);
            if (several) {
                pen.Box(13, {entry(440)}, half + 1.7, half + 6.7, 12, 11);
                pen.Box(14, {entry(441)}, t2 + half - 1.1, t2 + half + 3.9, 12, 11);
            } else {
                pen.Box(13, {entry(436)}, half + 2.2, half + 6.2, 12, 11);
                pen.Box(14, {entry(438)}, t2 + half - 0.6, t2 + half + 3.4, 12, 11);
            }
        } else {
            // Without a notice pulse, the second group always starts at the fixed x of 13.7
            // instead of following the dashes.
            pen.Trace(9, rest);
            pen.Dash(9, rest, 12, true);
            pen.Trace({{13.7, rest}, {13.7, on}, {13.7 + Lz, on}, {13.7 + Lz, rest}, {20, rest}});
            pen.Dashes(41, 13.7, 33, 38);
            // In case 5 the marker starts from the high level, 33, and in case 6 from the low
            // level, 19. Both end at 12.
            pen.Dashes(31, u, five ? 33 : 19, 12);
            DrawPointerArrow44(13.7, 16.7, 35);
            DrawDimensionArrow38(13.7, 13.7 + Lz, 16);
            pen.Box(6, {entry(401)}, 13.5 + Lz / 2, 13.9 + Lz / 2, 17.9, 16.9);
            DrawDimensionArrow46(2.8, u, 13.5);
            pen.Box(17, {five ? entry(404) : "Тд"}, half + 2.5, half + 3, 14.7, 14.2);
            DrawDimensionArrow48(13.7 + Lz, 13.7 + Lz + Lr, 16);
            pen.Box(16, {entry(402)}, 13.4 + Lz + Lr / 2, 13.9 + Lz + Lr / 2, 17.9, 16.9);
            DrawDimensionArrow50(13.7, 13.7 + Lz + Lr, 13.5);
            pen.Box(15, {entry(404)}, 13.4 + half, 13.9 + half, 14.7, 14.2);
            pen.Dashes(33, 13.7, 19, 12);
            pen.Dashes(34, 13.7 + Lz, 19, 15);
            if (five) pen.Dashes(4, 13.7 + Lz + Lr, 33, 11); else pen.Dashes(4, 13.7 + Lz + Lr, 19, 12);
            pen.Box(12, {entry(several ? 432 : 434)}, 2.8, 10, 35.5, 37);
            pen.Box(11, {entry(several ? 437 : 439)}, 13.7, 18, 35.5, 37);
            if (several) {
                pen.Box(13, {entry(440)}, half + 0.3, half + 5.3, 12, 11);
                pen.Box(14, {entry(441)}, half + 11.2, half + 16.2, 12, 11);
            } else {
                pen.Box(13, {entry(436)}, half + 0.8, half + 4.8, 12, 11);
                pen.Box(14, {entry(438)}, half + 11.7, half + 15.7, 12, 11);
            }
        }
        return;
    }
    // Cases 7 and 8: one time set; its bar is Lz.
    pen.Trace({{0, rest}, {4, rest}, {4, on}, {4 + Lz, on}, {4 + Lz, rest}});
    // Red points every 0.2 run from the bar's end until the next one would reach 8. For example Lz
    // = 1 gives points from 5.0 to 7.8.
    float w = 0;
    do {
        pen.Trace(4 + Lz + w, rest);
        w += 0.2f;
    } while (!(4 + Lz + w >= 8));
    // x is set back to the last red point drawn, so the dashes continue 0.2 after it.
    float x = 4 + Lz + w - 0.2f;
    do {
        x += 0.2f;
        pen.Trace(x, rest, clWhite);
        x += 0.2f;
        pen.Trace(x, rest);
    } while (!(x >= 12));
    // After the dashes pass 12, red points continue every 0.2 until x reaches 15. The second pulse
    // starts there, at or just past 15 because of float rounding.
    do {
        x += 0.2f;
        pen.Trace(x, rest);
    } while (!(x >= 15));
    const float t2 = x;
    pen.Trace({{t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {20, rest}});
    pen.Dashes(40, 4, 33, 38);
    pen.Dashes(41, t2, 33, 38);
    pen.Dashes(32, 4, 19, 15);
    DrawPointerArrow42(4, 7, 35);
    DrawPointerArrow44(t2, 18, 35);
    DrawDimensionArrow28(4, 4 + Lz, 16);
    DrawDimensionArrow36(t2, t2 + Lz, 16);
    pen.Dashes(35, 4 + Lz, 19, 15);
    pen.Dashes(33, t2, 19, 15);
    pen.Dashes(34, t2 + Lz, 19, 15);
    // The bar label comes from Message only in case 7. Otherwise it is the fixed text.
    const std::string bar = c == 7 ? entry(401) : "Tз";   // Latin T, Cyrillic з
    pen.Box(6, {bar}, 3.7 + Lz / 2, 4.3 + Lz / 2, 16.4, 18);
    pen.Box(7, {bar}, t2 + Lz / 2 - 0.3, t2 + Lz / 2 + 0.3, 16.4, 18);
    pen.Box(13, {entry(436)}, 2 + Lz / 2, 6 + Lz / 2, 15, 14);
    pen.Box(12, {entry(several ? 432 : 434)}, 4, 10, 35.5, 37);
    pen.Box(11, {entry(several ? 437 : 439)}, t2, 18, 35.5, 37);
    pen.Box(14, {entry(438)}, t2 + Lz / 2 - 2, t2 + Lz / 2 + 2, 15, 14);
}

// Arming by all loops alone.
void TDrawForm::AllLoopsAlone(const TRelay& relay) {
    const int iR = relay.iR, iZ = relay.iZ, iD = relay.iD;
    const bool inv = relay.Inverted, several = IICount > 1;
    TPen pen{this};
    auto entry = [this](int k) { return Message(k); };
    // The case order differs from OneLoopAlone. Here Тз alone gives cases 3 and 4, Тр alone gives
    // them with the pair swapped, and 7 and 8 are the all-times pair.
    int c = 0;
    if (iZ == 255) c = inv ? 1 : 2;
    else if (iR == 255) c = inv ? 2 : 1;
    else if (Set(iZ) && iR == 0) c = inv ? 3 : 4;
    else if (Set(iR) && iZ == 0) c = inv ? 4 : 3;
    else if (Set(iZ) && Set(iR) && (iD == 0 || iD == 255)) c = inv ? 5 : 6;
    else if (Set(iZ) && Set(iR) && Set(iD)) c = inv ? 7 : 8;
    ClearDiagram();
    if (c == 0) return;
    // As in OneLoopAlone, odd cases rest high and switch low.
    const double rest = c % 2 ? H : L, on = c % 2 ? L : H;
    const bool even = c % 2 == 0;
    // y returns its first value for the even, plain-resting cases and its second for the odd ones.
    auto y = [even](double evenValue, double oddValue) { return even ? evenValue : oddValue; };

    if (c <= 2) {
        // The trace walks in whole steps, down and up the switching edges too.
        if (even) {
            // In the even case the trace jumps from (7, L) to (7, H) in one point and walks only
            // the falling edge at 13.
            for (int x = 0; x <= 7; ++x) pen.Trace(x, L);
            for (int x = 7; x <= 13; ++x) pen.Trace(x, H);
            for (int v = 33; v >= 19; --v) pen.Trace(13, v);
            for (int x = 13; x <= 20; ++x) pen.Trace(x, L);
        } else {
            for (int x = 0; x <= 7; ++x) pen.Trace(x, H);
            for (int v = 33; v >= 19; --v) pen.Trace(7, v);
            for (int x = 8; x <= 13; ++x) pen.Trace(x, L);
            for (int v = 19; v <= 32; ++v) pen.Trace(13, v);
            for (int x = 13; x <= 20; ++x) pen.Trace(x, H);
        }
        pen.Dashes(40, 7, y(19, 33), y(14, 38));
        pen.Dashes(41, 13, y(19, 33), y(14, 38));
        DrawPointerArrow42(7, 10, y(16, 35));
        DrawPointerArrow44(13, 16, y(16, 35));
        if (several) {
            pen.Box(12, {entry(420)}, y(7.5, 7), y(12.5, 12), y(15.5, 35.5), y(14, 37));
            pen.Box(11, {entry(423), entry(424)}, y(13.5, 13), y(18.5, 18), y(15.5, 36.5), y(12, 38));
        } else {
            pen.Box(12, {entry(434)}, 7.5, 12, y(15.5, 35.5), y(14, 37));
            pen.Box(11, {entry(439)}, 13.5, 18, y(15.5, 35.5), y(14, 37));
        }
        return;
    }
    auto [Lz, Lr] = TimeBarLengths();
    if (c <= 4) {
        const float Lb = Lz;
        for (int x = 0; x <= 6; ++x) pen.Trace(x, rest);
        // Fourteen steps from rest toward on reach the other level exactly, 19 + 14 = 33 or 33 −
        // 14 = 19.
        for (int k = 0; k <= 14; ++k) pen.Trace(7, rest + (on > rest ? k : -k));
        pen.Trace({{7 + Lb, on}, {7 + Lb, rest}});
        // Red and white points alternate 0.2 apart after the first bar until the x past them
        // reaches 13 − Lb. The second bar therefore ends at or just past 13.
        float w = 0.2f;
        do {
            pen.Trace(7 + Lb + w, rest);
            w += 0.2f;
            pen.Trace(7 + Lb + w, rest, clWhite);
            w += 0.2f;
        } while (13 - Lb > 7 + Lb + w);
        // For example Lb = 1 stops the loop with w about 4.2, so t2 is about 12.2 and the second
        // bar ends near 13.2.
        const float t2 = 7 + Lb + w;
        pen.Trace({{t2, on}, {t2 + Lb, on}, {t2 + Lb, rest}, {20, rest}});
        pen.Dashes(40, 7, y(33, 19), y(38, 14));
        pen.Dashes(41, 7 + Lb, y(33, 19), y(38, 14));
        pen.Dashes(32, 7, y(19, 33), y(14, 38));
        DrawPointerArrow42(7, 10, y(15, 35));
        DrawDimensionArrow28(7, 7 + Lb, y(35, 15));
        pen.Box(6, {entry(401)}, 6.7 + Lb / 2, 7.3 + Lb / 2, y(35.4, 15.4), y(37, 17));
        pen.Box(7, {entry(401)}, t2 + Lb / 2 - 0.3, t2 + Lb / 2 + 0.3, y(35.4, 15.4), y(37, 17));
        pen.Dashes(33, t2, y(33, 19), y(38, 14));
        pen.Dashes(34, t2 + Lb, y(33, 19), y(38, 14));
        pen.Dashes(35, t2, y(19, 33), y(14, 38));
        DrawPointerArrow44(t2, t2 + 3, y(15, 35));
        DrawDimensionArrow36(t2, t2 + Lb, y(35, 15));
        pen.Box(12, {entry(several ? 432 : 434)}, 7.3, 12, y(14, 35.5), y(13, 36.5));
        pen.Box(11, {entry(several ? 437 : 439)}, t2 + 0.3, t2 + 5, y(14, 35.5), y(13, 36.5));
        return;
    }
    pen.Trace({{0, rest}, {4, rest}, {4, on}});
    EqualLengthRule(relay, Lz, Lr);
    const float u = 4 + Lz + Lr;
    if (c <= 6) {
        // t2 is chosen so that the second group, Lz on, Lr at rest, then on again until 16, closes
        // at 16. For example Lz = Lr = 1 give u = 6 and t2 = 13.
        const float t2 = 16 - 2 * Lz - Lr;
        pen.Trace({{4 + Lz, on}, {4 + Lz, rest}, {u, rest}, {u, on}, {u + Lz, on}, {u + Lz, rest}, {u + Lz + 0.3, rest}});
        // The dashes start 0.3 after the first group and stop once the next point would come
        // within 0.3 of t2.
        float w = 0.3f;
        do {
            w += 0.2f;
            pen.Trace(u + Lz + w, rest, clWhite);
            w += 0.2f;
            pen.Trace(u + Lz + w, rest);
        } while (t2 - 0.3 > u + Lz + w);
        pen.Trace({{t2, rest}, {t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {t2 + Lz + Lr, rest}, {t2 + Lz + Lr, on},
                   {16, on}, {16, rest}, {20, rest}});
        // Only the even case with a Тд of 255 draws the extra permanent-Тд marker, arrow and
        // label.
        const bool permanent = even && iD == 255;
        // In the permanent case the marker runs from 19 down to 11, 8 steps, to meet the Тд arrow
        // at 12.
        pen.Dashes(41, 4, y(19, 33), permanent ? 11 : y(14, 38));
        pen.Dashes(32, 4 + Lz, y(19, 33), y(14, 38));
        pen.Dashes(40, 4, y(33, 19), y(38, 14));
        pen.Dashes(31, u, y(19, 33), y(14, 38));
        pen.Box(7, {entry(401)}, 3.8 + Lz / 2, 4.2 + Lz / 2, y(17.9, 35.7), y(16.9, 36.7));
        DrawDimensionArrow28(4, 4 + Lz, y(16, 35));
        DrawPointerArrow42(4, 7, y(35, 16));
        DrawDimensionArrow36(4 + Lz, u, y(16, 35));
        pen.Box(8, {even ? "Тр" : entry(402)}, 3.8 + Lz + Lr / 2, 4.2 + Lz + Lr / 2, y(17.9, 35.7), y(16.9, 36.7));
        pen.Box(6, {even ? "Тз" : entry(401)}, t2 + Lz / 2 - 0.2, t2 + Lz / 2 + 0.2, y(17.9, 35.7), y(16.9, 36.7));
        DrawDimensionArrow38(t2, t2 + Lz, y(16, 35));
        const double cx = t2 + Lz + Lr / 2;
        pen.Box(16, {even ? "Тр" : entry(402)}, cx - y(0.2, 0.3), cx + 0.2, y(17.9, 35.7), y(16.9, 36.7));
        DrawDimensionArrow46(t2 + Lz, t2 + Lz + Lr, y(16, 35));
        DrawPointerArrow44(t2, t2 + 3, y(35, 16));
        pen.Dashes(33, t2, y(33, 19), y(38, 14));
        pen.Dashes(34, t2, y(19, 33), y(14, 38));
        pen.Dashes(35, t2 + Lz, y(19, 33), y(14, 38));
        pen.Dashes(4, t2 + Lz + Lr, y(19, 33), y(14, 38));
        if (permanent) {
            pen.Dashes(64, 16, 19, 11);
            DrawDimensionArrow50(4, 16, 12);
            pen.Box(63, {entry(404)}, 9.8, 10.2, 13.5, 12.5);
        }
        pen.Box(12, {entry(several ? 432 : 434)}, y(4, 4.3), 10, y(35.5, 13.5), y(37, 14.5));
        pen.Box(11, {entry(several ? 442 : 439)}, t2 + y(0, 0.3), 18, y(35.5, 13.5), y(37, 14.5));
        return;
    }
    // Cases 7 and 8: the inverted relay marks its moments in black, the plain one in grey.
    auto mark = [&](int n, double x, double y0, double y1, double y0Inverted, int count, int dir) {
        if (even) pen.Dashes(n, x, y0, y1);
        else DrawDashedMarker(x, y0Inverted, count, dir, Line(n));
    };
    pen.Trace({{4 + Lz, on}, {4 + Lz, rest}, {u, rest}});
    mark(40, 4, 33, 38, 19, 6, Down);
    mark(32, 4, 19, 12, 33, 9, Up);
    DrawDimensionArrow28(4, 4 + Lz, y(16, 36));
    DrawDimensionArrow36(4 + Lz, u, y(16, 36));
    pen.Box(8, {entry(401)}, 3.8 + Lz / 2, 4.2 + Lz / 2, y(17.9, 37.9), y(16.9, 36.9));
    pen.Box(7, {entry(402)}, 3.8 + Lz + Lr / 2, 4.2 + Lz + Lr / 2, y(17.9, 37.9), y(16.9, 36.9));
    DrawPointerArrow42(4, 5.8, y(35, 15));
    mark(35, 4 + Lz, 19, 15, 33, 6, Up);
    pen.Captions(entry(403));
    float t2 = 0;
    double c1 = 0, c2 = 0;
    // A notice longer than both times draws a 2-wide notice run after each Тр bar, and the second
    // group follows the dashes. Otherwise the second group comes 1.5 after them.
    if (10 * iD > iZ + iR) {
        pen.Trace({{u, on}, {u + 0.5, on}});
        pen.Trace(u + 0.7, on, clWhite);
        pen.Trace(u + 0.9, on);
        pen.Trace(u + 1.1, on, clWhite);
        pen.Trace(u + 1.3, on);
        pen.Trace(u + 1.5, on, clWhite);
        pen.Trace({{u + 2, on}, {u + 2, rest}, {u + 2.7, rest}});
        float x = pen.Dash(u + 2.7f, rest, 10.7, true);
        pen.Trace(x + 0.2, rest, clWhite);
        // t2 sits 0.9 past the last red dash point, leaving room for the white point at x + 0.2.
        t2 = x + 0.9f;
        const float v = t2 + Lz + Lr;
        pen.Trace({{t2, rest}, {t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {v, rest}, {v, on}, {v + 0.5, on}});
        pen.Trace(v + 0.7, on, clWhite);
        pen.Trace(v + 0.9, on);
        pen.Trace(v + 1.1, on, clWhite);
        pen.Trace(v + 1.3, on);
        pen.Trace(v + 1.5, on, clWhite);
        pen.Trace({{v + 2, on}, {v + 2, rest}, {20, rest}});
        DrawDimensionArrow46(4, u + 2, y(13.5, 39.5));
        pen.Box(17, {entry(404)}, (u + 6) / 2 - 0.2, (u + 6) / 2 + 0.2, y(14.7, 40.7), y(14.2, 40.2));
        mark(33, u + 2, 19, 12, 33, 9, Up);
        mark(41, t2, 33, 38, 19, 6, Down);
        mark(34, t2, 19, 12, 33, 9, Up);
        DrawDimensionArrow38(t2, t2 + Lz, y(16, 36));
        pen.Box(6, {entry(401)}, t2 + Lz / 2 - 0.2, t2 + Lz / 2 + 0.2, y(17.9, 37.9), y(16.9, 36.9));
        DrawDimensionArrow48(t2 + Lz, v, y(16, 36));
        pen.Box(16, {entry(402)}, t2 + Lz + Lr / 2 - 0.3, t2 + Lz + Lr / 2 + 0.2, y(17.9, 37.9), y(16.9, 36.9));
        mark(5, t2 + Lz, 19, 15, 33, 6, Up);
        DrawPointerArrow44(t2, t2 + 3, y(35, 15));
        mark(9, v, 19, 15, 33, 6, Up);
        DrawDimensionArrow50(t2, v + 2, y(13.5, 39.5));
        const double cd = t2 + (Lz + Lr + 2) / 2;
        pen.Box(15, {even ? entry(404) : "Тд"}, cd - 0.2, cd + 0.2, y(14.7, 40.7), y(14.2, 40.2));
        mark(4, v + 2, 19, 12, 33, 9, Up);
        mark(31, u, 19, 15, 33, 6, Up);
        // c1 and c2 are the middles of the two Тд spans, 4 to u + 2 and t2 to v + 2, and they
        // centre the event boxes below.
        c1 = 4 + (Lz + Lr + 2) / 2;
        c2 = t2 + ((v + 2) - t2) / 2;
    } else {
        pen.Trace(9, rest);
        float x = pen.Dash(9, rest, 12, true);
        t2 = x + 1.5f;
        pen.Trace({{t2, rest}, {t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {20, rest}});
        mark(41, t2, 33, 38, 19, 6, Down);
        mark(31, u, 19, 12, 33, 9, Up);
        DrawPointerArrow44(t2, t2 + 3, y(35, 15));
        DrawDimensionArrow38(t2, t2 + Lz, y(16, 36));
        pen.Box(6, {even ? entry(401) : "Тз"}, t2 + Lz / 2 - 0.2, t2 + Lz / 2 + 0.2, y(17.9, 37.9), y(16.9, 36.9));
        DrawDimensionArrow46(4, u, y(13.5, 39.5));
        const double cd1 = (4 + u) / 2;
        pen.Box(17, {even ? entry(404) : "Тд"}, cd1 - 0.3, cd1 + 0.2, y(14.7, 40.7), y(14.2, 40.2));
        DrawDimensionArrow48(t2 + Lz, t2 + Lz + Lr, y(16, 36));
        pen.Box(16, {even ? entry(402) : "Тp"}, t2 + Lz + Lr / 2 - 0.3, t2 + Lz + Lr / 2 + 0.2, y(17.9, 37.9),
                y(16.9, 36.9));   // Latin small p
        DrawDimensionArrow50(t2, t2 + Lz + Lr, y(13.5, 39.5));
        const double cd2 = t2 + (Lz + Lr) / 2;
        pen.Box(15, {even ? entry(404) : "Тд"}, cd2 - 0.3, cd2 + 0.2, y(14.7, 40.7), y(14.2, 40.2));
        mark(33, t2, 19, 12, 33, 9, Up);
        mark(34, t2 + Lz, 19, 15, 33, 6, Up);
        mark(4, t2 + Lz + Lr, 19, 12, 33, 9, Up);
        // Without a notice run each Тд span is just the two bars, so the centres are half their
        // width past each start.
        c1 = 4 + (Lz + Lr) / 2;
        c2 = t2 + (Lz + Lr) / 2;
    }
    // The event boxes are 5 wide when there are several loops or the relay rests high, and 4 wide
    // otherwise.
    const double h = several || !even ? 2.5 : 2;
    pen.Box(12, {entry(several ? 432 : 434)}, 4, 10, y(35.5, 15.5), y(37, 17));
    pen.Box(11, {entry(several ? 437 : 439)}, t2, 18, y(35.5, 15.5), y(37, 17));
    pen.Box(13, {entry(several ? 440 : 436)}, c1 - h, c1 + h, y(12, 42.5), y(11, 41.5));
    pen.Box(14, {entry(several ? 441 : 438)}, c2 - h, c2 + h, y(12, 42.5), y(11, 41.5));
}

namespace {

// A trace point of the written form: x, level, white or red.
struct TStep {
    // Y is one of the level constants L, H or M. Only those three values are mirrored, or left
    // alone, by the level lambda in OtherEventsAllLoops.
    double X, Y;
    bool White = false;
};

// M lies halfway between L and H, 26 = (19 + 33) / 2. Mirroring leaves it unchanged.
constexpr double M = 26;

// Labels given only by text and extent: events go below the trace, times above it (Тр over Тз,
// Тд over both), in the shapes that the reset blanks.
struct TFreeLabels {
    // Open, Close and Notice are the three time labels. Their kind picks both the text source in
    // OtherEventsAllLoops and the height of the label here.
    enum TKind { Event, Open, Close, Notice };
    struct TItem { TKind Kind; std::string Text; double X0, X1; };
    std::vector<TItem> Items;

    // Items are placed in insertion order, so the order of the events and time calls decides which
    // shape each label gets.
    void Place(const TPen& pen) const {
        // At most seven event labels and five time labels are shown. Extra items of either kind
        // are dropped without a box.
        const int eventShapes[] = {10, 11, 12, 13, 14, 63, 8};
        const int timeShapes[] = {15, 16, 17, 6, 7};
        size_t e = 0, t = 0;
        size_t times = 0;
        // The time items are counted up front, so the pairing test knows before placing anything
        // whether the five time shapes will run short.
        for (const TItem& item : Items) times += item.Kind != Event;
        for (size_t i = 0; i < Items.size(); ++i) {
            const TItem& item = Items[i];
            if (item.Kind == Event) {
                // Every event box has the same height, from 15.7 down to 14.5, below the trace.
                if (e < std::size(eventShapes)) pen.Box(eventShapes[e++], {item.Text}, item.X0, item.X1, 15.7, 14.5);
                continue;
            }
            if (t >= std::size(timeShapes)) continue;
            // More time labels than shapes: a Тр label and the Тз label after it share one box, in two lines.
            bool pair = times > std::size(timeShapes) && item.Kind == Open && i + 1 < Items.size() &&
                        Items[i + 1].Kind == Close && t + 1 == std::size(timeShapes) - 1;
            if (pair) {
                pen.Box(timeShapes[t++], {item.Text, Items[i + 1].Text}, item.X0, Items[i + 1].X1, 36, 38);
                // The Close item is consumed here, so the loop skips it.
                ++i;
                continue;
            }
            // Тз labels go at 35, Тр at 37 and Тд at 39, each one unit tall, so they stack over
            // the trace.
            double y0 = item.Kind == Open ? 37 : item.Kind == Close ? 35 : 39;
            pen.Box(timeShapes[t++], {item.Text}, item.X0, item.X1, y0, y0 + 1);
        }
    }
};

}  // namespace

// Other events with arming by all loops.
void TDrawForm::OtherEventsAllLoops(const TRelay& relay) {
    const int r = relay.iR, z = relay.iZ, d = relay.iD;
    const bool inv = relay.Inverted, several = IICount >= 2;
    TPen pen{this};
    auto entry = [this](int k) { return Message(k); };
    // The time labels show the current text of this relay's three time combo boxes, read once
    // before drawing.
    const std::string open = MainForm->Relay<TComboBox>("TimeRzmk", relay.N)->Text();
    const std::string close = MainForm->Relay<TComboBox>("TimeZmk", relay.N)->Text();
    const std::string notice = MainForm->Relay<TComboBox>("TimePeriod", relay.N)->Text();
    // c picks one of 13 cases. The all-times case splits three ways: inverted single loop,
    // inverted several loops, and plain. Тр and Тз set without a set Тд are tested after it.
    int c = 0;
    if (z == 255) c = inv ? 1 : 2;
    else if (r == 255) c = inv ? 3 : 4;
    else if (Set(z) && r == 0) c = inv ? 5 : 6;
    else if (Set(z) && Set(r) && Set(d)) c = inv ? (several ? 8 : 7) : 9;
    else if (Set(z) && Set(r)) c = inv ? 10 : 11;
    else if (z == 0 && Set(r)) c = inv ? 12 : 13;
    ClearDiagram();
    if (c == 0) return;
    // The plain relay is written out; the inverted one exchanges the two levels.
    const bool mirror = c == 1 || c == 3 || c == 5 || c == 7 || c == 8 || c == 10 || (c == 12 && !several);
    // level swaps L and H for mirrored cases and keeps M, so the notice dashes at M stay in the
    // middle.
    auto level = [mirror](double y) { return !mirror || y == M ? y : y == L ? H : L; };
    auto trace = [&](std::initializer_list<TStep> steps) {
        for (const TStep& p : steps) pen.Trace(p.X, level(p.Y), p.White ? clWhite : clRed);
    };
    TFreeLabels free;
    using K = TFreeLabels;
    auto events = [&](std::initializer_list<std::tuple<std::string, double, double>> list) {
        // Each event is stored with its text and x extent. Heights come later from
        // TFreeLabels::Place.
        for (auto& [text, x0, x1] : list) free.Items.push_back({K::Event, text, x0, x1});
    };
    auto time = [&](K::TKind kind, double x0, double x1) {
        // The kind alone picks the text: the Тр combo for Open, the Тз combo for Close and the
        // period combo for Notice.
        free.Items.push_back({kind, kind == K::Open ? open : kind == K::Close ? close : notice, x0, x1});
    };

    // Cases 3, 4, 10 and 11 place their own boxes and return early. The others break out and rely
    // on free.Place at the end.
    switch (c) {
    case 1:
    case 2:
        trace({{3, L}, {9, L}, {9, H}, {13, H}, {13, L}, {18, L}});
        if (several)
            events({{entry(445), 2.5, 3.5}, {entry(448), 4.5, 5.5}, {entry(443), 6.5, 7.5}, {entry(447), 8.5, 9.5},
                    {entry(446), 12.5, 13.5}, {entry(445), 15.5, 16.5}});
        else
            events({{entry(446), 2.5, 3.5}, {entry(448), 4.5, 5.5}, {entry(447), 8.5, 9.5}, {entry(446), 12.5, 13.5}});
        break;
    case 3:
    case 4: {
        // Each dashed stretch starts with a red point at from, then dashes toward until at the
        // mirrored level.
        auto dash = [&](double from, double y, double until) {
            pen.Trace(from, level(y));
            pen.Dash(float(from), level(y), until);
        };
        trace({{0, L}, {3, L}, {3, H}});
        dash(4.7, H, 6.3);
        trace({{7, H}, {7, L}});
        dash(8.7, L, 11.3);
        trace({{12, L}, {12, H}});
        dash(13.7, H, 15.3);
        trace({{16, H}, {16, L}, {20, L}});
        pen.Grey(40, 3, H, Up, 5);
        // Only case 3 draws the disarm marker and arrow at 16.
        if (c == 3) pen.Grey(41, 16, H, Up, 5);
        pen.Grey(32, 12, L, Down, 4);
        pen.Grey(31, 7, L, Down, 4);
        pen.Grey(33, 7, H, Up, 5);
        pen.Grey(34, 12, H, Up, 5);
        DrawPointerArrow42(3, 6.6, 35);
        if (c == 3) DrawPointerArrow44(16, 19, 35);
        DrawPointerArrow60(7, 9.5, 35);
        DrawPointerArrow25(12, 15.5, 35);
        DrawDimensionArrow28(7, 12, 16);
        pen.Box(8, {"Тр"}, 9.2, 9.8, 17.5, 16.5);
        if (!several) {
            pen.Box(12, {entry(434)}, 3, 7, 35.5, 37);
            pen.Box(13, {entry(c == 4 ? 369 : 396)}, 7, 12, 35.5, 37);
            pen.Box(14, {entry(c == 4 ? 434 : 453)}, 12, 16, 35.5, 37);
            if (c == 3) pen.Box(10, {entry(439)}, 16, 19, 35.5, 37);
            pen.Box(11, {entry(397)}, 7, 12, 14.5, 13.3);
            pen.Captions(entry(434), entry(439));
        } else {
            pen.Box(12, {entry(420)}, 3, 12, 35.5, 37);
            pen.Box(13, {entry(399)}, 7, 12, 35.5, 37);
            if (c == 4) {
                pen.Box(14, {entry(420)}, 12, 16, 36.5, 38.5);
                pen.Box(11, {entry(407), entry(421)}, 7.5, 13, 14.5, 13.3);
            } else {
                pen.Box(14, {entry(453), entry(398)}, 12, 16, 36.5, 38.5);
                pen.Box(10, {entry(423), entry(424)}, 16, 19, 36.5, 38.5);
                pen.Box(11, {entry(455), entry(421)}, 7.5, 13, 14.5, 13.3);
            }
            pen.Captions(entry(420), entry(454));
        }
        return;
    }
    case 5:
    case 6:
        if (!several) {
            trace({{2, L}, {8, L}, {8, H}, {10, H}, {10, L}, {18, L}});
            events({{entry(446), 2, 3}, {entry(448), 4, 5}, {entry(447), 7.5, 8.5}, {entry(446), 12, 13}});
            time(K::Close, 8, 10);
        } else {
            trace({{2, L}, {8, L}, {8, H}, {10, H}, {10, L}, {10.5, L}, {11, L, true}, {11.5, L}, {12, L, true},
                   {12.5, L}, {12.75, L, true}, {13, L}, {13, H}, {15, H}, {15, L}, {18, L}});
            events({{entry(445), 1.5, 2.5}, {entry(448), 3.5, 4.5}, {entry(443), 5, 6}, {entry(447), 7.5, 8.5},
                    {entry(444), 12.5, 13.5}, {entry(446), 15.5, 16.5}, {entry(445), 17, 18}});
            time(K::Close, 8, 10);
            time(K::Close, 13, 15);
        }
        break;
    case 7:
    case 8:
    case 9:
        trace({{2, L}, {5.5, L}, {5.5, H}, {7.5, H}, {7.5, L}, {8, L}, {8, H}, {8.5, H}, {8.5, L}, {8.75, L},
               {8.75, M, true}, {9, M}, {9.25, M, true}, {9.5, M}, {9.75, M, true}, {9.75, L, true}, {10, L}, {10, H}});
        // The short layout serves case 7 and case 9 with one loop. Case 8 and case 9 with several
        // loops draw a second occurrence with its own three time labels.
        if (c != 8 && !several) {
            trace({{10.5, H}, {10.5, L}, {11, L}, {11, H}, {13, H}, {13, L}, {18, L}});
            // Case 7 uses fixed abbreviated event texts, and case 9 takes them from Message.
            if (c == 7)
                events({{"сн.1", 1.5, 2.5}, {"вз.1", 5, 6}, {"соб.1", 7, 8}, {"сн.1", 12.5, 13.5}});
            else
                events({{entry(446), 1.5, 2.5}, {entry(448), 5, 6}, {entry(447), 7, 8}, {entry(446), 12.5, 13.5}});
            time(K::Open, 7.5, 8.1);
            time(K::Close, 8, 8.6);
            time(K::Notice, 7.5, 11.1);
        } else {
            trace({{12, H}, {12, L}, {12.5, L}, {12.5, H}, {13, H}, {13, L}, {13.25, L}, {13.25, M, true}, {13.5, M},
                   {13.75, M, true}, {14, M}, {14.25, M, true}, {14.25, L, true}, {14.5, L}, {14.5, H}, {16, H},
                   {16, L}, {19, L}});
            events({{entry(445), 1.5, 2.5}, {entry(448), 3.5, 4.5}, {entry(443), 5, 6}, {entry(447), 7, 8},
                    {entry(444), 11.5, 12.5}, {entry(446), 15.5, 16.5}, {entry(445), 17, 18}});
            time(K::Open, 7.5, 8.1);
            time(K::Close, 8, 8.6);
            time(K::Notice, 7.5, 10.1);
            time(K::Open, 12, 12.6);
            time(K::Close, 12.5, 13.1);
            time(K::Notice, 12, 14.6);
        }
        break;
    case 10:
    case 11: {
        auto [Lz, Lr] = TimeBarLengths();
        trace({{0, L}, {2.8, L}, {2.8, H}, {3.5, H}, {3.7, H, true}, {3.9, H}, {4.1, H, true}, {4.3, H},
               {4.6, H, true}, {5.3, H}, {5.3, L}});
        // The bars are adjusted after the fixed first stretch is drawn but before b, which depends
        // on both lengths.
        LongerBarRule(z, r, Lz, Lr);
        // b is where the trace rises again after the two bars and an Lr-long rest. For example Lr
        // = 1 and Lz = 1.5 give b = 8.8.
        const double b = 5.3 + 2 * Lr + Lz;
        trace({{5.3 + Lr, L}, {5.3 + Lr, H}, {5.3 + Lr + Lz, H}, {5.3 + Lr + Lz, L}, {b, L}, {b, H}, {b + 0.7, H}});
        pen.Dash(float(b + 0.7), level(H), 16.5);
        trace({{17.2, H}, {17.2, L}, {20, L}});
        pen.Grey(40, 2.8, H, Up, 5);
        pen.Grey(32, 5.3, L, Down, 7);
        pen.Grey(35, 17.2, L, Down, 7);
        pen.Grey(33, 5.3 + Lr, L, Down, 4);
        pen.Grey(34, 5.3 + Lr + Lz, L, Down, 4);
        pen.Grey(41, 17.2, H, Up, 5);
        DrawPointerArrow42(2.8, 5.3, 35);
        DrawPointerArrow44(17.2, 19.9, 35);
        DrawDimensionArrow28(5.3, 5.3 + Lr, 16);
        DrawDimensionArrow36(5.3 + Lr, 5.3 + Lr + Lz, 16);
        DrawDimensionArrow38(5.3, 17.2, 13);
        pen.Box(6, {entry(402)}, 5.3 + Lr / 2 - 0.3, 5.3 + Lr / 2 + 0.3, 16.4, 18);
        pen.Box(7, {entry(401)}, 5.3 + Lr + Lz / 2 - 0.3, 5.3 + Lr + Lz / 2 + 0.3, 18, 16.4);
        pen.Box(8, {entry(404)}, 10.95, 11.55, 14.9, 13.2);
        if (!several) {
            pen.Box(13, {entry(415), entry(449)}, 10.45, 12.05, 7.4, 11.4);
            pen.Box(12, {entry(434)}, 2.8, 10, 35.5, 37);
            pen.Box(11, {entry(439)}, 17.2, 25, 35.5, 37);
            pen.Captions(entry(434), entry(439));
        } else {
            pen.Box(13, {entry(415), entry(416), entry(417), entry(418)}, 10.45, 12.05, 7.4, 11.4);
            pen.Box(12, {entry(420)}, 2.8, 10, 35.5, 37);
            pen.Box(11, {entry(439), entry(451), entry(452)}, 17.2, 25, 37, 39);
            pen.Captions(entry(420), entry(450));
        }
        return;
    }
    // Only case 13 sets the captions here, and its several-loop layout adds no free labels, so
    // Place adds nothing for it.
    default:   // 12 and 13: only Тр set
        if (c == 13) pen.Captions(entry(403));
        if (!several) {
            trace({{2, L}, {5.5, L}, {5.5, H}, {8, H}, {10, H}, {10, L}, {10.5, L}, {10.5, H}, {16, H}, {16, L}, {19, L}});
            events({{entry(446), 1.5, 2.5}, {entry(448), 5, 6}, {entry(447), 9.5, 10.5}, {entry(446), 15.5, 16.5}});
            time(K::Open, 10, 10.6);
        } else if (c == 12) {
            trace({{2, H}, {5.5, H}, {5.5, L}, {8, L}, {8, H}, {8.5, H}, {8.5, L}, {9, L}, {9.5, L, true}, {10, L},
                   {10.5, L, true}, {11, L}, {11.5, L, true}, {11.75, L}, {12, L}, {12, H}, {12.5, H}, {12.5, L},
                   {16, L}, {16, H}, {19, H}});
            events({{entry(445), 1.5, 2.5}, {entry(448), 3.5, 4.5}, {entry(443), 5, 6}, {entry(447), 7.5, 8.5},
                    {entry(444), 11.5, 12.5}, {entry(446), 15.5, 16.5}, {entry(445), 17, 18}});
            time(K::Open, 8, 8.6);
            time(K::Open, 12, 12.6);
        } else {
            auto [Lz, Lr] = TimeBarLengths();
            (void)Lz;
            trace({{0, L}, {2.8, L}, {2.8, H}, {6, H}, {6, L}, {6 + Lr, L}, {6 + Lr, H}});
            // The second dashed run starts 1 past the first Тр gap, and the second gap follows 0.5
            // after the last dash point.
            const float x1 = 7 + Lr;
            pen.Trace(x1, H);
            const float x = pen.Dash(x1, H, 11, true);
            const float x2 = x + 0.5f;
            trace({{x2, H}, {x2, L}, {x2 + Lr, L}, {x2 + Lr, H}, {17, H}, {17, L}, {20, L}});
            // The event boxes refer to the last event drawn, the second pulse at x2.
            const double xr = x2, mid = xr + (x2 + 0.5 - xr) / 2;
            pen.Box(12, {entry(399)}, 2.8, 7, 35.5, 37);
            pen.Box(13, {entry(406)}, xr, xr + 3, 35.5, 37);
            pen.Box(14, {entry(407)}, mid - 3, mid + 3, 12, 11);
        }
        break;
    }
    // Place runs once, after every label has been queued, because it hands out shapes in insertion
    // order.
    free.Place(pen);
}
