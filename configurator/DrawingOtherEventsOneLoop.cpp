// Diagrams of a relay that follows other events and arming by one loop: arming, an event and
// disarming, with the open and close times and the notice duration drawn as spans.
#include "configurator/Drawing.h"

namespace relset47x {

// Picks one of twelve diagram cases, or 0 when neither iR nor iZ is set. Odd numbers are for an
// inverted relay and even numbers for a plain one. The checks run in order, so 255 in iR wins over
// everything and 255 in iZ comes next. Case 5 or 6 needs all three times set, including iD. For
// example, iR = 255 on a plain relay gives 2 whatever iZ holds.
int OtherEventsOneLoopCase(const TDiagramInputs& in) {
    const bool allSet = TimeSet(in.iR) && TimeSet(in.iZ) && TimeSet(in.iD);
    if (in.iR == 255) return in.Inverted ? 1 : 2;
    if (in.iZ == 255) return in.Inverted ? 3 : 4;
    if (allSet) return in.Inverted ? 5 : 6;
    if (TimeSet(in.iR) && TimeSet(in.iZ)) return in.Inverted ? 7 : 8;
    if (TimeSet(in.iR)) return in.Inverted ? 9 : 10;
    if (TimeSet(in.iZ)) return in.Inverted ? 11 : 12;
    return 0;
}

// The stretch of these diagrams: the red point x1 + 0.2, then white and red points at x1 + w, the
// offset w kept in single precision, while x2 − 0.2 stays at or past (or past) x1 + w; the body runs at
// least once. The caller lists the end point.
void TDrawForm::OtherEventsOneLoopStretch(long double x1, long double x2, double y, TStop stop) {
    // w starts at 0.2 and is rounded to single precision after each addition, so the points land
    // on the single-precision running sum rather than on exact multiples of 0.2. Example: x1 = 10,
    // x2 = 11. The first pass draws 10.2 white and 10.4 red, and 10.8 ≥ 10.6 continues the loop.
    // The second pass draws 10.6 and 10.8, and 10.8 ≥ 11.0 ends it.
    long double w = Single(0.2L);
    Trace(x1 + 0.2L, y);
    do {
        Trace(x1 + w, y, clWhite);
        w = Single(w + 0.2L);
        Trace(x1 + w, y);
        w = Single(w + 0.2L);
    } while (stop == Past ? x2 - 0.2L > x1 + w : x2 - 0.2L >= x1 + w);
}

// L and H are the trace's low and high y levels. Each case draws the relay line first, then the
// markers, arrows and labels, and returns so that no later case adds to it.
void TDrawForm::OtherEventsOneLoop(const TDiagramInputs& in) {
    constexpr double L = 19, H = 33;
    const int c = OtherEventsOneLoopCase(in);
    // Selects the single-loop texts when exactly one loop is set and the any-loop or armed-loop
    // texts otherwise.
    const bool one = in.Loops == 1;
    // Runs before the dispatch, so case 0 and any case that no branch takes leave the diagram
    // empty.
    ClearDiagram();
    if (c >= 1 && c <= 4) {
        // A permanent time; the inverted relay rests high.
        const double rest = in.Inverted ? H : L, act = in.Inverted ? L : H;
        const TDirection dir = in.Inverted ? Down : Up;
        // Arrows and labels sit just beyond the active level: under L = 19 for the inverted relay,
        // which acts low, and over H = 33 for the plain one.
        const double ay = in.Inverted ? 17 : 35, ly = in.Inverted ? 16 : 36;
        // The relay is active from 6 to 14. The markers at those two edges are the arming-or-event
        // point and the later point.
        Trace({{0, rest}, {6, rest}, {6, act}, {14, act}, {14, rest}, {20, rest}});
        DrawDashedMarker(6, act, 5, dir, Series5);
        DrawHeadedArrow(6.2, 9, ay, HeadAtA, Series42);
        DrawDashedMarker(14, act, 5, dir, Series9);
        DrawHeadedArrow(14.2, 17, ay, HeadAtA, Series43);
        // Cases 1 and 2 come from iR = 255 and label the edges as arming and event. Cases 3 and 4
        // come from iZ = 255 and label them as event and disarming.
        if (c <= 2) {
            PlaceChartLabel(6.5, ly, Message(one ? MsgLoopArmed : MsgAnyLoopArmed), Series10);
            PlaceChartLabel(14.5, ly, Message(one ? MsgLoopEvent : MsgHeldAnyLoopDisarmed), Series11);
        } else {
            PlaceChartLabel(6.5, ly, Message(one ? MsgLoopEvent : MsgArmedLoopEvent), Series10);
            PlaceChartLabel(14.5, ly, Message(one ? MsgLoopDisarmed : MsgArmedLoopDisarmed), Series11);
        }
        return;
    }
    if (c == 6 && one) {
        // Lz and Lr come from Bars and go through EqualLengthRule before any position is derived
        // from them.
        auto [Lz, Lr] = Bars();
        EqualLengthRule(in, Lz, Lr);
        // Arming at 3, the event at 5.5, disarming at 17; E and X are single precision.
        const long double E = Single(5.5L + Lr + Lz), X = Single(17 - Lz - Lr - 2.5L);
        Trace({{0, L}, {3, L}, {3, H}, {5.5, H}, {5.5, L}, {5.5L + Lr, L}, {5.5L + Lr, H}, {E, H}, {E, L}});
        // Fills the low gap between the first Тр/Тз pair and the last one with alternating points.
        OtherEventsOneLoopStretch(E, X, L, AtOrPast);
        Trace({{X, L}, {X, H}, {X + Lr, H}, {X + Lr, L}, {X + Lr + Lz, L}, {X + Lr + Lz, H},
               {X + Lr + Lz + 2.5L, H}, {X + Lr + Lz + 2.5L, L}, {20, L}});
        DrawDashedMarker(3, L, 5, Down, Series5);
        DrawHeadedArrow(3.2, 5, 17, HeadAtA, Series42);
        PlaceChartLabel(3.3, 16, "Взятие ИИ", Series10);
        DrawDashedMarker(5.5, L, 5, Down, Series9);
        DrawHeadedArrow(5.7, 7.5, 17, HeadAtA, Series43);
        PlaceChartLabel(5.8, 16, "Событие ИИ", Series11);
        DrawDashedMarker(5.5, H, 5, Up, Series34);
        DrawDashedMarker(5.5, H, 9, Up, Series35);
        DrawDashedMarker(14.5, H, 9, Up, Series40);
        // The Тд span is fixed from 5.5 to 14.5, inset 0.2 at each end. It is drawn higher, at 39,
        // than the Тр and Тз spans at 35 so that the two rows do not overlap.
        DrawSpanArrow(5.7, 14.3, 39, Series48);
        PlaceChartLabel(9.5, 40, "Тд", Series17);
        DrawDashedMarker(5.5L + Lr, H, 5, Up, Series33);
        DrawDashedMarker(E, H, 5, Up, Series32);
        DrawSpanArrow(5.7, 5.5L + Lr - 0.2L, 35, Series46);
        // Each span label is centred on its bar and then shifted 0.2 to the left. The same offset
        // recurs below.
        PlaceChartLabel(5.5L + Lr / 2 - 0.2L, 36, "Тр", Series15);
        DrawSpanArrow(5.5L + Lr + 0.2L, E - 0.2L, 35, Series47);
        PlaceChartLabel(5.5L + Lr + Lz / 2 - 0.2L, 36, "Тз", Series16);
        DrawDashedMarker(17, L, 5, Down, Series41);
        DrawHeadedArrow(17.2, 19, 17, HeadAtA, Series44);
        PlaceChartLabel(17.3, 16, "Снятие ИИ", Series12);
        return;
    }
    if (c == 6) {
        auto [Lz, Lr] = Bars();
        EqualLengthRule(in, Lz, Lr);
        // Arming at 2.5, the event at 4.5 and again at T; E, T and U are single precision.
        const long double E = Single(4.5L + Lr + Lz), T = Single(E + 2), U = Single(T + 2 + Lr + Lz);
        Trace({{0, L}, {2.5, L}, {2.5, H}, {4.5, H}, {4.5, L}, {4.5L + Lr, L}, {4.5L + Lr, H}, {E, H}, {E, L}});
        OtherEventsOneLoopStretch(E, T, L, AtOrPast);
        Trace({{T, L}, {T, H}, {T + 2, H}, {T + 2, L}, {T + 2 + Lr, L}, {T + 2 + Lr, H}, {U, H}, {U, L}});
        OtherEventsOneLoopStretch(U, U + 2, L, AtOrPast);
        Trace({{U + 2, L}, {U + 2, H}, {U + 3.5L, H}, {U + 3.5L, L}, {20, L}});
        DrawDashedMarker(2.5, L, 5, Down, Series5);
        DrawHeadedArrow(2.7, 4, 17, HeadAtA, Series42);
        PlaceChartLabel(2.8, 14, "Взятие+любого+ИИ", Series10);
        DrawDashedMarker(4.5, L, 5, Down, Series9);
        DrawHeadedArrow(4.7, 6, 17, HeadAtA, Series43);
        PlaceChartLabel(4.8, 14, "Событие+взятого+ИИ", Series11);
        DrawDashedMarker(4.5, H, 5, Up, Series34);
        DrawDashedMarker(4.5, H, 9, Up, Series35);
        DrawDashedMarker(T, H, 9, Up, Series40);
        // Тд runs from the event at 4.5 to the second event at T. Its label sits at the midpoint,
        // because T − 4.5 = Lr + Lz + 2.
        DrawSpanArrow(4.7, T - 0.2L, 39, Series48);
        PlaceChartLabel(4.5L + (Lz + Lr + 2) / 2, 40, "Тд", Series17);
        DrawDashedMarker(4.5L + Lr, H, 5, Up, Series33);
        DrawDashedMarker(E, H, 5, Up, Series32);
        DrawSpanArrow(4.7, 4.5L + Lr - 0.2L, 35, Series46);
        PlaceChartLabel(4.5L + Lr / 2 - 0.2L, 36, "Тр", Series15);
        DrawSpanArrow(4.5L + Lr + 0.2L, E - 0.2L, 35, Series47);
        PlaceChartLabel(4.5L + Lr + Lz / 2 - 0.2L, 36, "Тз", Series16);
        // The arming marker again, and the event drawn anew at T: the last calls on a series stand.
        DrawDashedMarker(2.5, L, 5, Down, Series41);
        DrawHeadedArrow(2.7, 4, 17, HeadAtA, Series42);
        PlaceChartLabel(2.8, 14, "Взятие+любого+ИИ", Series10);
        DrawDashedMarker(T, L, 5, Down, Series9);
        DrawHeadedArrow(T + 0.2L, T + 1.5L, 17, HeadAtA, Series43);
        PlaceChartLabel(T + 0.3L, 14, "Событие+взятого+ИИ", Series11);
        return;
    }
    if (c == 7 || c == 8) {
        // Тд "---" or "пост."; the plain relay is the mirror of the inverted one.
        auto [Lz, Lr] = Bars();
        EqualLengthRule(in, Lz, Lr);
        // Arming at 5, the event at 8, disarming at 15; E and Y are single precision.
        const long double E = Single(8 + Lr + Lz), Y = Single(15 - Lz);
        const bool inv = c == 7;
        const double rest = inv ? H : L, act = inv ? L : H;
        const TDirection restDir = inv ? Up : Down, actDir = inv ? Down : Up;
        // ly2 sits one unit further from the trace than ly and is used only when Loops is not 1.
        const double ay = inv ? 35 : 17, ly = inv ? 36 : 16, ly2 = inv ? 37 : 15;
        const double sy = inv ? 17 : 35, sly = inv ? 16 : 36;
        Trace({{0, rest}, {5, rest}, {5, act}, {8, act}, {8, rest}, {8 + Lr, rest}, {8 + Lr, act}, {E, act},
               {E, rest}});
        // Unlike the other branches, this stretch runs on the rest level, so it mirrors with the
        // relay.
        OtherEventsOneLoopStretch(E, Y, rest, AtOrPast);
        Trace({{Y, rest}, {Y, act}, {15, act}, {15, rest}, {20, rest}});
        DrawDashedMarker(5, rest, 5, restDir, Series5);
        DrawHeadedArrow(5.2, 7, ay, HeadAtA, Series42);
        PlaceChartLabel(5.3, one ? ly : ly2, one ? "Взятие ИИ" : "Взятие+любого ИИ", Series10);
        DrawDashedMarker(8, rest, 5, restDir, Series9);
        DrawHeadedArrow(8.2, 10, ay, HeadAtA, Series43);
        PlaceChartLabel(8.3, one ? ly : ly2, one ? "Событие ИИ" : "Событие+взятого ИИ", Series11);
        DrawDashedMarker(8, act, 5, actDir, Series34);
        DrawDashedMarker(8 + Lr, act, 5, actDir, Series33);
        DrawDashedMarker(E, act, 5, actDir, Series32);
        DrawSpanArrow(8.2, 8 + Lr - 0.2L, sy, Series46);
        PlaceChartLabel(8 + Lr / 2 - 0.2L, sly, "Тр", Series15);
        DrawSpanArrow(8 + Lr + 0.2L, E - 0.2L, sy, Series47);
        PlaceChartLabel(8 + Lr + Lz / 2 - 0.2L, sly, "Тз", Series16);
        DrawDashedMarker(15, rest, 5, restDir, Series35);
        DrawHeadedArrow(15.2, 17, ay, HeadAtA, Series45);
        PlaceChartLabel(15.3, one ? ly : ly2, one ? "Снятие ИИ" : "Снятие+взятого ИИ", Series12);
        return;
    }
    if (c == 9 || c == 10) {
        // Only Тр set, its pulse centred between arming and disarming.
        auto [Lz, Lr] = Bars();
        EqualLengthRule(in, Lz, Lr);
        // E and F are single precision.
        const long double E = Single(5 + (10 - Lr) / 2), F = Single(E + Lr);
        const bool inv = c == 9;
        const double rest = inv ? H : L, act = inv ? L : H;
        const TDirection restDir = inv ? Up : Down, actDir = inv ? Down : Up;
        const double ay = inv ? 35 : 17, ly = inv ? 36 : 16, sy = inv ? 17 : 35, tly = inv ? 16 : 36;
        Trace({{0, rest}, {5, rest}, {5, act}, {E, act}, {E, rest}, {F, rest}, {F, act}, {15, act}, {15, rest},
               {20, rest}});
        DrawDashedMarker(5, rest, 5, restDir, Series5);
        DrawHeadedArrow(5.2, 8, ay, HeadAtA, Series42);
        DrawDashedMarker(15, rest, 5, restDir, Series9);
        DrawHeadedArrow(15.2, 18, ay, HeadAtA, Series43);
        DrawDashedMarker(E, rest, 5, restDir, Series34);
        // The event arrow starts at E, the start of the gap, rather than at a fixed time like the
        // arming and disarming arrows.
        DrawHeadedArrow(E + 0.2L, E + 3, ay, HeadAtA, Series44);
        DrawDashedMarker(E, act, 5, actDir, Series32);
        DrawDashedMarker(F, act, 5, actDir, Series33);
        DrawSpanArrow(E + 0.2L, F - 0.2L, sy, Series46);
        // There are three label sets: any-loop texts as literals, single-loop texts as literals
        // for the inverted relay, and message-table texts for the plain single-loop relay.
        if (!one) {
            PlaceChartLabel(5.5, ly, "Взятие любого ИИ", Series10);
            PlaceChartLabel(E + 0.5L, ly, "Событие взятого ИИ", Series11);
            PlaceChartLabel(15.5, ly, "Снятие взятого ИИ", Series12);
            PlaceChartLabel(E + Lr / 2 - 0.2L, tly, "Тр", Series63);
        } else if (inv) {
            PlaceChartLabel(5.5, ly, "Взятие ИИ", Series10);
            PlaceChartLabel(E + 0.5L, ly, "Событие ИИ", Series11);
            PlaceChartLabel(15.5, ly, "Снятие ИИ", Series12);
            PlaceChartLabel(E + Lr / 2 - 0.2L, tly, "Тр", Series63);
        } else {
            PlaceChartLabel(5.5, ly, Message(MsgLoopArmed), Series10);
            PlaceChartLabel(E + 0.5L, ly, Message(MsgLoopEvent), Series11);
            PlaceChartLabel(15.5, ly, Message(MsgLoopDisarmed), Series12);
            PlaceChartLabel(E + Lr / 2 - 0.2L, tly, Message(MsgOpenTime), Series63);
        }
        return;
    }
    if (c != 11 && c != 12) return;   // case 5 draws nothing of its own
    // Only Тз set.
    auto [Lz, Lr] = Bars();
    EqualLengthRule(in, Lz, Lr);
    const bool inv = c == 11;
    const double rest = inv ? H : L, act = inv ? L : H;
    const TDirection actDir = inv ? Down : Up, restDir = inv ? Up : Down;
    const double ay = inv ? 17 : 35, ly = inv ? 16 : 36;
    if (one) {
        // A single active pulse of length Lz starts at 9. With Lz = 3: F = 12.
        const long double F = Single(9 + Lz);   // single precision
        Trace({{0, rest}, {9, rest}, {9, act}, {F, act}, {F, rest}, {20, rest}});
        DrawDashedMarker(9, act, 5, actDir, Series5);
        // Unlike the other arrows, this one lies left of its marker, ends 0.2 short of 9, and uses
        // HeadAtB.
        DrawHeadedArrow(6, 8.8, ay, HeadAtB, Series42);
        DrawDashedMarker(F, act, 5, actDir, Series9);
        DrawHeadedArrow(F + 0.2L, F + 3, ay, HeadAtA, Series43);
        DrawDashedMarker(9, rest, 5, restDir, Series32);
        DrawDashedMarker(F, rest, 5, restDir, Series33);
        // The Тз span and its label: above the trace for the inverted relay, below for the plain one.
        DrawSpanArrow(9.2, F - 0.2L, inv ? 35 : 16, Series46);
        PlaceChartLabel(6, ly, Message(MsgLoopEvent), Series10);
        PlaceChartLabel(F + 0.5L, ly, Message(inv ? MsgLoopDisarmed : MsgLoopEvent), Series11);
        PlaceChartLabel(9 + Lz / 2 - 0.2L, inv ? 36 : 17, Message(MsgCloseTime), Series63);
    } else {
        // Two events, at 6 and at 14 − Lz; the pulse end and the second event are single precision.
        const long double F = Single(6 + Lz), G = Single(14 - Lz);
        Trace({{0, rest}, {6, rest}, {6, act}, {F, act}, {F, rest}});
        // Past makes the loop stop once x2 − 0.2 is no longer strictly beyond the last point,
        // where AtOrPast would run one more pass when the two are equal.
        OtherEventsOneLoopStretch(F, G, rest, Past);
        Trace({{G, rest}, {G, act}, {14, act}, {14, rest}, {20, rest}});
        DrawDashedMarker(6, act, 5, actDir, Series5);
        // This arrow, like the one at 208, sits left of the first edge and ends 0.2 before it.
        DrawHeadedArrow(3, 5.8, ay, HeadAtB, Series42);
        DrawDashedMarker(14, act, 5, actDir, Series9);
        DrawHeadedArrow(14.2, 17, ay, HeadAtA, Series43);
        PlaceChartLabel(3, ly, Message(MsgLoopEvent), Series10);
        PlaceChartLabel(14.5, ly, Message(inv ? MsgLoopDisarmed : MsgLoopEvent), Series11);
    }
}

}  // namespace relset47x
