// The diagrams of the diagram window: one drawing per class of the relay's events and times.
#include <array>
#include <initializer_list>
#include <utility>

#include "configurator/Drawing.h"
#include "configurator/Main.h"

namespace {

constexpr int Up = 0, Down = 1;
constexpr int HeadAtA = 0, HeadAtB = 1;
constexpr double L = 19, H = 33;

bool Set(int index) { return index >= 1 && index <= 254; }

}  // namespace

// Other events with arming by one loop.
void TDrawForm::OtherEventsOneLoop(const TRelay& relay) {
    auto marker = [this](double x, double y0, int n, int dir, int s) { DrawDashedMarker(x, y0, n, dir, Line(s)); };
    auto arrow = [this](double a, double b, double y, int dir, int s) { DrawHeadedArrow(a, b, y, dir, Line(s)); };
    auto span = [this](double a, double b, double y, int s) { DrawSpanArrow(a, b, y, Line(s)); };
    auto label = [this](double x, double y, const std::string& text, int s) { PlaceChartLabel(x, y, text, Shape(s)); };
    auto entry = [this](int k) { return Message(k); };
    auto trace = [this](std::initializer_list<std::pair<double, double>> points) {
        for (auto [x, y] : points) Trace(x, y);
    };
    const int iR = relay.iR, iZ = relay.iZ, iD = relay.iD;
    const bool inv = relay.Inverted, one = IICount == 1;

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
        EqualLengthRule(relay, Lz, Lr);
        if (one) {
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
        float E = 8 + Lr + Lz, Y = 15 - Lz;
        double rest = inv ? H : L, act = inv ? L : H;
        int restDir = inv ? Up : Down, actDir = inv ? Down : Up;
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
    if (!Set(iZ)) return;
    // Cases 11 and 12: only Тз set.
    double rest = inv ? H : L, act = inv ? L : H;
    int actDir = inv ? Down : Up, restDir = inv ? Up : Down;
    double ay = inv ? 17 : 35, ly = inv ? 16 : 36;
    if (one) {
        float F = 9 + Lz;
        trace({{0, rest}, {9, rest}, {9, act}, {F, act}, {F, rest}, {20, rest}});
        marker(9, act, 5, actDir, 5);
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

void TDrawForm::OtherEventsAllLoops(const TRelay&) { ClearDiagram(); }
void TDrawForm::OtherEventsAlone(const TRelay&) { ClearDiagram(); }
void TDrawForm::OtherEventsAllTimes(const TRelay&) { ClearDiagram(); }
void TDrawForm::OneLoopAlone(const TRelay&) { ClearDiagram(); }
void TDrawForm::AllLoopsAlone(const TRelay&) { ClearDiagram(); }
