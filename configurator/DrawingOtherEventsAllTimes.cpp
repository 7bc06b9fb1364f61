// Diagrams of a relay that follows other events and no arming, with all three times set: cases 3 to 6
// of the other-events-alone family, one or two occurrences of the event with their bars and notice.
#include "configurator/Drawing.h"

namespace relset47x {

// Draws cases 3 to 6 after OtherEventsAlone has cleared the diagram and set the captions. A is the
// resting level from OtherEventsAloneCase and B is the other level. Cases 3 to 5 each return on
// their own, and case 6 is the fall-through at the end.
void TDrawForm::OtherEventsAllTimes(const TDiagramInputs& in, int c, double A) {
    constexpr double L = 19, H = 33;
    // B is L when A is H and H otherwise, so a resting level of L puts the bars at H.
    const double B = A == H ? L : H;
    // When high is true, several bar labels take Message texts instead of short literals; some
    // labels are the same either way.
    const bool high = A == H;
    auto [Lz, Lr] = Bars();
    // Case 3 sets the bar lengths with LongerBarRule; cases 4 to 6 use EqualLengthRule.
    if (c == 3) LongerBarRule(in, Lz, Lr);
    else EqualLengthRule(in, Lz, Lr);
    // s is the open bar plus the close bar, so each occurrence ends s after it starts.
    const long double s = Lr + Lz;

    if (c == 3) {
        // Longer notice, one loop.
        Trace({{0, A}, {4, B}, {4 + Lr, B}, {4 + Lr, A}, {4 + s, A}, {4 + s, B}, {4.7L + s, B}});
        DashedStretch(4.7L + s, 15.3, B, AtOrPast);
        Trace({{16, B}, {16, A}, {20, A}});
        // The markers use fixed H and L, not A and B, so they stay in place when the levels are
        // exchanged.
        GreyMarker(4, H, 5, Up, Series40);
        GreyMarker(4, L, 7, Down, Series32);
        GreyMarker(4 + Lr, L, 5, Down, Series35);
        GreyMarker(4 + s, L, 5, Down, Series34);
        GreyMarker(16, L, 7, Down, Series33);
        DrawPointerArrow42(4, 7, 35);
        DrawDimensionArrow28(4, 4 + Lr, 16);
        DrawDimensionArrow36(4 + Lr, 4 + s, 16);
        DrawDimensionArrow38(4, 16, 13);
        PlaceBox(8, 12, 12, 11, {Message(MsgSpanNote)}, Series11);
        PlaceBox(4, 7, 35.5, 37, {Message(MsgLoopEvent)}, Series12);
        PlaceBox(3.7L + Lr / 2, 4.3L + Lr / 2, 16.4, 18, {high ? Message(MsgOpenTime) : "Tр"}, Series6);
        PlaceBox(3.7L + Lr + Lz / 2, 4.3L + Lr + Lz / 2, 18, 16.4, {high ? Message(MsgCloseTime) : "Тз"}, Series7);
        PlaceBox(9.7, 10.2, 14.7, 14.2, {high ? Message(MsgNoticeTime) : "Тд"}, Series15);
        return;
    }
    if (c == 4) {
        // Longer notice, several loops: the second occurrence follows the pause.
        Trace({{0, A}, {2.8, A}, {2.8, B}, {2.8L + Lr, B}, {2.8L + Lr, A}, {2.8L + s, A}, {2.8L + s, B},
               {3.3L + s, B}});
        // Nine points 0.2 apart, from 3.5 + s to 5.1 + s, white at even i and red at odd i, so the
        // run starts and ends white.
        for (int i = 0; i < 9; ++i) Trace(3.5L + s + 0.2L * i, B, i % 2 == 0 ? clWhite : clRed);
        Trace({{5.6L + s, B}, {5.6L + s, A}, {6.3L + s, A}});
        // The pause ends at X; t2, like X, is single precision.
        const long double X = DashedStretch(6.3L + s, 10.7, A, Past);
        // A white point at X + 0.2 lies between the end of the pause and t2.
        Trace(X + 0.2L, A, clWhite);
        const long double t2 = Single(X + 0.9L);
        Trace({{t2, A}, {t2, B}, {t2 + Lr, B}, {t2 + Lr, A}, {t2 + s, A}, {t2 + s, B}, {t2 + s + 0.5L, B}});
        // The same nine-point run follows the second occurrence, from t2 + s + 0.7 to t2 + s +
        // 2.3, before the fall at t2 + s + 2.8.
        for (int i = 0; i < 9; ++i) Trace(t2 + s + 0.7L + 0.2L * i, B, i % 2 == 0 ? clWhite : clRed);
        Trace({{t2 + s + 2.8L, B}, {t2 + s + 2.8L, A}, {20, A}});
        GreyMarker(2.8, H, 5, Up, Series40);
        GreyMarker(2.8, L, 7, Down, Series32);
        GreyMarker(2.8L + Lr, L, 4, Down, Series35);
        GreyMarker(5.6L + s, L, 7, Down, Series33);
        GreyMarker(t2, H, 5, Up, Series41);
        GreyMarker(t2, L, 7, Down, Series34);
        GreyMarker(t2 + Lr, L, 4, Down, Series5);
        GreyMarker(t2 + s, L, 4, Down, Series9);
        GreyMarker(t2 + s + 2.8L, L, 7, Down, Series4);
        GreyMarker(2.8L + s, L, 4, Down, Series31);
        DrawDimensionArrow28(2.8, 2.8L + Lr, 16);
        DrawDimensionArrow36(2.8L + Lr, 2.8L + s, 16);
        DrawPointerArrow42(2.8, 5.8, 35);
        DrawDimensionArrow46(2.8, 5.6L + s, 13.5);
        DrawDimensionArrow38(t2, t2 + Lr, 16);
        DrawDimensionArrow48(t2 + Lr, t2 + s, 16);
        DrawPointerArrow44(t2, t2 + 3, 35);
        DrawDimensionArrow50(t2, t2 + s + 2.8L, 13.5);
        PlaceBox(2.6L + Lr / 2, 3.0L + Lr / 2, 17.9, 16.9, {"Тp"}, Series8);   // Latin small p
        PlaceBox(2.6L + Lr + Lz / 2, 3.0L + Lr + Lz / 2, 17.9, 16.9, {"Тз"}, Series7);
        PlaceBox(1.2L + s / 2, 7.2L + s / 2, 12, 11, {Message(MsgSpanNoteSeveral)}, Series11);
        PlaceBox(4 + s / 2, 4.4L + s / 2, 14.7, 14.2, {high ? Message(MsgNoticeTime) : "Тд"}, Series17);
        PlaceBox(t2 - 0.2L + Lr / 2, t2 + 0.2L + Lr / 2, 17.9, 16.9, {high ? Message(MsgOpenTime) : "Тp"}, Series6);
        PlaceBox(t2 + Lr + Lz / 2 - 0.3L, t2 + Lr + Lz / 2 + 0.2L, 17.9, 16.9, {high ? Message(MsgCloseTime) : "Тз"},
                 Series16);
        PlaceBox(t2 + 1.2L + s / 2, t2 + 1.6L + s / 2, 14.7, 14.2, {high ? Message(MsgNoticeTime) : "Тд"}, Series15);
        PlaceBox(2.8, 7, 35.5, 37, {Message(MsgArmedLoopEvent)}, Series12);
        PlaceBox(t2, t2 + 3, 35.5, 37, {Message(MsgOtherLoopEvent)}, Series13);
        PlaceBox(t2 + s / 2 - 1.6L, t2 + s / 2 + 4.4L, 12, 11, {Message(MsgLaterSpanNote)}, Series14);
        // Only cases 4 and 5 with A at L replace the captions that OtherEventsAlone set.
        if (!high) SetCaptions("  Нет", "  Нет");
        return;
    }
    if (c == 5) {
        // Notice not longer, several loops: the second occurrence shows the open-time bar only.
        Trace({{0, A}, {2.8, A}, {2.8, B}, {2.8L + Lr, B}, {2.8L + Lr, A}, {2.8L + s, A}, {9, A}});
        // In this case the pause starts at 9, after the first occurrence's bars have ended.
        const long double X = DashedStretch(9, 12, A, Past);
        const long double t2 = Single(X + 1.5L);
        Trace({{t2, A}, {t2, B}, {t2 + Lr, B}, {t2 + Lr, A}, {20, A}});
        GreyMarker(2.8, H, 5, Up, Series40);
        GreyMarker(2.8, L, 7, Down, Series32);
        GreyMarker(2.8L + Lr, L, 4, Down, Series35);
        GreyMarker(t2, H, 5, Up, Series41);
        // With A at H, the marker at the end of the first occurrence is drawn from H with 21
        // instead of from L with 7; the same choice repeats for the second occurrence.
        if (high) GreyMarker(2.8L + s, H, 21, Down, Series31);
        else GreyMarker(2.8L + s, L, 7, Down, Series31);
        GreyMarker(t2, L, 7, Down, Series33);
        GreyMarker(t2 + Lr, L, 4, Down, Series34);
        if (high) GreyMarker(t2 + s, H, 22, Down, Series4);
        else GreyMarker(t2 + s, L, 7, Down, Series4);
        DrawDimensionArrow28(2.8, 2.8L + Lr, 16);
        DrawDimensionArrow36(2.8L + Lr, 2.8L + s, 16);
        DrawPointerArrow42(2.8, 5.8, 35);
        DrawPointerArrow44(t2, t2 + 3, 35);
        DrawDimensionArrow38(t2, t2 + Lr, 16);
        DrawDimensionArrow46(2.8, 2.8L + s, 13.5);
        DrawDimensionArrow48(t2 + Lr, t2 + s, 16);
        DrawDimensionArrow50(t2, t2 + s, 13.5);
        PlaceBox(2.6L + Lr / 2, 3.0L + Lr / 2, 17.9, 16.9, {high ? Message(MsgOpenTime) : "Тр"}, Series8);
        PlaceBox(2.6L + Lr + Lz / 2, 3.0L + Lr + Lz / 2, 17.9, 16.9, {high ? Message(MsgCloseTime) : "Тз"}, Series7);
        PlaceBox(t2 - 0.2L + Lr / 2, t2 + 0.2L + Lr / 2, 17.9, 16.9, {"Тp"}, Series6);   // Latin small p
        PlaceBox(2.5L + s / 2, 3.0L + s / 2, 14.7, 14.2, {"Тд"}, Series17);
        PlaceBox(t2 + Lr + Lz / 2 - 0.3L, t2 + Lr + Lz / 2 + 0.2L, 17.9, 16.9, {"Тз"}, Series16);
        PlaceBox(t2 + s / 2 - 0.3L, t2 + s / 2 + 0.2L, 14.7, 14.2, {"Тд"}, Series15);
        PlaceBox(1.8, 14, 12, 11, {Message(MsgSpanNoteSeveral)}, Series11);
        PlaceBox(2.8, 7, 35.5, 37, {Message(MsgArmedLoopEvent)}, Series12);
        PlaceBox(t2 - 1, t2, 12, 11, {Message(MsgLaterSpanNote)}, Series13);
        PlaceBox(t2, t2 + 3, 35.5, 37, {Message(MsgOtherLoopEvent)}, Series14);
        if (!high) SetCaptions("  Нет", "  Нет");
        return;
    }
    // Case 6: notice not longer, one loop.
    OtherEventsOneOccurrence(A, B, Lr);
    GreyMarker(9, H, 5, Up, Series41);
    GreyMarker(9, L, 7, Down, Series33);
    GreyMarker(9 + Lr, L, 4, Down, Series34);
    if (high) GreyMarker(9 + s, H, 21, Down, Series31);
    else GreyMarker(9 + s, L, 7, Down, Series31);
    DrawDimensionArrow36(9, 9 + Lr, 16);
    DrawDimensionArrow38(9 + Lr, 9 + s, 16);
    DrawDimensionArrow28(9, 9 + s, 14);
    DrawPointerArrow42(9, 12, 35);
    PlaceBox(7.5L + Lr / 2, 10.5L + Lr / 2, 12, 11, {Message(MsgBarNote)}, Series13);
    PlaceBox(9, 14, 35.5, 37, {Message(MsgLoopEvent)}, Series12);
    // The bar labels are 0.6 wide, centred on the open bar at 9 + Lr/2 and on the close bar at 9 +
    // Lr + Lz/2.
    PlaceBox(8.7L + Lr / 2, 9.3L + Lr / 2, 16.4, 18, {Message(MsgOpenTime)}, Series7);
    PlaceBox(8.7L + Lr + Lz / 2, 9.3L + Lr + Lz / 2, 16.4, 18, {Message(MsgCloseTime)}, Series6);
    PlaceBox(8.7L + s / 2, 9.3L + s / 2, 14.2, 15.7, {Message(MsgNoticeTime)}, Series8);
}

}  // namespace relset47x
