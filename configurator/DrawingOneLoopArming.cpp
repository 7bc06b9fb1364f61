// Diagrams of a relay that follows arming by one loop and no other event: how it switches when a loop
// is armed and later disarmed. Odd cases rest high and switch low, even cases the other way up.
#include <string>

#include "configurator/Drawing.h"

namespace relset47x {

// Maps the three time indexes and the inversion flag to a case. The checks run in order, so a
// permanent close time (iZ 255) wins over a permanent open time, and a set time paired with 255
// takes the 255 case. Example: iZ 3, iR 5, iD 0, not inverted, gives 4, and the same inputs
// inverted give 3. Inputs matching no rule, such as iZ and iR both 0, give 0.
int OneLoopArmingCase(const TDiagramInputs& in) {
    const int iZ = in.iZ, iR = in.iR, iD = in.iD;
    const bool inv = in.Inverted;
    if (iZ == 255) return inv ? 1 : 2;
    if (iR == 255) return inv ? 2 : 1;
    // With only the open time set, the plain relay takes 7 and the inverted one 8, the reverse of
    // the close-time-only rule below. The two cases share one drawing with opposite rest levels.
    if (iZ == 0 && TimeSet(iR)) return inv ? 8 : 7;
    if (TimeSet(iZ) && TimeSet(iR) && (iD == 0 || iD == 255)) return inv ? 3 : 4;
    if (TimeSet(iZ) && TimeSet(iR) && TimeSet(iD)) return inv ? 5 : 6;
    if (TimeSet(iZ) && iR == 0) return inv ? 7 : 8;
    return 0;
}

// Clears the diagram, picks the case, and draws one of four layouts: cases 1–2, 3–4, 5–6 or 7–8.
// Case 0 leaves the diagram empty. several switches the captions to the wording for any of several
// loops.
void TDrawForm::OneLoopArming(const TDiagramInputs& in) {
    constexpr double L = 19, H = 33;
    const int c = OneLoopArmingCase(in);
    const bool several = in.Loops > 1;
    ClearDiagram();
    if (c == 0) return;
    // Example: case 3 gives rest 33 and on 19, and case 4 gives rest 19 and on 33.
    const double rest = c % 2 ? H : L, on = c % 2 ? L : H;

    if (c <= 2) {
        // A permanent time: no bars, no panel captions.
        Trace({{0, rest}, {4, rest}, {4, on}, {16, on}, {16, rest}, {20, rest}});
        // The markers start at the on level and point away from the trace, with the arrows and
        // labels outside it. Case 2 (on 33) puts them above, at 35 and 36, and case 1 (on 19) puts
        // them below, at 17 and 16.
        const TDirection dir = c == 2 ? Up : Down;
        const double y0 = c == 2 ? H : L, ay = c == 2 ? 35 : 17, ly = c == 2 ? 36 : 16;
        DrawDashedMarker(4, y0, 5, dir, Series5);
        DrawHeadedArrow(4.2, 7, ay, HeadAtA, Series42);
        DrawDashedMarker(16, y0, 5, dir, Series9);
        DrawHeadedArrow(16.2, 19, ay, HeadAtA, Series43);
        PlaceChartLabel(4.5, ly, Message(several ? MsgAnyLoopArmed : MsgLoopArmed), Series10);
        PlaceChartLabel(16.5, ly, Message(several ? MsgHeldAnyLoopDisarmed : MsgHeldLoopDisarmed), Series11);
        return;
    }
    // Lz and Lr are the widths of the bars that the close-time and open-time boxes are centred on,
    // and they are added into every event position below.
    auto [Lz, Lr] = Bars();
    SetCaptions(Message(MsgConditionCaption), Message(MsgConditionCaption));

    if (c <= 4) {
        // Тд "---" or "пост.": the plain relay's values first, the inverted relay's second.
        const bool four = c == 4;
        // The annotations sit on the rest side. Case 4 rests at 19 and puts its dimension arrows
        // at 16, while case 3 rests at 33 and puts them at 36.
        auto y = [four](double a, double b) { return four ? a : b; };
        Trace({{0, rest}, {2.8, rest}, {2.8, on}});
        EqualLengthRule(in, Lz, Lr);
        // After the first event the relay stays on for Lz, rests for Lr, then runs from on back to
        // rest over a second Lr. Example with Lz 1 and Lr 1: on from 2.8 to 3.8, rest to 4.8, from
        // on at 4.8 down to rest at 5.8, then rest to 9.
        Trace({{2.8L + Lz, on}, {2.8L + Lz, rest}, {2.8L + Lz + Lr, rest}, {2.8L + Lz + Lr, on},
               {2.8L + Lz + 2 * Lr, rest},
               {9, rest}});
        // The trace resumes 1.5 past the x that the dashed stretch from 9 to 12 returns.
        const long double x = DashedStretch(9, 12, rest, Past);
        Trace(x + 1.5L, rest);
        Trace({{13.7, on}, {13.7L + Lz, on}, {13.7L + Lz, rest}, {13.7L + Lz + Lr, on}, {13.7L + Lz + 2 * Lr, rest},
               {20, rest}});
        DrawDimensionArrow36(2.8L + Lz, 2.8L + Lz + Lr, y(16, 36));
        GreyDashes(2.8, y(33, 19), y(37, 15), Series40);
        // A permanent notice time (iD 255) gets a longer dash, reaching 11 or 41 rather than 14 or
        // 38, so that it meets the notice-time dimension drawn from 2.8 to 13.7 further on. With
        // iD 0, no notice time is marked.
        if (in.iD == 255) GreyDashes(2.8, y(19, 33), y(11, 41), Series32);
        else GreyDashes(2.8, y(19, 33), y(14, 38), Series32);
        DrawDimensionArrow28(2.8, 2.8L + Lz, y(16, 36));
        PlaceBox(2.6L + Lz / 2, 3 + Lz / 2, y(17.9, 37.9), y(16.9, 36.9), {Message(MsgCloseTime)}, Series8);
        PlaceBox(2.6L + Lz + Lr / 2, 3 + Lz + Lr / 2, y(17.9, 37.9), y(16.9, 36.9), {Message(MsgOpenTime)}, Series7);
        DrawPointerArrow42(2.8, 5.8, y(35, 16));
        GreyDashes(2.8L + Lz, y(19, 33), y(15, 37), Series35);
        GreyDashes(2.8L + Lz + Lr, y(19, 33), y(15, 37), Series61);
        GreyDashes(13.7, y(33, 19), y(37, 15), Series41);
        GreyDashes(13.7L + Lz + Lr, y(19, 33), y(15, 37), Series31);
        DrawPointerArrow44(13.7, 16.7, y(35, 16));
        DrawDimensionArrow38(13.7, 13.7L + Lz, y(16, 35));
        PlaceBox(13.5L + Lz / 2, 13.9L + Lz / 2, y(17.9, 37.4), y(16.9, 36.4), {Message(MsgCloseTime)}, Series6);
        DrawDimensionArrow48(13.7L + Lz, 13.7L + Lz + Lr, y(16, 35));
        PlaceBox(13.4L + Lz + Lr / 2, 13.9L + Lz + Lr / 2, y(17.9, 37.4), y(16.9, 36.4), {Message(MsgOpenTime)},
                 Series16);
        GreyDashes(13.7, y(19, 33), y(15, 37), Series33);
        GreyDashes(13.7L + Lz, y(19, 33), y(15, 37), Series34);
        GreyDashes(13.7L + Lz + Lr, y(19, 33), y(15, 37), Series4);
        if (in.iD == 255) {
            GreyDashes(13.7, y(19, 33), y(11, 41), Series64);
            DrawDimensionArrow50(2.8, 13.7, y(12, 32));
            PlaceBox(8.05, 8.45, y(13.5, 33.5), y(12.5, 32.5), {Message(MsgNoticeTime)}, Series63);
        }
        // The inverted relay's boxes at this height hold its own bars, so only case 4 names its loops.
        if (four) {
            PlaceBox(2.8, 10, 35.5, 37, {Message(several ? MsgAnyLoopArmed : MsgLoopArmed)}, Series12);
            PlaceBox(13.7, 18, 35.5, 37, {Message(several ? MsgArmedLoopDisarmedUntimed : MsgLoopDisarmed)}, Series11);
        }
        return;
    }
    if (c <= 6) {
        // All three times set: a long or a short notice.
        const bool five = c == 5;
        Trace({{0, rest}, {2.8, rest}, {2.8, on}});
        EqualLengthRule(in, Lz, Lr);
        // u, the end of the first pair of bars, is single precision, like the positions after it.
        const long double u = Single(2.8L + Lz + Lr), half = (Lz + Lr) / 2;
        Trace({{2.8L + Lz, on}, {2.8L + Lz, rest}, {u, rest}});
        GreyDashes(2.8, 33, 38, Series40);
        GreyDashes(2.8, 19, 12, Series32);
        DrawDimensionArrow28(2.8, 2.8L + Lz, 16);
        DrawDimensionArrow36(2.8L + Lz, u, 16);
        PlaceBox(2.6L + Lz / 2, 3 + Lz / 2, 17.9, 16.9, {Message(MsgCloseTime)}, Series8);
        PlaceBox(2.6L + Lz + Lr / 2, 3 + Lz + Lr / 2, 17.9, 16.9, {Message(MsgOpenTime)}, Series7);
        DrawPointerArrow42(2.8, 5.8, 35);
        GreyDashes(2.8L + Lz, 19, 15, Series35);
        // The tail runs solid on to at+0.5, then places nine points from at+0.7 to at+2.3 in steps
        // of 0.2, white for even i and red for odd, and drops to rest at at+2.8. Example at 5:
        // points at 5.7, 5.9 … 7.3, and the fall at 7.8.
        auto tail = [&](double at) {   // the notice after an event: on with gaps, 2.8 long
            Trace({{at, on}, {at + 0.5L, on}});
            for (int i = 0; i < 9; ++i) Trace(at + 0.7L + 0.2L * i, on, i % 2 == 0 ? clWhite : clRed);
            Trace({{at + 2.8L, on}, {at + 2.8L, rest}});
        };
        // Long notice: each event's bars are followed by a tail. Example: iD 2, iZ 5, iR 10 gives
        // 20 > 15, so this branch is taken. iD 1 with the same times gives 10, and the short
        // branch is taken instead.
        if (LongerNotice(in)) {
            tail(u);
            Trace(u + 3.5L, rest);
            // The second event sits 0.9 past the dashed stretch's end E, after a white point at
            // E+0.2 that breaks the line.
            const long double E = DashedStretch(u + 3.5L, 10.7, rest, Past);
            Trace(E + 0.2L, rest, clWhite);
            // The red point at the second event takes the event's own x, so that the event's rise
            // stays after it on a series sorted by x.
            const long double t2 = Single(E + 0.9L), v = Single(t2 + Lz + Lr);
            Trace(t2, rest);
            Trace({{t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {v, rest}});
            tail(v);
            Trace(20, rest);
            // The first notice spans the first event's bars and its tail, from 2.8 to u+2.8. The
            // second, from t2 to v+2.8, does the same for the second event.
            DrawDimensionArrow46(2.8, u + 2.8L, 13.5);
            PlaceBox(half + 4, half + 4.4L, 14.7, 14.2, {Message(MsgNoticeTime)}, Series17);
            GreyDashes(u + 2.8L, 19, 12, Series33);
            GreyDashes(t2, 33, 38, Series41);
            GreyDashes(t2, 19, 12, Series34);
            DrawDimensionArrow38(t2, t2 + Lz, 16);
            PlaceBox(t2 + Lz / 2 - 0.2L, t2 + Lz / 2 + 0.2L, 17.9, 16.9, {Message(MsgCloseTime)}, Series6);
            DrawDimensionArrow48(t2 + Lz, v, 16);
            PlaceBox(t2 + Lz + Lr / 2 - 0.3L, t2 + Lz + Lr / 2 + 0.2L, 17.9, 16.9, {Message(MsgOpenTime)}, Series16);
            GreyDashes(t2 + Lz, 19, 15, Series5);
            DrawPointerArrow44(t2, t2 + 3, 35);
            GreyDashes(v, 19, 15, Series9);
            DrawDimensionArrow50(t2, v + 2.8L, 13.5);
            PlaceBox(t2 + half + 1.2L, t2 + half + 1.6L, 14.7, 14.2, {Message(MsgNoticeTime)}, Series15);
            GreyDashes(v + 2.8L, 19, 12, Series4);
            GreyDashes(u, 19, 15, Series31);
            PlaceBox(2.8, 10, 35.5, 37, {Message(several ? MsgAnyLoopArmed : MsgLoopArmed)}, Series12);
            PlaceBox(t2, 18, 35.5, 37, {Message(several ? MsgArmedLoopDisarmed : MsgLoopDisarmed)}, Series11);
            if (several) {
                PlaceBox(half + 1.7L, half + 6.7L, 12, 11, {Message(MsgFirstNoticeNoteSeveral)}, Series13);
                PlaceBox(t2 + half - 1.1L, t2 + half + 3.9L, 12, 11, {Message(MsgSecondNoticeNoteSeveral)}, Series14);
            } else {
                PlaceBox(half + 2.2L, half + 6.2L, 12, 11, {Message(MsgFirstNoticeNote)}, Series13);
                PlaceBox(t2 + half - 0.6L, t2 + half + 3.4L, 12, 11, {Message(MsgSecondNoticeNote)}, Series14);
            }
        } else {
            // Short notice: there are no tails. The relay rests from u, and a dashed stretch from
            // 9 to 12 marks elapsed time. On the trace, the second event at 13.7 draws only its
            // close-time bar before resting to 20.
            Trace(9, rest);
            DashedStretch(9, 12, rest, Past);
            Trace({{13.7, rest}, {13.7, on}, {13.7L + Lz, on}, {13.7L + Lz, rest}, {20, rest}});
            GreyDashes(13.7, 33, 38, Series41);
            // The dash at u starts at the rest level, 33 in case 5 and 19 in case 6, and ends at
            // 12 in both.
            GreyDashes(u, five ? 33 : 19, 12, Series31);
            DrawPointerArrow44(13.7, 16.7, 35);
            DrawDimensionArrow38(13.7, 13.7L + Lz, 16);
            PlaceBox(13.5L + Lz / 2, 13.9L + Lz / 2, 17.9, 16.9, {Message(MsgCloseTime)}, Series6);
            DrawDimensionArrow46(2.8, u, 13.5);
            // Case 5 labels the first notice with the notice-time message, and case 6 with the
            // literal Тд.
            PlaceBox(half + 2.5L, half + 3, 14.7, 14.2, {five ? Message(MsgNoticeTime) : "Тд"}, Series17);
            DrawDimensionArrow48(13.7L + Lz, 13.7L + Lz + Lr, 16);
            PlaceBox(13.4L + Lz + Lr / 2, 13.9L + Lz + Lr / 2, 17.9, 16.9, {Message(MsgOpenTime)}, Series16);
            // The second notice dimension covers both bars, from 13.7 to 13.7+Lz+Lr.
            DrawDimensionArrow50(13.7, 13.7L + Lz + Lr, 13.5);
            PlaceBox(13.4L + half, 13.9L + half, 14.7, 14.2, {Message(MsgNoticeTime)}, Series15);
            GreyDashes(13.7, 19, 12, Series33);
            GreyDashes(13.7L + Lz, 19, 15, Series34);
            if (five) GreyDashes(13.7L + Lz + Lr, 33, 11, Series4);
            else GreyDashes(13.7L + Lz + Lr, 19, 12, Series4);
            PlaceBox(2.8, 10, 35.5, 37, {Message(several ? MsgAnyLoopArmed : MsgLoopArmed)}, Series12);
            PlaceBox(13.7, 18, 35.5, 37, {Message(several ? MsgArmedLoopDisarmed : MsgLoopDisarmed)}, Series11);
            if (several) {
                PlaceBox(half + 0.3L, half + 5.3L, 12, 11, {Message(MsgFirstNoticeNoteSeveral)}, Series13);
                PlaceBox(half + 11.2L, half + 16.2L, 12, 11, {Message(MsgSecondNoticeNoteSeveral)}, Series14);
            } else {
                PlaceBox(half + 0.8L, half + 4.8L, 12, 11, {Message(MsgFirstNoticeNote)}, Series13);
                PlaceBox(half + 11.7L, half + 15.7L, 12, 11, {Message(MsgSecondNoticeNote)}, Series14);
            }
        }
        return;
    }
    // Cases 7 and 8: one time set; its bar is Lz.
    Trace({{0, rest}, {4, rest}, {4, on}, {4 + Lz, on}, {4 + Lz, rest}});
    // Red points from the bar's end to 8, white-red pairs to 12, red points to 15; w and x are single
    // precision, and the last x is the disarming t2.
    long double w = 0;
    // Red points are placed every 0.2 from the bar's end, with at least one point, until 4+Lz+w
    // reaches 8. Each step is rounded through Single, so the last point lands near 8 rather than
    // at an exact value. Example with Lz 1: points at about 5.0, 5.2 … 7.8.
    do {
        Trace(4 + Lz + w, rest);
        w = Single(w + 0.2L);
    } while (!(4 + Lz + w >= 8));
    // x starts one step back, at the last red point, so the first white point lands 0.2 past that
    // point. Each pass then draws a white point and a red point 0.2 apart.
    long double x = Single(4 + Lz + w - 0.2L);
    do {
        x = Single(x + 0.2L);
        Trace(x, rest, clWhite);
        x = Single(x + 0.2L);
        Trace(x, rest);
    } while (!(x >= 12));
    // Red points continue until x reaches 15, so t2 falls at 15 or up to one step past it,
    // depending on where the single-precision steps land.
    do {
        x = Single(x + 0.2L);
        Trace(x, rest);
    } while (!(x >= 15));
    const long double t2 = x;
    Trace({{t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {20, rest}});
    GreyDashes(4, 33, 38, Series40);
    GreyDashes(t2, 33, 38, Series41);
    GreyDashes(4, 19, 15, Series32);
    DrawPointerArrow42(4, 7, 35);
    DrawPointerArrow44(t2, 18, 35);
    DrawDimensionArrow28(4, 4 + Lz, 16);
    DrawDimensionArrow36(t2, t2 + Lz, 16);
    GreyDashes(4 + Lz, 19, 15, Series35);
    GreyDashes(t2, 19, 15, Series33);
    GreyDashes(t2 + Lz, 19, 15, Series34);
    // Case 7 names its bars with the close-time message, and case 8 with a fixed label.
    const std::string bar = c == 7 ? Message(MsgCloseTime) : "Tз";   // Latin T, Cyrillic з
    PlaceBox(3.7L + Lz / 2, 4.3L + Lz / 2, 16.4, 18, {bar}, Series6);
    PlaceBox(t2 + Lz / 2 - 0.3L, t2 + Lz / 2 + 0.3L, 16.4, 18, {bar}, Series7);
    PlaceBox(2 + Lz / 2, 6 + Lz / 2, 15, 14, {Message(MsgFirstNoticeNote)}, Series13);
    PlaceBox(4, 10, 35.5, 37, {Message(several ? MsgAnyLoopArmed : MsgLoopArmed)}, Series12);
    PlaceBox(t2, 18, 35.5, 37, {Message(several ? MsgArmedLoopDisarmed : MsgLoopDisarmed)}, Series11);
    PlaceBox(t2 + Lz / 2 - 2, t2 + Lz / 2 + 2, 15, 14, {Message(MsgSecondNoticeNote)}, Series14);
}

}  // namespace relset47x
