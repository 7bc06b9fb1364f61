// Diagrams of a relay that follows other events and no arming: one or two occurrences of the event.
// Cases 1, 2 and 7 are here; cases 3 to 6, with all three times set, in DrawingOtherEventsAllTimes.cpp.
#include <string>

#include "configurator/Drawing.h"

namespace relset47x {

// Returns the case together with the resting level A. The tests run in order, so a 255 in iZ wins
// over one in iR. A single set time gives case 1: A is L for iZ and H for iR on a plain relay, and
// the two are exchanged when inverted. {0, 0} means no case applies.
TOtherEventsAloneCase OtherEventsAloneCase(const TDiagramInputs& in) {
    constexpr double L = 19, H = 33;
    const bool inv = in.Inverted;
    if (in.iZ == 255) return {7, inv ? H : L};
    if (in.iR == 255) return {7, inv ? L : H};
    if (TimeSet(in.iZ) && in.iR == 0) return {1, inv ? H : L};
    if (TimeSet(in.iR) && in.iZ == 0) return {1, inv ? L : H};
    // Both times set with iD at 0 or 255 gives case 2; any other iD falls to the next test, which
    // needs TimeSet(iD).
    if (TimeSet(in.iZ) && TimeSet(in.iR) && (in.iD == 0 || in.iD == 255)) return {2, inv ? L : H};
    if (TimeSet(in.iZ) && TimeSet(in.iR) && TimeSet(in.iD)) {
        const bool several = in.Loops >= 2;
        // LongerNotice separates 3/4 from 5/6, and the loop count then picks within each pair.
        return {LongerNotice(in) ? (several ? 4 : 3) : (several ? 5 : 6), inv ? L : H};
    }
    return {0, 0};
}

// One occurrence of the event at 9, with a dashed stretch before it and after it.
void TDrawForm::OtherEventsOneOccurrence(double A, double B, long double Lr) {
    Trace({{0, A}, {3, A}});
    DashedStretch(3, 6, A, AtOrPast);
    Trace({{9, A}, {9, B}, {9 + Lr, B}, {9 + Lr, A}, {12 + Lr, A}});
    DashedStretch(12 + Lr, 17, A, AtOrPast);
    Trace(20, A);
}

// Clears the diagram, sets both captions to the condition caption and dispatches on the case.
// Cases 3 to 6 go to OtherEventsAllTimes before the case-0 check. Case 0 keeps the cleared diagram
// with those captions.
void TDrawForm::OtherEventsAlone(const TDiagramInputs& in) {
    constexpr double L = 19, H = 33;
    // Loop counts of 0 and 1 both count as one loop.
    const bool one = in.Loops < 2;
    ClearDiagram();
    SetCaptions(Message(MsgConditionCaption), Message(MsgConditionCaption));
    const auto [c, A] = OtherEventsAloneCase(in);
    if (c >= 3 && c <= 6) {
        OtherEventsAllTimes(in, c, A);
        return;
    }
    if (c == 0) return;
    const double B = A == H ? L : H;
    // Markers point up from H and down from L: with A at L, outA is Down and outB is Up.
    const TDirection outA = A == H ? Up : Down, outB = B == H ? Up : Down;
    // Arrow heights are 35 at H and 16 at any other level.
    auto height = [](double level) { return level == H ? 35.0 : 16.0; };
    const bool high = A == H;
    const std::string bar = high ? Message(MsgOpenTime) : "Tр";   // Latin T, Cyrillic р

    if (c == 1) {
        // One time set: both bars have its length, and Lr is drawn.
        const long double Lr = Bars().Lr;
        if (one) {
            OtherEventsOneOccurrence(A, B, Lr);
            GreyMarker(9, A, 5, outA, Series41);
            GreyMarker(9, B, 5, outB, Series33);
            GreyMarker(9 + Lr, B, 5, outB, Series34);
            DrawDimensionArrow36(9, 9 + Lr, height(B));
            DrawPointerArrow42(9, 12, height(A));
            // When A is H the note goes below the trace, at y 14 to 13; otherwise it goes above,
            // at 38.5 to 40.
            PlaceBox(7 + Lr / 2, 11 + Lr / 2, high ? 14 : 38.5, high ? 13 : 40, {Message(MsgBarNote)}, Series13);
            PlaceBox(9, 14, high ? 35.5 : 15, high ? 37 : 14, {Message(MsgLoopEvent)}, Series12);
            PlaceBox(8.7L + Lr / 2, 9.3L + Lr / 2, high ? 16.4 : 35.4, high ? 18 : 37, {bar}, Series7);
        } else {
            // Two occurrences, at 4 and 15, with a dashed stretch at A from 9 to 12 between them.
            Trace({{0, A}, {4, A}, {4, B}, {4 + Lr, B}, {4 + Lr, A}, {9, A}});
            DashedStretch(9, 12, A, AtOrPast);
            Trace({{15, A}, {15, B}, {15 + Lr, B}, {15 + Lr, A}, {20, A}});
            GreyMarker(4, A, 5, outA, Series40);
            GreyMarker(15, A, 5, outA, Series41);
            GreyMarker(4, B, 5, outB, Series32);
            GreyMarker(4 + Lr, B, 5, outB, Series35);
            GreyMarker(15, B, 5, outB, Series33);
            GreyMarker(15 + Lr, B, 5, outB, Series34);
            DrawPointerArrow42(4, 7, height(A));
            DrawPointerArrow44(15, 18, height(A));
            DrawDimensionArrow28(4, 4 + Lr, height(B));
            DrawDimensionArrow36(15, 15 + Lr, height(B));
            const double y0 = high ? 13 : 42.5, y1 = high ? 12 : 39;
            PlaceBox(2.5L + Lr / 2, 5.5L + Lr / 2, y0, y1, {Message(MsgBarNote), Message(MsgNoteLine2)}, Series13);
            PlaceBox(13.5L + Lr / 2, 16.5L + Lr / 2, y0, y1,
                     {Message(high ? MsgBarNoteHigh : MsgBarNote), Message(MsgLaterNoteLine2)}, Series14);
            PlaceBox(4, 10, high ? 35.5 : 15, high ? 37 : 13, {Message(MsgArmedLoopEvent)}, Series12);
            PlaceBox(15, 18, high ? 35.5 : 15, high ? 37 : 13, {Message(MsgOtherLoopEvent)}, Series11);
            PlaceBox(3.7L + Lr / 2, 4.3L + Lr / 2, high ? 16.4 : 36.4, high ? 18 : 38, {bar}, Series7);
            PlaceBox(14.7L + Lr / 2, 15.3L + Lr / 2, high ? 16.4 : 36.4, high ? 18 : 38, {bar}, Series8);
        }
        return;
    }
    if (c == 2) {
        // Case 2 draws the same trace as case 3 in OtherEventsAllTimes, also with LongerBarRule;
        // only the boxes below change with the loop count.
        auto [Lz, Lr] = Bars();
        LongerBarRule(in, Lz, Lr);
        Trace({{0, A}, {4, B}, {4 + Lr, B}, {4 + Lr, A}, {4 + Lr + Lz, A}, {4 + Lr + Lz, B}, {4.7L + Lr + Lz, B}});
        DashedStretch(4.7L + Lr + Lz, 15.3, B, AtOrPast);
        Trace({{16, B}, {16, A}, {20, A}});
        GreyMarker(4, H, 5, Up, Series40);
        GreyMarker(16, H, 5, Up, Series41);
        GreyMarker(4, L, 7, Down, Series32);
        GreyMarker(4 + Lr, L, 5, Down, Series35);
        GreyMarker(4 + Lr + Lz, L, 5, Down, Series34);
        GreyMarker(16, L, 7, Down, Series33);
        DrawPointerArrow42(4, 7, 35);
        DrawPointerArrow44(16, 19, 35);
        DrawDimensionArrow28(4, 4 + Lr, 16);
        DrawDimensionArrow36(4 + Lr, 4 + Lr + Lz, 16);
        DrawDimensionArrow38(4, 16, 13);
        PlaceBox(3.7L + Lr / 2, 4.3L + Lr / 2, 16.4, 18, {Message(MsgOpenTime)}, Series6);
        PlaceBox(3.7L + Lr + Lz / 2, 4.3L + Lr + Lz / 2, 18, 16.4, {Message(MsgCloseTime)}, Series7);
        if (one) {
            PlaceBox(7.5, 14, 12, 11, {Message(MsgSpanNote)}, Series11);
            PlaceBox(4, 12, 35.5, 37, {Message(MsgLoopEvent)}, Series12);
            PlaceBox(16, 19, 35.5, 37, {Message(MsgEventEnd)}, Series13);
        } else {
            PlaceBox(7, 14, 12, 11, {Message(MsgSpanNoteSeveral)}, Series11);
            PlaceBox(4, 12, 35.5, 37, {Message(MsgArmedLoopEvent)}, Series12);
            PlaceBox(16, 19, 36.5, 38, {Message(MsgEventEnd), Message(MsgOfSeveralLoops)}, Series13);
        }
        return;
    }
    // Case 7: a permanent time.
    // Every 0.2 from 8.4 to 10, white first; the last carries a label of 23 spaces.
    Trace({{0, A}, {5, A}, {5, B}, {8.2, B}});
    // x runs 8.4, 8.6, …, 10.0 as i goes from 0 to 8. Even i is white, so five points are white
    // and four red, and the labelled point at 10.0 is white.
    for (int i = 0; i < 9; ++i)
        Trace(8.4L + 0.2L * i, B, i % 2 == 0 ? clWhite : clRed, i == 8 ? std::string(23, ' ') : std::string());
    // The trace resumes at 15, where it returns to A and runs on to 20.
    Trace({{15, B}, {15, A}, {20, A}});
    DrawPointerArrow42(5, 9, 35);
    DrawPointerArrow44(15, 19, 35);
    DrawDimensionArrow28(5, 15, 16);
    PlaceChartLabel(10, 17, "Тд", Series63);
    GreyMarker(5, H, 5, Up, Series40);
    GreyMarker(15, H, 5, Up, Series41);
    GreyMarker(5, L, 5, Down, Series32);
    GreyMarker(15, L, 5, Down, Series35);
    // One loop or several changes only the texts of the three boxes, the first box's left edge and
    // the last box's height.
    if (one) {
        PlaceBox(7.5, 14, 14.5, 13.5, {Message(MsgSpanNote)}, Series11);
        PlaceBox(5, 12, 35.5, 37, {Message(MsgLoopEvent)}, Series12);
        PlaceBox(15, 19, 35.5, 37, {Message(MsgLoopDisarmed)}, Series13);
    } else {
        PlaceBox(7, 14, 14.5, 13.5, {Message(MsgSpanNoteSeveral)}, Series11);
        PlaceBox(5, 12, 35.5, 37, {Message(MsgArmedLoopEvent)}, Series12);
        PlaceBox(15, 19, 36.5, 38, {Message(MsgLoopDisarmed), Message(MsgOfSeveralLoops)}, Series13);
    }
}

}  // namespace relset47x
