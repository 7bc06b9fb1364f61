// Diagrams of a relay that follows arming by all loops and no other event: the loops are armed at t1
// and disarmed at t2. The cases come in pairs drawn with the levels exchanged: even cases rest low,
// odd cases rest high.
#include "configurator/Drawing.h"

namespace relset47x {

// Sorts a relay armed by all loops into one of eight diagram cases and draws that case on the
// chart. AllLoopsArmingCase reads iZ, iR, iD and the inversion flag and returns 1 to 8, or 0 when
// no rule matches. AllLoopsArming clears the chart, draws nothing for 0, and otherwise lays a red
// and white trace on Series2, marks the switching moments with grey dashes or black markers, and
// adds arrows and label boxes. Cases 1–2 hold a 255 time, 3–4 one time with the other 0, 5–6 both
// times with iD 0 or 255, and 7–8 all three times. Inversion swaps each case with its partner, so
// it only changes which level the trace rests on.
int AllLoopsArmingCase(const TDiagramInputs& in) {
    const int iZ = in.iZ, iR = in.iR, iD = in.iD;
    const bool inv = in.Inverted;
    // iZ is tested for 255 before iR, so when both are 255 the case follows iZ: 2 plain, 1
    // inverted.
    if (iZ == 255) return inv ? 1 : 2;
    if (iR == 255) return inv ? 2 : 1;
    if (TimeSet(iZ) && iR == 0) return inv ? 3 : 4;
    if (TimeSet(iR) && iZ == 0) return inv ? 4 : 3;
    if (TimeSet(iZ) && TimeSet(iR) && (iD == 0 || iD == 255)) return inv ? 5 : 6;
    if (TimeSet(iZ) && TimeSet(iR) && TimeSet(iD)) return inv ? 7 : 8;
    // When none of the six rules holds the result is 0, and AllLoopsArming returns right after
    // clearing the chart.
    return 0;
}

void TDrawForm::AllLoopsArming(const TDiagramInputs& in) {
    // L and H are the trace's two levels, 14 apart; the stepped rise in cases 3 and 4 walks
    // exactly those 14 units.
    constexpr double L = 19, H = 33;
    const int c = AllLoopsArmingCase(in);
    const bool several = in.Loops > 1;
    // Called before the case-0 return, so every case, 0 included, starts from ClearDiagram's
    // state.
    ClearDiagram();
    if (c == 0) return;
    // Odd cases rest at H and switch down to L; even cases rest at L and switch up to H.
    const double rest = c % 2 ? H : L, on = c % 2 ? L : H;
    const bool even = c % 2 == 0;
    // The even case's value first, the odd case's second.
    auto y = [even](double evenValue, double oddValue) { return even ? evenValue : oddValue; };

    if (c <= 2) {
        // A permanent time: the trace walks in whole steps, down and up the switching edges too.
        if (even) {
            // The rise at 7 is a single segment from (7, 19) to (7, 33); only the fall at 13 is
            // drawn as 15 points.
            for (int x = 0; x <= 7; ++x) Trace(x, L);
            for (int x = 7; x <= 13; ++x) Trace(x, H);
            for (int v = 33; v >= 19; --v) Trace(13, v);
            for (int x = 13; x <= 20; ++x) Trace(x, L);
        } else {
            for (int x = 0; x <= 7; ++x) Trace(x, H);
            for (int v = 33; v >= 19; --v) Trace(7, v);
            for (int x = 8; x <= 13; ++x) Trace(x, L);
            for (int v = 19; v <= 32; ++v) Trace(13, v);
            for (int x = 13; x <= 20; ++x) Trace(x, H);
        }
        // The dashes start at the rest level and run away from the trace: 19 down to 14 in even
        // cases, 33 up to 38 in odd ones.
        GreyDashes(7, y(19, 33), y(14, 38), Series40);
        GreyDashes(13, y(19, 33), y(14, 38), Series41);
        DrawPointerArrow42(7, 10, y(16, 35));
        DrawPointerArrow44(13, 16, y(16, 35));
        if (several) {
            // With several loops the texts speak of all loops, and the disarm box holds two lines,
            // so it reaches 12 or 38 instead of 14 or 37.
            PlaceBox(y(7.5, 7), y(12.5, 12), y(15.5, 35.5), y(14, 37), {Message(MsgAllLoopsArmed)}, Series12);
            PlaceBox(y(13.5, 13), y(18.5, 18), y(15.5, 36.5), y(12, 38),
                     {Message(MsgAllLoopsDisarmed), Message(MsgAllLoopsDisarmed2)}, Series11);
        } else {
            PlaceBox(7.5, 12, y(15.5, 35.5), y(14, 37), {Message(MsgLoopArmed)}, Series12);
            PlaceBox(13.5, 18, y(15.5, 35.5), y(14, 37), {Message(MsgLoopDisarmed)}, Series11);
        }
        return;
    }
    // Lz and Lr are local copies; only cases 5 to 8 adjust them.
    auto [Lz, Lr] = Bars();
    if (c <= 4) {
        // One time set: its bar, L, twice; the rise at 7 in whole steps.
        const long double Lb = Lz;
        for (int x = 0; x <= 6; ++x) Trace(x, rest);
        // k runs 0 to 14, so the stepped edge ends exactly on the on level.
        for (int k = 0; k <= 14; ++k) Trace(7, rest + (on > rest ? k : -k));
        Trace({{7 + Lb, on}, {7 + Lb, rest}});
        // w and t2 are single precision.
        long double w = Single(0.2L);
        // Runs at least once. Each pass adds a red point and then a white one, and w grows by 0.4
        // per pass. The loop stops once 7 + Lb + w reaches 13 − Lb, so the second pulse ends at 13
        // or later. Example: with Lb 2, w goes 0.6, 1.0, 1.4, 1.8 and stops at about 2.2. That
        // gives t2 ≈ 11.2, with the pulse ending at 13.2.
        do {
            Trace(7 + Lb + w, rest);
            w = Single(w + 0.2L);
            Trace(7 + Lb + w, rest, clWhite);
            w = Single(w + 0.2L);
        } while (13 - Lb > 7 + Lb + w);
        const long double t2 = Single(7 + Lb + w);
        Trace({{t2, on}, {t2 + Lb, on}, {t2 + Lb, rest}, {20, rest}});
        GreyDashes(7, y(33, 19), y(38, 14), Series40);
        GreyDashes(7 + Lb, y(33, 19), y(38, 14), Series41);
        GreyDashes(7, y(19, 33), y(14, 38), Series32);
        DrawPointerArrow42(7, 10, y(15, 35));
        DrawDimensionArrow28(7, 7 + Lb, y(35, 15));
        // The label box is 0.6 wide, centred over the first pulse at 7 + Lb/2.
        PlaceBox(6.7L + Lb / 2, 7.3L + Lb / 2, y(35.4, 15.4), y(37, 17), {Message(MsgCloseTime)}, Series6);
        PlaceBox(t2 + Lb / 2 - 0.3L, t2 + Lb / 2 + 0.3L, y(35.4, 15.4), y(37, 17), {Message(MsgCloseTime)}, Series7);
        GreyDashes(t2, y(33, 19), y(38, 14), Series33);
        GreyDashes(t2 + Lb, y(33, 19), y(38, 14), Series34);
        GreyDashes(t2, y(19, 33), y(14, 38), Series35);
        DrawPointerArrow44(t2, t2 + 3, y(15, 35));
        DrawDimensionArrow36(t2, t2 + Lb, y(35, 15));
        PlaceBox(7.3, 12, y(14, 35.5), y(13, 36.5), {Message(several ? MsgAnyLoopArmed : MsgLoopArmed)}, Series12);
        PlaceBox(t2 + 0.3L, t2 + 5, y(14, 35.5), y(13, 36.5),
                 {Message(several ? MsgArmedLoopDisarmed : MsgLoopDisarmed)}, Series11);
        return;
    }
    // Cases 5 to 8 share this start: rest until 4, then the switch to on, where the first Lz pulse
    // begins.
    Trace({{0, rest}, {4, rest}, {4, on}});
    // Adjusted before u is formed, so u and every position derived from it use the adjusted
    // lengths.
    EqualLengthRule(in, Lz, Lr);
    // u is where the first Lr rest ends and the second pulse starts.
    const long double u = Single(4 + Lz + Lr);   // u, t2 and v are single precision
    if (c <= 6) {
        // Both times set, Тд "---" or "пост.": the last on stretch ends at 16.
        const long double t2 = Single(16 - 2 * Lz - Lr);
        Trace({{4 + Lz, on}, {4 + Lz, rest}, {u, rest}, {u, on}, {u + Lz, on}, {u + Lz, rest}, {u + Lz + 0.3L, rest}});
        // The stretch is tested before each pass, its first included: with the longest bars one pass
        // would already reach past t2, where the series, sorted by x, would put its points inside the
        // second Тз pulse.
        long double w = Single(0.3L);
        // The dashes begin 0.3 after the second pulse falls; each pass adds a white and a red
        // point 0.2 apart while the last red x is below t2 − 0.3.
        while (t2 - 0.3L > u + Lz + w) {
            w = Single(w + 0.2L);
            Trace(u + Lz + w, rest, clWhite);
            w = Single(w + 0.2L);
            Trace(u + Lz + w, rest);
        }
        Trace({{t2, rest}, {t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {t2 + Lz + Lr, rest}, {t2 + Lz + Lr, on},
               {16, on}, {16, rest}, {20, rest}});
        // Only the even case with iD 255 draws the long notice span from 4 to 16.
        const bool permanent = even && in.iD == 255;
        // In that case the dash at 4 runs down to 11, meeting the notice arrow drawn at level 12.
        GreyDashes(4, y(19, 33), permanent ? 11 : y(14, 38), Series41);
        GreyDashes(4 + Lz, y(19, 33), y(14, 38), Series32);
        GreyDashes(4, y(33, 19), y(38, 14), Series40);
        GreyDashes(u, y(19, 33), y(14, 38), Series31);
        PlaceBox(3.8L + Lz / 2, 4.2L + Lz / 2, y(17.9, 35.7), y(16.9, 36.7), {Message(MsgCloseTime)}, Series7);
        DrawDimensionArrow28(4, 4 + Lz, y(16, 35));
        DrawPointerArrow42(4, 7, y(35, 16));
        DrawDimensionArrow36(4 + Lz, u, y(16, 35));
        PlaceBox(3.8L + Lz + Lr / 2, 4.2L + Lz + Lr / 2, y(17.9, 35.7), y(16.9, 36.7),
                 {even ? "Тр" : Message(MsgOpenTime)}, Series8);
        PlaceBox(t2 + Lz / 2 - 0.2L, t2 + Lz / 2 + 0.2L, y(17.9, 35.7), y(16.9, 36.7),
                 {even ? "Тз" : Message(MsgCloseTime)}, Series6);
        DrawDimensionArrow38(t2, t2 + Lz, y(16, 35));
        // cx is the middle of the second Lr rest; the odd case's box is 0.5 wide, the even case's
        // 0.4, and both end at cx + 0.2.
        const double cx = t2 + Lz + Lr / 2;
        PlaceBox(cx - y(0.2, 0.3), cx + 0.2L, y(17.9, 35.7), y(16.9, 36.7), {even ? "Тр" : Message(MsgOpenTime)},
                 Series16);
        DrawDimensionArrow46(t2 + Lz, t2 + Lz + Lr, y(16, 35));
        DrawPointerArrow44(t2, t2 + 3, y(35, 16));
        GreyDashes(t2, y(33, 19), y(38, 14), Series33);
        GreyDashes(t2, y(19, 33), y(14, 38), Series34);
        GreyDashes(t2 + Lz, y(19, 33), y(14, 38), Series35);
        GreyDashes(t2 + Lz + Lr, y(19, 33), y(14, 38), Series4);
        if (permanent) {
            GreyDashes(16, 19, 11, Series64);
            DrawDimensionArrow50(4, 16, 12);
            PlaceBox(9.8, 10.2, 13.5, 12.5, {Message(MsgNoticeTime)}, Series63);
        }
        PlaceBox(y(4, 4.3), 10, y(35.5, 13.5), y(37, 14.5), {Message(several ? MsgAnyLoopArmed : MsgLoopArmed)},
                 Series12);
        PlaceBox(t2 + y(0, 0.3), 18, y(35.5, 13.5), y(37, 14.5),
                 {Message(several ? MsgArmedLoopDisarmedUntimed : MsgLoopDisarmed)}, Series11);
        return;
    }
    // Cases 7 and 8, all three times set: the inverted relay marks its moments in black with the kit's
    // marker, the plain one in grey.
    auto mark = [&](double x, double y0, double y1, double y0Inverted, int count, TDirection dir, TLineId series) {
        if (even) GreyDashes(x, y0, y1, series);
        else DrawDashedMarker(x, y0Inverted, count, dir, series);
    };
    // The first pulse and Lr rest are common to both notice variants; each branch continues the
    // trace from u.
    Trace({{4 + Lz, on}, {4 + Lz, rest}, {u, rest}});
    mark(4, 33, 38, 19, 6, Down, Series40);
    mark(4, 19, 12, 33, 9, Up, Series32);
    DrawDimensionArrow28(4, 4 + Lz, y(16, 36));
    DrawDimensionArrow36(4 + Lz, u, y(16, 36));
    PlaceBox(3.8L + Lz / 2, 4.2L + Lz / 2, y(17.9, 37.9), y(16.9, 36.9), {Message(MsgCloseTime)}, Series8);
    PlaceBox(3.8L + Lz + Lr / 2, 4.2L + Lz + Lr / 2, y(17.9, 37.9), y(16.9, 36.9), {Message(MsgOpenTime)}, Series7);
    DrawPointerArrow42(4, 5.8, y(35, 15));
    mark(4 + Lz, 19, 15, 33, 6, Up, Series35);
    SetCaptions(Message(MsgConditionCaption), Message(MsgConditionCaption));
    long double t2 = 0;
    double c1 = 0, c2 = 0;
    // In the longer-notice variant each event keeps the trace on for 2 more units after u, broken
    // by white points, so the notice spans Lz + Lr + 2.
    if (LongerNotice(in)) {
        // Each event: Тз on, Тр at rest and the rest of the notice on, the notice Lz + Lr + 2 wide.
        Trace({{u, on}, {u + 0.5L, on}, {u + 0.7L, on, clWhite}, {u + 0.9L, on}, {u + 1.1L, on, clWhite},
               {u + 1.3L, on},
               {u + 1.5L, on, clWhite}, {u + 2, on}, {u + 2, rest}, {u + 2.7L, rest}});
        // The stretch starts at the red point at u + 2.7 and ends with the first red point past
        // 10.7. A white point 0.2 later and a 0.7 gap bring the trace to t2 = x + 0.9.
        const long double x = DashedStretch(u + 2.7L, 10.7, rest, Past);
        Trace(x + 0.2L, rest, clWhite);
        t2 = Single(x + 0.9L);
        // v ends the second event's Lr rest, and the trace stays on until v + 2, matching the
        // first event.
        const long double v = Single(t2 + Lz + Lr);
        Trace({{t2, rest}, {t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {v, rest}, {v, on}, {v + 0.5L, on},
               {v + 0.7L, on, clWhite}, {v + 0.9L, on}, {v + 1.1L, on, clWhite}, {v + 1.3L, on},
               {v + 1.5L, on, clWhite},
               {v + 2, on}, {v + 2, rest}, {20, rest}});
        // The notice arrow spans 4 to u + 2, and its label is centred at (u + 6) / 2, the same
        // midpoint as c1.
        DrawDimensionArrow46(4, u + 2, y(13.5, 39.5));
        PlaceBox((u + 6) / 2 - 0.2L, (u + 6) / 2 + 0.2L, y(14.7, 40.7), y(14.2, 40.2), {Message(MsgNoticeTime)},
                 Series17);
        mark(u + 2, 19, 12, 33, 9, Up, Series33);
        mark(t2, 33, 38, 19, 6, Down, Series41);
        mark(t2, 19, 12, 33, 9, Up, Series34);
        DrawDimensionArrow38(t2, t2 + Lz, y(16, 36));
        PlaceBox(t2 + Lz / 2 - 0.2L, t2 + Lz / 2 + 0.2L, y(17.9, 37.9), y(16.9, 36.9), {Message(MsgCloseTime)},
                 Series6);
        DrawDimensionArrow48(t2 + Lz, v, y(16, 36));
        PlaceBox(t2 + Lz + Lr / 2 - 0.3L, t2 + Lz + Lr / 2 + 0.2L, y(17.9, 37.9), y(16.9, 36.9), {Message(MsgOpenTime)},
                 Series16);
        mark(t2 + Lz, 19, 15, 33, 6, Up, Series5);
        DrawPointerArrow44(t2, t2 + 3, y(35, 15));
        mark(v, 19, 15, 33, 6, Up, Series9);
        DrawDimensionArrow50(t2, v + 2, y(13.5, 39.5));
        const double cd = t2 + (Lz + Lr + 2) / 2;
        PlaceBox(cd - 0.2L, cd + 0.2L, y(14.7, 40.7), y(14.2, 40.2), {even ? Message(MsgNoticeTime) : "Тд"}, Series15);
        mark(v + 2, 19, 12, 33, 9, Up, Series4);
        mark(u, 19, 15, 33, 6, Up, Series31);
        // c1 and c2 are the midpoints of the two notice spans, where the note boxes below are
        // centred.
        c1 = 4 + (Lz + Lr + 2) / 2;
        c2 = t2 + ((v + 2) - t2) / 2;
    } else {
        // Each event: Тз on only; the notice Lz + Lr wide.
        Trace(9, rest);
        // Starts from the red point at 9 and ends with the first red point past 12; t2 follows 1.5
        // later.
        const long double x = DashedStretch(9, 12, rest, Past);
        t2 = Single(x + 1.5L);
        Trace({{t2, rest}, {t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {20, rest}});
        mark(t2, 33, 38, 19, 6, Down, Series41);
        mark(u, 19, 12, 33, 9, Up, Series31);
        DrawPointerArrow44(t2, t2 + 3, y(35, 15));
        DrawDimensionArrow38(t2, t2 + Lz, y(16, 36));
        PlaceBox(t2 + Lz / 2 - 0.2L, t2 + Lz / 2 + 0.2L, y(17.9, 37.9), y(16.9, 36.9),
                 {even ? Message(MsgCloseTime) : "Тз"}, Series6);
        // Here DrawDimensionArrow46 spans the notice from 4 to u, which is Lz + Lr wide, instead
        // of an Lr rest as in cases 5 and 6.
        DrawDimensionArrow46(4, u, y(13.5, 39.5));
        const double cd1 = (4 + u) / 2;
        PlaceBox(cd1 - 0.3L, cd1 + 0.2L, y(14.7, 40.7), y(14.2, 40.2), {even ? Message(MsgNoticeTime) : "Тд"},
                 Series17);
        DrawDimensionArrow48(t2 + Lz, t2 + Lz + Lr, y(16, 36));
        PlaceBox(t2 + Lz + Lr / 2 - 0.3L, t2 + Lz + Lr / 2 + 0.2L, y(17.9, 37.9), y(16.9, 36.9),
                 {even ? Message(MsgOpenTime) : "Тp"}, Series16);   // Latin small p
        DrawDimensionArrow50(t2, t2 + Lz + Lr, y(13.5, 39.5));
        const double cd2 = t2 + (Lz + Lr) / 2;
        PlaceBox(cd2 - 0.3L, cd2 + 0.2L, y(14.7, 40.7), y(14.2, 40.2), {even ? Message(MsgNoticeTime) : "Тд"},
                 Series15);
        mark(t2, 19, 12, 33, 9, Up, Series33);
        mark(t2 + Lz, 19, 15, 33, 6, Up, Series34);
        mark(t2 + Lz + Lr, 19, 12, 33, 9, Up, Series4);
        c1 = 4 + (Lz + Lr) / 2;
        c2 = t2 + (Lz + Lr) / 2;
    }
    // h is half the width of the note boxes: 2.5 with several loops or in odd cases, otherwise 2.
    const double h = several || !even ? 2.5 : 2;
    PlaceBox(4, 10, y(35.5, 15.5), y(37, 17), {Message(several ? MsgAnyLoopArmed : MsgLoopArmed)}, Series12);
    PlaceBox(t2, 18, y(35.5, 15.5), y(37, 17), {Message(several ? MsgArmedLoopDisarmed : MsgLoopDisarmed)}, Series11);
    // Each note box is 2h wide, centred on its notice span, and sits below the trace in even cases
    // and above it in odd ones.
    PlaceBox(c1 - h, c1 + h, y(12, 42.5), y(11, 41.5),
             {Message(several ? MsgFirstNoticeNoteSeveral : MsgFirstNoticeNote)}, Series13);
    PlaceBox(c2 - h, c2 + h, y(12, 42.5), y(11, 41.5),
             {Message(several ? MsgSecondNoticeNoteSeveral : MsgSecondNoticeNote)}, Series14);
}

}  // namespace relset47x
