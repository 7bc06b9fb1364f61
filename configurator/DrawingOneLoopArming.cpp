// Diagrams of a relay that follows arming by one loop and no other event: how it switches when a loop
// is armed and later disarmed. Odd cases rest high and switch low, even cases the other way up.
#include <string>

#include "configurator/Drawing.h"

int OneLoopArmingCase(const TDiagramInputs& in) {
    const int iZ = in.iZ, iR = in.iR, iD = in.iD;
    const bool inv = in.Inverted;
    if (iZ == 255) return inv ? 1 : 2;
    if (iR == 255) return inv ? 2 : 1;
    if (iZ == 0 && TimeSet(iR)) return inv ? 8 : 7;
    if (TimeSet(iZ) && TimeSet(iR) && (iD == 0 || iD == 255)) return inv ? 3 : 4;
    if (TimeSet(iZ) && TimeSet(iR) && TimeSet(iD)) return inv ? 5 : 6;
    if (TimeSet(iZ) && iR == 0) return inv ? 7 : 8;
    return 0;
}

void TDrawForm::OneLoopArming(const TDiagramInputs& in) {
    constexpr double L = 19, H = 33;
    const int c = OneLoopArmingCase(in);
    const bool several = in.Loops > 1;
    ClearDiagram();
    if (c == 0) return;
    const double rest = c % 2 ? H : L, on = c % 2 ? L : H;

    if (c <= 2) {
        // A permanent time: no bars, no panel captions.
        Trace({{0, rest}, {4, rest}, {4, on}, {16, on}, {16, rest}, {20, rest}});
        const TDirection dir = c == 2 ? Up : Down;
        const double y0 = c == 2 ? H : L, ay = c == 2 ? 35 : 17, ly = c == 2 ? 36 : 16;
        DrawDashedMarker(4, y0, 5, dir, Series5);
        DrawHeadedArrow(4.2, 7, ay, HeadAtA, Series42);
        DrawDashedMarker(16, y0, 5, dir, Series9);
        DrawHeadedArrow(16.2, 19, ay, HeadAtA, Series43);
        PlaceChartLabel(4.5, ly, Message(several ? 432 : 434), Series10);
        PlaceChartLabel(16.5, ly, Message(several ? 433 : 435), Series11);
        return;
    }
    auto [Lz, Lr] = TimeBarLengths();
    SetCaptions(Message(403), Message(403));

    if (c <= 4) {
        // Тд "---" or "пост.": the plain relay's values first, the inverted relay's second.
        const bool four = c == 4;
        auto y = [four](double a, double b) { return four ? a : b; };
        Trace({{0, rest}, {2.8, rest}, {2.8, on}});
        EqualLengthRule(in, Lz, Lr);
        Trace({{2.8 + Lz, on}, {2.8 + Lz, rest}, {2.8 + Lz + Lr, rest}, {2.8 + Lz + Lr, on}, {2.8 + Lz + 2 * Lr, rest},
               {9, rest}});
        const float x = DashedStretch(9, 12, rest, Past);
        Trace(x + 1.5, rest);
        Trace({{13.7, on}, {13.7 + Lz, on}, {13.7 + Lz, rest}, {13.7 + Lz + Lr, on}, {13.7 + Lz + 2 * Lr, rest},
               {20, rest}});
        DrawDimensionArrow36(2.8 + Lz, 2.8 + Lz + Lr, y(16, 36));
        GreyDashes(2.8, y(33, 19), y(37, 15), Series40);
        if (in.iD == 255) GreyDashes(2.8, y(19, 33), y(11, 41), Series32);
        else GreyDashes(2.8, y(19, 33), y(14, 38), Series32);
        DrawDimensionArrow28(2.8, 2.8 + Lz, y(16, 36));
        PlaceBox(2.6 + Lz / 2, 3 + Lz / 2, y(17.9, 37.9), y(16.9, 36.9), {Message(401)}, Series8);
        PlaceBox(2.6 + Lz + Lr / 2, 3 + Lz + Lr / 2, y(17.9, 37.9), y(16.9, 36.9), {Message(402)}, Series7);
        DrawPointerArrow42(2.8, 5.8, y(35, 16));
        GreyDashes(2.8 + Lz, y(19, 33), y(15, 37), Series35);
        GreyDashes(2.8 + Lz + Lr, y(19, 33), y(15, 37), Series61);
        GreyDashes(13.7, y(33, 19), y(37, 15), Series41);
        GreyDashes(13.7 + Lz + Lr, y(19, 33), y(15, 37), Series31);
        DrawPointerArrow44(13.7, 16.7, y(35, 16));
        DrawDimensionArrow38(13.7, 13.7 + Lz, y(16, 35));
        PlaceBox(13.5 + Lz / 2, 13.9 + Lz / 2, y(17.9, 37.4), y(16.9, 36.4), {Message(401)}, Series6);
        DrawDimensionArrow48(13.7 + Lz, 13.7 + Lz + Lr, y(16, 35));
        PlaceBox(13.4 + Lz + Lr / 2, 13.9 + Lz + Lr / 2, y(17.9, 37.4), y(16.9, 36.4), {Message(402)}, Series16);
        GreyDashes(13.7, y(19, 33), y(15, 37), Series33);
        GreyDashes(13.7 + Lz, y(19, 33), y(15, 37), Series34);
        GreyDashes(13.7 + Lz + Lr, y(19, 33), y(15, 37), Series4);
        if (in.iD == 255) {
            GreyDashes(13.7, y(19, 33), y(11, 41), Series64);
            DrawDimensionArrow50(2.8, 13.7, y(12, 32));
            PlaceBox(8.05, 8.45, y(13.5, 33.5), y(12.5, 32.5), {Message(404)}, Series63);
        }
        // The inverted relay's boxes at this height hold its own bars, so only case 4 names its loops.
        if (four) {
            PlaceBox(2.8, 10, 35.5, 37, {Message(several ? 432 : 434)}, Series12);
            PlaceBox(13.7, 18, 35.5, 37, {Message(several ? 442 : 439)}, Series11);
        }
        return;
    }
    if (c <= 6) {
        // All three times set: a long or a short notice.
        const bool five = c == 5;
        Trace({{0, rest}, {2.8, rest}, {2.8, on}});
        EqualLengthRule(in, Lz, Lr);
        const float u = 2.8f + Lz + Lr, half = (Lz + Lr) / 2;
        Trace({{2.8 + Lz, on}, {2.8 + Lz, rest}, {u, rest}});
        GreyDashes(2.8, 33, 38, Series40);
        GreyDashes(2.8, 19, 12, Series32);
        DrawDimensionArrow28(2.8, 2.8 + Lz, 16);
        DrawDimensionArrow36(2.8 + Lz, u, 16);
        PlaceBox(2.6 + Lz / 2, 3 + Lz / 2, 17.9, 16.9, {Message(401)}, Series8);
        PlaceBox(2.6 + Lz + Lr / 2, 3 + Lz + Lr / 2, 17.9, 16.9, {Message(402)}, Series7);
        DrawPointerArrow42(2.8, 5.8, 35);
        GreyDashes(2.8 + Lz, 19, 15, Series35);
        auto tail = [&](double at) {   // the notice after an event: on with gaps, 2.8 long
            Trace({{at, on}, {at + 0.5, on}});
            for (int i = 0; i < 9; ++i) Trace(at + 0.7 + 0.2 * i, on, i % 2 == 0 ? clWhite : clRed);
            Trace({{at + 2.8, on}, {at + 2.8, rest}});
        };
        if (LongerNotice(in)) {
            tail(u);
            Trace(u + 3.5, rest);
            const float E = DashedStretch(u + 3.5f, 10.7, rest, Past);
            Trace(E + 0.2, rest, clWhite);
            // The red point at the second event takes the event's own x, so that the event's rise
            // stays after it on a series sorted by x.
            const float t2 = E + 0.9f, v = t2 + Lz + Lr;
            Trace(t2, rest);
            Trace({{t2, on}, {t2 + Lz, on}, {t2 + Lz, rest}, {v, rest}});
            tail(v);
            Trace(20, rest);
            DrawDimensionArrow46(2.8, u + 2.8, 13.5);
            PlaceBox(half + 4, half + 4.4, 14.7, 14.2, {Message(404)}, Series17);
            GreyDashes(u + 2.8, 19, 12, Series33);
            GreyDashes(t2, 33, 38, Series41);
            GreyDashes(t2, 19, 12, Series34);
            DrawDimensionArrow38(t2, t2 + Lz, 16);
            PlaceBox(t2 + Lz / 2 - 0.2, t2 + Lz / 2 + 0.2, 17.9, 16.9, {Message(401)}, Series6);
            DrawDimensionArrow48(t2 + Lz, v, 16);
            PlaceBox(t2 + Lz + Lr / 2 - 0.3, t2 + Lz + Lr / 2 + 0.2, 17.9, 16.9, {Message(402)}, Series16);
            GreyDashes(t2 + Lz, 19, 15, Series5);
            DrawPointerArrow44(t2, t2 + 3, 35);
            GreyDashes(v, 19, 15, Series9);
            DrawDimensionArrow50(t2, v + 2.8, 13.5);
            PlaceBox(t2 + half + 1.2, t2 + half + 1.6, 14.7, 14.2, {Message(404)}, Series15);
            GreyDashes(v + 2.8, 19, 12, Series4);
            GreyDashes(u, 19, 15, Series31);
            PlaceBox(2.8, 10, 35.5, 37, {Message(several ? 432 : 434)}, Series12);
            PlaceBox(t2, 18, 35.5, 37, {Message(several ? 437 : 439)}, Series11);
            if (several) {
                PlaceBox(half + 1.7, half + 6.7, 12, 11, {Message(440)}, Series13);
                PlaceBox(t2 + half - 1.1, t2 + half + 3.9, 12, 11, {Message(441)}, Series14);
            } else {
                PlaceBox(half + 2.2, half + 6.2, 12, 11, {Message(436)}, Series13);
                PlaceBox(t2 + half - 0.6, t2 + half + 3.4, 12, 11, {Message(438)}, Series14);
            }
        } else {
            Trace(9, rest);
            DashedStretch(9, 12, rest, Past);
            Trace({{13.7, rest}, {13.7, on}, {13.7 + Lz, on}, {13.7 + Lz, rest}, {20, rest}});
            GreyDashes(13.7, 33, 38, Series41);
            GreyDashes(u, five ? 33 : 19, 12, Series31);
            DrawPointerArrow44(13.7, 16.7, 35);
            DrawDimensionArrow38(13.7, 13.7 + Lz, 16);
            PlaceBox(13.5 + Lz / 2, 13.9 + Lz / 2, 17.9, 16.9, {Message(401)}, Series6);
            DrawDimensionArrow46(2.8, u, 13.5);
            PlaceBox(half + 2.5, half + 3, 14.7, 14.2, {five ? Message(404) : "Тд"}, Series17);
            DrawDimensionArrow48(13.7 + Lz, 13.7 + Lz + Lr, 16);
            PlaceBox(13.4 + Lz + Lr / 2, 13.9 + Lz + Lr / 2, 17.9, 16.9, {Message(402)}, Series16);
            DrawDimensionArrow50(13.7, 13.7 + Lz + Lr, 13.5);
            PlaceBox(13.4 + half, 13.9 + half, 14.7, 14.2, {Message(404)}, Series15);
            GreyDashes(13.7, 19, 12, Series33);
            GreyDashes(13.7 + Lz, 19, 15, Series34);
            if (five) GreyDashes(13.7 + Lz + Lr, 33, 11, Series4);
            else GreyDashes(13.7 + Lz + Lr, 19, 12, Series4);
            PlaceBox(2.8, 10, 35.5, 37, {Message(several ? 432 : 434)}, Series12);
            PlaceBox(13.7, 18, 35.5, 37, {Message(several ? 437 : 439)}, Series11);
            if (several) {
                PlaceBox(half + 0.3, half + 5.3, 12, 11, {Message(440)}, Series13);
                PlaceBox(half + 11.2, half + 16.2, 12, 11, {Message(441)}, Series14);
            } else {
                PlaceBox(half + 0.8, half + 4.8, 12, 11, {Message(436)}, Series13);
                PlaceBox(half + 11.7, half + 15.7, 12, 11, {Message(438)}, Series14);
            }
        }
        return;
    }
    // Cases 7 and 8: one time set; its bar is Lz.
    Trace({{0, rest}, {4, rest}, {4, on}, {4 + Lz, on}, {4 + Lz, rest}});
    float w = 0;
    do {
        Trace(4 + Lz + w, rest);
        w += 0.2f;
    } while (!(4 + Lz + w >= 8));
    float x = 4 + Lz + w - 0.2f;
    do {
        x += 0.2f;
        Trace(x, rest, clWhite);
        x += 0.2f;
        Trace(x, rest);
    } while (!(x >= 12));
    do {
        x += 0.2f;
        Trace(x, rest);
    } while (!(x >= 15));
    const float t2 = x;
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
    const std::string bar = c == 7 ? Message(401) : "Tз";   // Latin T, Cyrillic з
    PlaceBox(3.7 + Lz / 2, 4.3 + Lz / 2, 16.4, 18, {bar}, Series6);
    PlaceBox(t2 + Lz / 2 - 0.3, t2 + Lz / 2 + 0.3, 16.4, 18, {bar}, Series7);
    PlaceBox(2 + Lz / 2, 6 + Lz / 2, 15, 14, {Message(436)}, Series13);
    PlaceBox(4, 10, 35.5, 37, {Message(several ? 432 : 434)}, Series12);
    PlaceBox(t2, 18, 35.5, 37, {Message(several ? 437 : 439)}, Series11);
    PlaceBox(t2 + Lz / 2 - 2, t2 + Lz / 2 + 2, 15, 14, {Message(438)}, Series14);
}
